// The level tool's side of the content folder: the colours it must avoid, the levels.json
// list it appends to, and the whole import from a picture file to a level in the folder.
#pragma once

#include <string>
#include <vector>

#include "leveltool/level_import.h"
#include "platform/color.h"

namespace mp {

// palette.json's colours and tuning.json's SpaceColor of the folder `dir`.
struct ContentColors {
  std::vector<Color> palette;
  Color spaceColor;
};
bool ReadContentColors(const std::string& dir, ContentColors& out, std::string& error);

// One entry of levels.json; paths relative to the content folder.
struct LevelEntry {
  std::string elementName;
  std::string picture;
  std::string colorOrder;
  int cameraFOV = 60;
  std::string guideName;
  std::string guidePicture;  // a guide file of its own, or
  int guideScale = 0;        // (when guidePicture is empty) the picture enlarged this many times
};

// Appends `entry` to the "levels" list of `levelsPath` (a missing file starts a new list),
// keeping every other entry and the keys' order; written as two-space indented JSON to a
// temporary file that then replaces the list, so a failure never leaves half a file.
bool AppendLevelEntry(const std::string& levelsPath, const LevelEntry& entry, std::string& error);

// A file name stem from a level name: lower case letters, digits and '_' ("Red Fox!" ->
// "red_fox"); "level" when nothing is left.
std::string LevelFileStem(const std::string& name);

// A level's name (elementName and guideName) is 1 to kMaxLevelNameLength characters of
// valid UTF-8 without control characters. The problem, or "" when the name is good.
inline constexpr size_t kMaxLevelNameLength = 64;
std::string FindLevelNameProblem(const std::string& name);

struct ImportResult {
  LevelEntry entry;
  ImportedLevel level;
};

// Reads the PNG at `picturePath`, builds the level (BuildLevel), writes levels/<stem>.png
// and <stem>_order.png into `contentDir`, appends the entry (its guide: the picture enlarged,
// "guideScale") to its levels.json and loads the folder again to check that the new level is
// played. The name defaults to the picture's file name. Refuses a bad name (FindLevelNameProblem)
// before anything is read, and a name whose files exist already. False with `error` naming the file
// and the problem; a failed import leaves no file behind (what it wrote is removed and levels.json
// put back as it was).
bool ImportPicture(const std::string& picturePath, const std::string& contentDir,
                   ImportOptions options, ImportResult& out, std::string& error);

}  // namespace mp
