// The web build's label font is the whole font cut down to the glyphs the atlas bakes; it
// must bake exactly the same atlas, metrics and kerning.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <string>

#include "render/font_atlas.h"

namespace mp {
namespace {

#if defined(MP_LABEL_FONT) && defined(MP_LABEL_FONT_SUBSET)
TEST(LabelFontSubset, BakesTheSameAtlasMetricsAndKerningAsTheWholeFont) {
  FontAtlas whole, subset;
  std::string error;
  ASSERT_TRUE(whole.LoadFile(MP_LABEL_FONT, error)) << error;
  ASSERT_TRUE(subset.LoadFile(MP_LABEL_FONT_SUBSET, error)) << error;

  EXPECT_EQ(subset.ascent(), whole.ascent());
  EXPECT_EQ(subset.descent(), whole.descent());
  EXPECT_EQ(subset.lineGap(), whole.lineGap());
  EXPECT_EQ(subset.capHeight(), whole.capHeight());
  ASSERT_EQ(subset.width(), whole.width());
  ASSERT_EQ(subset.height(), whole.height());
  EXPECT_TRUE(subset.pixels() == whole.pixels()) << "the baked texels differ";

  int glyphs = 0, kernedPairs = 0;
  for (uint32_t cp = 0; cp < 256; ++cp) {
    const Glyph* a = whole.Find(cp);
    const Glyph* b = subset.Find(cp);
    ASSERT_EQ(a != nullptr, b != nullptr) << "U+" << std::hex << cp;
    if (!a) continue;
    ++glyphs;
    EXPECT_EQ(a->advance, b->advance) << cp;
    EXPECT_EQ(a->min, b->min) << cp;
    EXPECT_EQ(a->max, b->max) << cp;
    EXPECT_EQ(a->uvMin, b->uvMin) << cp;
    EXPECT_EQ(a->uvMax, b->uvMax) << cp;
  }
  for (uint32_t l = 32; l <= 126; ++l)
    for (uint32_t r = 32; r <= 126; ++r) {
      EXPECT_EQ(subset.Kerning(l, r), whole.Kerning(l, r)) << char(l) << char(r);
      kernedPairs += whole.Kerning(l, r) != 0.0f ? 1 : 0;
    }
  EXPECT_GT(glyphs, 180);       // printable ASCII and Latin-1
  EXPECT_GT(kernedPairs, 100);  // the comparison saw real kerning
}
#endif

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
