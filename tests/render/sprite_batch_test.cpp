// The sprite batcher: quads, glyphs and ribbons gathered into runs of one texture.
#ifdef MP_HAVE_DESKTOP
#include "render/sprite_batch.h"

#include <gtest/gtest.h>

#include "render/text_layout.h"

namespace mp {
namespace {

const Vec3 kCorners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST(SpriteBatch, AtlasDrawingsShareOneRunAndAPictureOnlySplitsAroundItself) {
  SpriteBatch b;
  TextBlock text;
  text.quads.resize(3);
  b.AddQuad(kCorners, Vec2(0), Vec2(1), Color32{255, 0, 0, 255});  // a plain panel
  b.AddText(text, Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), Color32{0, 0, 0, 255});
  b.UseTexture(0);  // already the atlas: no new run
  b.AddQuad(kCorners, Vec2(0), Vec2(1), Color32{});
  b.UseTexture(7);  // a picture
  b.AddQuad(kCorners, Vec2(0), Vec2(1), Color32{});
  b.UseTexture(7);
  b.AddQuad(kCorners, Vec2(0), Vec2(1), Color32{});
  b.UseTexture(3);  // a picture with nothing drawn: no run
  b.UseTexture(0);
  b.AddQuad(kCorners, Vec2(0), Vec2(1), Color32{});

  const auto& runs = b.runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].texture, 0u);
  EXPECT_EQ(runs[0].indexCount, 5u * 6u);
  EXPECT_EQ(runs[1].texture, 7u);
  EXPECT_EQ(runs[1].firstIndex, 5u * 6u);
  EXPECT_EQ(runs[1].indexCount, 2u * 6u);
  EXPECT_EQ(runs[2].texture, 0u);
  EXPECT_EQ(runs[2].firstIndex + runs[2].indexCount, b.indices().size());
  EXPECT_EQ(b.triangleCount(), 16u);

  // Quads map uvMin to their first corner and uvMax to their third.
  EXPECT_EQ(b.vertices()[0].uv, Vec2(0, 0));
  EXPECT_EQ(b.vertices()[2].uv, Vec2(1, 1));
  for (uint32_t i : b.indices()) ASSERT_LT(i, b.vertices().size());

  b.Clear();
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(b.runs().empty());
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
