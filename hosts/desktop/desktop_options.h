// The desktop host's flags (the program name is not among them):
//   --size WxH          window size in screen pixels (default 540x960, portrait)
//   --fullscreen        the primary monitor's whole screen
//   --seed N, --prefs FILE, --content DIR, --help, --version: every host's (app_options.h)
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
//   --antialias MODE    auto (default: 4x multisampling, or the edge-smoothing pass on a
//                       software renderer), msaa, fxaa or off: forces one, to compare
// Flags may also be written --flag=value; a repeated flag keeps its last value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/session/app_options.h"
#include "render/renderer.h"

namespace mp {

struct DesktopOptions : AppOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::string screenshot;  // empty: play until the window closes
  std::string script;      // empty: none
  double screenshotSeconds = 5.0;
  std::optional<double> playSeconds;  // --seconds given: the play loop's length in game seconds
  bool overlay = false;
  Antialias antialias = Antialias::Auto;
};

// False with `error` naming the flag and the problem.
bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out,
                      std::string& error);
std::string DesktopUsage();

}  // namespace mp
