/*
 * Finds the user's pictures folder and puts finished picture bytes there. SaveToPictures checks
 * the name, asks PicturesFolder for the destination, makes the folders, writes a temporary file
 * and renames it into place. Each failure returns early with its reason in shownWhere, which
 * otherwise ends up holding the path. LocalDate stands apart and only formats the current day.
 */
#include "hosts/session/pictures_folder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/file.h"

namespace mp {

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

bool PlainName(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::string PicturesFolder() {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  // An empty or relative value counts as unset and falls through to HOME, so pictures never land
  // relative to the working directory.
  if (Absolute(pictures)) return std::string(pictures) + "/" + kPicturesSubfolder;
  const char* home = std::getenv("HOME");
  if (Absolute(home)) return std::string(home) + "/Pictures/" + kPicturesSubfolder;
  return "";
}

bool SaveToPictures(const std::string& fileName, const std::vector<uint8_t>& bytes,
                    std::string& shownWhere) {
  if (!PlainName(fileName)) {
    shownWhere = "not a plain file name: " + fileName;
    return false;
  }
  const std::string folder = PicturesFolder();
  if (folder.empty()) {
    shownWhere = "no pictures folder (set XDG_PICTURES_DIR or HOME)";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    shownWhere = folder + ": " + ec.message();
    return false;
  }
  const std::string path = folder + "/" + fileName;
  // The temporary file sits in the same folder, so the rename stays on one filesystem and replaces
  // an older picture of that name in one step.
  const std::string temp = path + ".part";
  if (!WriteFile(temp,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    std::remove(temp.c_str());
    shownWhere = path + ": cannot write";
    return false;
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    shownWhere = path + ": " + ec.message();
    return false;
  }
  shownWhere = path;
  return true;
}

std::string LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace mp
