/*
 * Turns the desktop command line into a DesktopOptions. One table pairs each flag with its help
 * text and a small setter; ParseDesktopArgs hands it to the shared parser and DesktopUsage prints
 * from the same rows, so a flag added to the table reaches both. A setter returns false and fills
 * `problem` when it refuses its value.
 */
#include "desktop_options.h"

#include "hosts/session/flags.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace mp {

namespace {

using DesktopFlag = Flag<DesktopOptions>;

// NaN fails the comparison, so it is refused along with negatives; `out` already holds the refused
// number by then.
bool ReadSeconds(const std::string& s, double& out) { return ReadDouble(s, out) && out >= 0.0; }

// Refuses an empty value because an empty screenshot or script field means the flag was not given.
bool NeedsText(const std::string& v, std::string& field, const char* what, std::string& problem) {
  if (v.empty()) {
    problem = std::string("needs ") + what;
    return false;
  }
  field = v;
  return true;
}

const std::vector<DesktopFlag>& Flags() {
  // Built on the first call and then kept, so the returned reference stays valid.
  static const std::vector<DesktopFlag> table = WithAppFlags<DesktopOptions>({
      {"--size", "WxH", "window size in pixels (default 540x960)",
       [](DesktopOptions& o, const std::string& v, std::string& problem) {
         const size_t x = v.find('x');
         uint64_t w = 0, h = 0;
         // The npos test must come first: for "540", x + 1 would wrap to 0 and both halves would
         // read 540. The range is checked on the 64-bit values, so the casts to int below lose
         // nothing.
         if (x == std::string::npos || !ReadUnsigned(v.substr(0, x), w) ||
             !ReadUnsigned(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
           problem = "must be WIDTHxHEIGHT in pixels (16 to 16384 each), such as 540x960";
           return false;
         }
         o.width = static_cast<int>(w);
         o.height = static_cast<int>(h);
         return true;
       }},
      {"--fullscreen", nullptr, "fill the primary monitor",
       [](DesktopOptions& o, const std::string&, std::string&) {
         o.fullscreen = true;
         return true;
       }},
      {"--screenshot", "FILE", "run, write the last frame as a PNG and exit",
       [](DesktopOptions& o, const std::string& v, std::string& problem) {
         return NeedsText(v, o.screenshot, "a file name", problem);
       }},
      {"--script", "FILE", "driver script to run in the window",
       [](DesktopOptions& o, const std::string& v, std::string& problem) {
         return NeedsText(v, o.script, "a file name", problem);
       }},
      {"--seconds", "S", "game seconds before the screenshot (default 5), or of play, then quit",
       [](DesktopOptions& o, const std::string& v, std::string& problem) {
         if (!ReadSeconds(v, o.screenshotSeconds)) {
           problem = "must be a number of seconds >= 0";
           return false;
         }
         // playSeconds stays empty without the flag, so a given 0 differs from no limit.
         o.playSeconds = o.screenshotSeconds;
         return true;
       }},
      {"--overlay", nullptr, "show the frame-time overlay (F3 toggles it)",
       [](DesktopOptions& o, const std::string&, std::string&) {
         o.overlay = true;
         return true;
       }},
      {"--antialias", "MODE",
       "auto (default), msaa, fxaa or off: how edges are smoothed (auto: fxaa on a software "
       "renderer)",
       [](DesktopOptions& o, const std::string& v, std::string& problem) {
         static const std::pair<const char*, Antialias> kModes[] = {
             {"auto", Antialias::Auto},
             {"msaa", Antialias::Multisample},
             {"fxaa", Antialias::Smoothing},
             {"off", Antialias::Off}};
         // The match is exact, so "MSAA" is refused.
         for (const auto& [name, mode] : kModes)
           if (v == name) {
             o.antialias = mode;
             return true;
           }
         problem = "must be auto, msaa, fxaa or off";
         return false;
       }},
  });
  return table;
}

}  // namespace

bool ParseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out,
                      std::string& error) {
  return ParseFlags(args, Flags(), out, error);
}

std::string DesktopUsage() {
  return FlagUsage("usage: mergepaint [flags]        (mergepaint --headless --help: no window)",
                   Flags());
}

}  // namespace mp
