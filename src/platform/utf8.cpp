/*
 * Walks text one UTF-8 sequence at a time. SequenceAt decodes and checks the sequence at an offset
 * and returns its byte length, or 0 when malformed; the loops advance by that length. Utf8Length
 * and EscapeText carry on past a malformed byte by stepping over it alone, so decoding resumes at
 * the very next byte. No state is kept between calls.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace mp {

namespace {

// The length of the well-formed sequence at text[i], or 0 when it is malformed.
size_t SequenceAt(std::string_view text, size_t i) {
  // The unsigned cast matters where char is signed: a byte from 0x80 up would otherwise be
  // negative and pass the ASCII test.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t b = byte(i);
  if (b < 0x80) return 1;
  size_t n = 0;
  uint32_t cp = 0, least = 0;
  if ((b & 0xe0) == 0xc0) {
    n = 2, cp = b & 0x1fu, least = 0x80;
  } else if ((b & 0xf0) == 0xe0) {
    n = 3, cp = b & 0x0fu, least = 0x800;
  } else if ((b & 0xf8) == 0xf0) {
    n = 4, cp = b & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  // Callers keep i below text.size(), so the subtraction cannot wrap.
  if (text.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3fu);
  }
  // `least` rejects overlong forms: C0 80 decodes to 0, below 0x80. E2 82 AC gives 0x20AC, above
  // 0x800, and passes.
  if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  return n;
}

bool IsControl(std::string_view text, size_t i, size_t n) {
  const auto b = static_cast<uint8_t>(text[i]);
  if (n == 1) return (b < 0x20 && b != '\t') || b == 0x7f;
  // U+0080..U+009F are C2 80..C2 9F.
  return n == 2 && b == 0xc2 && static_cast<uint8_t>(text[i + 1]) < 0xa0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    const size_t n = SequenceAt(text, i);
    i += n == 0 ? 1 : n;
  }
  return count;
}

bool NeedsEscape(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceAt(text, i);
    if (n == 0 || IsControl(text, i, n)) return true;
    i += n;
  }
  return false;
}

std::string EscapeText(std::string_view text) {
  if (!NeedsEscape(text)) return std::string(text);
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i);
    if (n != 0 && !IsControl(text, i, n)) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    // A two-byte control is escaped byte by byte: U+0085 becomes \xc2\x85.
    for (size_t k = 0; k < (n == 0 ? 1 : n); ++k) {
      const auto b = static_cast<uint8_t>(text[i + k]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xf];
    }
    i += n == 0 ? 1 : n;
  }
  return out;
}

}  // namespace mp
