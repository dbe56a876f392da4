// Keepsakes of a finished picture: the PNG shows the painted pixel art scaled up crisply,
// the GIF time-lapse has one frame per painting plus a closing one, each in the colours as
// painted (wrong ones included), and both decode with a standard decoder.
#include "scenes/picture_export.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "hosts/headless/headless_host.h"

namespace mp {
namespace {

constexpr Color32 kSpace{0, 0, 0, 0};
constexpr Color32 kRed{226, 58, 78, 255}, kPink{255, 194, 204, 255}, kSea{30, 110, 170, 255};
constexpr Color32 kGreen{60, 180, 75, 255};  // a wrong colour

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// 4 x 2, bottom row first: red red pink . / sea sea . pink
Image Flag() { return Image(4, 2, {kRed, kRed, kPink, kSpace, kSea, kSea, kSpace, kPink}); }

struct Gif {
  int width = 0, height = 0, frames = 0;
  std::vector<int> delays;  // milliseconds
  std::vector<uint8_t> rgba;
  Color32 At(int frame, int x, int yFromTop) const {
    const size_t i = ((static_cast<size_t>(frame) * height + yFromTop) * width + x) * 4;
    return Color32{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

Gif Decode(const std::vector<uint8_t>& bytes) {
  Gif g;
  int* delays = nullptr;
  int comp = 0;
  stbi_uc* data = stbi_load_gif_from_memory(bytes.data(), static_cast<int>(bytes.size()), &delays,
                                            &g.width, &g.height, &g.frames, &comp, 4);
  if (data) {
    g.rgba.assign(data, data + static_cast<size_t>(g.width) * g.height * g.frames * 4);
    g.delays.assign(delays, delays + g.frames);
  }
  stbi_image_free(data);
  stbi_image_free(delays);
  return g;
}

TEST(Keepsake, PaintingsSurviveTheirTextAndBadTextIsRefused) {
  const std::vector<Painting> paintings = {{kRed, kRed}, {kPink, kGreen}};
  const std::string text = PaintingsToText(paintings);
  EXPECT_EQ(text, "e23a4e:e23a4e ffc2cc:3cb44b");
  std::vector<Painting> back;
  ASSERT_TRUE(ParsePaintings(text, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(Same(back[1].painted, kGreen));
  for (const char* bad : {"e23a4e", "e23a4e:e23a4", "zz3a4e:e23a4e", "e23a4e-e23a4e"})
    EXPECT_FALSE(ParsePaintings(bad, back)) << bad;
}

TEST(Keepsake, ThePngShowsEachTileAsPaintedScaledUpCrisply) {
  const std::vector<Painting> paintings = {{kRed, kRed}, {kPink, kGreen}};  // the sea never
  const std::vector<uint8_t> png = KeepsakePng(Flag(), kSpace, paintings);
  const ImageResult r = DecodePng(png, "keepsake.png");
  ASSERT_TRUE(r.image) << r.error;
  EXPECT_EQ(KeepsakeScale(Flag()), 64);  // 512 / 4 = 128, at most 64
  ASSERT_EQ(r.image->width(), 4 * 64);
  ASSERT_EQ(r.image->height(), 2 * 64);
  const struct {
    int x, y;
    Color32 want;
  } cells[] = {
      {0, 0, kRed}, {2, 0, kGreen}, {3, 0, kSpace}, {0, 1, {226, 226, 232, 255}}, {3, 1, kGreen}};
  for (const auto& c : cells)
    for (const int edge : {0, 63}) {  // both ends of the block: no smoothing across tiles
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " +" + std::to_string(edge));
      EXPECT_TRUE(Same(r.image->GetPixel32(c.x * 64 + edge, c.y * 64 + edge), c.want));
    }
}

TEST(Keepsake, TheGifHasAFramePerPaintingAndAClosingFrameInThePaintedColours) {
  const std::vector<Painting> paintings = {{kSea, kSea}, {kRed, kGreen}, {kPink, kPink}};
  const Color32 backdrop{250, 246, 238, 255}, grey{226, 226, 232, 255};
  const Gif g = Decode(KeepsakeGif(Flag(), kSpace, paintings, backdrop));
  ASSERT_EQ(g.frames, 4);
  ASSERT_EQ(g.width, 256);
  ASSERT_EQ(g.height, 128);
  EXPECT_EQ(g.delays, (std::vector<int>{400, 400, 400, 2500}));
  // Rows from the top: the sea row is on top, the red row below.
  const struct {
    int frame, x, y;
    Color32 want;
  } checks[] = {
      {0, 0, 0, kSea},   {0, 0, 1, grey}, {0, 2, 1, grey},     {0, 2, 0, backdrop},
      {1, 0, 1, kGreen}, {1, 3, 0, grey}, {2, 3, 0, kPink},    {2, 2, 1, kPink},
      {3, 0, 1, kGreen}, {3, 1, 0, kSea}, {3, 3, 1, backdrop},
  };
  for (const auto& c : checks) {
    SCOPED_TRACE("frame " + std::to_string(c.frame) + " tile " + std::to_string(c.x) + "," +
                 std::to_string(c.y));
    EXPECT_TRUE(Same(g.At(c.frame, c.x * 64 + 32, c.y * 64 + 32), c.want));
  }
}

// A 32 x 32 picture of 19 colours in noise that fills the code table many times over.
TEST(Keepsake, ALargeBusyPictureDecodesPixelForPixel) {
  std::vector<Color32> colours;
  for (int i = 0; i < 19; ++i)
    colours.push_back(Color32{static_cast<uint8_t>(20 + i * 12), static_cast<uint8_t>(200 - i * 9),
                              static_cast<uint8_t>((i * 67) % 256), 255});
  Image picture(32, 32, kSpace);
  uint32_t state = 12345;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      state = state * 1103515245u + 12345u;
      picture.SetPixel32(x, y, colours[(state >> 16) % 19]);
    }
  // Three paintings (one wrong): the other colours stay unpainted grey.
  const std::vector<Painting> paintings = {
      {colours[0], colours[0]}, {colours[4], kGreen}, {colours[18], colours[18]}};
  const Gif g = Decode(KeepsakeGif(picture, kSpace, paintings));
  ASSERT_EQ(g.frames, 4);
  const Image want = PaintedPicture(picture, kSpace, paintings, KeepsakeScale(picture));
  ASSERT_EQ(g.width, want.width());
  int wrong = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      wrong += !Same(g.At(3, x, y), want.GetPixel32(x, g.height - 1 - y));
  EXPECT_EQ(wrong, 0);
}

// The real game keeps the record: the flag played with merges and a wrong red is stored as
// "gallery/Flag" (match, then the paintings in order), and its time-lapse shows the red
// tiles in the wrong colour they took.
TEST(Keepsake, AFinishedLevelStoresItsPaintingsAndTheirTimeLapseShowsTheWrongColour) {
  namespace fs = std::filesystem;
  const std::string root = MP_SOURCE_DIR;
  const fs::path dir = fs::temp_directory_path() / ("mp_keepsake_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string prefs = (dir / "prefs.json").string();
  std::istringstream in;
  std::ostringstream out, err;
  ASSERT_EQ(RunHeadless({"--headless", "--seed", "1", "--prefs", prefs, "--content",
                         root + "/tests/fixtures/content/three_colours", "--script",
                         root + "/tests/fixtures/replay/wrong_colour_and_merges.txt"},
                        in, out, err),
            0)
      << err.str();
  std::ifstream file(prefs);
  const nlohmann::json stored = nlohmann::json::parse(file, nullptr, false);
  fs::remove_all(dir);
  ASSERT_TRUE(stored.contains("gallery/Flag")) << stored.dump();
  const std::string record = stored["gallery/Flag"].get<std::string>();
  ASSERT_EQ(record.rfind("64 ", 0), 0u) << record;  // 9 of 14 tiles right
  std::vector<Painting> paintings;
  ASSERT_TRUE(ParsePaintings(record.substr(3), paintings)) << record;
  ASSERT_EQ(paintings.size(), 3u);
  EXPECT_FALSE(Same(paintings[0].wanted, paintings[0].painted));  // the red took 6's colour
  EXPECT_TRUE(Same(paintings[1].wanted, paintings[1].painted));
  const ImageResult picture =
      LoadPng(root + "/tests/fixtures/content/three_colours/levels/flag.png");
  ASSERT_TRUE(picture.image) << picture.error;
  const Gif g = Decode(KeepsakeGif(*picture.image, kSpace, paintings));
  ASSERT_EQ(g.frames, 4);
  const Image want =
      PaintedPicture(*picture.image, kSpace, paintings, KeepsakeScale(*picture.image));
  int wrong = 0, shownWrongColour = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      const Color32 tile = want.GetPixel32(x, g.height - 1 - y);
      if (tile.a != 0) wrong += !Same(g.At(3, x, y), tile);  // the background is the backdrop
      shownWrongColour += Same(g.At(3, x, y), paintings[0].painted);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(shownWrongColour, 0);
}

}  // namespace
}  // namespace mp
