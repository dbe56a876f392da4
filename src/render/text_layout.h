// Lays a label's text out as glyph quads, centred on the label's origin, so the renderer
// can place them in the world (facing the camera) or on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

// The layouts of the labels drawn in recent frames, so a label whose text, size and
// alignment stay the same is laid out once and not again every frame (and its glyph list
// keeps its room: a frame of unchanged labels allocates nothing). A label is keyed by its
// address; as the entry remembers what it was laid out from, a new label at a freed
// label's address is laid out afresh. Entries unused for about a second are dropped, and
// kept (with their room) for the next labels seen; Reserve makes such spares ahead.
class TextLayoutCache {
 public:
  // At least `n` spare entries with room for `glyphs` characters each, so that many labels
  // not seen yet (of up to that many characters) are laid out without allocating.
  void Reserve(size_t n, size_t glyphs);
  // The layout of `utf8` for `label`, as LayoutText makes it. Valid until the next call.
  const TextBlock& Layout(const FontAtlas& font, const void* label, std::string_view utf8,
                          float lineHeight, Text::Align align);
  // Call once per drawn frame, after the frame's labels.
  void EndFrame();
  void Clear();
  size_t size() const { return entries_.size(); }
  // Layouts made so far (the ones a cached entry answered are not counted).
  uint64_t layouts() const { return layouts_; }

  static constexpr int64_t kKeepFrames = 60;
  static constexpr size_t kMostSpares = 2048;  // dropped entries beyond these are freed

 private:
  struct Entry {
    const FontAtlas* font = nullptr;
    float lineHeight = 0.0f;
    Text::Align align = Text::Align::Center;
    std::string text;
    TextBlock block;
    int64_t used = 0;
  };
  using Map = std::unordered_map<const void*, Entry>;
  Map entries_;
  std::vector<Map::node_type> spare_;  // dropped entries, kept for the next labels
  void Drop(Map::iterator it);
  int64_t frame_ = 0;
  uint64_t layouts_ = 0;
};

// The next character of `text` from byte `i` (advanced past it); U+FFFD for a bad byte.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace mp
