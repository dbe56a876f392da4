/*
 * Exercises reading, decoding and writing PNG pictures, comparing pixels byte for byte and
 * failures by their message. FixturePath finds a stored picture, LoadPng turns it into an
 * ImageResult, and the test looks at either the image or the error, which starts with the path or
 * name passed in. DecodePng works on bytes in memory, so data can be cut, flipped or made up
 * without writing files. Tests that do write put the process id into their names under the
 * temporary folder, which keeps parallel runs apart.
 */
#include "platform/image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/png_bytes.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// Fixtures live in tests/fixtures of the source tree; without the build's MP_SOURCE_DIR,
// look upwards from the working folder.
std::string FixturePath(const std::string& rel) {
#ifdef MP_SOURCE_DIR
  // A file missing here is no failure yet; the upward search below still gets its turn.
  const fs::path fromBuild = fs::path(MP_SOURCE_DIR) / "tests" / "fixtures" / rel;
  if (fs::exists(fromBuild)) return fromBuild.string();
#endif
  for (fs::path dir = fs::current_path();; dir = dir.parent_path()) {
    const fs::path candidate = dir / "tests" / "fixtures" / rel;
    if (fs::exists(candidate)) return candidate.string();
    // The parent of the root is the root itself, so without this check the loop would not end. It
    // comes after the lookup, so the root folder is tried too.
    if (dir == dir.root_path()) break;
  }
  // Nothing was found, but a usable name still goes back. The does_not_exist.png case relies on
  // this: LoadPng gets a path it cannot open and reports that.
  return "tests/fixtures/" + rel;
}

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// When s is shorter than the prefix, compare sees only what is there and reports a difference, so
// the result is false without reading past the end.
bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

TEST(PngLoad, PixelZeroZeroIsTheBottomLeftAndBytesAreExact) {
  const std::string path = FixturePath("images/rgba_3x2.png");
  const ImageResult result = LoadPng(path);
  // Has to stop the test on failure, because the image is dereferenced just below.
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
  // Pixel (x, y) is entry y * 3 + x of the list above: (2, 0) is entry 2, and (0, 1) is entry 3,
  // the red one that starts the file's top row.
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
  // Sources without transparency are expected with alpha 255, and a grey sample repeated in red,
  // green and blue. The last palette pixel has alpha 0, so transparency must survive the palette
  // lookup.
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
  // Each problem is matched as a prefix. The two that end in an open bracket leave the detail
  // after it unchecked.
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
  // An empty or tiny read would let both loops below pass with little or nothing tested.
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
    // A fresh copy each turn keeps exactly one bit wrong. CRC-32 detects any single-bit error in a
    // chunk's type or data, so such a flip cannot pass for a good file.
    std::vector<uint8_t> bad = good;
    bad[i] ^= 0x10;
    EXPECT_FALSE(DecodePng(bad, "flip.png").image) << "byte " << i;
  }
}

