// The flags every `mergepaint` host shares (--seed, --prefs, --content, --mode, --help,
// --version)
// as rows of the flag table, the preferences file's default place and the version text.
// A host's options derive from AppOptions and its table starts with AppFlags<Options>().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flags.h"
#include "flow/play_mode.h"

namespace mp {

struct AppOptions {
  std::optional<uint64_t> seed;  // empty: the clock
  std::string prefsPath;         // empty: DefaultPrefsPath()
  std::string contentDir;        // empty: found by FindContent (content_places.h)
  std::optional<PlayMode> mode;  // stored as the player's choice at start; empty: as stored
  std::string recordPath;        // --record FILE: the run's input is written there at its end
  std::string replayPath;        // --replay FILE: the run plays that recording
  bool noSave = false;           // play without writing the preferences (and without their lock)
  bool help = false;
  bool version = false;
};

// "0.4.0": the project's version (CMake's project(VERSION)).
const char* AppVersion();
// "mergepaint 0.4.0" (`program` first), the line --version prints.
std::string VersionLine(const std::string& program);

// $XDG_DATA_HOME/mergepaint/prefs.json, else $HOME/.local/share/mergepaint/prefs.json,
// else mergepaint-prefs.json in the working folder.
std::string DefaultPrefsPath();
// The preferences file `o` names, or DefaultPrefsPath().
inline std::string PrefsPathOf(const AppOptions& o) {
  return o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath;
}

// --seed N, --prefs FILE, --content DIR, --mode grid|stacks, --record FILE, --replay FILE,
// --help, --version.
template <class Options>
std::vector<Flag<Options>> AppFlags() {
  return {
      {"--seed", "N", "random seed, a whole number >= 0 (default: from the clock)",
       [](Options& o, const std::string& v, std::string& problem) {
         uint64_t seed = 0;
         if (!ReadUnsigned(v, seed)) {
           problem = "must be a whole number >= 0";
           return false;
         }
         o.seed = seed;
         return true;
       }},
      {"--prefs", "FILE", "preferences file (default: the user's data folder)",
       [](Options& o, const std::string& v, std::string& problem) {
         if (v.empty()) {
           problem = "needs a file name";
           return false;
         }
         o.prefsPath = v;
         return true;
       }},
      {"--content", "DIR", "content folder (default: found, see docs/install.md)",
       [](Options& o, const std::string& v, std::string& problem) {
         if (v.empty()) {
           problem = "needs a folder name";
           return false;
         }
         o.contentDir = v;
         return true;
       }},
      {"--mode", "grid|stacks",
       "the way to play, stored as the player's choice (default: the stored choice)",
       [](Options& o, const std::string& v, std::string& problem) {
         PlayMode mode = PlayMode::Grid;
         if (!ParsePlayMode(v.c_str(), mode)) {
           problem = "must be grid or stacks";
           return false;
         }
         o.mode = mode;
         return true;
       }},
      {"--record", "FILE", "record the seed, the content and every input into FILE",
       [](Options& o, const std::string& v, std::string& problem) {
         if (v.empty()) {
           problem = "needs a file name";
           return false;
         }
         o.recordPath = v;
         return true;
       }},
      {"--replay", "FILE", "play a recording made with --record (the same content)",
       [](Options& o, const std::string& v, std::string& problem) {
         if (v.empty()) {
           problem = "needs a file name";
           return false;
         }
         o.replayPath = v;
         return true;
       }},
      {"--help", nullptr, "print the flags and exit",
       [](Options& o, const std::string&, std::string&) {
         o.help = true;
         return true;
       }},
      {"--version", nullptr, "print the version and exit",
       [](Options& o, const std::string&, std::string&) {
         o.version = true;
         return true;
       }},
  };
}

// The shared rows followed by a host's own.
template <class Options>
std::vector<Flag<Options>> WithAppFlags(std::vector<Flag<Options>> own) {
  std::vector<Flag<Options>> table = AppFlags<Options>();
  table.insert(table.end(), own.begin(), own.end());
  return table;
}

}  // namespace mp
