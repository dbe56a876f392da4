// The game in a real window under Xvfb, played by real X11 pointer events (xdotool), not
// by the driver: on fresh preferences the tutorial's first steps (buy a 1, drag it onto the
// drop zone beside the equip cell) paint the heart's red and pay coins. The coins are read
// back from the preferences file the program writes when its timed run ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/prefs.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kPlaySeconds = 30;  // game seconds; the events need about 12 s of wall time
constexpr int kAttempts = 2;      // a run lost to a slow machine is tried once more

[[maybe_unused]] fs::path ProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path() / "mergepaint";
}

[[maybe_unused]] bool HaveCommand(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

[[maybe_unused]] std::string ReadText(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A point the game knows in its 1080 x 1920 reference screen (docs/scene.md: origin at the
// bottom-left) as an X11 window point at 540 x 960 (origin at the top-left).
[[maybe_unused]] std::string WindowPoint(int x, int y) {
  return std::to_string(x * kWidth / 1080) + " " + std::to_string(kHeight - y * kHeight / 1920);
}

// The shell run inside the X server: the game for kPlaySeconds, and beside it xdotool
// finding its window and pressing, moving and releasing the mouse there. Under a software
// renderer on a busy machine a frame can take a tenth of a second, so every step waits a
// whole second and the drag moves in small steps.
[[maybe_unused]] std::string DragScript(const fs::path& program, const fs::path& prefs,
                                        const fs::path& log) {
  const std::string content = std::string(MP_SOURCE_DIR) + "/content";
  std::string s = "set -u\n";
  s += "'" + program.string() + "' --size " + std::to_string(kWidth) + "x" +
       std::to_string(kHeight) + " --seed 1 --prefs '" + prefs.string() + "' --content '" +
       content + "' --seconds " + std::to_string(kPlaySeconds) + " >'" + log.string() +
       "' 2>&1 &\n";
  s += "game=$!\n";
  // The window title is DesktopWindow's default.
  s += "w=$(timeout 60 xdotool search --sync --onlyvisible --name '^Merge Paint$' | head -n 1)\n";
  s += "if [ -z \"$w\" ]; then echo 'no game window appeared'; kill $game; wait $game; exit 3; "
       "fi\n";
  // The board shows, and one second later the tutorial opens its first step.
  s += "sleep 5\n";
  s += "x() { xdotool \"$@\"; sleep 1; }\n";
  // Buy button 0 puts a 1 into cell 0.
  s += "x mousemove --window $w " + WindowPoint(240, 110) + "\n";
  s += "x mousedown 1\n";
  s += "x mouseup 1\n";
  // Cell 0 onto the drop zone beside the equip cell, in steps.
  s += "x mousemove --window $w " + WindowPoint(120, 500) + "\n";
  s += "x mousedown 1\n";
  constexpr int kPath[][2] = {{260, 505}, {400, 520}, {540, 530}, {680, 540},
                              {800, 550}, {900, 555}, {990, 560}};
  for (const auto& p : kPath)
    s += "xdotool mousemove --window $w " + WindowPoint(p[0], p[1]) + "; sleep 0.3\n";
  s += "x mouseup 1\n";
  s += "wait $game\n";
  return s;
}

TEST(DesktopWindowDrag, DraggingTheBoughtOneOntoTheEquipZoneWithTheMousePaintsAndPaysCoins) {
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

  // One whole run; the coins it left in the preferences, or -1 with `report` saying why
  // the run itself failed.
  std::string report;
  auto run = [&](int attempt) -> int32_t {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path prefs = dir / "prefs.json", log = dir / "game.txt", out = dir / "shell.txt",
                   script = dir / "drag.sh";
    std::ofstream(script) << DragScript(program, prefs, log);
    const std::string command = env + "xvfb-run -a -s '-screen 0 1080x1920x24' sh '" +
                                script.string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string gameLog = ReadText(log);
    report = "attempt " + std::to_string(attempt) + ": " + command + " exited with " +
             std::to_string(status) + "\n" + ReadText(out) + "\n--- game log ---\n" + gameLog;
    // The timed run ends by itself, and the game saves its preferences on the way out.
    if (status != 0 || gameLog.find("desktop: ") == std::string::npos) return -1;
    PrefMap values;
    std::string problem;
    if (!ParsePrefsJson(ReadText(prefs), values, problem)) {
      report += "\n" + prefs.string() + ": " + problem;
      return -1;
    }
    const auto it = values.find("coinCount");
    return it != values.end() && std::holds_alternative<int32_t>(it->second)
               ? std::get<int32_t>(it->second)
               : 0;
  };
  int32_t coins = run(1);
  for (int attempt = 2; attempt <= kAttempts && coins <= 0; ++attempt) {
    std::cerr << "window drag: trying again after " << report << "\n";
    coins = run(attempt);
  }
  ASSERT_GE(coins, 0) << "the timed run failed\n" << report;
  EXPECT_GT(coins, 0) << "the drag by window events painted nothing\n" << report;
  EXPECT_NE(report.find("Right Color Filled"), std::string::npos) << report;
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace mp
