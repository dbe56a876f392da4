#include "platform/image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mp {
namespace {

namespace fs = std::filesystem;

// Fixtures live in tests/fixtures of the source tree; without the build's MP_SOURCE_DIR,
// look upwards from the working folder.
std::string FixturePath(const std::string& rel) {
#ifdef MP_SOURCE_DIR
  const fs::path fromBuild = fs::path(MP_SOURCE_DIR) / "tests" / "fixtures" / rel;
  if (fs::exists(fromBuild)) return fromBuild.string();
#endif
  for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
    const fs::path candidate = dir / "tests" / "fixtures" / rel;
    if (fs::exists(candidate)) return candidate.string();
    if (dir == dir.root_path()) break;
  }
  return "tests/fixtures/" + rel;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(PngLoad, PixelZeroZeroIsTheBottomLeftAndBytesAreExact) {
  const std::string path = FixturePath("images/rgba_3x2.png");
  const ImageResult result = LoadPng(path);
  ASSERT_TRUE(result.image) << result.error;
  EXPECT_TRUE(result.error.empty());
  const Image& img = *result.image;
  ASSERT_EQ(img.width(), 3);
  ASSERT_EQ(img.height(), 2);
  // The file's top row is red, green, blue; its bottom row carries odd values and alpha.
  const std::vector<Color32> bottomFirst = {
      {10, 20, 30, 40}, {255, 255, 255, 0}, {1, 2, 3, 128},
      {255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
  };
  EXPECT_EQ(img.pixels(), bottomFirst);
  EXPECT_EQ(img.GetPixel32(0, 0), (Color32{10, 20, 30, 40}));
  EXPECT_EQ(img.GetPixel32(2, 0), (Color32{1, 2, 3, 128}));
  EXPECT_EQ(img.GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(img.GetPixel32(2, 1), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(img.GetPixel(0, 0), ToColor(Color32{10, 20, 30, 40}));
}

TEST(PngLoad, OtherPixelFormatsComeBackAsEightBitRgba) {
  struct Case {
    const char* file;
    int width, height;
    std::vector<Color32> bottomFirst;
  };
  const Case cases[] = {
      {"images/palette_2x2.png",
       2,
       2,
       {{7, 8, 9, 255}, {200, 100, 50, 255}, {200, 100, 50, 255}, {0, 0, 0, 0}}},
      {"images/grey16_2x1.png", 2, 1, {{0x12, 0x12, 0x12, 255}, {255, 255, 255, 255}}},
      {"images/rgb_2x1.png", 2, 1, {{1, 2, 3, 255}, {250, 251, 252, 255}}},
  };
  for (const Case& c : cases) {
    const ImageResult result = LoadPng(FixturePath(c.file));
    ASSERT_TRUE(result.image) << c.file << ": " << result.error;
    EXPECT_EQ(result.image->width(), c.width) << c.file;
    EXPECT_EQ(result.image->height(), c.height) << c.file;
    EXPECT_EQ(result.image->pixels(), c.bottomFirst) << c.file;
  }
}

TEST(PngLoad, BadFilesGiveAnErrorNamingTheFileAndTheProblem) {
  struct Case {
    const char* file;
    const char* problem;
  };
  const Case cases[] = {
      {"images/does_not_exist.png", "cannot open file"},
      {"images/jpeg_signature.png", "not a PNG file"},
      {"images/truncated.png", "truncated or corrupt PNG ("},
      {"images/corrupt_crc.png", "truncated or corrupt PNG ("},
      {"images/make_fixtures.py", "not a PNG file"},
  };
  for (const Case& c : cases) {
    const std::string path = FixturePath(c.file);
    const ImageResult result = LoadPng(path);
    EXPECT_FALSE(result.image) << c.file;
    EXPECT_TRUE(StartsWith(result.error, path + ": " + c.problem)) << result.error;
  }
}

TEST(PngDecode, EveryCutOffOrDamagedCopyOfAGoodFileIsRejectedWithoutCrashing) {
  const std::vector<uint8_t> good = ReadBytes(FixturePath("images/rgba_3x2.png"));
  ASSERT_GT(good.size(), 60u);
  ASSERT_TRUE(DecodePng(good, "good.png").image);

  // Every strict prefix: the file ends with its IEND chunk, so none of them is complete.
  for (size_t n = 0; n < good.size(); ++n) {
    const ImageResult r = DecodePng(std::span<const uint8_t>(good.data(), n), "cut.png");
    EXPECT_FALSE(r.image) << "prefix of " << n << " bytes";
    EXPECT_TRUE(StartsWith(r.error, "cut.png: ")) << r.error;
  }
  // Every single-bit flip after the signature breaks a length, a type or a checksum.
  for (size_t i = 8; i < good.size(); ++i) {
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x10;
    EXPECT_FALSE(DecodePng(bad, "flip.png").image) << "byte " << i;
  }
}

TEST(PngSave, SavedImageLoadsBackWithTheSamePixels) {
  std::vector<Color32> pixels;
  for (int i = 0; i < 15; ++i) {
    pixels.push_back({static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i * i), static_cast<uint8_t>(i == 3 ? 0 : 100 + i)});
  }
  const Image img(5, 3, pixels);
  const std::string path =
      (fs::temp_directory_path() / ("mp_image_" + std::to_string(::getpid()) + ".png")).string();
  std::string error;
  ASSERT_TRUE(SavePng(img, path, error)) << error;
  const ImageResult back = LoadPng(path);
  fs::remove(path);
  ASSERT_TRUE(back.image) << back.error;
  EXPECT_EQ(back.image->width(), 5);
  EXPECT_EQ(back.image->height(), 3);
  EXPECT_EQ(back.image->pixels(), pixels);

  const std::string nowhere = path + ".missing/folder/x.png";
  EXPECT_FALSE(SavePng(img, nowhere, error));
  EXPECT_TRUE(StartsWith(error, nowhere + ": ")) << error;
  EXPECT_FALSE(SavePng(Image(), path, error));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace mp