TEST(PngDecode, AHeaderBeyondTheLimitsIsRefusedForWhatItIsBeforeAnyPixelIsDecoded) {
  // Both limits are inclusive: in the 16 x 9 case the width is just allowed and only the height is
  // one too many. The role replaces "the limit is" in the message.
  PngLimits small;
  small.maxWidth = 16;
  small.maxHeight = 8;
  small.role = "a test picture";
  struct Case {
    const char* what;
    // PNG data contains zero bytes, so these are handled by size and not as C strings.
    std::string bytes;
    PngLimits limits;
    const char* error;  // after "x.png: "
  };
  // HeaderOnly takes width, height, bit depth and colour type, in that order, as the expected
  // messages show. An empty PngLimits gives the default of 8192 x 8192.
  const Case cases[] = {
      // Beyond what the decoder itself reads, once reported as an unknown image type.
      {"a 1 GiB-pixel header",
       png_bytes::HeaderOnly(20000, 20000),
       {},
       "PNG too large: 20000 x 20000 pixels; the limit is 8192 x 8192"},
      {"a header within the decoder's reach",
       png_bytes::HeaderOnly(16383, 16383),
       {},
       "PNG too large: 16383 x 16383 pixels; the limit is 8192 x 8192"},
      {"a limit with a role", png_bytes::HeaderOnly(16, 9), small,
       "PNG too large: 16 x 9 pixels; a test picture is at most 16 x 8"},
      {"no pixels", png_bytes::HeaderOnly(0, 5), {}, "PNG has no pixels (0 x 5)"},
      {"a bit depth of RGB that does not exist",
       png_bytes::HeaderOnly(2, 2, 4, 2),
       {},
       "unsupported PNG (bit depth 4 with colour type 2)"},
      {"a colour type that does not exist",
       png_bytes::HeaderOnly(2, 2, 8, 5),
       {},
       "unsupported PNG (colour type 5)"},
      {"a header and no image data",
       png_bytes::HeaderOnly(2, 2),
       {},
       "truncated or corrupt PNG (no image data)"},
      {"data inflating past the header's size",
       png_bytes::InflateBomb(),
       {},
       "truncated or corrupt PNG (its image data inflates to more than 8 x 8 pixels need)"},
  };
  for (const Case& c : cases) {
    // The span only points into c.bytes, which outlives the call because the table does.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                         c.bytes.size());
    const ImageResult r = DecodePng(bytes, "x.png", c.limits);
    EXPECT_FALSE(r.image) << c.what;
    EXPECT_EQ(r.error, std::string("x.png: ") + c.error) << c.what;
  }
  // A file larger than its limit is refused from its size.
  PngLimits tiny;
  // The 2 x 2 header is well within the pixel limits, so only its 45 bytes can trigger the
  // refusal.
  tiny.maxFileBytes = 40;
  const std::string header = png_bytes::HeaderOnly(2, 2);
  const ImageResult r = DecodePng(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(header.data()), header.size()),
      "x.png", tiny);
  EXPECT_EQ(r.error, "x.png: PNG file too large: 45 bytes, over the limit of 40 bytes");
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so a plain
// open and read would hang here. That the test finishes is part of what it checks.
TEST(PngLoad, OnlyARegularFileIsReadAndNothingBlocks) {
  const fs::path dir = fs::temp_directory_path() / ("mp_image_kinds_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string fifo = (dir / "fifo.png").string();
  // Without the FIFO its case would fail with an unrelated message, so the test stops here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {dir.string(), "a folder, not a regular file"},
      {fifo, "a FIFO (named pipe), not a regular file"},
      {"/dev/zero", "a character device, not a regular file"},
  };
  for (const auto& c : cases) {
    const ImageResult r = LoadPng(c.path);
    EXPECT_FALSE(r.image) << c.path;
    EXPECT_EQ(r.error, c.path + ": " + c.error);
  }
  PngLimits tiny;
  tiny.maxFileBytes = 10;
  const std::string rgba = FixturePath("images/rgba_3x2.png");
  EXPECT_TRUE(StartsWith(LoadPng(rgba, tiny).error, rgba + ": PNG file too large: "))
      << LoadPng(rgba, tiny).error;
  fs::remove_all(dir);
}

TEST(PngSave, SavedImageLoadsBackWithTheSamePixels) {
  // The 15 pixels all differ, so a swapped row, column or channel shows up. Pixel 3 is {51, 252,
  // 9, 0}: its colour has to survive although it is fully transparent.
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
  // Removed before the result is checked, so a failed load leaves no file behind. The last check
  // of this test also needs the path to be free.
  fs::remove(path);
  ASSERT_TRUE(back.image) << back.error;
  EXPECT_EQ(back.image->width(), 5);
  EXPECT_EQ(back.image->height(), 3);
  EXPECT_EQ(back.image->pixels(), pixels);

  // The folders in this path do not exist, and SavePng is expected to fail and name the path, not
  // create them.
  const std::string nowhere = path + ".missing/folder/x.png";
  EXPECT_FALSE(SavePng(img, nowhere, error));
  EXPECT_TRUE(StartsWith(error, nowhere + ": ")) << error;
  // An image without pixels is refused, and the refusal must not leave a file at the path.
  EXPECT_FALSE(SavePng(Image(), path, error));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace mp
