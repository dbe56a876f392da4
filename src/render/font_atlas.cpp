#include "render/font_atlas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

// stb_truetype's code is private to this file (STBTT_STATIC), so another part of the
// program may compile its own copy; it is not held to our warning flags.
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "platform/file.h"

namespace mp {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr uint8_t kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / FontAtlas::kPadding;  // byte steps per texel
constexpr int kDotRadius = 24;                                  // texels
constexpr int kSolidSize = 8;

bool Baked(uint32_t cp) { return (cp >= 32 && cp <= 126) || (cp >= 160 && cp <= 255); }

// A bitmap waiting for its place in the atlas.
struct Pending {
  uint32_t codepoint = 0;  // 0: the dot, 1: the solid patch
  int w = 0, h = 0;
  std::vector<uint8_t> texels;
  int x = 0, y = 0;  // placed position
};

// A glyph's distance field as stb makes it (not made: no outline, e.g. a space).
struct Field {
  bool made = false;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<uint8_t> texels;
};

// Calls make(i) for every i < count. The fields of different glyphs are independent, so
// natively several threads share them out (what each makes does not depend on how many);
// the browser build has one thread.
template <class Make>
void ForEachGlyph(size_t count, Make make) {
#ifdef __EMSCRIPTEN__
  for (size_t i = 0; i < count; ++i) make(i);
#else
  const size_t threads =
      std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(count, 8));
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count; i = next++) make(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  for (std::thread& h : helpers) h.join();
#endif
}

// Shelf packing: rows of bitmaps, tallest first, left to right. Returns the used height.
int Pack(std::vector<Pending*>& items) {
  std::sort(items.begin(), items.end(), [](const Pending* a, const Pending* b) {
    return a->h != b->h ? a->h > b->h : a->codepoint < b->codepoint;
  });
  int x = 1, y = 1, rowHeight = 0;
  for (Pending* p : items) {
    if (x + p->w + 1 > kAtlasWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    p->x = x;
    p->y = y;
    x += p->w + 1;
    rowHeight = std::max(rowHeight, p->h);
  }
  return y + rowHeight + 1;
}

}  // namespace

bool FontAtlas::LoadFile(const std::string& path, std::string& error) {
  std::string text, readError;
  if (!ReadFile(path, text, readError)) {
    error = path + ": cannot open file";
    return false;
  }
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return LoadMemory(bytes, path, error);
}

