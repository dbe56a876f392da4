// The preview: one square per tile in the tile's colour, a number in every tile, numbers
// that follow the colour order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "leveltool/level_preview.h"

namespace mp {
namespace {

constexpr Color32 kRed{200, 30, 30, 255};
constexpr Color32 kCream{240, 230, 200, 255};
constexpr Color32 kClear{0, 0, 0, 0};

LevelData Level() {
  // 3 x 2, bottom row first: red, cream, clear / cream, clear, red. Order: cream, then red.
  LevelData level;
  level.levelPatterns = std::make_shared<const Image>(
      3, 2, std::vector<Color32>{kRed, kCream, kClear, kCream, kClear, kRed});
  level.levelColorOrders = std::make_shared<const Image>(2, 1, std::vector<Color32>{kCream, kRed});
  return level;
}

TEST(LevelPreview, EachTileIsDrawnInItsColourWithItsNumber) {
  const LevelData level = Level();
  for (int tile : {16, 24, 32}) {
    SCOPED_TRACE(tile);
    const Image image = RenderPreview(level, Color::Clear(), tile);
    ASSERT_EQ(image.width(), 3 * tile);
    ASSERT_EQ(image.height(), 2 * tile);
    for (int ty = 0; ty < 2; ++ty)
      for (int tx = 0; tx < 3; ++tx) {
        const Color32 want = level.levelPatterns->GetPixel32(tx, ty);
        const Color32 centre = image.GetPixel32(tx * tile + tile / 2, ty * tile + tile / 2);
        if (want.a == 0) {
          EXPECT_FALSE(centre == kRed || centre == kCream) << tx << "," << ty;
          continue;
        }
        EXPECT_EQ(centre, want) << tx << "," << ty;
        // Some pixel of the tile's upper half is ink, not the tile's colour.
        int ink = 0;
        for (int y = ty * tile + tile / 2; y < (ty + 1) * tile; ++y)
          for (int x = tx * tile; x < (tx + 1) * tile; ++x) {
            Color32 p = image.GetPixel32(x, y);
            ink += !(p == want) && !(p == image.GetPixel32(tx * tile, ty * tile));
          }
        EXPECT_GT(ink, 0) << tx << "," << ty;
      }
  }
}

TEST(LevelPreview, NumbersFollowTheColourOrder) {
  // Scan order meets red first; the order asks for cream first.
  EXPECT_EQ(PreviewNumbers(Level(), Color::Clear()), (std::vector<int>{2, 1}));
  EXPECT_EQ(PreviewTileSize(8, 8), 32);
  EXPECT_EQ(PreviewTileSize(256, 100), 16);
}

}  // namespace
}  // namespace mp
