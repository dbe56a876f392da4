// A recording made in a real window under Xvfb replays in the window to the same log and
// the same stored preferences: the three-colour flag played to its end with merges and one
// wrong colour. About a minute on a software renderer, so it runs with the extended tests.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace mp {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The game's lines: the window's own (renderer, sound device, frame times) and the
// recorder's and replayer's notes left out.
std::string GameLines(const std::string& log) {
  std::istringstream lines(log);
  std::string kept;
  for (std::string l; std::getline(lines, l);) {
    bool host = false;
    for (const char* prefix : {"renderer:", "audio:", "desktop:", "Recorded ", "Replaying "})
      host = host || l.rfind(prefix, 0) == 0;
    if (!host) kept += l + "\n";
  }
  return kept;
}

TEST(ExtendedWindowReplay, ARecordedWindowSessionReplaysInTheWindowToTheSameLogAndPrefs) {
#ifndef MP_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop host (MP_DESKTOP is off: GLFW or GLES missing)";
#else
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb and xauth)";
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path() / "mergepaint";
  ASSERT_TRUE(fs::exists(program)) << program;
  const std::string root = MP_SOURCE_DIR;
  const fs::path dir = fs::temp_directory_path() / ("mp_window_replay_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string run = std::string("ASAN_OPTIONS='") + (asan ? asan : "") +
                          ":detect_leaks=0' xvfb-run -a -s '-screen 0 1080x1920x24' '" +
                          program.string() + "' --size 540x960 --content '" + root +
                          "/tests/fixtures/content/three_colours' ";
  const std::string record =
      run + "--seed 1 --prefs '" + (dir / "a.json").string() + "' --script '" + root +
      "/tests/fixtures/replay/wrong_colour_and_merges.txt' --record '" +
      (dir / "run.rec").string() + "' >'" + (dir / "a.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(record.c_str()), 0) << ReadText(dir / "a.log");
  const std::string replay = run + "--prefs '" + (dir / "b.json").string() + "' --replay '" +
                             (dir / "run.rec").string() + "' >'" + (dir / "b.log").string() +
                             "' 2>&1";
  ASSERT_EQ(std::system(replay.c_str()), 0) << ReadText(dir / "b.log");
  const std::string recorded = GameLines(ReadText(dir / "a.log"));
  EXPECT_NE(recorded.find("Level Complete...."), std::string::npos) << recorded;
  EXPECT_EQ(GameLines(ReadText(dir / "b.log")), recorded);
  EXPECT_EQ(ReadText(dir / "b.json"), ReadText(dir / "a.json"));
  fs::remove_all(dir);
#endif
}

// A recording of other content is refused in the window as it is headless: one line on the
// error stream and a failing exit, before any window opens (no display needed).
TEST(WindowReplay, ARecordingOfOtherContentIsRefusedWithALineNotACrash) {
#ifndef MP_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop host (MP_DESKTOP is off: GLFW or GLES missing)";
#else
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec).parent_path() / "mergepaint";
  ASSERT_TRUE(fs::exists(program)) << program;
  const std::string root = MP_SOURCE_DIR;
  const fs::path dir =
      fs::temp_directory_path() / ("mp_window_refused_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string record = "'" + program.string() + "' --headless --seed 1 --frames 3 --prefs '" +
                             (dir / "a.json").string() + "' --content '" + root +
                             "/tests/fixtures/content/three_colours' --record '" +
                             (dir / "run.rec").string() + "' >'" + (dir / "a.log").string() +
                             "' 2>&1";
  ASSERT_EQ(std::system(record.c_str()), 0) << ReadText(dir / "a.log");
  const std::string replay = "'" + program.string() + "' --prefs '" + (dir / "b.json").string() +
                             "' --content '" + root + "/content' --replay '" +
                             (dir / "run.rec").string() + "' >'" + (dir / "b.log").string() +
                             "' 2>&1";
  const int status = std::system(replay.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal\n" << ReadText(dir / "b.log");
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadText(dir / "b.log").find("it was recorded with other content"), std::string::npos)
      << ReadText(dir / "b.log");
  EXPECT_FALSE(fs::exists(dir / "b.json"));
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace mp