bool FontAtlas::LoadMemory(const std::vector<uint8_t>& bytes, const std::string& name,
                           std::string& error) {
  stbtt_fontinfo info;
  const int offset = bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes.data(), 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&info, bytes.data(), offset)) {
    error = name + ": not a TrueType font";
    return false;
  }
  const float emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);  // font units -> em
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  *this = FontAtlas();
  ascent_ = static_cast<float>(ascent) * emScale;
  descent_ = static_cast<float>(descent) * emScale;
  lineGap_ = static_cast<float>(gap) * emScale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  capHeight_ = stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)
                   ? static_cast<float>(y1) * emScale
                   : ascent_ * 0.7f;

  const float pixelScale = emScale * kEmPixels;  // font units -> atlas texels
  std::vector<uint32_t> codepoints;
  for (uint32_t cp = 0; cp < 256; ++cp)
    if (Baked(cp) && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0)
      codepoints.push_back(cp);
  std::vector<Field> fields(codepoints.size());
  ForEachGlyph(codepoints.size(), [&](size_t i) {
    Field& f = fields[i];
    unsigned char* sdf =
        stbtt_GetCodepointSDF(&info, pixelScale, static_cast<int>(codepoints[i]), kPadding, kOnEdge,
                              kDistanceScale, &f.w, &f.h, &f.xoff, &f.yoff);
    if (!sdf) return;  // no outline: a space
    f.made = true;
    f.texels.assign(sdf, sdf + static_cast<size_t>(f.w) * static_cast<size_t>(f.h));
    stbtt_FreeSDF(sdf, nullptr);
  });

  std::vector<Pending> pending;
  pending.reserve(200);
  for (size_t i = 0; i < codepoints.size(); ++i) {
    const uint32_t cp = codepoints[i];
    Glyph& g = glyphs_[cp];
    g.present = true;
    ++glyphCount_;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
    g.advance = static_cast<float>(advance) * emScale;
    Field& f = fields[i];
    if (!f.made) continue;
    Pending p;
    p.codepoint = cp;
    p.w = f.w;
    p.h = f.h;
    p.texels = std::move(f.texels);
    // stb gives the bitmap's top-left corner relative to the pen, y down.
    g.min = Vec2(static_cast<float>(f.xoff), -static_cast<float>(f.yoff + f.h)) / float(kEmPixels);
    g.max = Vec2(static_cast<float>(f.xoff + f.w), -static_cast<float>(f.yoff)) / float(kEmPixels);
    g.visible = true;
    pending.push_back(std::move(p));
  }
  if (glyphCount_ == 0) {
    error = name + ": the font has none of the printable characters";
    return false;
  }

  // The dot: a distance field of a disc, on the same scale as the glyphs.
  {
    Pending p;
    p.codepoint = 0;
    p.w = p.h = 2 * (kDotRadius + kPadding);
    p.texels.resize(static_cast<size_t>(p.w * p.h));
    const float c = static_cast<float>(p.w) * 0.5f;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const float d = kDotRadius - std::hypot(static_cast<float>(x) + 0.5f - c,
                                                static_cast<float>(y) + 0.5f - c);
        const float v = std::clamp(kOnEdge + d * kDistanceScale, 0.0f, 255.0f);
        p.texels[static_cast<size_t>(y * p.w + x)] = static_cast<uint8_t>(v);
      }
    pending.push_back(std::move(p));
  }
  {
    Pending p;
    p.codepoint = 1;
    p.w = p.h = kSolidSize;
    p.texels.assign(static_cast<size_t>(kSolidSize * kSolidSize), 255);
    pending.push_back(std::move(p));
  }

  std::vector<Pending*> order;
  for (Pending& p : pending) order.push_back(&p);
  const int used = Pack(order);
  width_ = kAtlasWidth;
  height_ = 64;
  while (height_ < used) height_ *= 2;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  const Vec2 texel(1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  for (const Pending& p : pending) {
    for (int row = 0; row < p.h; ++row)
      std::memcpy(&pixels_[static_cast<size_t>((p.y + row) * width_ + p.x)],
                  &p.texels[static_cast<size_t>(row * p.w)], static_cast<size_t>(p.w));
    // Bitmap rows run top to bottom: the glyph's top (max.y) is at the smaller v.
    const Vec2 topLeft = Vec2(static_cast<float>(p.x), static_cast<float>(p.y)) * texel;
    const Vec2 bottomRight =
        Vec2(static_cast<float>(p.x + p.w), static_cast<float>(p.y + p.h)) * texel;
    if (p.codepoint == 0) {
      dot_ = {topLeft, bottomRight};
    } else if (p.codepoint == 1) {
      const Vec2 centre = (topLeft + bottomRight) * 0.5f;  // one texel value, no edge
      solid_ = {centre, centre};
    } else {
      Glyph& g = glyphs_[p.codepoint];
      g.uvMin = Vec2(topLeft.x, bottomRight.y);  // at min: left, bottom
      g.uvMax = Vec2(bottomRight.x, topLeft.y);  // at max: right, top
    }
  }

  // Kerning between the printable ASCII characters (the ones numbers and names use).
  for (uint32_t a = 32; a <= 126; ++a) {
    if (!glyphs_[a].present) continue;
    for (uint32_t b = 32; b <= 126; ++b) {
      if (!glyphs_[b].present) continue;
      const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b));
      if (k != 0) kerning_[a << 8 | b] = static_cast<float>(k) * emScale;
    }
  }
  return true;
}

void FontAtlas::SetMetrics(float ascent, float descent, float lineGap, float capHeight) {
  ascent_ = ascent;
  descent_ = descent;
  lineGap_ = lineGap;
  capHeight_ = capHeight;
}

void FontAtlas::SetGlyph(uint32_t codepoint, const Glyph& glyph) {
  if (codepoint >= glyphs_.size()) return;
  if (!glyphs_[codepoint].present && glyph.present) ++glyphCount_;
  glyphs_[codepoint] = glyph;
}

void FontAtlas::SetKerning(uint32_t left, uint32_t right, float em) {
  if (left < 256 && right < 256) kerning_[left << 8 | right] = em;
}

const Glyph* FontAtlas::Find(uint32_t codepoint) const {
  if (codepoint >= glyphs_.size() || !glyphs_[codepoint].present) return nullptr;
  return &glyphs_[codepoint];
}

float FontAtlas::Kerning(uint32_t left, uint32_t right) const {
  if (left >= 256 || right >= 256 || kerning_.empty()) return 0.0f;
  auto it = kerning_.find(left << 8 | right);
  return it == kerning_.end() ? 0.0f : it->second;
}

std::string FindFontFile(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return "";
}

std::vector<std::string> DefaultFontCandidates(const std::string& contentDir) {
  return {
      contentDir + "/fonts/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
      "/usr/local/share/fonts/DejaVuSans-Bold.ttf",
  };
}

}  // namespace mp
