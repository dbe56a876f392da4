// PNG files made byte by byte for tests of hostile pictures: a header that claims any size
// with nothing behind it, and image data that inflates far past what its header needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace mp::png_bytes {

inline uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (char ch : bytes) {
    c ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

inline void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

inline std::string Chunk(const std::string& type, const std::string& data) {
  std::string out;
  PutBe32(out, static_cast<uint32_t>(data.size()));
  out += type + data;
  PutBe32(out, Crc(type + data));
  return out;
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

inline std::string Ihdr(uint32_t width, uint32_t height, uint8_t depth = 8,
                        uint8_t colourType = 6) {
  std::string data;
  PutBe32(data, width);
  PutBe32(data, height);
  data += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
  return Chunk("IHDR", data);
}

// A well-formed PNG of a header and nothing else: 45 bytes claiming any size.
inline std::string HeaderOnly(uint32_t width, uint32_t height, uint8_t depth = 8,
                              uint8_t colourType = 6) {
  return kSignature + Ihdr(width, height, depth, colourType) + Chunk("IEND", "");
}

// An 8 x 8 RGBA PNG whose image data is that of a 512 x 512 picture: 1 MB for 264 bytes.
inline std::string InflateBomb() {
  const std::vector<uint8_t> big = EncodePng(Image(512, 512, Color32{200, 40, 60, 255}));
  const std::string png(big.begin(), big.end());
  // Signature (8 bytes) and IHDR (25) come first; the rest is the big picture's data.
  return kSignature + Ihdr(8, 8) + png.substr(8 + 25);
}

}  // namespace mp::png_bytes
