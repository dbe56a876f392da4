// Building a level from a picture: the background, the colour order, the colours the
// content rules forbid, the field of view and the size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "leveltool/level_import.h"
#include "tests/leveltool/fixture_pictures.h"

namespace mp {
namespace {

// Alpha 0 is what makes this a background.
constexpr Color32 kClear{0, 0, 0, 0};
constexpr Color32 kRed{200, 30, 30, 255};
constexpr Color32 kGreen{30, 160, 60, 255};
constexpr Color32 kBlue{40, 60, 200, 255};
constexpr Color32 kSand{230, 210, 160, 255};
// The channels differ by 2 at most, so it has almost no hue.
constexpr Color32 kGrey{150, 150, 152, 255};

// Rows top first; '.' is `background`.
Image Picture(std::vector<std::string> rows, Color32 background) {
  // Needs at least one row, and no row shorter than the first, because the width is taken from
  // there and the subscripts are not checked.
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  std::vector<Color32> pixels(static_cast<size_t>(w) * h);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x) {
      char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
      // Image rows start at the bottom, so with three rows the first string goes to row 2. Y
      // stands for the grey.
      pixels[static_cast<size_t>(h - 1 - r) * w + x] = c == 'R'   ? kRed
                                                       : c == 'G' ? kGreen
                                                       : c == 'B' ? kBlue
                                                       : c == 'S' ? kSand
                                                       : c == 'Y' ? kGrey
                                                                  : background;
    }
  return Image(w, h, std::move(pixels));
}

// Adding up works as counting because a marked pixel holds 1 and others 0.
int Count(const std::vector<uint8_t>& mask) {
  int n = 0;
  for (uint8_t m : mask) n += m;
  return n;
}

// The expected numbers are pixel counts in the small pictures: 4 dots in the first two, and 6 red
// pixels when red is named. Transparent mode finds none in the sandy picture, and corners that all
// differ give no background.
TEST(LevelImport, TheBackgroundIsTheTransparentPixelsTheCornerColourOrTheColourNamed) {
  const Image transparent = Picture({".RR.", "RGGR", ".RR."}, kClear);
  const Image sandy = Picture({".RR.", "RGGR", ".RR."}, kSand);
  const Image noCorners = Picture({"RG", "BS"}, kClear);
  const struct {
    const char* name;
    const Image* picture;
    BackgroundChoice choice;
    int background;
  } cases[] = {
      {"auto, transparent", &transparent, {}, 4},
      {"auto, corner colour", &sandy, {}, 4},
      {"transparent asked, none there", &sandy, {BackgroundChoice::Kind::kTransparent, {}}, 0},
      {"corner", &sandy, {BackgroundChoice::Kind::kCorner, {}}, 4},
      {"named colour overrides the corners", &sandy, {BackgroundChoice::Kind::kColor, kRed}, 6},
      {"none", &sandy, {BackgroundChoice::Kind::kNone, {}}, 0},
      {"corners all differ", &noCorners, {BackgroundChoice::Kind::kCorner, {}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string described;
    std::vector<uint8_t> mask = FindBackground(*c.picture, c.choice, described);
    EXPECT_EQ(Count(mask), c.background);
    EXPECT_FALSE(described.empty());
  }
  // A count alone could hide a mask that marks the wrong pixels, so this call looks at single
  // positions. The picture is 4 wide, hence 1 * 4 + column.
  std::string described;
  std::vector<uint8_t> mask =
      FindBackground(sandy, {BackgroundChoice::Kind::kColor, kRed}, described);
  EXPECT_EQ(mask[static_cast<size_t>(1 * 4 + 0)], 1);  // row 1 from the bottom, column 0: red
  EXPECT_EQ(mask[static_cast<size_t>(1 * 4 + 1)], 0);  // green
}

// Each mode gives a different order for the same picture. Green covers 6 tiles, red and blue 2
// each, so the size order also tests the tie: red comes first because the scan meets it first.
TEST(LevelImport, EachOrderModeAsksForTheColoursInItsOwnOrder) {
  // Green covers most tiles; reading from the top meets blue first; the scan (columns from
  // the left, each from the bottom) meets red before blue.
  const Image picture = Picture({"BBR.", "GGG.", "RGGG"}, kClear);
  const struct {
    ColorOrderMode mode;
    std::vector<Color32> want;
  } cases[] = {
      {ColorOrderMode::kSize, {kGreen, kRed, kBlue}},
      {ColorOrderMode::kReading, {kBlue, kRed, kGreen}},
      {ColorOrderMode::kHue, {kRed, kGreen, kBlue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(OrderColors(picture, Color::Clear(), c.mode), c.want);
  }
  // Grey stands between red and blue in the picture, so coming last must be due to its low chroma
  // and not its place.
  const Image withGrey = Picture({"RYB"}, kClear);
  EXPECT_EQ(OrderColors(withGrey, Color::Clear(), ColorOrderMode::kHue).back(), kGrey)
      << "a low-chroma colour goes after the hues";
}

TEST(LevelImport, TheFieldOfViewFitsTheBoardAndMatchesTheShippedLevels) {
  // The shipped 8, 12 and 16 tile levels use 56, 72 and 84 degrees.
  EXPECT_NEAR(FieldOfViewToFit(8, 8), 56, 1);
  EXPECT_NEAR(FieldOfViewToFit(12, 12), 72, 1);
  EXPECT_NEAR(FieldOfViewToFit(16, 16), 84, 1);
  EXPECT_GT(FieldOfViewToFit(8, 40), FieldOfViewToFit(8, 8)) << "a tall board needs a wider view";
  EXPECT_GT(FieldOfViewToFit(60, 8), FieldOfViewToFit(8, 8));
  // Even the largest board must stay below 180 degrees, where the tangent has no finite value.
  EXPECT_LE(FieldOfViewToFit(kMaxBoardSide, kMaxBoardSide), 179);
  // Wide enough: the columns and two spare tiles a side fit the 9:16 screen's width.
  for (int side : {4, 20, 100, 256}) {
    // Half the view's height at a distance of 20. Dividing by 360 halves the angle and turns
    // degrees into radians in one step. A side of 20 needs a width of 24, which takes about 94
    // degrees.
    const double half = 20.0 * std::tan(FieldOfViewToFit(side, 1) * M_PI / 360.0);
    EXPECT_GE(2.0 * half * 9.0 / 16.0, side + 4.0) << side;
  }
}

TEST(LevelImport, ThePictureColoursAvoidWhiteThePaletteAndEachOther) {
  // Two of the fox's own colours, so with its white, three of its five colours clash with a rule
  // and have to be altered without merging with another.
  const std::vector<Color> palette = {ToColor(Color32{245, 130, 48, 255}),
                                      ToColor(Color32{40, 40, 40, 255})};
  ImportedLevel level;
  std::string error;
  ASSERT_TRUE(BuildLevel(MakeSpritePicture(), "fox.png", ImportOptions{}, Color::Clear(), palette,
                         level, error))
      << error;
  // Still five: a colour that is moved away must not be lost.
  ASSERT_EQ(level.colors.size(), 5u);
  for (size_t i = 0; i < level.colors.size(); ++i) {
    const Color32 c = level.colors[i];
    EXPECT_FALSE(c.r == 255 && c.g == 255 && c.b == 255) << i;
    EXPECT_FALSE(Contains(palette, ToColor(c))) << i;
    EXPECT_EQ(c.a, 255);
    // Comparing with the earlier ones covers each pair once.
    for (size_t k = 0; k < i; ++k) EXPECT_FALSE(level.colors[k] == c);
  }
  // The picture holds exactly the ordered colours, the order image one row of them.
  EXPECT_EQ(TileMaker::DistinctColors(level.picture, Color::Clear()).size(), 5u);
  EXPECT_EQ(level.order.width(), 5);
  EXPECT_EQ(level.order.height(), 1);
  EXPECT_EQ(level.guide.width(), 16 * GuideScale(16, 16));
  // Samples inside the enlarged tile 5, 7. One pixel further right still belongs to that tile when
  // the scale is 2 or more, so this also shows that a tile fills a block.
  EXPECT_EQ(level.guide.GetPixel32(5 * GuideScale(16, 16) + 1, 7 * GuideScale(16, 16)),
            level.picture.GetPixel32(5, 7));
}

// The photo has far more colours than either limit, so the result must reach the number asked
// exactly, not just stay under it.
TEST(LevelImport, APhotoIsReducedToTheColoursAsked) {
  for (int n : {19, 6}) {
    ImportOptions options;
    options.maxColors = n;
    ImportedLevel level;
    std::string error;
    ASSERT_TRUE(
        BuildLevel(MakePhotoPicture(), "photo.png", options, Color::Clear(), {}, level, error))
        << error;
    // Counted before the reduction, as the picture afterwards has n colours.
    EXPECT_GT(level.sourceColors, 1000);
    EXPECT_EQ(TileMaker::DistinctColors(level.picture, Color::Clear()).size(),
              static_cast<size_t>(n));
    EXPECT_EQ(level.colors.size(), static_cast<size_t>(n));
  }
}

TEST(LevelImport, PicturesTooLargeOrWithoutTilesAreRefusedWithTheReason) {
  const Image wide(300, 10, Color32{10, 120, 200, 255});
  ImportedLevel level;
  std::string error;
  ImportOptions none;
  // The picture has one colour throughout, so taking the corner colour as background would remove
  // every tile.
  none.background = {BackgroundChoice::Kind::kNone, {}};
  EXPECT_FALSE(BuildLevel(wide, "wide.png", none, Color::Clear(), {}, level, error));
  EXPECT_NE(error.find("wide.png: 300 x 10 pixels is larger than the board's 256 x 256"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("--fit"), std::string::npos);

  ImportOptions fit = none;
  fit.fit = true;
  // The longer side goes from 300 to 256. The height follows in proportion: 10 * 256 / 300 is
  // 8.53, and 8 rows are expected.
  ASSERT_TRUE(BuildLevel(wide, "wide.png", fit, Color::Clear(), {}, level, error)) << error;
  EXPECT_EQ(level.picture.width(), 256);
  EXPECT_EQ(level.picture.height(), 8);
  EXPECT_TRUE(level.shrunk);

  // All pixels are transparent, so the default background choice leaves nothing to build from.
  const Image empty(4, 4, kClear);
  EXPECT_FALSE(BuildLevel(empty, "empty.png", ImportOptions{}, Color::Clear(), {}, level, error));
  EXPECT_NE(error.find("empty.png: no tile is left"), std::string::npos) << error;

  ImportOptions tooMany;
  // One more than the 19 accepted above. The error must name the option so that the user knows
  // what to change.
  tooMany.maxColors = 20;
  EXPECT_FALSE(
      BuildLevel(MakeSpritePicture(), "fox.png", tooMany, Color::Clear(), {}, level, error));
  EXPECT_NE(error.find("--max-colors"), std::string::npos) << error;
}

TEST(LevelImport, OrderAndBackgroundWordsParseAndBadOnesAreRejected) {
  // Has no value until a parse succeeds, so it is read after the successful call.
  ColorOrderMode mode;
  EXPECT_TRUE(ParseColorOrderMode("hue", mode));
  EXPECT_EQ(mode, ColorOrderMode::kHue);
  EXPECT_FALSE(ParseColorOrderMode("random", mode));
  BackgroundChoice choice;
  // Hex digits may be in either case, and the colour comes back opaque.
  ASSERT_TRUE(ParseBackground("#1a2B3c", choice));
  EXPECT_EQ(choice.kind, BackgroundChoice::Kind::kColor);
  EXPECT_EQ(choice.color, (Color32{0x1a, 0x2b, 0x3c, 255}));
  // Five digits, letters that are not hex, seven digits and nothing at all.
  for (const char* bad : {"12345", "zzzzzz", "#1234567", ""})
    EXPECT_FALSE(ParseBackground(bad, choice)) << bad;
}

}  // namespace
}  // namespace mp
