// Fuzzes the image loader: any bytes either decode into an image or give an error naming the
// file; a decoded image encodes and decodes back to the very same pixels. Each input is tried
// as it is and with its chunk checksums made right, so that mutations reach the decoder
// behind the checksum test instead of stopping at it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xffffffffu;
}

// Rewrites the checksum of every whole chunk after the 8-byte signature.
void FixChecksums(std::vector<uint8_t>& png) {
  size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const uint32_t length = (uint32_t{png[pos]} << 24) | (uint32_t{png[pos + 1]} << 16) |
                            (uint32_t{png[pos + 2]} << 8) | png[pos + 3];
    if (length > png.size() - pos - 12) return;
    const uint32_t crc = Crc32(&png[pos + 4], length + 4);
    for (int i = 0; i < 4; ++i)
      png[pos + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    pos += 12 + length;
  }
}

void Check(std::span<const uint8_t> bytes) {
  mp::ImageResult r = mp::DecodePng(bytes, "fuzz.png");
  if (!r.image) {
    if (r.error.rfind("fuzz.png: ", 0) != 0) __builtin_trap();
    return;
  }
  const std::vector<uint8_t> png = mp::EncodePng(*r.image);
  mp::ImageResult back = mp::DecodePng(png, "again.png");
  if (!back.image || back.image->width() != r.image->width() ||
      back.image->height() != r.image->height() || back.image->pixels() != r.image->pixels())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Check(std::span<const uint8_t>(data, size));
  std::vector<uint8_t> fixed(data, data + size);
  FixChecksums(fixed);
  Check(fixed);
  return 0;
}
