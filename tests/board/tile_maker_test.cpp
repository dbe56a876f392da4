// Building the board from a picture: placement, background, scan order, numbers, palette,
// colour order, preferences, the tutorial branch, the hand-over at start-up and bad data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace mp {
namespace {

using testing::BoardHarness;
using testing::Level;
using testing::Picture;
using testing::Row;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 160, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};
// The "only background" case below paints a whole picture with this colour and expects no tiles,
// so it depends on the harness's default background being clear as well.
constexpr Color32 kClear{0, 0, 0, 0};

// `count` distinct colours for pictures (none of them in the test palette).
std::vector<Color32> Distinct(int count) {
  std::vector<Color32> colors;
  // Red climbs by 13 a step, so 20 colours, the largest count used here, end at 5 + 19 * 13 = 252
  // and still fit a byte. A 21st would wrap to 9, though blue, which falls by one each time, would
  // still tell it from the others.
  for (int i = 0; i < count; ++i)
    colors.push_back(
        Color32{static_cast<uint8_t>(5 + i * 13), 90, static_cast<uint8_t>(250 - i), 255});
  return colors;
}

// A one-row picture of the given colours, asked for in the same order.
LevelData StripLevel(const std::vector<Color32>& colors) {
  // With one row the scan meets the pixels from left to right, so colour i of the input gets index
  // i and the order image asks for the colours in that same sequence.
  return Level("Strip", Row(colors), Row(colors));
}

// Red stands in column 0, so it gets colour index 0 and blue gets 1. The tests that read the drawn
// numbers by position depend on this.
LevelData RedBlueLevel() {
  return Level("RedBlue", Picture({"RB"}, {{'R', kRed}, {'B', kBlue}}), Row({kRed, kBlue}));
}

// The result keeps the order of tileDatas, which runs column by column from the bottom up, so
// callers can work out the index of a cell.
std::vector<Vec3> Positions(const TileMaker& m) {
  std::vector<Vec3> out;
  for (TileData* t : m.tileDatas) out.push_back(t->transform()->position());
  return out;
}

// ---- placement and scan ------------------------------------------------------------------

