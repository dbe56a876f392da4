// The game in a real window under Xvfb, played by real X11 pointer events (xdotool), not
// by the driver: on fresh preferences the whole tutorial level, from the opponent search
// through the six steps (buy a 1 and drag it onto the drop zone beside the equip cell; buy
// a 1 and a 2, merge them into a 3 and equip it) to the leaderboard, whose NEXT MATCH button
// starts the next level. What it paid and where it got to are read back from the
// preferences file the program writes when its timed run ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/prefs.h"
#include "tests/desktop/window_process.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
// An upper bound in game seconds: the script stops the game (SIGTERM, a clean exit that
// saves the preferences) as soon as the next match has started, about 50 s in.
constexpr int kPlaySeconds = 150;
constexpr int kAttempts = 2;  // a run lost to a slow machine is tried once more

using window_test::HaveCommand;
using window_test::ProgramPath;
using window_test::ReadText;

// A point the game knows in its 1080 x 1920 reference screen (docs/scene.md: origin at the
// bottom-left) as an X11 window point at 540 x 960 (origin at the top-left).
[[maybe_unused]] std::string WindowPoint(int x, int y) {
  return std::to_string(x * kWidth / 1080) + " " + std::to_string(kHeight - y * kHeight / 1920);
}

// The shell run inside the X server: the game (stopped once the next match has started, at
// the latest after kPlaySeconds), and beside it xdotool
// finding its window and pressing, moving and releasing the mouse there. Under a software
// renderer on a busy machine a frame can take a tenth of a second, so every step waits a
// whole second and the drag moves in small steps.
[[maybe_unused]] std::string PlayScript(const fs::path& program, const fs::path& prefs,
                                        const fs::path& log) {
  const std::string content = std::string(MP_SOURCE_DIR) + "/content";
  std::string s = "set -u\n";
  s += "'" + program.string() + "' --size " + std::to_string(kWidth) + "x" +
       std::to_string(kHeight) + " --seed 1 --prefs '" + prefs.string() + "' --content '" +
       content + "' --seconds " + std::to_string(kPlaySeconds) + " >'" + log.string() +
       "' 2>&1 &\n";
  s += "game=$!\n";
  // Waits (at most `seconds`) until the game's log holds `text`: a slow machine (a sanitizer
  // build on two cores) gets there later than the events would on a fast one.
  auto waitFor = [&s, &log](const std::string& text, int seconds) {
    s += "i=0; until grep -q -F '" + text + "' '" + log.string() + "' || [ $i -ge " +
         std::to_string(seconds * 2) + " ]; do sleep 0.5; i=$((i+1)); done\n";
  };
  // The window title is DesktopWindow's default.
  s += "w=$(timeout 60 xdotool search --sync --onlyvisible --name '^Merge Paint$' | head -n 1)\n";
  s += "if [ -z \"$w\" ]; then echo 'no game window appeared'; kill $game; wait $game; exit 3; "
       "fi\n";
  // The board shows, and once the opponent search has left it the tutorial opens its
  // first step.
  waitFor("SDK level started 1", 60);
  waitFor("Tutorial opens", 60);
  s += "sleep 1\n";
  s += "x() { xdotool \"$@\"; sleep 1; }\n";
  // A drag in small steps from one reference point to another.
  auto drag = [&s](int x0, int y0, int x1, int y1) {
    s += "x mousemove --window $w " + WindowPoint(x0, y0) + "\n";
    s += "x mousedown 1\n";
    constexpr int kSteps = 7;
    for (int i = 1; i <= kSteps; ++i)
      s += "xdotool mousemove --window $w " +
           WindowPoint(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps) + "; sleep 0.3\n";
    s += "x mouseup 1\n";
  };
  auto click = [&s](int x, int y) {
    s += "x mousemove --window $w " + WindowPoint(x, y) + "\n";
    s += "x mousedown 1\n";
    s += "x mouseup 1\n";
  };
  // Steps 0 and 1: buy button 0 puts a 1 into cell 0; cell 0 onto the drop zone beside the
  // equip cell paints the first colour.
  click(240, 110);
  drag(120, 500, 990, 560);
  waitFor("Right Color Filled", 30);
  s += "sleep 3\n";  // the painting ends and step 2 opens
  // Steps 2 to 5: a 1 into cell 0 and a 2 into cell 1, the 2 onto the 1 (a 3), the 3 onto
  // the drop zone: the last colour.
  click(240, 110);
  click(540, 110);
  drag(280, 500, 120, 500);
  drag(120, 500, 990, 560);
  // The count, the show, the leaderboard's climb and reward; then NEXT MATCH (the middle of
  // the screen, 560 units below the leaderboard's centre), pressed again every two seconds
  // until the next match has started (an early press meets the leaderboard still climbing).
  waitFor("Level Complete....", 60);
  s += "sleep 10\n";
  s += "for t in 1 2 3 4 5 6 7 8 9 10 11 12; do\n";
  click(540, 400);
  s += "grep -q -F 'SDK level started 2' '" + log.string() + "' && break; sleep 1; done\n";
  s += "sleep 1; kill -TERM $game; wait $game\n";
  return s;
}

