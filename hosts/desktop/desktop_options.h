// The desktop host's flags (the program name is not among them):
//   --size WxH          window size in screen pixels (default 540x960, portrait)
//   --fullscreen        the primary monitor's whole screen
//   --seed N            the engine's random seed (default: from the clock)
//   --prefs FILE        preferences file (default: $XDG_DATA_HOME/mergepaint/prefs.json,
//                       else ~/.local/share/mergepaint/prefs.json)
//   --content DIR       the game's content folder (default: content)
//   --screenshot FILE   run, write the last frame as a PNG, exit
//                       (each picture's log line gives its draw calls and the frame
//                       times since the previous picture)
//   --script FILE       driver commands run in the window (docs/driver.md), one drawn
//                       frame per stepped frame; with --screenshot the picture is taken
//                       when the script ends, without it play goes on with the mouse
//   --seconds S         with --screenshot and no script: game seconds before the picture
//                       (default 5); without --screenshot: play ends (and the window
//                       closes) after S game seconds
//   --overlay           start with the frame-time overlay shown (F3 toggles it)
// Flags may also be written --flag=value; a repeated flag keeps its last value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mp {

struct DesktopOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::optional<uint64_t> seed;
  std::string prefsPath;  // empty: the user's data folder
  std::string contentDir = "content";
  std::string screenshot;  // empty: play until the window closes
  std::string script;      // empty: none
  double screenshotSeconds = 5.0;
  std::optional<double> playSeconds;  // --seconds given: the play loop's length in game seconds
  bool overlay = false;
  bool help = false;
};

// False with `error` naming the flag and the problem.
bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out,
                      std::string& error);
std::string DesktopUsage();

}  // namespace mp
