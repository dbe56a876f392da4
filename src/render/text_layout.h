// Lays a label's text out as glyph quads, centred on the label's origin, so the renderer
// can place them in the world (facing the camera) or on the screen.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/visuals.h"

namespace mp {

class FontAtlas;

struct GlyphQuad {
  Vec2 min{0.0f};  // corners in layout units, y up
  Vec2 max{0.0f};
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  Vec2 size{0.0f};  // widest line's advance x (cap height + lines below), layout units
};

// Lays out `utf8` (lines split at '\n') with one line `lineHeight` units tall. The block
// is centred on (0, 0): across by the widest line's advances, up and down from the first
// line's cap height to the last line's baseline, so a number sits in the middle of its
// tile. Each line aligns left, centre or right inside the block. A character the font
// lacks shows as '?' (or nothing when the font has no '?'); bad UTF-8 counts as lacking.
// `out` is cleared first.
void LayoutText(const FontAtlas& font, std::string_view utf8, float lineHeight, Text::Align align,
                TextBlock& out);

// The next character of `text` from byte `i` (advanced past it); U+FFFD for a bad byte.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace mp