TEST(DesktopWindowDrag, TheMousePlaysTheTutorialLevelToTheLeaderboardAndIntoTheNextMatch) {
#ifndef MP_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop host (MP_DESKTOP is off: GLFW or GLES missing)";
#else
  for (const char* tool : {"xvfb-run", "xdotool"})
    if (!HaveCommand(tool))
      GTEST_SKIP() << tool << " is not installed (scripts/setup installs xvfb, xauth, xdotool)";
  const fs::path program = ProgramPath();
  if (program.empty() || !fs::exists(program))
    GTEST_SKIP() << "the mergepaint program is not built next to the tests (" << program << ")";

  const fs::path dir =
      fs::path(testing::TempDir()) / ("mp_window_drag_" + std::to_string(getpid()));
  // As in the screenshot test: Mesa's software driver leaks a little when unloaded.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";

  // One whole run; the preferences it left, or false with `report` saying why the run
  // itself failed.
  std::string report;
  PrefMap values;
  auto run = [&](int attempt) -> bool {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json", log = dir / "game.txt", out = dir / "shell.txt",
                   script = dir / "play.sh";
    std::ofstream(script) << PlayScript(program, prefs, log);
    const std::string command = env + "xvfb-run -a -s '-screen 0 1080x1920x24' sh '" +
                                script.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string gameLog = ReadText(log);
    report = "attempt " + std::to_string(attempt) + ": " + command + " exited with " +
             std::to_string(status) + "\n" + ReadText(out) + "\n--- game log ---\n" + gameLog;
    // The timed run ends by itself, and the game saves its preferences on the way out.
    if (status != 0 || gameLog.find("desktop: ") == std::string::npos) return false;
    values.clear();
    std::string problem;
    if (!ParsePrefsJson(ReadText(prefs), values, problem)) {
      report += "\n" + prefs.string() + ": " + problem;
      return false;
    }
    return true;
  };
  auto number = [&values](const char* key) {
    const auto it = values.find(key);
    return it != values.end() && std::holds_alternative<int32_t>(it->second)
               ? std::get<int32_t>(it->second)
               : -1;
  };
  // A run lost to a slow machine (an event landing before the game was ready for it) is
  // tried once more.
  bool ran = run(1);
  for (int attempt = 2; attempt <= kAttempts && !(ran && number("levelNumber") == 2); ++attempt) {
    std::cerr << "window play: trying again after " << report << "\n";
    ran = run(attempt);
  }
  ASSERT_TRUE(ran) << "the timed run failed\n" << report;
  EXPECT_GT(number("coinCount"), 0) << "the paintings paid nothing\n" << report;
  EXPECT_EQ(number("tutorial"), 1) << "the tutorial was not finished\n" << report;
  EXPECT_EQ(number("levelNumber"), 2) << report;
  EXPECT_EQ(number("selectedPattern"), 1) << "the next picture is not up\n" << report;
  EXPECT_NE(report.find("Right Color Filled"), std::string::npos) << report;
  EXPECT_NE(report.find("Level Complete...."), std::string::npos) << report;
  EXPECT_NE(report.find("SDK level started 2"), std::string::npos)
      << "NEXT MATCH did not start the next match\n"
      << report;
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace mp
