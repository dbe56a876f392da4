// One texture of glyphs for every label: the printable ASCII and Latin-1 characters of a
// TrueType font, baked with stb_truetype as signed distance fields (one byte a texel, the
// glyph's edge at 128), so one atlas draws crisp text at any size. The atlas also holds a
// round dot (sparks) and a solid patch (trails, overlay panels).
//
// Metrics are in em units (1 = the font's em square), y up from the baseline. Texture
// coordinates count v from the atlas's first row (v = 0 is the first row uploaded).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace mp {

struct Glyph {
  float advance = 0.0f;  // pen movement after the glyph, em
  Vec2 min{0.0f};        // quad corners relative to the pen on the baseline, em
  Vec2 max{0.0f};
  Vec2 uvMin{0.0f};  // atlas texture coordinates of the quad's min / max corner
  Vec2 uvMax{0.0f};
  bool present = false;  // the font has the character
  bool visible = false;  // has a quad (a space has none)
};

struct AtlasRegion {
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
};

class FontAtlas {
 public:
  static constexpr int kEmPixels = 40;  // glyph size in the atlas, texels per em
  static constexpr int kPadding = 6;    // distance field reach around each glyph, texels

  // Reads a TrueType file and bakes the atlas. False with `error` ("<path>: <problem>").
  bool LoadFile(const std::string& path, std::string& error);
  bool LoadMemory(const std::vector<uint8_t>& bytes, const std::string& name, std::string& error);

  // A font set by hand (tests): metrics, glyphs and kerning without a texture.
  void SetMetrics(float ascent, float descent, float lineGap, float capHeight);
  void SetGlyph(uint32_t codepoint, const Glyph& glyph);  // codepoint < 256
  void SetKerning(uint32_t left, uint32_t right, float em);

  // The glyph of a character, or null when the font lacks it.
  const Glyph* Find(uint32_t codepoint) const;
  float Kerning(uint32_t left, uint32_t right) const;  // em, added between the two
  bool hasGlyphs() const { return glyphCount_ > 0; }

  float ascent() const { return ascent_; }        // em above the baseline
  float descent() const { return descent_; }      // em, negative: below the baseline
  float lineGap() const { return lineGap_; }      // em
  float capHeight() const { return capHeight_; }  // height of "H" (and the digits), em
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }

  // The texture: width * height bytes, first row first. Empty for hand-made fonts.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  AtlasRegion dot() const { return dot_; }      // a disc filling its square
  AtlasRegion solid() const { return solid_; }  // every texel inside

 private:
  std::array<Glyph, 256> glyphs_{};
  int glyphCount_ = 0;
  std::unordered_map<uint32_t, float> kerning_;  // (left << 8 | right) -> em
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0.0f, capHeight_ = 0.7f;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  AtlasRegion dot_, solid_;
};

// The first of `candidates` that names a readable file, or empty.
std::string FindFontFile(const std::vector<std::string>& candidates);
// Where the game looks for its label font: the content folder's fonts/, then the
// system's DejaVu Sans Bold (Debian's fonts-dejavu-core).
std::vector<std::string> DefaultFontCandidates(const std::string& contentDir);

}  // namespace mp
