// Where the desktop and headless hosts keep the pictures a player saves: the user's
// pictures folder ($XDG_PICTURES_DIR, else ~/Pictures) under "Merge Paint".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp {

inline constexpr const char* kPicturesSubfolder = "Merge Paint";

// "$XDG_PICTURES_DIR/Merge Paint" when that is set to an absolute path, else
// "$HOME/Pictures/Merge Paint"; empty when neither gives an absolute folder.
std::string PicturesFolder();

// Writes `bytes` as `fileName` in PicturesFolder() (made when missing), through a temporary
// file renamed into place, so a kill never leaves half a picture. `fileName` must be a plain
// name (no '/', not "." or "..", no leading '.'). True with `shownWhere` = the file's path;
// false with `shownWhere` naming the problem.
bool SaveToPictures(const std::string& fileName, const std::vector<uint8_t>& bytes,
                    std::string& shownWhere);

// Today's local date, "YYYY-MM-DD".
std::string LocalDate();

}  // namespace mp