TEST(BoardConstruction, TilesStandCentredOnTheOriginOneUnitApart) {
  // The first centre on an axis of n tiles is -(n - 1) / 2: 4 gives -1.5, 3 gives -1, and a single
  // tile stands at 0.
  struct Case {
    int width, height;
    float firstColumn, firstRow;  // world x of column 0 and z of row 0
  };
  for (Case c : {Case{4, 3, -1.5f, -1.0f}, Case{5, 5, -2.0f, -2.0f}, Case{1, 1, 0.0f, 0.0f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_FLOAT_EQ(TileMaker::GridOrigin(c.width), c.firstColumn);
    BoardHarness h;
    std::vector<std::string> rows(static_cast<size_t>(c.height), std::string(c.width, 'R'));
    h.levels = {Level("Block", Picture(rows, {{'R', kRed}}), Row({kRed}))};
    // With the tutorial marked as done the board draws its numbers from the seed. Without this key
    // level 0 takes the tutorial branch, whose fixed numbers have to fit the picture. The other
    // tests that set it do so for the same reason.
    h.engine.prefs().SetInt("tutorial", 1);
    TileMaker* m = h.Start();
    ASSERT_EQ(m->tileDatas.size(), static_cast<size_t>(c.width * c.height));
    EXPECT_EQ(m->dimensions, (std::vector<int32_t>{c.width, c.height}));
    std::vector<Vec3> at = Positions(*m);
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < c.height; ++y) {
        // A column holds c.height tiles, so cell (x, y) is at x * height + y. On the 4x3 board
        // cell (2, 1) is entry 7 and stands at x = -1.5 + 2 = 0.5, z = -1 + 1 = 0.
        Vec3 p = at[static_cast<size_t>(x * c.height + y)];
        EXPECT_FLOAT_EQ(p.x, c.firstColumn + static_cast<float>(x));
        EXPECT_FLOAT_EQ(p.y, -0.5f);
        EXPECT_FLOAT_EQ(p.z, c.firstRow + static_cast<float>(y));
      }
  }
}

TEST(BoardConstruction, APixelWithinTheThresholdOfSpaceColorIsBackgroundWhateverElseItIs) {
  const Color32 grey{128, 128, 128, 255};
  // The channels lie near 0.5, where neighbouring floats are about 6e-8 apart, so the offsets of
  // 9.9e-6 and 1.01e-5 below survive rounding and stay on either side of 1e-5.
  const Color g = ToColor(grey);
  struct Case {
    const char* what;
    Color32 pixel;
    Color space;
    bool isTile;
  };
  // The last two rows settle the part alpha plays: it is compared like the other channels, so the
  // background's own colour at alpha 0 is a tile, and transparency alone does not turn a pixel
  // into background.
  const Case cases[] = {
      {"exactly SpaceColor", grey, g, false},
      {"just inside the threshold", grey, Color{g.r + 9.9e-6f, g.g, g.b, g.a}, false},
      {"just outside the threshold", grey, Color{g.r + 1.01e-5f, g.g, g.b, g.a}, true},
      {"SpaceColor but transparent", Color32{128, 128, 128, 0}, g, true},
      {"transparent, another colour", Color32{10, 20, 30, 0}, Color::Clear(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardHarness h;
    h.spaceColor = c.space;
    // The red neighbour is a tile in every case and the order asks only for red, so the level
    // stays playable even when the pixel under test is dropped. The counts are then 2 or 1, never
    // 0.
    h.levels = {Level("Two", Row({c.pixel, kRed}), Row({kRed}))};
    h.engine.prefs().SetInt("tutorial", 1);
    TileMaker* m = h.Start();
    EXPECT_EQ(m->tileDatas.size(), c.isTile ? 2u : 1u);
    EXPECT_EQ(m->colorsInPainting.size(), c.isTile ? 2u : 1u);
  }
}

TEST(BoardConstruction, TilesAreMadeColumnByColumnFromTheLeftEachFromTheBottomUp) {
  const std::vector<Color32> c = Distinct(6);
  BoardHarness h;
  // Rows top first: the bottom row is A B C.
  h.levels = {
      Level("Six",
            Picture({"DEF", "ABC"},
                    {{'A', c[0]}, {'B', c[1]}, {'C', c[2]}, {'D', c[3]}, {'E', c[4]}, {'F', c[5]}}),
            Row(c))};
  h.engine.prefs().SetInt("tutorial", 1);
  TileMaker* m = h.Start();
  const char* names[] = {"Tile(0,0)", "Tile(0,1)", "Tile(1,0)",
                         "Tile(1,1)", "Tile(2,0)", "Tile(2,1)"};
  // Column 0 holds A below D, column 1 B below E and column 2 C below F, so the scan reads A D B E
  // C F, which are entries 0, 3, 1, 4, 2, 5 of c.
  const Color32 scanned[] = {c[0], c[3], c[1], c[4], c[2], c[5]};
  ASSERT_EQ(m->tileDatas.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m->tileDatas[i]->gameObject()->name, names[i]);
    // Six different colours mean that each tile meets a new one, so here the colour index equals
    // the tile's place in the scan.
    EXPECT_EQ(m->tileDatas[i]->colorIndex, static_cast<int>(i));
    EXPECT_TRUE(m->colorsInPainting[i] == ToColor(scanned[i]));
  }
}

TEST(BoardConstruction, PixelsOfOneColourShareItsIndexAndNumberAndTheFirstMetFixesTheIndex) {
  BoardHarness h;
  // Bottom row B R R, top row R R B: the scan meets blue first, though red is commoner.
  h.levels = {
      Level("Shared", Picture({"RRB", "BRR"}, {{'R', kRed}, {'B', kBlue}}), Row({kRed, kBlue}))};
  h.engine.prefs().SetInt("tutorial", 1);
  TileMaker* m = h.Start();
  ASSERT_EQ(m->colorsInPainting.size(), 2u);
  // The scan starts at the bottom of column 0, which is B, so blue takes index 0. Neither the four
  // reds against two blues nor the order image, which begins with red, changes that.
  EXPECT_TRUE(m->colorsInPainting[0] == ToColor(kBlue));
  EXPECT_TRUE(m->colorsInPainting[1] == ToColor(kRed));
  // randomColorNeedCount runs parallel to colorsInPainting: entry i is the number drawn for colour
  // i. The loop below indexes it, hence the ASSERT.
  ASSERT_EQ(m->randomColorNeedCount.size(), 2u);
  for (TileData* t : m->tileDatas) {
    bool blue = t->colorInPainting == ToColor(kBlue);
    EXPECT_EQ(t->colorIndex, blue ? 0 : 1);
    EXPECT_EQ(t->colorNumber, m->randomColorNeedCount[blue ? 0 : 1]);
  }
}

// ---- numbers and palette -----------------------------------------------------------------

TEST(BoardNumbers, KColoursGetKDistinctNumbersFrom1To19AndThePaletteFollowsThem) {
  // 19 is the upper limit: each of the numbers 1 to 19 is then used exactly once, so a draw that
  // repeated a number would show up here.
  for (int k : {1, 2, 7, 19}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("k=" + std::to_string(k) + " seed=" + std::to_string(seed));
      BoardHarness h(seed);
      const std::vector<Color32> colors = Distinct(k);
      h.levels = {StripLevel(colors)};
      h.engine.prefs().SetInt("tutorial", 1);
      TileMaker* m = h.Start();
      const std::vector<int32_t>& numbers = m->randomColorNeedCount;
      ASSERT_EQ(numbers.size(), static_cast<size_t>(k));
      // A set drops duplicates, so equal sizes mean that no two colours share a number.
      EXPECT_EQ(std::set<int32_t>(numbers.begin(), numbers.end()).size(), numbers.size());
      for (size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_GE(numbers[i], 1);
        EXPECT_LE(numbers[i], 19);
        // The palette is indexed by the number and not by the colour's index: if colour 0 draws 7,
        // entry 7 must hold colour 0.
        EXPECT_TRUE(m->colorsByBlockLevel[static_cast<size_t>(numbers[i])] ==
                    m->colorsInPainting[i]);
      }
      // Entry 0 stays white because no colour draws 0. The colour order tests below depend on it.
      EXPECT_TRUE(m->colorsByBlockLevel[0] == Color::White());
      EXPECT_EQ(m->colorsByBlockLevel.size(), 20u);
      for (TileData* t : m->tileDatas) {
        size_t i = static_cast<size_t>(t->colorIndex);
        EXPECT_EQ(t->colorNumber, numbers[i]);
        EXPECT_TRUE(t->colorInPainting == m->colorsInPainting[i]);
        EXPECT_TRUE(t->targetColor == m->colorsInPainting[i]);
        EXPECT_EQ(t->Label()->text, std::to_string(numbers[i]));
      }
    }
  }
}

TEST(BoardNumbers, DifferentSeedsGiveDifferentNumbers) {
  std::set<std::vector<int32_t>> seen;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    BoardHarness h(seed);
    h.levels = {StripLevel(Distinct(3))};
    h.engine.prefs().SetInt("tutorial", 1);
    seen.insert(h.Start()->randomColorNeedCount);
  }
  // Two seeds may draw the same three numbers by chance, so the test asks only that the six draws
  // are not all alike.
  EXPECT_GT(seen.size(), 1u);
}

