// Readable 8-bit RGBA images and PNG loading/saving. Pixel (0, 0) is the BOTTOM-left corner:
// x counts columns from the left, y counts rows from the bottom, and pixels() holds the
// bottom row first. PNGs are decoded to exact 8-bit RGBA (grey, palette, RGB and 16-bit files
// are converted), so colours come back byte for byte; bad files give an error, never a crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/color.h"

namespace mp {

class Image {
 public:
  Image() = default;
  // `pixels` holds width * height entries, bottom row first (asserted).
  Image(int width, int height, std::vector<Color32> pixels);
  // A width x height image filled with one colour.
  Image(int width, int height, Color32 fill);

  int width() const { return width_; }
  int height() const { return height_; }
  // 0 <= x < width, 0 <= y < height (asserted); y = 0 is the bottom row.
  Color32 GetPixel32(int x, int y) const;
  Color GetPixel(int x, int y) const { return ToColor(GetPixel32(x, y)); }
  void SetPixel32(int x, int y, Color32 c);
  const std::vector<Color32>& pixels() const { return pixels_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Color32> pixels_;
};

// Either an image, or an error naming the file and the problem:
// "levels/cat.png: cannot open file (No such file or directory)", "...: not a PNG file",
// "...: a folder, not a regular file", "...: PNG too large: 1000 x 1000 pixels; a level's
// picture is at most 256 x 256", "...: unsupported PNG (bit depth 3 with colour type 2)",
// "...: truncated or corrupt PNG (<reason>)".
struct ImageResult {
  std::optional<Image> image;
  std::string error;
};

// What a PNG may be, checked from its file size and its header before anything is decoded,
// so a file that claims a huge image costs no memory. The image data may not inflate to
// more than its size needs (a compression bomb is refused, not decoded).
struct PngLimits {
  int maxWidth = 8192;
  int maxHeight = 8192;
  int64_t maxFileBytes = int64_t{256} << 20;
  // What the limit is for, in "PNG too large" errors ("a level's picture"); "" for "the
  // limit is W x H".
  const char* role = "";
};

// The picture with each pixel drawn as a `scale` x `scale` block (scale >= 1).
Image Enlarged(const Image& image, int scale);

// Reads a regular file only (platform/file.h ReadRegularFile): a folder, FIFO or device is
// refused without blocking.
ImageResult LoadPng(const std::string& path, const PngLimits& limits = {});
// `name` is used only in error messages.
ImageResult DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                      const PngLimits& limits = {});

// Writes an 8-bit RGBA PNG (rows flipped back to top-first as the format wants).
// On failure returns false with `error` naming the file.
bool SavePng(const Image& image, const std::string& path, std::string& error);
// The same PNG as bytes; empty on failure (an empty image, say).
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace mp
