// The shipped levels as an author hands them in: every picture is clean, asked for colour by
// colour and drawn by its art file; the levels grow in two runs, each framed by its field of
// view; and a broken level is reported with the level and the problem.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stb/stb_image_write.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level_check.h"
#include "platform/file.h"
#include "platform/image.h"
#include "platform/log.h"
#include "scenes/content.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = MP_SOURCE_DIR;
const std::string kContent = kRoot + "/content";

// Parsing runs with exceptions off, so malformed text yields a discarded value instead of a throw.
// A failed read is recorded as a test failure but does not stop the caller.
nlohmann::json ReadJson(const std::string& path) {
  std::string text, error;
  EXPECT_TRUE(ReadFile(path, text, error)) << error;
  return nlohmann::json::parse(text, nullptr, false);
}

// One problem to a line, used as the failure message when a broken level draws more or fewer
// problems than one.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// What the growth and framing tests need of one level. colours counts distinct colours, not
// pixels, and fov is the camera's full vertical angle in degrees.
struct Shipped {
  std::string name;
  int width = 0, height = 0;
  size_t colours = 0;
  double fov = 0.0;
};

// Measures the levels from the picture files themselves, in the order of levels.json, which the
// two growth tests rely on. A picture that cannot be read fails the test and is skipped, so the
// levels after it move down one index.
std::vector<Shipped> ShippedLevels() {
  std::vector<Shipped> out;
  const nlohmann::json root = ReadJson(kContent + "/levels.json");
  for (const nlohmann::json& level : root["levels"]) {
    ImageResult r = LoadPng(kContent + "/" + level["picture"].get<std::string>());
    EXPECT_TRUE(r.image) << r.error;
    if (!r.image) continue;
    std::vector<Color32> colours;
    // Pixels with alpha 0 are empty board and do not count; any other pixel adds its colour the
    // first time it is met. Red, gold, red and a clear pixel make two colours.
    for (Color32 c : r.image->pixels())
      if (c.a != 0 && std::find(colours.begin(), colours.end(), c) == colours.end())
        colours.push_back(c);
    out.push_back({level["elementName"].get<std::string>(), r.image->width(), r.image->height(),
                   colours.size(), level["cameraFOV"].get<double>()});
  }
  // This check does not stop the test, so a caller that indexes the list asserts its length again
  // first.
  EXPECT_GE(out.size(), 12u);
  return out;
}

TEST(ShippedContent, EveryLevelPassesTheAuthorsCheckAndTheGameKeepsThemAll) {
  // Comparing with an empty list, rather than asking whether the result is empty, makes a failure
  // print the problems themselves.
  EXPECT_EQ(content_check::CheckLevels(kContent), std::vector<std::string>{});
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(kContent, log, content, error)) << error;
  // LoadContent leaves out a level it refuses and still returns true, so only the comparison of
  // counts shows that one was dropped.
  EXPECT_EQ(content.levels.size(), ReadJson(kContent + "/levels.json")["levels"].size());
  EXPECT_EQ(log.Count("levels.json"), 0);
  EXPECT_EQ(log.Count("tuning.json"), 0);  // the tutorial's numbers fit level 0
}

// The twelve hand-drawn levels come first, growing from the two-colour tutorial heart to a
// 32 x 32 picture of a dozen colours; the drawn ones after them (tools/levelpics.cpp) start
// small again and grow to 32 x 32 pictures of 19 colours. Neither run ever shrinks.
constexpr size_t kHandDrawn = 12;

// Compares each level with the one before it in the half-open range from..to, which must lie
// inside the list. The level at from has no predecessor here, so the second run may start smaller
// than the first one ended. Size is the number of tiles, not each side: 10 x 12 may be followed by
// 12 x 10, and equal neighbours pass.
void ExpectNeverShrinks(const std::vector<Shipped>& levels, size_t from, size_t to) {
  for (size_t i = from + 1; i < to; ++i) {
    SCOPED_TRACE(levels[i].name);
    EXPECT_GE(levels[i].width * levels[i].height, levels[i - 1].width * levels[i - 1].height);
    EXPECT_GE(levels[i].colours, levels[i - 1].colours);
  }
}

