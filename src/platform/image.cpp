#include "platform/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace mp {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Refuse pictures larger than this many pixels before decoding (1 GiB of RGBA).
constexpr int64_t kMaxPixels = int64_t{1} << 28;

uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// stb's decoder reads past missing data as zeros and ignores checksums; walk the chunk list
// first so a cut-off or damaged file is reported instead of decoded into wrong pixels.
// Returns an empty string when the structure is sound, else the reason.
std::string CheckChunks(std::span<const uint8_t> bytes) {
  size_t pos = kPngSignature.size();
  bool first = true;
  while (true) {
    if (bytes.size() - pos < 12) return "file ends inside a chunk header";
    const uint32_t length = ReadBe32(&bytes[pos]);
    const uint8_t* type = &bytes[pos + 4];
    const std::string typeName(reinterpret_cast<const char*>(type), 4);
    if (length > 0x7fffffffu || bytes.size() - pos - 12 < length) {
      return "chunk " + typeName + " runs past the end of the file";
    }
    if (first && typeName != "IHDR") return "first chunk is not IHDR";
    first = false;
    const uint32_t stored = ReadBe32(&bytes[pos + 8 + length]);
    if (Crc32(type, length + 4) != stored) return "checksum mismatch in chunk " + typeName;
    pos += 12 + length;
    if (typeName == "IEND") return "";
  }
}

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

Image::Image(int width, int height, std::vector<Color32> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  assert(width >= 0 && height >= 0 && "Image size must not be negative");
  assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) &&
         "Image pixel count must be width * height");
}

Image::Image(int width, int height, Color32 fill)
    : Image(width, height,
            std::vector<Color32>(static_cast<size_t>(width < 0 ? 0 : width) *
                                     static_cast<size_t>(height < 0 ? 0 : height),
                                 fill)) {}

Color32 Image::GetPixel32(int x, int y) const {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "Image pixel out of range");
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Image::SetPixel32(int x, int y, Color32 c) {
  assert(x >= 0 && x < width_ && y >= 0 && y < height_ && "Image pixel out of range");
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

ImageResult DecodePng(std::span<const uint8_t> bytes, const std::string& name) {
  ImageResult result;
  if (bytes.size() < kPngSignature.size() ||
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) != 0) {
    result.error = name + ": not a PNG file";
    return result;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    result.error = name + ": PNG file too large";
    return result;
  }
  if (std::string reason = CheckChunks(bytes); !reason.empty()) {
    result.error = name + ": truncated or corrupt PNG (" + reason + ")";
    return result;
  }
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &channels)) {
    result.error = name + ": truncated or corrupt PNG (" + stbi_failure_reason() + ")";
    return result;
  }
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxPixels) {
    result.error = name + ": PNG too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return result;
  }
  stbi_uc* data = stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4);
  if (!data) {
    result.error = name + ": truncated or corrupt PNG (" + stbi_failure_reason() + ")";
    return result;
  }
  // stb hands rows top first; we keep the bottom row first.
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    const stbi_uc* src = data + static_cast<size_t>(h - 1 - y) * rowBytes;
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)], src, rowBytes);
  }
  stbi_image_free(data);
  result.image.emplace(w, h, std::move(pixels));
  return result;
}

ImageResult LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ImageResult result;
    result.error = path + ": cannot open file";
    return result;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    ImageResult result;
    result.error = path + ": cannot read file";
    return result;
  }
  return DecodePng(bytes, path);
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  const int w = image.width();
  const int h = image.height();
  if (w <= 0 || h <= 0) return out;
  static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes");
  // Flip back to top row first.
  std::vector<Color32> topFirst(image.pixels().size());
  for (int y = 0; y < h; ++y) {
    std::memcpy(&topFirst[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w)],
                &image.pixels()[static_cast<size_t>(y) * static_cast<size_t>(w)],
                static_cast<size_t>(w) * 4);
  }
  if (!stbi_write_png_to_func(&AppendBytes, &out, w, h, 4, topFirst.data(), w * 4)) out.clear();
  return out;
}

bool SavePng(const Image& image, const std::string& path, std::string& error) {
  const std::vector<uint8_t> bytes = EncodePng(image);
  if (bytes.empty()) {
    error = path + ": cannot encode PNG (" + std::to_string(image.width()) + " x " +
            std::to_string(image.height()) + " image)";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot open file for writing (" + std::strerror(errno) + ")";
    return false;
  }
  const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    error = path + ": cannot write file";
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace mp
