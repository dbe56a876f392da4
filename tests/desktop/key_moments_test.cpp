// The key moments of a match in a real window under Xvfb, one screenshot each: the opponent
// search, the first painting, a merge, the level's end, the leaderboard's gift and the next
// match. Each must show a picture (many colours, no single colour over most of the screen)
// and differ from the one before. Slow (a whole match drawn by the software renderer), so
// the suite is labelled extended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/desktop/window_process.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;  // screen points are half the reference's

using window_test::HaveCommand;
using window_test::ProgramPath;
using window_test::ReadText;

// The tutorial level played by window points (tests/driver/match.txt at half scale), with
// a screenshot at each moment.
[[maybe_unused]] std::string Script(const fs::path& dir) {
  auto shot = [&dir](const char* name) { return "screenshot " + (dir / name).string() + "\n"; };
  std::string s = "pref PlayerRank 19850\nframes 2\nseconds 1\n";
  s += shot("search.png");
  s += "seconds 3.6\ndown 120 55\nup 120 55\n";
  s += "down 60 250\nmove 200 260\nmove 400 275\nmove 495 280\nup 495 280\nseconds 0.7\n";
  s += shot("painting.png");
  s += "seconds 5\ndown 120 55\nup 120 55\ndown 270 55\nup 270 55\n";
  s += "down 140 250\nmove 125 250\nmove 90 250\nmove 60 250\nup 60 250\nframes 8\n";
  s += shot("merge.png");
  s += "down 60 250\nmove 200 260\nmove 400 275\nmove 495 280\nup 495 280\nseconds 4.7\n";
  s += shot("level_end.png");
  s += "seconds 11.3\n";
  s += shot("gift.png");
  s += "seconds 3\n";
  s += shot("next_match.png");
  return s;
}

struct Look {
  size_t colours = 0;
  float commonest = 1.0f;  // share of the screen in its most common colour
};

[[maybe_unused]] Look LookAt(const Image& image) {
  std::map<uint32_t, size_t> counts;
  for (const Color32& c : image.pixels())
    ++counts[static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b];
  size_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  Look look;
  look.colours = counts.size();
  look.commonest = static_cast<float>(most) / static_cast<float>(image.pixels().size());
  return look;
}

TEST(ExtendedWindowShots, EveryKeyMomentOfAMatchShowsAPicture) {
#ifndef MP_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop host (MP_DESKTOP is off: GLFW or GLES missing)";
#else
  if (!HaveCommand("xvfb-run"))
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb and xauth)";
  const fs::path program = ProgramPath();
  if (program.empty() || !fs::exists(program))
    GTEST_SKIP() << "the mergepaint program is not built next to the tests (" << program << ")";
  const fs::path dir = fs::path(testing::TempDir()) / ("mp_moments_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "script.txt", log = dir / "log.txt";
  std::ofstream(script) << Script(dir);
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";
  const std::string command =
      // --screenshot also ends the run after the script (the window would stay open).
      env + "xvfb-run -a -s '-screen 0 1080x1920x24' '" + program.string() + "' --screenshot '" +
      (dir / "last.png").string() + "' --size " + std::to_string(kWidth) + "x" +
      std::to_string(kHeight) + " --seed 1 --prefs '" + (dir / "prefs.json").string() +
      "' --content '" + std::string(MP_SOURCE_DIR) + "/content' --script '" + script.string() +
      "' >'" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadText(log);

  std::vector<Color32> previous;
  for (const char* name :
       {"search.png", "painting.png", "merge.png", "level_end.png", "gift.png", "next_match.png"}) {
    SCOPED_TRACE(name);
    const ImageResult shot = LoadPng((dir / name).string());
    ASSERT_TRUE(shot.image) << shot.error << "\n" << ReadText(log);
    ASSERT_EQ(shot.image->width(), kWidth);
    ASSERT_EQ(shot.image->height(), kHeight);
    const Look look = LookAt(*shot.image);
    EXPECT_GE(look.colours, 200u) << "(nearly) flat";
    EXPECT_LT(look.commonest, 0.85f) << "one colour covers most of the screen";
    EXPECT_NE(shot.image->pixels(), previous) << "the same picture as the moment before";
    previous = shot.image->pixels();
  }
  EXPECT_NE(ReadText(log).find("Rank Reward : Coin"), std::string::npos) << "the gift was given";
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace mp