TEST(ShippedContent, LevelsGrowFromTheTwoColourTutorialToA32By32PictureOfADozenColours) {
  const std::vector<Shipped> levels = ShippedLevels();
  // Stops the test here if the list is short, since the index kHandDrawn - 1 below would run past
  // its end.
  ASSERT_GE(levels.size(), kHandDrawn);
  EXPECT_LE(levels.front().width, 10);
  EXPECT_EQ(levels.front().colours, 2u);  // the tutorial numbers two colours
  const Shipped& last = levels[kHandDrawn - 1];
  EXPECT_GE(last.width, 32);
  EXPECT_GE(last.height, 32);
  EXPECT_GE(last.colours, 12u);
  ExpectNeverShrinks(levels, 0, kHandDrawn);
}

TEST(ShippedContent, AHundredLevelsAndMoreWhoseSecondRunRisesToA32By32PictureOf19Colours) {
  const std::vector<Shipped> levels = ShippedLevels();
  ASSERT_GE(levels.size(), 100u);
  // Index 12, the thirteenth level, opens the second run. It is bounded by area, so a picture
  // longer than 16 on one side passes if it has no more than 256 tiles.
  const Shipped& first = levels[kHandDrawn];
  EXPECT_LE(first.width * first.height, 16 * 16) << first.name;
  EXPECT_LE(first.colours, 4u) << first.name;
  EXPECT_EQ(levels.back().width, 32) << levels.back().name;
  EXPECT_EQ(levels.back().height, 32) << levels.back().name;
  EXPECT_EQ(levels.back().colours, 19u) << levels.back().name;
  ExpectNeverShrinks(levels, kHandDrawn, levels.size());
}

// The camera looks straight down from 20 units above the tiles, 3.5 units towards the bottom
// of the board (docs/scene.md); a phone screen is 9 : 16. The picture must fit between the
// sides with a tile to spare, stay below the heads-up display (the top quarter of the upper
// half) and above the target label and the grid (30 % of the lower half and more).
TEST(ShippedContent, EachFieldOfViewFramesItsPictureAboveTheGrid) {
  constexpr double kPi = 3.14159265358979323846;
  for (const Shipped& level : ShippedLevels()) {
    SCOPED_TRACE(level.name);
    // Half the angle in radians is fov * pi / 360. At 56 degrees the half height is 20 * tan(28°),
    // about 10.63 units, and the half width about 5.98. A picture 9 tiles wide then needs 5.5 and
    // fits; one of 10 needs 6.0 and does not.
    const double halfHeight = 20.0 * std::tan(level.fov * kPi / 360.0);
    const double halfWidth = halfHeight * 9.0 / 16.0;
    EXPECT_LE(level.width / 2.0 + 1.0, halfWidth);
    // The picture's centre sits 3.5 units above the middle of the view, so the top edge is at
    // height / 2 + 3.5. At 56 degrees the limit is about 7.98: 8 tiles reach 7.5 and pass, 9 reach
    // 8.0 and fail. This edge is the tighter one until the half height passes about 15.6 units;
    // beyond that the bottom edge is.
    EXPECT_LE(level.height / 2.0 + 3.5, 0.75 * halfHeight);
    EXPECT_GE(-level.height / 2.0 + 3.5, -0.30 * halfHeight);
  }
}

// ---- broken levels ------------------------------------------------------------------------

