/*
 * Encodes a painted picture as a PNG or as an animated GIF written byte by byte, and converts
 * painting lists to and from text. Both encoders take their scale from KeepsakeScale and match a
 * tile to its paintings by colour with alpha forced to 255, because a parsed Painting is always
 * opaque. The GIF path builds one shared colour table, then for each frame maps picture pixels to
 * table indices, enlarges them and sends them through Lzw, whose codes LzwWriter packs into
 * sub-blocks.
 */
#include "picture_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "platform/words.h"

namespace mp {

namespace {

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Alpha is not written, and ReadHex puts 255 back, so a translucent colour comes back opaque.
std::string Hex(Color32 c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

bool ReadHex(const std::string& s, Color32& c) {
  // Digits are checked first because stoul would accept a sign or "0x" and would throw on text
  // without digits.
  if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  const unsigned long v = std::stoul(s, nullptr, 16);
  c = Color32{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
              255};
  return true;
}

// Variable-length LZW codes packed from the low bit up, in sub-blocks of at most 255 bytes.
class LzwWriter {
 public:
  explicit LzwWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Between calls fewer than 8 bits stay in bits_, so adding a 12-bit code reaches at most 19 bits
  // and fits the 32.
  void Code(uint32_t code, int size) {
    bits_ |= code << used_;
    used_ += size;
    while (used_ >= 8) {
      Byte(static_cast<uint8_t>(bits_ & 0xff));
      bits_ >>= 8;
      used_ -= 8;
    }
  }
  void Finish() {
    if (used_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xff));
    bits_ = 0;
    used_ = 0;
    FlushBlock();
    out_.push_back(0);  // the block terminator
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) FlushBlock();
  }
  void FlushBlock() {
    // A zero length byte would read as the terminator, so an empty block is never written.
    if (block_.empty()) return;
    out_.push_back(static_cast<uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }
  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t bits_ = 0;
  int used_ = 0;
};

// current holds the code of the longest run matched so far, and -1 before the first pixel. With
// minCodeSize 2, clear is 4, end is 5 and the first new entry is 6, so pixels 1 1 1 give the codes
// 4, 1, 6, 5.
void Lzw(const std::vector<uint8_t>& pixels, int minCodeSize, std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(minCodeSize));
  LzwWriter w(out);
  const uint32_t clear = 1u << minCodeSize, end = clear + 1;
  std::unordered_map<uint32_t, uint32_t> table;
  uint32_t last = end;  // the last code given out
  int size = minCodeSize + 1;
  w.Code(clear, size);
  int64_t current = -1;
  for (uint8_t p : pixels) {
    if (current < 0) {
      current = p;
      continue;
    }
    const uint32_t key = (static_cast<uint32_t>(current) << 8) | p;
    auto it = table.find(key);
    if (it != table.end()) {
      current = it->second;
      continue;
    }
    w.Code(static_cast<uint32_t>(current), size);
    table[key] = ++last;
    // The width grows once the newest entry needs it: with 3-bit codes, entry 8 switches to 4
    // bits, because the next code sent may already be 8. GIF stops at 12 bits.
    if (last >= (1u << size) && size < 12) ++size;
    if (last == 4095) {  // the table is full: start a new one
      w.Code(clear, size);
      table.clear();
      last = end;
      size = minCodeSize + 1;
    }
    current = p;
  }
  if (current >= 0) w.Code(static_cast<uint32_t>(current), size);
  w.Code(end, size);
  w.Finish();
}

void Word(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

}  // namespace

std::string PaintingsToText(const std::vector<Painting>& paintings) {
  std::string text;
  for (const Painting& p : paintings) {
    if (!text.empty()) text += ' ';
    text += Hex(p.wanted) + ":" + Hex(p.painted);
  }
  return text;
}

bool ParsePaintings(const std::string& text, std::vector<Painting>& out) {
  std::vector<Painting> paintings;
  Words in(text);
  for (std::string word; in.Next(word);) {
    Painting p;
    // The length test comes first, so word[6] and substr(7) stay in range; 13 is six digits, a
    // colon and six digits.
    if (word.size() != 13 || word[6] != ':' || !ReadHex(word.substr(0, 6), p.wanted) ||
        !ReadHex(word.substr(7), p.painted))
      return false;
    paintings.push_back(p);
  }
  // Replaced only after the last word parsed, so a failure leaves out as it was, while empty text
  // succeeds and empties it.
  out = std::move(paintings);
  return true;
}

// Must accept the same words as ParsePaintings; change both together.
bool PaintingsTextValid(std::string_view text) {
  // The words as ParsePaintings' stream reads them: runs of anything but white space.
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  auto hex = [](std::string_view s) {
    return s.size() == 6 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
  };
  size_t i = 0;
  while (i < text.size()) {
    if (space(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !space(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    if (word.size() != 13 || word[6] != ':' || !hex(word.substr(0, 6)) || !hex(word.substr(7)))
      return false;
    i = end;
  }
  return true;
}

int KeepsakeScale(const Image& picture) {
  // The 1 keeps an empty picture from dividing by zero. A side of 16 gives 32, 7 gives 73 cut to
  // 64, and 600 gives 0 raised to 1.
  const int side = std::max({picture.width(), picture.height(), 1});
  return std::clamp(512 / side, 1, 64);
}

Image PaintedPicture(const Image& picture, Color32 space, const std::vector<Painting>& paintings,
                     int scale, Color32 unpainted) {
  scale = std::max(scale, 1);
  Image out(picture.width() * scale, picture.height() * scale, Color32{0, 0, 0, 0});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Color32 c = picture.GetPixel32(x, y);
      if (Same(c, space)) continue;
      Color32 shown = unpainted;
      // The loop runs to the end so that a later painting of the same colour replaces an earlier
      // one.
      for (const Painting& p : paintings)
        if (Same(Color32{c.r, c.g, c.b, 255}, p.wanted)) shown = p.painted;
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) out.SetPixel32(x * scale + dx, y * scale + dy, shown);
    }
  return out;
}

std::vector<uint8_t> KeepsakePng(const Image& picture, Color32 space,
                                 const std::vector<Painting>& paintings) {
  return EncodePng(PaintedPicture(picture, space, paintings, KeepsakeScale(picture)));
}

std::vector<uint8_t> KeepsakeGif(const Image& picture, Color32 space,
                                 const std::vector<Painting>& paintings, Color32 backdrop) {
  const int scale = KeepsakeScale(picture);
  const int w = picture.width() * scale, h = picture.height() * scale;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return {};
  // One colour table for every frame: the backdrop, the unpainted grey, every painted colour.
  const Color32 unpainted{226, 226, 232, 255};
  std::vector<Color32> table = {backdrop, unpainted};
  for (const Painting& p : paintings)
    if (std::none_of(table.begin(), table.end(), [&](Color32 c) { return Same(c, p.painted); }))
      table.push_back(p.painted);
  if (table.size() > 256) return {};
  // The table size must be a power of two: 5 colours need 3 bits, so 8 entries, the rest filled
  // with black.
  int bits = 1;
  while ((1u << bits) < table.size()) ++bits;

  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
  Word(gif, w);
  Word(gif, h);
  gif.push_back(static_cast<uint8_t>(0x80 | (7 << 4) | (bits - 1)));  // a global table
  gif.push_back(0);                                                   // backdrop index
  gif.push_back(0);                                                   // square pixels
  for (size_t i = 0; i < (1u << bits); ++i) {
    const Color32 c = i < table.size() ? table[i] : Color32{0, 0, 0, 255};
    gif.insert(gif.end(), {c.r, c.g, c.b});
  }
  // Loop for ever.
  const uint8_t loop[] = {0x21, 0xff, 0x0b, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                          'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
  gif.insert(gif.end(), std::begin(loop), std::end(loop));

  // Each picture pixel's table index, once: the tile's colour, painted or not.
  const int pw = picture.width(), ph = picture.height();
  std::vector<int> isTile(static_cast<size_t>(pw) * static_cast<size_t>(ph), -1);  // -1: background
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const Color32 c = picture.GetPixel32(x, y);
      if (Same(c, space)) continue;
      isTile[static_cast<size_t>(y * pw + x)] = 1;  // a tile: unpainted until painted
    }
  std::vector<uint8_t> tileIndex(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0);
  // Each call starts from the bare picture and applies the first `painted` entries, so frames do
  // not depend on one another.
  auto frame = [&](size_t painted, int centiseconds) {
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) {
        const size_t at = static_cast<size_t>(y * pw + x);
        if (isTile[at] < 0) {
          tileIndex[at] = 0;
          continue;
        }
        const Color32 c = picture.GetPixel32(x, y);
        const Color32 opaque{c.r, c.g, c.b, 255};
        uint8_t index = 1;  // unpainted
        for (size_t k = 0; k < painted; ++k)
          if (Same(paintings[k].wanted, opaque))
            for (size_t i = 2; i < table.size(); ++i)
              if (Same(table[i], paintings[k].painted)) index = static_cast<uint8_t>(i);
        tileIndex[at] = index;
      }
    std::vector<uint8_t> indices(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {  // GIF rows run from the top; the picture's from the bottom
      // With 4 picture rows at scale 2, output rows 0 and 1 read picture row 3, and rows 6 and 7
      // read row 0.
      const int py = ph - 1 - y / scale;
      for (int x = 0; x < w; ++x)
        indices[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
            tileIndex[static_cast<size_t>(py * pw + x / scale)];
    }
    gif.insert(gif.end(), {0x21, 0xf9, 0x04, 0x00});  // graphic control: no transparency
    Word(gif, centiseconds);
    gif.insert(gif.end(), {0x00, 0x00});
    gif.push_back(0x2c);  // the image: the whole screen, no local table
    Word(gif, 0);
    Word(gif, 0);
    Word(gif, w);
    Word(gif, h);
    gif.push_back(0);
    // GIF allows no minimum code size below 2, even for a two-colour table.
    Lzw(indices, std::max(2, bits), gif);
  };
  // Three paintings give three frames of 0.4 s and the closing one of 2.5 s; an empty list gives
  // just the closing frame, with all tiles unpainted.
  for (size_t i = 1; i <= paintings.size(); ++i) frame(i, kGifFrameCentiseconds);
  frame(paintings.size(), kGifClosingCentiseconds);
  gif.push_back(0x3b);
  return gif;
}

}  // namespace mp
