/*
 * Turns UTF-8 text into glyph quads in two passes and keeps the results per label, so an unchanged
 * label skips the work. LayoutText walks the characters with NextCodepoint to find pen positions
 * and line spans, then shifts each line's quads once the widest line is known. TextLayoutCache
 * stamps an entry with the current frame on every Layout call; EndFrame advances that frame and
 * now and then sweeps out stale entries. Dropped map nodes go to a spare list that serves new
 * labels, so their strings and quad lists keep their capacity.
 */
#include "render/text_layout.h"

#include <algorithm>
#include <utility>

#include "platform/inline_vector.h"
#include "render/kept_nodes.h"

#include "render/font_atlas.h"

namespace mp {

// Needs `i` below `s.size()`, as the first byte is read unchecked. At least one byte is consumed
// on every path, so a caller's loop always moves on.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&s](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07u;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is left unread and starts the next character: 0xC3 followed by 'A' gives
    // U+FFFD and then 'A'.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    // Each continuation byte adds six bits: 0xC3 0xA9 gives 0x03 << 6 | 0x29 = 0xE9.
    cp = cp << 6 | (byte(i++) & 0x3Fu);
  }
  return cp;
}

void LayoutText(const FontAtlas& font, std::string_view utf8, float lineHeight, Text::Align align,
                TextBlock& out) {
  out.quads.clear();
  out.size = Vec2(0.0f);
  if (font.lineHeight() <= 0.0f) return;
  const float s = lineHeight / font.lineHeight();  // em -> layout units
  const Glyph* fallback = font.Find('?');

  // Pass 1: pen positions per line, unaligned (each line starts at x = 0).
  struct LineSpan {
    size_t first = 0, end = 0;  // quads of the line
    float width = 0.0f;
  };
  // Starts with one line, so `lines.back()` is valid throughout and empty text still measures one
  // cap height.
  InlineVector<LineSpan, 8> lines{LineSpan{}};  // labels have a few lines: no allocation
  float pen = 0.0f;
  uint32_t previous = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    const uint32_t cp = NextCodepoint(utf8, i);
    if (cp == '\n') {
      lines.back().end = out.quads.size();
      lines.back().width = pen;
      lines.push_back({out.quads.size(), out.quads.size(), 0.0f});
      pen = 0.0f;
      previous = 0;
      continue;
    }
    const Glyph* g = font.Find(cp);
    uint32_t shown = cp;
    if (!g) {
      g = fallback;
      shown = '?';
    }
    // Neither the pen nor `previous` changes here, so the next glyph kerns against the last one
    // shown.
    if (!g) continue;
    if (previous) pen += font.Kerning(previous, shown) * s;
    if (g->visible)
      out.quads.push_back(
          {Vec2(pen, 0.0f) + g->min * s, Vec2(pen, 0.0f) + g->max * s, g->uvMin, g->uvMax});
    pen += g->advance * s;
    previous = shown;
  }
  lines.back().end = out.quads.size();
  lines.back().width = pen;

  float widest = 0.0f;
  for (const LineSpan& l : lines) widest = std::max(widest, l.width);
  const float cap = font.capHeight() * s;
  // With a cap height of 0.7, a line height of 1 and three lines the height is 2.7, and the
  // baselines fall at 0.65, -0.35 and -1.35.
  const float height = cap + lineHeight * static_cast<float>(lines.size() - 1);
  out.size = Vec2(widest, height);

  // Pass 2: move each line into place. The first baseline sits at cap below the top.
  for (size_t n = 0; n < lines.size(); ++n) {
    const LineSpan& l = lines[n];
    float x = -widest * 0.5f;
    if (align == Text::Align::Center) x = -l.width * 0.5f;
    if (align == Text::Align::Right) x = widest * 0.5f - l.width;
    const float y = height * 0.5f - cap - lineHeight * static_cast<float>(n);
    for (size_t q = l.first; q < l.end; ++q) {
      out.quads[q].min += Vec2(x, y);
      out.quads[q].max += Vec2(x, y);
    }
  }
}

const TextBlock& TextLayoutCache::Layout(const FontAtlas& font, const void* label,
                                         std::string_view utf8, float lineHeight,
                                         Text::Align align) {
  auto it = entries_.find(label);
  if (it == entries_.end()) {
    bool reused = false;
    it = InsertKeptNode(entries_, spare_, label, reused);
    if (reused) {  // a kept entry, afresh
      Entry& fresh = it->second;
      fresh.font = nullptr;
      fresh.text.clear();
      fresh.block.quads.clear();
      fresh.block.size = Vec2(0.0f);
    }
  }
  Entry& e = it->second;
  e.used = frame_;
  // `font` is null in a new or reused entry, so the first comparison always fails for it and the
  // text is laid out.
  if (e.font != &font || e.lineHeight != lineHeight || e.align != align || e.text != utf8) {
    e.font = &font;
    e.lineHeight = lineHeight;
    e.align = align;
    e.text.assign(utf8);  // within the entry's room when the text is no longer than before
    LayoutText(font, utf8, lineHeight, align, e.block);
    ++layouts_;
  }
  return e.block;
}

void TextLayoutCache::EndFrame() {
  // Most frames drop nothing: a whole pass over the entries runs once a second's worth.
  if (++frame_ % kKeepFrames != 0) return;
  // An entry goes 61 to 120 frames after its last use, depending on where that use fell between
  // two sweeps.
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto next = std::next(it);
    if (frame_ - it->second.used > kKeepFrames) Drop(it);
    it = next;
  }
}

void TextLayoutCache::Drop(Map::iterator it) {
  if (spare_.size() < kMostSpares)
    spare_.push_back(entries_.extract(it));
  else
    entries_.erase(it);
}

void TextLayoutCache::Clear() {
  while (!entries_.empty()) Drop(entries_.begin());
}

void TextLayoutCache::Reserve(size_t n, size_t glyphs) {
  ReserveKeptNodes(entries_, spare_, n, kMostSpares);  // a drop never grows the list
  for (Map::node_type& node : spare_) {
    node.mapped().text.reserve(glyphs);
    node.mapped().block.quads.reserve(glyphs);
  }
}

}  // namespace mp