// A scratch content folder: the shipped palette, tuning and layout, a good two-colour level 0
// and the level under test as level 1 ("Broken": levels/broken*.png).
class ScratchContent {
 public:
  ScratchContent() {
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for folders made within one process. Anything left by an earlier process with the same id is
    // cleared before the folder is built.
    dir_ = fs::temp_directory_path() /
           ("mp_content_check_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "levels");
    // The pictures of level 1 are not made here: each case has to write broken.png and
    // broken_order.png itself.
    for (const char* f : {"palette.json", "tuning.json", "layout.json"})
      fs::copy_file(kContent + "/" + f, dir_ / f);
    for (const char* f : {"heart.png", "heart_order.png"})
      fs::copy_file(kContent + "/levels/" + f, dir_ / "levels" / f);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. Both levels give a guideScale, so the check expects no guide picture from them.
    std::ofstream(dir_ / "levels.json") << R"({"levels": [
      {"elementName": "Heart", "picture": "levels/heart.png", "colorOrder": "levels/heart_order.png",
       "cameraFOV": 56, "guideName": "Heart", "guideScale": 16},
      {"elementName": "Broken", "picture": "levels/broken.png", "colorOrder": "levels/broken_order.png",
       "cameraFOV": 56, "guideName": "Broken", "guideScale": 16}]})";
  }
  // Runs on an early return from a failed ASSERT too, so a failing case does not leave its folder
  // behind.
  ~ScratchContent() { fs::remove_all(dir_); }
  std::string dir() const { return dir_.string(); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
  inline static int counter_ = 0;
};

// In the expected messages these appear as #c8283cff, #f0be28ff and #1e6eaaff. They lie far more
// than kNearColour apart, so no case sets off the near-colour problem by accident.
constexpr Color32 kRed{200, 40, 60, 255}, kGold{240, 190, 40, 255}, kSea{30, 110, 170, 255};

// A picture one pixel high. Its only row is y = 0, the row the check reads from an order, so the
// same helper makes pictures and orders.
Image Row(const std::vector<Color32>& colours) {
  Image image(static_cast<int>(colours.size()), 1, Color32{});
  for (size_t i = 0; i < colours.size(); ++i) image.SetPixel32(static_cast<int>(i), 0, colours[i]);
  return image;
}