// The shuffle comes from the seed like every other draw: the same seed shuffles the same way,
// another seed another way (seeds 5 and 6 draw the same two numbers here).
TEST(BoardNumbers, UnusedPaletteEntriesKeepTheSceneColoursInAnOrderShuffledFromTheSeed) {
  std::vector<std::vector<Color32>> unusedOrders;
  // Seed 5 runs twice to compare a repeat with itself, and seed 6 gives the contrast. The results
  // are kept by position, so the expectations at the end depend on this sequence.
  for (const uint64_t seed : {5, 5, 6}) {
    BoardHarness h(seed);
    h.levels = {StripLevel(Distinct(2))};
    h.engine.prefs().SetInt("tutorial", 1);
    TileMaker* m = h.Start();
    std::vector<Color32> unused;
    // Entry 0 is left out because it is the fixed white, not a shuffled scene colour.
    for (size_t n = 1; n < m->colorsByBlockLevel.size(); ++n) {
      // An entry whose number the picture drew now holds a picture colour, so it is skipped. Two
      // colours leave 19 - 2 = 17 entries to check.
      if (std::count(m->randomColorNeedCount.begin(), m->randomColorNeedCount.end(),
                     static_cast<int32_t>(n)))
        continue;
      Color c = m->colorsByBlockLevel[n];
      EXPECT_TRUE(Contains(h.palette, c)) << "entry " << n << " is no scene colour";
      unused.push_back(ToColor32(c));
    }
    // The entries must be a reordering of scene colours: a colour copied into two places would
    // pass the membership check above but fails here.
    for (size_t i = 0; i < unused.size(); ++i)
      for (size_t j = i + 1; j < unused.size(); ++j) EXPECT_FALSE(unused[i] == unused[j]);
    unusedOrders.push_back(unused);
  }
  EXPECT_EQ(unusedOrders[0], unusedOrders[1]);
  EXPECT_NE(unusedOrders[0], unusedOrders[2]);
}

