// The headless host: runs the game with no window, sound or input device at a fixed frame
// time, optionally under a driver script (driver.h). `mergepaint --headless ...` lands here.
//
//   --seed N, --prefs FILE, --content DIR, --help, --version: every host's (app_options.h)
//   --dt S          seconds per frame (default 1/60)
//   --frames N | --seconds S   how long to run before the script (with neither and no
//                   script: a 10-second demo)
//   --script FILE   driver commands ("-": standard input, run as the lines arrive)
//   --screen WxH    screen size in pixels reported to the game (default 1080x1920)
//   --no-save       write no preferences and take no lock (a copy beside a running game)
//   --bot           let the bot (bot.h) play through the screen after the script
//   --levels N      levels the bot plays (default 1)
//   --accuracy P    the bot's chance of building the wanted number, 0..1 (default 1)
//   --mode M        grid or stacks: the way to play, stored as the player's choice
//
// Flags may also be written --flag=value; a repeated flag keeps its last value.
// Exit codes: 0 done, 1 a script failed (or the content could not be used), 2 bad flags.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "hosts/session/app_options.h"
#include "platform/math.h"

namespace mp {

struct HeadlessOptions : AppOptions {
  float dt = 1.0f / 60.0f;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::string script;  // empty: none; "-": standard input
  Vec2 screen{1080.0f, 1920.0f};
  bool bot = false;          // the bot plays (after the script, if any)
  int64_t botLevels = 1;     // levels the bot plays
  double botAccuracy = 1.0;  // the bot's chance of building the wanted number
};

inline constexpr double kDemoSeconds = 10.0;  // run length with no script and no length

// Reads the flags (the program name is not among `args`; "--headless" is accepted and
// ignored). False with `error` naming the flag and the problem.
bool ParseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& out,
                       std::string& error);
// The flag list for --help, one flag a line.
std::string HeadlessUsage();

// Runs the game as the flags say and returns the exit code. Log lines and JSON lines go to
// `out`, failures and flag errors to `err`; a "--script -" reads `in`.
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);
// The same on standard input, output and error.
int RunHeadless(const std::vector<std::string>& args);

}  // namespace mp
