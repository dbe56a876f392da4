/*
 * Converts PNG bytes to RGBA pixels stored bottom row first, and back again. Decoding passes a
 * fixed series of gates: signature, file size, chunk walk, dimensions, format, then a trial
 * inflation. Only after these does stb decode the pixels, and the later gates rely on what the
 * earlier ones ruled out. A refused input comes back with the error set and no image. Encoding
 * flips the rows into a temporary copy, and saving writes the encoded bytes to disk.
 */
#include "platform/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file.h"

namespace mp {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG stores integers high byte first: 00 00 01 00 reads as 256. Each byte is widened before its
// shift, so a top byte of 0x80 or more cannot overflow a signed int.
uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The CRC-32 that PNG uses, one table lookup per byte. The table is built on the first call and
// kept for later ones.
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

// The IHDR fields and the image data, as the chunk walk found them.
struct PngLayout {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colourType = 0, compression = 0, filter = 0, interlace = 0;
  std::vector<uint8_t> imageData;  // the IDAT chunks' bytes, joined (still compressed)
};

// stb's decoder reads past missing data as zeros and ignores checksums; walk the chunk list
// first so a cut-off or damaged file is reported instead of decoded into wrong pixels.
// Returns an empty string when the structure is sound, else the reason.
std::string CheckChunks(std::span<const uint8_t> bytes, PngLayout& out) {
  // The caller has already matched the signature, so at least eight bytes exist and the
  // subtraction below cannot wrap.
  size_t pos = kPngSignature.size();
  bool first = true;
  while (true) {
    // Twelve bytes is the smallest chunk: length, type and checksum at four bytes each, with no
    // data.
    if (bytes.size() - pos < 12) return "file ends inside a chunk header";
    const uint32_t length = ReadBe32(&bytes[pos]);
    const uint8_t* type = &bytes[pos + 4];
    const std::string typeName(reinterpret_cast<const char*>(type), 4);
    // The twelve bytes are taken from what remains rather than added to the length, so a huge
    // length cannot overflow the test. With 20 bytes left, a length of 8 passes and 9 fails.
    if (length > 0x7fffffffu || bytes.size() - pos - 12 < length) {
      return "chunk " + typeName + " runs past the end of the file";
    }
    if (first && typeName != "IHDR") return "first chunk is not IHDR";
    const uint32_t stored = ReadBe32(&bytes[pos + 8 + length]);
    // The checksum covers the type and the data but not the length field, hence the start at the
    // type and the four extra bytes.
    if (Crc32(type, length + 4) != stored) return "checksum mismatch in chunk " + typeName;
    const uint8_t* data = &bytes[pos + 8];
    if (first) {
      // This keeps the fixed offsets below, up to data[12], inside the chunk.
      if (length != 13) return "IHDR chunk of " + std::to_string(length) + " bytes, not 13";
      out.width = ReadBe32(data);
      out.height = ReadBe32(data + 4);
      out.depth = data[8];
      out.colourType = data[9];
      out.compression = data[10];
      out.filter = data[11];
      out.interlace = data[12];
    }
    // The image data may be split over several chunks that form one compressed stream, so they are
    // joined in file order.
    if (typeName == "IDAT") out.imageData.insert(out.imageData.end(), data, data + length);
    first = false;
    pos += 12 + length;
    // The walk succeeds only here; anything after IEND is ignored. Each turn advances at least
    // twelve bytes, so a file without IEND ends in an error instead of looping.
    if (typeName == "IEND") return "";
  }
}

// Why the header's format cannot be read, or "" (the PNG format's allowed bit depths).
std::string FormatProblem(const PngLayout& p) {
  // Valid depths are powers of two, so each one serves as its own bit in the mask.
  int allowed = 0;  // bit set of allowed depths
  switch (p.colourType) {
    case 0:
      allowed = 1 | 2 | 4 | 8 | 16;
      break;  // grey
    case 2:
      allowed = 8 | 16;
      break;  // RGB
    case 3:
      allowed = 1 | 2 | 4 | 8;
      break;  // palette
    case 4:
      allowed = 8 | 16;
      break;  // grey and alpha
    case 6:
      allowed = 8 | 16;
      break;  // RGBA
    default:
      return "colour type " + std::to_string(p.colourType);
  }
  // The mask alone would let mixed values through: depth 3 with grey overlaps bits 1 and 2. The
  // power-of-two test refuses it.
  if (p.depth == 0 || p.depth > 16 || (allowed & p.depth) == 0 || (p.depth & (p.depth - 1)) != 0)
    return "bit depth " + std::to_string(p.depth) + " with colour type " +
           std::to_string(p.colourType);
  if (p.compression != 0) return "compression method " + std::to_string(p.compression);
  if (p.filter != 0) return "filter method " + std::to_string(p.filter);
  if (p.interlace > 1) return "interlace method " + std::to_string(p.interlace);
  return "";
}

// The bytes the image data inflates to: each row (of each interlace pass) is a filter byte
// and its pixels.
int64_t InflatedSize(const PngLayout& p) {
  // Indexed by colour type, so FormatProblem must have accepted the header first; the zeros stand
  // for types 1 and 5, which it refuses.
  static const int channels[7] = {1, 0, 3, 1, 2, 0, 4};
  const int64_t bits = int64_t{channels[p.colourType]} * p.depth;
  auto rows = [&](int64_t w, int64_t h) {
    // Pixel bits round up to whole bytes: a row of 10 one-bit pixels takes 1 + 2 = 3 bytes. A pass
    // without columns or rows adds nothing, not even filter bytes.
    return w > 0 && h > 0 ? h * (1 + (w * bits + 7) / 8) : 0;
  };
  if (p.interlace == 0) return rows(p.width, p.height);
  // Adam7: the passes' first column and row and their spacing.
  static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
  static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  int64_t total = 0;
  // Each division rounds up to count the columns and rows a pass touches. In the second pass,
  // width 5 gives (5 - 4 + 7) / 8 = 1 column and width 4 gives none.
  for (int i = 0; i < 7; ++i)
    total += rows((int64_t{p.width} - x0[i] + dx[i] - 1) / dx[i],
                  (int64_t{p.height} - y0[i] + dy[i] - 1) / dy[i]);
  return total;
}

// stb's write callback: the context is the output vector, and each call adds its piece to the end.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

}  // namespace