// A failed ASSERT leaves only this helper; the case that called it carries on with the failure
// recorded.
void Save(const Image& image, const std::string& path) {
  std::string error;
  ASSERT_TRUE(SavePng(image, path, error)) << error;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

TEST(BrokenLevel, IsReportedWithTheLevelAndTheProblemAndTheGameLeavesOutWhatItCannotFinish) {
  // The lambdas capture nothing, so they convert to the plain function pointer in make; what they
  // need comes in through the ScratchContent.
  struct Case {
    const char* what;
    void (*make)(const ScratchContent&);  // writes levels/broken*.png (and maybe art/)
    const char* problem;                  // what the check says after the level's name
    bool gameLeavesItOut;                 // the game's own load check refuses it too
  };
  const Case cases[] = {
      {"twenty colours",
       [](const ScratchContent& s) {
         std::vector<Color32> many;
         // Red runs from 20 to 20 + 19 * 11 = 229, which fits in a byte, and the step of 11
         // exceeds kNearColour, so the number of colours is the one thing wrong.
         for (uint8_t i = 0; i < 20; ++i)
           many.push_back(Color32{static_cast<uint8_t>(20 + i * 11), 90, 140, 255});
         Save(Row(many), s.path("levels/broken.png"));
         Save(Row(many), s.path("levels/broken_order.png"));
       },
       "its picture has 20 colours; at most 19 can be numbered", true},
      {"an order colour the picture lacks",
       [](const ScratchContent& s) {
         Save(Row({kRed, kGold}), s.path("levels/broken.png"));
         // The order still asks for both picture colours, so the extra one is the only problem.
         Save(Row({kRed, kSea, kGold}), s.path("levels/broken_order.png"));
       },
       "order colour #1e6eaaff is not in the picture", true},
      {"an order that leaves a colour out",
       [](const ScratchContent& s) {
         Save(Row({kRed, kGold, kSea}), s.path("levels/broken.png"));
         Save(Row({kRed, kSea}), s.path("levels/broken_order.png"));
       },
       "picture colour #f0be28ff is missing from the order", true},
      {"a lossy picture (JPEG bytes)",
       [](const ScratchContent& s) {
         // JPEG data under a .png name shows that the file is judged by its bytes, not by its
         // extension.
         const Image image = Row({kRed, kGold, kSea, kRed});
         std::vector<uint8_t> jpeg;
         stbi_write_jpg_to_func(
             [](void* context, void* data, int size) {
               // The writer may hand over its output in several pieces, so each piece is appended.
               auto* out = static_cast<std::vector<uint8_t>*>(context);
               const auto* bytes = static_cast<const uint8_t*>(data);
               out->insert(out->end(), bytes, bytes + size);
             },
             &jpeg, image.width(), image.height(), 4, image.pixels().data(), 90);
         ASSERT_FALSE(jpeg.empty());
         WriteBytes(s.path("levels/broken.png"), jpeg);
         Save(Row({kRed, kGold, kSea}), s.path("levels/broken_order.png"));
       },
       "levels/broken.png: not a PNG file", true},
      {"a damaged picture",
       [](const ScratchContent& s) {
         std::vector<uint8_t> png = EncodePng(Row({kRed, kGold, kSea}));
         // Half the file still holds the PNG signature, so the loader recognises the format and
         // fails later, on the missing rest.
         png.resize(png.size() / 2);
         WriteBytes(s.path("levels/broken.png"), png);
         Save(Row({kRed, kGold, kSea}), s.path("levels/broken_order.png"));
       },
       "levels/broken.png: truncated or corrupt PNG", true},
      {"a smoothed picture",
       [](const ScratchContent& s) {
         // Differs from kRed by 3, 2 and 3, all within kNearColour. To the game they are two
         // distinct colours, so it keeps the level.
         const Color32 almostRed{203, 42, 57, 255};
         Save(Row({kRed, almostRed, kGold}), s.path("levels/broken.png"));
         Save(Row({kRed, almostRed, kGold}), s.path("levels/broken_order.png"));
       },
       "picture colours #c8283cff and #cb2a39ff are nearly the same", false},
      {"PNGs that differ from the art file",
       [](const ScratchContent& s) {
         // The picture is red then gold while the art file draws GR, gold then red: the sizes and
         // orders agree and only the pixels differ.
         Save(Row({kRed, kGold}), s.path("levels/broken.png"));
         Save(Row({kRed, kGold}), s.path("levels/broken_order.png"));
         fs::create_directories(s.path("art"));
         std::ofstream(s.path("art/broken.txt"))
             << "background . 00000000\ncolor R c8283c\ncolor G f0be28\norder R G\n"
                "picture\nGR\n";
       },
       "its PNGs differ from broken.txt", false},
      {"a guide enlarged otherwise than the art file's (guide-scale 8 by default)",
       [](const ScratchContent& s) {
         // Now the picture matches GR, so the check gets past the pixels to the scale: levels.json
         // asks for a guide 2 * 16 = 32 wide, and the art file draws one 2 * 8 = 16 wide.
         Save(Row({kGold, kRed}), s.path("levels/broken.png"));
         Save(Row({kRed, kGold}), s.path("levels/broken_order.png"));
         fs::create_directories(s.path("art"));
         std::ofstream(s.path("art/broken.txt"))
             << "background . 00000000\ncolor R c8283c\ncolor G f0be28\norder R G\n"
                "picture\nGR\n";
       },
       "its guideScale differs from the guide-scale of broken.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so an art file written by one cannot affect the next.
    ScratchContent scratch;
    c.make(scratch);

    const std::vector<std::string> problems = content_check::CheckLevels(scratch.dir());
    // Exactly one problem also means that level 0 drew none and that the fault did not set off a
    // second message.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    // With a start position of 0, rfind matches only at the beginning, so this is a prefix test;
    // the expected text may stop before the message does.
    EXPECT_EQ(problems[0].rfind("levels.json: level 1 \"Broken\": " + std::string(c.problem), 0),
              0u)
        << problems[0];

    Log log;
    log.SetSink(nullptr);
    GameContent content;
    std::string error;
    ASSERT_TRUE(LoadContent(scratch.dir(), log, content, error)) << error;
    // Loading succeeds even with a refused level: the good level 0 remains, alone or with the
    // broken one, and a refusal is logged once under the level's name.
    EXPECT_EQ(content.levels.size(), c.gameLeavesItOut ? 1u : 2u);
    EXPECT_EQ(log.Count("level 1 \"Broken\""), c.gameLeavesItOut ? 1 : 0);
  }
}

}  // namespace
}  // namespace mp
