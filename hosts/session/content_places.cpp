/*
 * Turns a flag value, the environment and the program's folder into an ordered candidate list,
 * then picks the first place holding levels.json. ContentPlaces only builds paths; FindContent
 * probes the disk and reuses that list for its error text, so the message matches what was tried.
 * ExecutableDir gives a folder fit for exeDir.
 */
#include "content_places.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mp {

namespace fs = std::filesystem;

#ifndef MP_INSTALL_DATADIR
#define MP_INSTALL_DATADIR ""
#endif

std::vector<std::string> ContentPlaces(const std::string& flagValue, const std::string& exeDir) {
  if (!flagValue.empty()) return {flagValue};
  std::vector<std::string> places;
  const char* env = std::getenv("MERGEPAINT_CONTENT");
  if (env && env[0] != '\0') places.emplace_back(env);
  if (!exeDir.empty()) {
    places.push_back((fs::path(exeDir) / "content").string());
    // The ".." is folded as text, without consulting the disk: /opt/bin gives
    // /opt/share/mergepaint/content.
    places.push_back(
        (fs::path(exeDir) / ".." / "share" / "mergepaint" / "content").lexically_normal().string());
  }
  const std::string installed = MP_INSTALL_DATADIR;
  if (!installed.empty()) places.push_back(installed + "/mergepaint/content");
  places.emplace_back("content");
  // The same folder twice (an install into the build's own prefix) is looked at once.
  std::vector<std::string> unique;
  // Paths are compared as exact text; the first copy stays, so priority is kept.
  for (const std::string& p : places) {
    bool seen = false;
    for (const std::string& u : unique) seen = seen || u == p;
    if (!seen) unique.push_back(p);
  }
  return unique;
}

bool FindContent(const std::string& flagValue, const std::string& exeDir, std::string& dir,
                 std::string& error) {
  if (!flagValue.empty()) {  // taken as given: the scenes name what is wrong in it
    dir = flagValue;
    return true;
  }
  const std::vector<std::string> places = ContentPlaces(flagValue, exeDir);
  for (const std::string& place : places) {
    // With an error code, a failed lookup counts as a miss instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(fs::path(place) / "levels.json", ec)) {
      dir = place;
      return true;
    }
  }
  error = "no content folder found (a folder with levels.json); looked in";
  for (size_t i = 0; i < places.size(); ++i) error += (i ? ", " : " ") + places[i];
  error += "; name one with --content DIR or MERGEPAINT_CONTENT";
  return false;
}

std::string ExecutableDir() {
  std::error_code ec;
  // If this link cannot be read, the empty result makes ContentPlaces skip both
  // executable-relative places.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return "";
  return exe.parent_path().string();
}

}  // namespace mp
