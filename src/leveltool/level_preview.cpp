/*
 * Draws a level's picture as a tile image with numbered colours. RenderPreview takes the colour
 * list from TileMaker and the matching numbers from PreviewNumbers, then paints squares and digits
 * into a backdrop-coloured buffer with Fill. The two lists are parallel: both must come from the
 * same picture and space colour, or numbers land on the wrong colours.
 */
#include "leveltool/level_preview.h"

#include <algorithm>
#include <string>

#include "board/tile_maker.h"

namespace mp {

namespace {

// 3 x 5 digits, top row first; bit 2 is the left column.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr Color32 kBackdrop{245, 237, 224, 255};  // the board scene's background
constexpr Color32 kDarkInk{40, 42, 52, 255};
constexpr Color32 kLightInk{250, 250, 250, 255};

// Does no clipping: the rectangle must lie inside a buffer whose rows are `width` pixels long.
void Fill(std::vector<Color32>& pixels, int width, int x0, int y0, int w, int h, Color32 c) {
  for (int y = y0; y < y0 + h; ++y)
    std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width + x0, w, c);
}

}  // namespace

int PreviewTileSize(int width, int height) {
  // The inner max keeps an empty picture from dividing by zero. A longer side of 100 gives 20; 40
  // gives 51, cut to 32; 200 gives 10, raised to 16.
  return std::clamp(2048 / std::max(1, std::max(width, height)), 16, 32);
}

std::vector<int> PreviewNumbers(const LevelData& level, Color spaceColor) {
  std::vector<Color> colors = TileMaker::DistinctColors(*level.levelPatterns, spaceColor);
  std::vector<Color> asked;
  const Image& order = *level.levelColorOrders;
  for (int x = 0; x < order.width(); ++x) {
    Color c = order.GetPixel(x, 0);
    // Repeats and colours absent from the picture take no place: with picture colours A, B, C and
    // the order B, B, A, the result is 2, 1, 0.
    if (Contains(colors, c) && !Contains(asked, c)) asked.push_back(c);
  }
  std::vector<int> numbers;
  for (Color c : colors) numbers.push_back(IndexOf(asked, c) + 1);
  return numbers;
}

Image RenderPreview(const LevelData& level, Color spaceColor, int tileSize) {
  const Image& picture = *level.levelPatterns;
  const int t = std::max(16, tileSize);
  const int width = picture.width() * t, height = picture.height() * t;
  std::vector<Color32> pixels(static_cast<size_t>(width) * height, kBackdrop);
  const std::vector<Color> colors = TileMaker::DistinctColors(picture, spaceColor);
  const std::vector<int> numbers = PreviewNumbers(level, spaceColor);
  // The digits stay in the tile's upper half, clear of its centre.
  const int scale = std::max(1, (t / 2 - 2) / 7);
  // At 32 pixels the scale is 2 and the gap 2; at 16 the scale's division gives 0, raised to 1,
  // and the gap is 1.
  const int gap = std::max(1, t / 16);
  for (int ty = 0; ty < picture.height(); ++ty)
    for (int tx = 0; tx < picture.width(); ++tx) {
      const Color c = picture.GetPixel(tx, ty);
      if (ApproxEqual(c, spaceColor)) continue;
      const Color32 fill = ToColor32(c);
      const int x0 = tx * t, y0 = ty * t;
      Fill(pixels, width, x0 + gap, y0 + gap, t - 2 * gap, t - 2 * gap, fill);
      int number = 0;
      for (size_t i = 0; i < colors.size(); ++i)
        if (ExactEqual(colors[i], c)) number = numbers[i];
      if (number <= 0) continue;
      // Integer brightness from 0 to 255: pure red gives 76 and takes light ink, yellow gives 225
      // and takes dark.
      const int luma = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
      const Color32 ink = luma > 140 ? kDarkInk : kLightInk;
      const std::string text = std::to_string(number);
      // Image rows count from the bottom: the tile's top edge is y0 + t.
      const int top = y0 + t - gap - scale;
      int left = x0 + gap + scale;
      for (char ch : text) {
        const uint8_t* glyph = kDigits[ch - '0'];
        for (int row = 0; row < 5; ++row)
          for (int col = 0; col < 3; ++col)
            if (glyph[row] & (4 >> col))
              Fill(pixels, width, left + col * scale, top - (row + 1) * scale + 1, scale, scale,
                   ink);
        // Three glyph columns plus one blank.
        left += 4 * scale;
      }
    }
  return Image(width, height, std::move(pixels));
}

}  // namespace mp
