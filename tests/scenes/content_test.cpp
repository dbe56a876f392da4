// The content folder: the shipped levels load cleanly and match their art files; broken
// content sets are reported with the file and the problem, and something playable is
// played instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "platform/engine.h"
#include "platform/file.h"
#include "platform/log.h"
#include "scenes/content.h"
#include "scenes/level_art.h"
#include "scenes/scenes.h"

namespace mp {
namespace {

// Runs the content loader on real folders in the source tree and the art parser on short texts
// held in memory. LoadContent fills a GameContent and answers in two ways: a problem with a single
// level goes to the log while the load still succeeds, but a folder with nothing playable makes it
// fail with an error string. RegisterScenes passes that failure on to its caller. Expected
// messages are matched as substrings, so changing the loader's or the parser's wording means
// changing the tables here too.
const std::string kRoot = MP_SOURCE_DIR;
const std::string kFixtures = kRoot + "/tests/fixtures/content/";

TEST(Content, TheShippedLevelsLoadWithoutAProblemAndTheTutorialFitsLevel0) {
  Log log;
  // A null sink does not stop the log from recording: the tests read the messages back through
  // History, Contains and Count.
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(kRoot + "/content", log, content, error)) << error;
  // The streamed front() is evaluated only when the check fails, so it never runs on an empty
  // history.
  EXPECT_TRUE(log.History().empty()) << log.History().front();
  // Fatal on purpose, because levels[0] is indexed below.
  ASSERT_GE(content.levels.size(), 3u);
  EXPECT_GE(content.palette.size(), 20u);
  EXPECT_EQ(content.tutorialNumbers, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(content.tutorialOrder, (std::vector<int32_t>{1, 3}));
  // The tutorial paints two numbers, 1 and 3, so level 0 must have exactly two colours besides the
  // space colour.
  EXPECT_EQ(TileMaker::DistinctColors(*content.levels[0].levelPatterns, content.spaceColor).size(),
            2u);
}

TEST(Content, EveryShippedPictureIsExactlyWhatItsArtFileDraws) {
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string loadError;
  ASSERT_TRUE(LoadContent(kRoot + "/content", log, content, loadError)) << loadError;
  for (const char* stem : {"heart", "mushroom", "fish"}) {
    SCOPED_TRACE(stem);
    std::string text, error;
    ASSERT_TRUE(ReadFile(kRoot + "/content/art/" + stem + ".txt", text, error)) << error;
    LevelArt art;
    ASSERT_TRUE(ParseLevelArt(text, stem, art, error)) << error;
    const std::string base = kRoot + "/content/levels/" + stem;
    // The pointers refer to images inside art, which lives until the end of this pass of the loop.
    const struct {
      std::string path;
      const Image* drawn;
    } files[] = {{base + ".png", &art.picture}, {base + "_order.png", &art.order}};
    for (const auto& f : files) {
      ImageResult stored = LoadPng(f.path);
      ASSERT_TRUE(stored.image) << stored.error;
      EXPECT_EQ(stored.image->width(), f.drawn->width()) << f.path;
      EXPECT_EQ(stored.image->height(), f.drawn->height()) << f.path;
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing the pixel data; the path is
      // enough to find the picture.
      EXPECT_TRUE(stored.image->pixels() == f.drawn->pixels()) << f.path;
    }
    // The guide the game makes (the picture enlarged by the level's guideScale) is the one
    // the art file draws.
    const auto level =
        std::find_if(content.levels.begin(), content.levels.end(), [&](const auto& l) {
          // A guide made from the level's picture carries that picture's path within the content
          // folder, such as "levels/heart.png", and this is how the level is found.
          return l.guideSprites.name == "levels/" + std::string(stem) + ".png";
        });
    ASSERT_NE(level, content.levels.end());
    const std::shared_ptr<const Image> guide = level->guideSprites.Picture();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->width(), art.guide.width());
    // With the widths already equal, equal pixel data also settles the height.
    EXPECT_TRUE(guide->pixels() == art.guide.pixels());
  }
}

TEST(Content, EachBadLevelIsLoggedWithItsFileAndProblemAndLeftOut) {
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  const std::string dir = kFixtures + "bad_levels";
  ASSERT_TRUE(LoadContent(dir, log, content, error)) << error;
  // The fixture's entries are numbered 0 to 11 and only entry 1 is good, so one level remains and
  // it moves to index 0. The messages keep the numbers from the file.
  ASSERT_EQ(content.levels.size(), 1u);
  EXPECT_EQ(content.levels[0].elementName, "Heart");
  const std::string file = dir + "/levels.json: ";
  // Thirteen texts for eleven bad levels: levels 0 and 7 take two each, because the path of the
  // image stands between the level's name and the image's own message.
  const char* expected[] = {
      "level 0 \"Broken picture\": ",  // followed by the image's own message:
      "levels/broken.png: not a PNG file",
      "level 2 \"Confetti\": its picture has more than 19 colours",
      "level 3 \"No order\": the bottom row of its colour-order image names none",
      "level 4 \"Missing colour\": picture colour #aa6633ff is missing from the colour order",
      "level 5 \"White\": picture colour #ffffffff is pure white",
      "level 6 \"Palette colour\": picture colour #e6194bff is also a palette colour",
      "level 7 \"No guide\": ",
      "levels/missing.png: cannot open file",
      "level 8 \"Bad view\": \"cameraFOV\" must be a whole number",
      "level 9 \"Two guides\": \"guidePicture\" and \"guideScale\" both given",
      "level 10 \"Bad scale\": \"guideScale\" must be a whole number from 1 to 64",
      "level 11: not an object",
  };
  for (const char* text : expected) EXPECT_TRUE(log.Contains(text)) << text;
  // Exactly one line per bad level: a second complaint about the same level would raise the count.
  EXPECT_EQ(log.Count(file), 11);
  EXPECT_EQ(log.Count("the level is left out"), 11);
}

TEST(Content, ContentWithoutAPlayableLevelOrPaletteFailsToLoadNamingTheFile) {
  struct Case {
    const char* folder;
    const char* error;
  };
  const Case cases[] = {
      {"no_playable_level", "no_playable_level/levels.json: no playable level"},
      {"bad_palette", "bad_palette/palette.json: 12 colours; at least 20 are needed"},
      {"missing_folder", "missing_folder/palette.json: cannot open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    Engine engine;
    engine.log().SetSink(nullptr);
    std::string error;
    EXPECT_FALSE(RegisterScenes(engine, SceneOptions{kFixtures + c.folder}, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // A failed registration must not leave the game scene, index 1, behind for someone to load.
    EXPECT_FALSE(engine.HasScene(1));
  }
}

TEST(LevelArtFile, MistakesAreReportedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"background . 00000000\ncolor R ff0000\norder R\npicture\nRR\nR\n",
       "art:6: row is 1 wide; the first row is 2"},
      {"background . 00000000\ncolor R ff0000\norder R\npicture\nRX\n",
       "art:5: character 'X' has no colour"},
      {"background . 00000000\ncolor R ff0000\ncolor B 0000ff\norder R\npicture\nRB\n",
       "colour 'B' is missing from the order"},
      {"color R ff0000\norder R\npicture\nR\n", "no background colour"},
      {"background . 00000000\ncolor R red\n", "art:2: color needs one character and a colour"},
      {"background . 00000000\nshade R ff0000\n", "art:2: unknown keyword \"shade\""},
  };
  for (const Case& c : cases) {
    LevelArt art;
    std::string error;
    EXPECT_FALSE(ParseLevelArt(c.text, "art", art, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(LevelArtFile, TheTopTextRowIsTheTopOfThePictureAndTheOrderIsOneRow) {
  LevelArt art;
  std::string error;
  ASSERT_TRUE(ParseLevelArt(
      "# two colours\nbackground . 00000000\ncolor R ff0000\ncolor B 0000ff80\norder B R\n"
      "guide-scale 3\npicture\nR.\nBB\n",
      "art", art, error))
      << error;
  ASSERT_EQ(art.picture.width(), 2);
  ASSERT_EQ(art.picture.height(), 2);
  // Row y = 0 is the bottom, so the first text row "R." lands at y = 1. A colour of six digits
  // gets alpha 255.
  EXPECT_TRUE(art.picture.GetPixel32(0, 1) == (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(art.picture.GetPixel32(1, 1) == (Color32{0, 0, 0, 0}));
  // The last two digits of 0000ff80 are the alpha: hex 80 is 128.
  EXPECT_TRUE(art.picture.GetPixel32(1, 0) == (Color32{0, 0, 255, 128}));
  ASSERT_EQ(art.order.width(), 2);
  ASSERT_EQ(art.order.height(), 1);
  // The order image runs from left to right as the order line does, so "B R" puts B at x = 0.
  EXPECT_TRUE(art.order.GetPixel32(0, 0) == (Color32{0, 0, 255, 128}));
  EXPECT_TRUE(art.order.GetPixel32(1, 0) == (Color32{255, 0, 0, 255}));
  EXPECT_EQ(art.guide.width(), 6);
  // At scale 3 each pixel becomes a 3 by 3 block. The red one covers x 0 to 2 and y 3 to 5, so (2,
  // 5) is its last column and (3, 5) already belongs to the clear pixel beside it.
  EXPECT_TRUE(art.guide.GetPixel32(2, 5) == (Color32{255, 0, 0, 255}));
  EXPECT_TRUE(art.guide.GetPixel32(3, 5) == (Color32{0, 0, 0, 0}));
}

}  // namespace
}  // namespace mp