Image::Image(int width, int height, std::vector<Color32> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  // The checks read the member, because the parameter has already been moved from.
  assert(width >= 0 && height >= 0 && "Image size must not be negative");
  assert(pixels_.size() == static_cast<size_t>(width) * static_cast<size_t>(height) &&
         "Image pixel count must be width * height");
}

// Negative sizes count as zero here, so they cannot turn into a huge allocation before the other
// constructor asserts on them.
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

// Integer division repeats source pixels: at scale 3, columns 0 to 2 all read source column 0. A
// scale below 1 is treated as 1.
Image Enlarged(const Image& image, int scale) {
  scale = scale < 1 ? 1 : scale;
  const int w = image.width() * scale, h = image.height() * scale;
  std::vector<Color32> pixels;
  pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.push_back(image.GetPixel32(x / scale, y / scale));
  return Image(w, h, std::move(pixels));
}

ImageResult DecodePng(std::span<const uint8_t> bytes, const std::string& name,
                      const PngLimits& limits) {
  ImageResult result;
  // The size test comes first so that memcmp does not read past a short input.
  if (bytes.size() < kPngSignature.size() ||
      std::memcmp(bytes.data(), kPngSignature.data(), kPngSignature.size()) != 0) {
    result.error = name + ": not a PNG file";
    return result;
  }
  // stb takes lengths as int, so INT_MAX applies even when the caller's own limit is higher.
  if (static_cast<uint64_t>(bytes.size()) > static_cast<uint64_t>(limits.maxFileBytes) ||
      bytes.size() > static_cast<size_t>(INT_MAX)) {
    result.error = name + ": PNG file too large: " + std::to_string(bytes.size()) +
                   " bytes, over the limit of " + std::to_string(limits.maxFileBytes) + " bytes";
    return result;
  }
  PngLayout layout;
  if (std::string reason = CheckChunks(bytes, layout); !reason.empty()) {
    result.error = name + ": truncated or corrupt PNG (" + reason + ")";
    return result;
  }
  const std::string size = std::to_string(layout.width) + " x " + std::to_string(layout.height);
  if (layout.width == 0 || layout.height == 0) {
    result.error = name + ": PNG has no pixels (" + size + ")";
    return result;
  }
  if (layout.width > static_cast<uint32_t>(limits.maxWidth) ||
      layout.height > static_cast<uint32_t>(limits.maxHeight)) {
    const std::string limit =
        std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    result.error = name + ": PNG too large: " + size + " pixels; " +
                   (*limits.role ? std::string(limits.role) + " is at most " + limit
                                 : "the limit is " + limit);
    return result;
  }
  if (std::string reason = FormatProblem(layout); !reason.empty()) {
    result.error = name + ": unsupported PNG (" + reason + ")";
    return result;
  }
  if (layout.imageData.empty()) {
    result.error = name + ": truncated or corrupt PNG (no image data)";
    return result;
  }
  // stb grows its output for as long as the compressed stream runs, so a few kilobytes
  // could ask for gigabytes: inflate once into a buffer the header's size (with a little
  // room for encoders that add a few bytes) and refuse anything that does not fit.
  const int64_t inflated = InflatedSize(layout);
  // A 256 x 256 RGBA image with 8-bit depth and no interlacing inflates to 256 * 1025 = 262400
  // bytes, which gives 279824 bytes of room.
  const int64_t room = inflated + inflated / 16 + 1024;
  if (room > INT_MAX) {
    result.error = name + ": PNG too large: " + size + " pixels";
    return result;
  }
  {
    // The block frees this buffer before the real decode allocates its own.
    std::vector<char> check(static_cast<size_t>(room));
    const int got = stbi_zlib_decode_buffer(check.data(), static_cast<int>(room),
                                            reinterpret_cast<const char*>(layout.imageData.data()),
                                            static_cast<int>(layout.imageData.size()));
    if (got < 0) {
      // The comparison depends on stb's exact wording; any other reason is passed on as it is.
      const std::string why = stbi_failure_reason() ? stbi_failure_reason() : "";
      result.error = name + ": truncated or corrupt PNG (" +
                     (why == "output buffer limit"
                          ? "its image data inflates to more than " + size + " pixels need"
                          : "image data: " + why) +
                     ")";
      return result;
    }
  }
  // Frees the joined copy, since stb reads the chunks again from the original bytes.
  layout.imageData = {};
  const int fileSize = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The final 4 requests RGBA whatever the file holds; channels receives the file's own count and
  // is not used.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), fileSize, &w, &h, &channels, 4);
  if (!data) {
    result.error = name + ": truncated or corrupt PNG (" + stbi_failure_reason() + ")";
    return result;
  }
  // stb hands rows top first; we keep the bottom row first.
  std::vector<Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // With three rows, y = 0 copies stb's row 2, the bottom one.
    const stbi_uc* src = data + static_cast<size_t>(h - 1 - y) * rowBytes;
    std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(w)], src, rowBytes);
  }
  stbi_image_free(data);
  result.image.emplace(w, h, std::move(pixels));
  return result;
}

ImageResult LoadPng(const std::string& path, const PngLimits& limits) {
  ImageResult result;
  std::string bytes;
  if (!ReadRegularFile(path, limits.maxFileBytes, bytes, result.error)) {
    // Recognises the size error by its text and rewords it. Cutting path.size() characters relies
    // on the message starting with the path.
    if (result.error.find(" bytes, over the limit of ") != std::string::npos)
      result.error = path + ": PNG file too large" + result.error.substr(path.size());
    return result;
  }
  return DecodePng(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), path,
      limits);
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
  // Clearing drops partial output, so an empty result means failure to SavePng.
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
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here. The file
  // is closed even after a short write.
  const bool closed = std::fclose(f) == 0;
  if (!wrote || !closed) {
    error = path + ": cannot write file";
    // Removes the incomplete file so that it is not later taken for a picture.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace mp
