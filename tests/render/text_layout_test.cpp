// Glyph quads of labels: centring, alignment, lines, missing characters, UTF-8.
#ifdef MP_HAVE_DESKTOP
#include "render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/font_atlas.h"

namespace mp {
namespace {

// A font with square glyphs: every character is 0.5 em wide (ink 0.1..0.4), 0.7 em
// tall (the cap height), one em per line.
FontAtlas BoxFont() {
  FontAtlas f;
  f.SetMetrics(0.8f, -0.2f, 0.0f, 0.7f);
  for (uint32_t c : {'1', '2', '?', 'A', 'V'}) {
    Glyph g;
    g.present = g.visible = true;
    g.advance = 0.5f;
    g.min = Vec2(0.1f, 0.0f);
    g.max = Vec2(0.4f, 0.7f);
    f.SetGlyph(c, g);
  }
  Glyph space;
  space.present = true;
  space.advance = 0.25f;
  f.SetGlyph(' ', space);
  f.SetKerning('A', 'V', -0.1f);
  return f;
}

struct Box {
  Vec2 min{1e9f}, max{-1e9f};
  Vec2 centre() const { return (min + max) * 0.5f; }
};

Box InkBox(const TextBlock& b) {
  Box box;
  for (const GlyphQuad& q : b.quads) {
    box.min = glm::min(box.min, q.min);
    box.max = glm::max(box.max, q.max);
  }
  return box;
}

TEST(TextLayout, TwelveIsCentredOnTheLabelWithTheRealFont) {
  const std::string path = FindFontFile(DefaultFontCandidates("content"));
  if (path.empty()) GTEST_SKIP() << "no label font installed (fonts-dejavu-core)";
  FontAtlas font;
  std::string error;
  ASSERT_TRUE(font.LoadFile(path, error)) << error;
  ASSERT_GT(font.width(), 0);
  ASSERT_EQ(font.pixels().size(), static_cast<size_t>(font.width() * font.height()));

  TextBlock block;
  LayoutText(font, "12", 1.0f, Text::Align::Center, block);
  ASSERT_EQ(block.quads.size(), 2u);
  EXPECT_LT(block.quads[0].max.x, block.quads[1].max.x) << "1 comes before 2";
  // The quads carry the distance field's padding; their middle is the ink's middle.
  const Box ink = InkBox(block);
  EXPECT_NEAR(ink.centre().x, 0.0f, 0.05f);
  EXPECT_NEAR(ink.centre().y, 0.0f, 0.05f);
  // Digits stand a cap height tall: about 0.63 of a line for this font.
  const float cap = font.capHeight() / font.lineHeight();
  EXPECT_NEAR(block.size.y, cap, 1e-5f);
  EXPECT_GT(cap, 0.5f);
  EXPECT_LT(cap, 0.75f);
  // Twice the line height gives twice the size, still centred.
  TextBlock big;
  LayoutText(font, "12", 2.0f, Text::Align::Center, big);
  EXPECT_NEAR(InkBox(big).centre().x, 0.0f, 0.1f);
  EXPECT_NEAR(big.size.x, 2.0f * block.size.x, 1e-4f);
  // Texture coordinates lie inside the atlas, the glyph's top at the smaller v.
  for (const GlyphQuad& q : block.quads) {
    EXPECT_GE(std::min(q.uvMin.x, q.uvMin.y), 0.0f);
    EXPECT_LE(std::max(q.uvMax.x, q.uvMin.y), 1.0f);
    EXPECT_LT(q.uvMax.y, q.uvMin.y);
  }
}

TEST(TextLayout, LinesAlignInsideABlockCentredOnTheLabel) {
  const FontAtlas font = BoxFont();
  struct Case {
    Text::Align align;
    float secondLineLeft;  // pen start of "1" on the second line (block width 1.0)
  };
  const Case cases[] = {
      {Text::Align::Left, -0.5f},
      {Text::Align::Center, -0.25f},
      {Text::Align::Right, 0.0f},
  };
  for (const Case& c : cases) {
    TextBlock b;
    LayoutText(font, "12\n1", 1.0f, c.align, b);
    ASSERT_EQ(b.quads.size(), 3u);
    EXPECT_FLOAT_EQ(b.size.x, 1.0f);
    EXPECT_FLOAT_EQ(b.size.y, 0.7f + 1.0f);  // cap height + one more line
    // The first line is the widest: it spans the block whatever the alignment.
    EXPECT_FLOAT_EQ(b.quads[0].min.x, -0.5f + 0.1f);
    EXPECT_FLOAT_EQ(b.quads[2].min.x, c.secondLineLeft + 0.1f) << static_cast<int>(c.align);
    // From the first line's cap top to the last baseline, centred: +0.85 .. -0.85.
    EXPECT_FLOAT_EQ(b.quads[0].max.y, 0.85f);
    EXPECT_FLOAT_EQ(b.quads[2].min.y, -0.85f);
  }
}

TEST(TextLayout, MissingCharactersShowAsQuestionMarksAndKerningTightensPairs) {
  const FontAtlas font = BoxFont();
  TextBlock b;
  LayoutText(font, "1\xC3\xA9 2", 1.0f, Text::Align::Left, b);  // "1é 2": é is not in the font
  ASSERT_EQ(b.quads.size(), 3u) << "1, ?, 2 (the space has no quad)";
  EXPECT_FLOAT_EQ(b.size.x, 0.5f + 0.5f + 0.25f + 0.5f);

  TextBlock kerned, plain;
  LayoutText(font, "AV", 1.0f, Text::Align::Left, kerned);
  LayoutText(font, "VA", 1.0f, Text::Align::Left, plain);
  EXPECT_FLOAT_EQ(kerned.size.x, 0.9f);
  EXPECT_FLOAT_EQ(plain.size.x, 1.0f);

  TextBlock empty;
  LayoutText(font, "", 1.0f, Text::Align::Center, empty);
  EXPECT_TRUE(empty.quads.empty());
}

TEST(TextLayout, Utf8IsDecodedAndBadBytesBecomeReplacementCharacters) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  const Case cases[] = {
      {"A1", {'A', '1'}},
      {"\xC3\xA9", {0xE9}},                      // é
      {"\xE2\x82\xAC", {0x20AC}},                // €
      {"\xF0\x9F\x8E\xA8", {0x1F3A8}},           // an emoji
      {"\xFFx", {0xFFFD, 'x'}},                  // not a lead byte
      {"\xC3", {0xFFFD}},                        // cut short
      {"\xE2\x28\xA1", {0xFFFD, 0x28, 0xFFFD}},  // a bad continuation
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    size_t i = 0;
    while (i < c.text.size()) got.push_back(NextCodepoint(c.text, i));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

bool SameQuads(const TextBlock& a, const TextBlock& b) {
  if (a.quads.size() != b.quads.size() || a.size != b.size) return false;
  for (size_t i = 0; i < a.quads.size(); ++i)
    if (a.quads[i].min != b.quads[i].min || a.quads[i].max != b.quads[i].max ||
        a.quads[i].uvMin != b.quads[i].uvMin)
      return false;
  return true;
}

TEST(TextLayoutCache, ALabelIsLaidOutAgainOnlyWhenWhatItShowsChanges) {
  const FontAtlas font = BoxFont();
  TextLayoutCache cache;
  const int label = 0, other = 0;
  struct Step {
    const char* what;
    const void* label;
    std::string text;
    float lineHeight;
    Text::Align align;
    bool laidOut;
  };
  const std::string tenLines = "1\n2\n1\n2\n1\n2\n1\n2\n1\nAV";  // more lines than kept inline
  const Step steps[] = {
      {"first sight", &label, "12", 1.0f, Text::Align::Center, true},
      {"unchanged", &label, "12", 1.0f, Text::Align::Center, false},
      {"new text", &label, "21", 1.0f, Text::Align::Center, true},
      {"new size", &label, "21", 2.0f, Text::Align::Center, true},
      {"new alignment", &label, "21", 2.0f, Text::Align::Left, true},
      {"another label, same text", &other, "21", 2.0f, Text::Align::Left, true},
      {"back to the first, unchanged", &label, "21", 2.0f, Text::Align::Left, false},
      {"ten lines", &label, tenLines, 1.0f, Text::Align::Right, true},
      {"ten lines again", &label, tenLines, 1.0f, Text::Align::Right, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const uint64_t before = cache.layouts();
    const TextBlock& got = cache.Layout(font, s.label, s.text, s.lineHeight, s.align);
    EXPECT_EQ(cache.layouts() - before, s.laidOut ? 1u : 0u);
    TextBlock fresh;
    LayoutText(font, s.text, s.lineHeight, s.align, fresh);
    EXPECT_TRUE(SameQuads(got, fresh));
  }
}

TEST(TextLayoutCache, LabelsNotDrawnForAboutASecondAreForgotten) {
  const FontAtlas font = BoxFont();
  TextLayoutCache cache;
  const int shown = 0, gone = 0;
  cache.Layout(font, &gone, "1", 1.0f, Text::Align::Center);
  for (int64_t f = 0; f < 3 * TextLayoutCache::kKeepFrames; ++f) {
    cache.Layout(font, &shown, "2", 1.0f, Text::Align::Center);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.size(), 1u);
  const uint64_t before = cache.layouts();
  cache.Layout(font, &shown, "2", 1.0f, Text::Align::Center);
  EXPECT_EQ(cache.layouts(), before);  // the label drawn every frame kept its layout
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