// ---- colour order ------------------------------------------------------------------------

TEST(BoardColorOrder, OrderPixelsNameTheirPaletteIndexRepeatsCountAndStrangersAreSkipped) {
  BoardHarness h;
  const Color32 stranger{1, 2, 3, 255};
  h.levels = {Level("RedBlue", Picture({"RB"}, {{'R', kRed}, {'B', kBlue}}),
                    Row({kRed, stranger, kBlue, kRed}))};
  h.engine.prefs().SetInt("tutorial", 1);
  TileMaker* m = h.Start();
  const int32_t red = m->randomColorNeedCount[0], blue = m->randomColorNeedCount[1];
  // Four order pixels give three entries: the stranger leaves no gap or placeholder, and the
  // second red is kept as a separate request.
  EXPECT_EQ(m->colorOrderByNumberInLevel, (std::vector<int32_t>{red, blue, red}));
  EXPECT_EQ(m->colorOrderCounter, 0);
}

TEST(BoardColorOrder, APureWhitePictureColourIsAskedForAsNumber0WhichNoTileCarries) {
  BoardHarness h;
  h.levels = {
      Level("WhiteRed", Picture({"WR"}, {{'W', kWhite}, {'R', kRed}}), Row({kWhite, kRed}))};
  h.engine.prefs().SetInt("tutorial", 1);
  TileMaker* m = h.Start();
  ASSERT_EQ(m->colorOrderByNumberInLevel.size(), 2u);
  // The order looks a colour up in the palette from index 0 upwards, and the white there matches
  // first. The white tile itself carries a number from 1 to 19, so this request matches no tile.
  EXPECT_EQ(m->colorOrderByNumberInLevel[0], 0);
  EXPECT_EQ(m->colorOrderByNumberInLevel[1], m->randomColorNeedCount[1]);
  for (TileData* t : m->tileDatas) EXPECT_NE(t->colorNumber, 0);
}

TEST(BoardColorOrder, APictureColourAlsoAtALowerPaletteIndexIsAskedForByThatIndex) {
  // Every scene palette entry is red, so after the remap red sits at index 1 whatever
  // number the picture's red draws; find a seed whose draw is not 1.
  for (uint64_t seed = 1; seed < 40; ++seed) {
    BoardHarness h(seed);
    // Entry 0 is still overwritten with white, which is why the lowest red is at index 1 and not
    // at 0.
    h.palette.assign(20, ToColor(kRed));
    h.levels = {Level("Red", Row({kRed}), Row({kRed}))};
    h.engine.prefs().SetInt("tutorial", 1);
    TileMaker* m = h.Start();
    const int32_t number = m->randomColorNeedCount[0];
    // If red draws 1, its own number and the lowest matching index are the same and the check
    // would prove nothing. With a draw of 7, say, the order must ask for 1 while the tile carries
    // 7.
    if (number == 1) continue;
    EXPECT_EQ(m->colorOrderByNumberInLevel, (std::vector<int32_t>{1}));
    EXPECT_EQ(m->tileDatas[0]->colorNumber, number);
    return;
  }
  FAIL() << "no seed drew a number other than 1";
}

// ---- preferences, tutorial and the hand-over ------------------------------------------------

TEST(BoardStartUp, StoredLevelAndLevelNumberAreReadAndDefaultsWritten) {
  struct Case {
    const char* what;
    int storedPattern;  // -1: absent
    int storedLevelNumber;
    int playedWidth;
    int reported;
  };
  const Case cases[] = {{"fresh install", -1, -1, 1, 1}, {"level 1, tenth level", 1, 10, 3, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardHarness h;
    h.levels = {Level("One", Row({kRed}), Row({kRed})),
                Level("Three", Row({kRed, kBlue, kRed}), Row({kBlue, kRed}))};
    Prefs& prefs = h.engine.prefs();
    prefs.SetInt("tutorial", 1);
    // An absent key is tested by not writing it. Storing -1 would be another case, an index
    // outside the level list, which the bad data tests cover.
    if (c.storedPattern >= 0) prefs.SetInt("selectedPattern", c.storedPattern);
    if (c.storedLevelNumber >= 0) prefs.SetInt("levelNumber", c.storedLevelNumber);
    TileMaker* m = h.Start();
    EXPECT_EQ(m->dimensions[0], c.playedWidth);
    // For the fresh install max(-1, 0) = 0, so start-up has to write the default back. A stored 1
    // must come through unchanged.
    EXPECT_EQ(prefs.GetInt("selectedPattern"), std::max(c.storedPattern, 0));
    EXPECT_EQ(prefs.GetInt("levelNumber"), c.reported);
    ASSERT_EQ(h.engine.sdk().Reports().size(), 1u);
    EXPECT_EQ(h.engine.sdk().Reports()[0].kind, PublisherSdk::Report::Started);
    EXPECT_EQ(h.engine.sdk().Reports()[0].level, c.reported);
    EXPECT_FALSE(h.engine.sdk().Reports()[0].extra.has_value());
  }
}

TEST(BoardStartUp, TheFirstLevelOfANewPlayerKeepsTheTutorialsNumbersAndOrder) {
  struct Case {
    const char* what;
    bool tutorialDone;
    int level;
    bool tutorial;
  };
  // The tutorial needs both conditions, a player who has not done it and level 0; the second and
  // third rows each take one away.
  const Case cases[] = {{"new player, level 0", false, 0, true},
                        {"tutorial done, level 0", true, 0, false},
                        {"new player, level 1", false, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardHarness h;
    // The order image asks for blue first; the tutorial asks for red (number 1) first.
    LevelData level =
        Level("RedBlue", Picture({"RB"}, {{'R', kRed}, {'B', kBlue}}), Row({kBlue, kRed}));
    // Both levels are the same, so the cases differ only in the stored index and the tutorial key,
    // not in the picture.
    h.levels = {level, level};
    h.tutorialNumbers = {1, 3};
    h.tutorialOrder = {1, 3};
    if (c.tutorialDone) h.engine.prefs().SetInt("tutorial", 1);
    h.engine.prefs().SetInt("selectedPattern", c.level);
    TileMaker* m = h.Start();
    UIMergeHandler* grid = UIMergeHandler::instance;
    EXPECT_EQ(m->tutorialActivated, c.tutorial);
    EXPECT_EQ(m->IsInvoking(), c.tutorial);  // tutorial step 0, a second later
    EXPECT_EQ(grid->handWithAnimations[0]->activeSelf(), !c.tutorial);
    EXPECT_EQ(grid->buyButtons[1]->interactable, !c.tutorial);
    const std::vector<int32_t>& n = m->randomColorNeedCount;
    if (c.tutorial) {
      // The tutorial's list is used as it stands, by colour index: red, index 0, gets 1 and blue,
      // index 1, gets 3. The palette checks below follow from that.
      EXPECT_EQ(n, (std::vector<int32_t>{1, 3}));
      EXPECT_EQ(m->colorOrderByNumberInLevel, (std::vector<int32_t>{1, 3}));
      EXPECT_TRUE(m->colorsByBlockLevel[1] == ToColor(kRed));
      EXPECT_TRUE(m->colorsByBlockLevel[3] == ToColor(kBlue));
    } else {
      // Outside the tutorial the order image decides: it asks for blue, index 1, and then red,
      // index 0, whatever numbers the seed drew for them.
      EXPECT_EQ(m->colorOrderByNumberInLevel, (std::vector<int32_t>{n[1], n[0]}));
    }
    EXPECT_EQ(grid->targetNumberText->text, std::to_string(m->colorOrderByNumberInLevel[0]));
  }
}

TEST(BoardStartUp, TheWantedNumberLightsItsTilesAndHandsOverToCameraGuideAndGrid) {
  BoardHarness h;
  h.levels = {
      Level("RedBlue", Picture({"RRB"}, {{'R', kRed}, {'B', kBlue}}), Row({kBlue, kRed}), 33)};
  h.engine.prefs().SetInt("tutorial", 1);
  TileMaker* m = h.Start();
  const int32_t wanted = m->colorOrderByNumberInLevel[0];
  EXPECT_EQ(wanted, m->randomColorNeedCount[1]);  // blue
  EXPECT_EQ(UIMergeHandler::instance->targetNumberText->text, std::to_string(wanted));
  EXPECT_TRUE(UIMergeHandler::instance->buyButtonsParent->activeSelf());
  EXPECT_EQ(UIManager::instance->imageName->text, "RedBlue");
  EXPECT_EQ(UIManager::instance->guideImage->sprite.name, "RedBlue_guide.png");
  EXPECT_EQ(UIManager::instance->guideImage->sprite.picture, h.levels[0].levelPatterns);
  ASSERT_NE(m->mainCamera, nullptr);
  EXPECT_FLOAT_EQ(m->mainCamera->fieldOfView, 33.0f);
  EXPECT_EQ(m->uiMergeHandler, UIMergeHandler::instance);

  // Tiles that are not wanted must still show the template block's colour after the fade, so it is
  // read here from plainBlock as the reference.
  const Color templateColor = m->plainBlock->GetComponent<MeshRenderer>()->material.color();
  h.StepSeconds(0.6);  // the fade to the highlight colour takes 0.5 s
  for (TileData* t : m->tileDatas) {
    Color shown = t->tileRenderer->material.color();
    if (t->colorNumber == wanted)
      EXPECT_TRUE(shown == t->highlightColor);
    else
      EXPECT_TRUE(shown == templateColor);
  }
}

// ---- bad data ----------------------------------------------------------------------------

TEST(BoardBadData, AnUnplayableSelectionFallsBackToLevel0AndRewritesTheKey) {
  // One colour more than the 19 numbers that can be handed out.
  std::vector<Color32> twenty = Distinct(20);
  struct Case {
    const char* what;
    int stored;
    LevelData second;
    const char* logged;
  };
  const Case cases[] = {
      {"index past the end", 5, RedBlueLevel(), "\"selectedPattern\" 5 is outside the level list"},
      {"negative index", -2, RedBlueLevel(), "\"selectedPattern\" -2 is outside the level list"},
      {"20 colours", 1, StripLevel(twenty), "more than 19 colours"},
      {"order naming none of its colours", 1, Level("Odd", Row({kRed}), Row({kGreen})),
       "names none of the picture's colours"},
      {"no picture", 1, Level("Empty", nullptr, Row({kRed})), "it has no picture"},
      {"only background", 1, Level("Blank", Row({kClear}), Row({kRed})),
       "no pixel outside the background colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardHarness h;
    // Level 0 is sound and the faulty level comes second. For the two bad indices the second level
    // is playable too, so ending on 0 shows that the board goes to the first level and not merely
    // to the nearest one.
    h.levels = {Level("Green", Row({kGreen, kGreen}), Row({kGreen})), c.second};
    h.engine.prefs().SetInt("tutorial", 1);
    h.engine.prefs().SetInt("selectedPattern", c.stored);
    TileMaker* m = h.Start();
    EXPECT_TRUE(h.Logged(c.logged));
    EXPECT_EQ(m->selectedPattern, 0);
    EXPECT_EQ(h.engine.prefs().GetInt("selectedPattern"), 0);
    EXPECT_EQ(m->tileDatas.size(), 2u);
    // Only the level that is really played is reported as started; the rejected selection must
    // leave no report.
    EXPECT_EQ(h.engine.sdk().Reports().size(), 1u);
  }
}

TEST(BoardBadData, WithNothingPlayableTheBoardStaysEmptyAndTheGameRuns) {
  struct Case {
    const char* what;
    std::vector<LevelData> levels;
    const char* logged;
  };
  const Case cases[] = {
      {"no level at all", {}, "no level to play"},
      {"every level bad", {Level("Empty", nullptr, Row({kRed}))}, "No level can be played"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardHarness h;
    h.levels = c.levels;
    TileMaker* m = h.Start();
    // Long enough to pass the one-second delay of the first tutorial step, so anything left
    // scheduled would run against an empty board.
    h.StepSeconds(1.5);
    EXPECT_TRUE(h.Logged(c.logged));
    EXPECT_TRUE(m->tileDatas.empty());
    EXPECT_TRUE(h.engine.sdk().Reports().empty());
  }
}

TEST(BoardBadData, TutorialNumbersThatDoNotFitThePicturePlayItWithoutTheTutorial) {
  BoardHarness h;
  h.levels = {RedBlueLevel()};
  h.tutorialNumbers = {1};  // one number for two colours
  h.tutorialOrder = {1};
  // The tutorial key is left unset, so this new player on level 0 would get the tutorial if its
  // lists fitted.
  TileMaker* m = h.Start();
  EXPECT_TRUE(h.Logged("the tutorial has 1 numbers for a picture of 2 colours"));
  EXPECT_TRUE(h.Logged("playing it without the tutorial"));
  EXPECT_FALSE(m->tutorialActivated);
  EXPECT_FALSE(m->IsInvoking());
  const std::vector<int32_t>& n = m->randomColorNeedCount;
  ASSERT_EQ(n.size(), 2u);
  // The order comes from the order image again, red then blue, in the drawn numbers and not the
  // tutorial's.
  EXPECT_EQ(m->colorOrderByNumberInLevel, (std::vector<int32_t>{n[0], n[1]}));
}

TEST(BoardBadData, TutorialListsAreCheckedAgainstThePictureAndThePalette) {
  struct Case {
    std::vector<int32_t> numbers, order;
    const char* problem;  // "" when they fit
  };
  // The second row shows that the order may repeat numbers and need not follow the list of
  // numbers. The last one shows that each number must be asked for at least once.
  const Case cases[] = {
      {{1, 3}, {1, 3}, ""},
      {{1, 3}, {3, 1, 3}, ""},
      {{1}, {1}, "the tutorial has 1 numbers for a picture of 2 colours"},
      {{1, 1}, {1}, "tutorial number 1 is given twice"},
      {{1, 20}, {1, 20}, "tutorial number 20 is outside 1..19"},
      {{0, 3}, {3}, "tutorial number 0 is outside 1..19"},
      {{1, 3}, {}, "the tutorial's colour order is empty"},
      {{1, 3}, {1, 3, 22}, "tutorial order entry 22 is not a palette index"},
      {{1, 3}, {1}, "the tutorial's colour order never asks for number 3"},
  };
  // Two colours and a palette of 22 entries keep the two limits apart: 20 is refused as a tile
  // number although it is a valid palette index, while 22 is refused as an order entry because the
  // last index is 21.
  for (const Case& c : cases)
    EXPECT_EQ(TileMaker::FindTutorialProblem(2, c.numbers, c.order, 22), c.problem);
}

}  // namespace
}  // namespace mp
