/*
 * Turns a decoded picture into the parts of a level, without touching any file. BuildLevel runs
 * the steps in order: FindBackground flags the pixels that are no tiles, Shrink reduces picture
 * and flags together when the board would be too large, and the remaining colours are counted,
 * reduced by QuantizeColors and moved by Nudge where they clash. The flags and the pixels share
 * one index order throughout. Background is then painted in the space colour, and from there on it
 * is known by colour alone, which is why no tile may have that colour. The colour order, field of
 * view and guide are derived from this finished picture.
 */
#include "leveltool/level_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "board/tile_maker.h"
#include "leveltool/color_quantizer.h"

namespace mp {

namespace {

// Squared, to compare with OklabDistance2 without a square root: 0.02 becomes 0.0004.
constexpr float kBackgroundDistance2 = 0.02f * 0.02f;  // Oklab: a hair, below what shows
constexpr float kGreyChroma = 0.03f;                   // Oklab chroma below this is a grey

// Drops alpha, so pixels that differ only in alpha count as one colour. #102030 becomes 0x102030,
// and the numbers sort by red, then green, then blue; BuildLevel sorts and searches by this value.
uint32_t Pack(Color32 c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}; }
Color32 Unpack(uint32_t v) {
  return Color32{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                 static_cast<uint8_t>(v), 255};
}

std::string HexRgb(Color32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Nudge and OrderColors share this test and must agree on it: a tile colour that passed in one and
// matched in the other would drop out of the colour order.
bool IsSpace(Color32 c, Color spaceColor) { return ApproxEqual(ToColor(c), spaceColor); }

// Moves a kept colour by the smallest step that makes it usable: not pure white, no palette
// colour, not the background, and not a colour already taken.
Color32 Nudge(Color32 c, Color spaceColor, const std::vector<Color>& palette,
              const std::vector<Color32>& taken) {
  auto usable = [&](Color32 x) {
    return !(x.r == 255 && x.g == 255 && x.b == 255) && !Contains(palette, ToColor(x)) &&
           !IsSpace(x, spaceColor) && std::find(taken.begin(), taken.end(), x) == taken.end();
  };
  if (usable(c)) return c;
  // Tries every one-channel change of size 1 before size 2, in the order red, green, blue and down
  // before up. Pure white thus becomes (254, 255, 255) if that is free, else (255, 254, 255).
  for (int step = 1; step < 256; ++step)
    for (int channel = 0; channel < 3; ++channel)
      for (int sign : {-1, 1}) {
        Color32 x = c;
        uint8_t* v = channel == 0 ? &x.r : channel == 1 ? &x.g : &x.b;
        int moved = *v + sign * step;
        // Skipped rather than wrapped: 0 - 1 stored in a byte would be 255, a far colour.
        if (moved < 0 || moved > 255) continue;
        *v = static_cast<uint8_t>(moved);
        if (usable(x)) return x;
      }
  return c;  // not reached: a palette cannot hold every neighbour
}

// Shrinks picture and mask so the longer side is at most maxSide: each new pixel covers a
// block of the old; it is background when most of the block is, else the mean of the
// block's tile pixels.
void Shrink(const Image& picture, const std::vector<uint8_t>& mask, int maxSide, Image& out,
            std::vector<uint8_t>& outMask) {
  const int w = picture.width(), h = picture.height();
  const double scale = static_cast<double>(maxSide) / std::max(w, h);
  // Floors to whole tiles but keeps at least one: 1000 x 2 at maxSide 256 has scale 0.256, so the
  // height 0.512 would otherwise become 0.
  const int nw = std::max(1, static_cast<int>(std::floor(w * scale)));
  const int nh = std::max(1, static_cast<int>(std::floor(h * scale)));
  std::vector<Color32> pixels(static_cast<size_t>(nw) * nh);
  outMask.assign(pixels.size(), 0);
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      // Integer bounds make neighbouring blocks meet without gap or overlap. From 300 to 256
      // columns, new column 4 covers old column 4, and new column 5 covers old columns 5 and 6.
      const int x0 = x * w / nw, x1 = std::max(x0 + 1, (x + 1) * w / nw);
      const int y0 = y * h / nh, y1 = std::max(y0 + 1, (y + 1) * h / nh);
      uint64_t sum[3] = {0, 0, 0}, tiles = 0, all = 0;
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          ++all;
          if (mask[static_cast<size_t>(sy) * w + sx]) continue;
          Color32 c = picture.GetPixel32(sx, sy);
          sum[0] += c.r;
          sum[1] += c.g;
          sum[2] += c.b;
          ++tiles;
        }
      const size_t i = static_cast<size_t>(y) * nw + x;
      // A tie counts as background: 2 tile pixels of 4 are dropped, 3 of 4 are kept. This also
      // catches a block with no tile pixel, which would divide by zero below.
      if (tiles * 2 <= all) {
        outMask[i] = 1;
        continue;
      }
      // Adding half the divisor rounds to the nearest value: 10 + 10 + 12 over 3 pixels gives (32
      // + 1) / 3 = 11, where plain division gives 10.
      pixels[i] = Color32{static_cast<uint8_t>((sum[0] + tiles / 2) / tiles),
                          static_cast<uint8_t>((sum[1] + tiles / 2) / tiles),
                          static_cast<uint8_t>((sum[2] + tiles / 2) / tiles), 255};
    }
  out = Image(nw, nh, std::move(pixels));
}

}  // namespace

bool ParseColorOrderMode(const std::string& text, ColorOrderMode& out) {
  if (text == "size")
    out = ColorOrderMode::kSize;
  else if (text == "reading")
    out = ColorOrderMode::kReading;
  else if (text == "hue")
    out = ColorOrderMode::kHue;
  else
    return false;
  return true;
}

bool ParseBackground(const std::string& text, BackgroundChoice& out) {
  if (text == "transparent")
    out = {BackgroundChoice::Kind::kTransparent, {}};
  else if (text == "corner")
    out = {BackgroundChoice::Kind::kCorner, {}};
  else if (text == "none")
    out = {BackgroundChoice::Kind::kNone, {}};
  else {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    // Checked before std::stoul, which throws on text without a number and would itself accept a
    // sign or a "0x" prefix: "0x1234" has six characters but is refused for its 'x'.
    if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    const unsigned long v = std::stoul(hex, nullptr, 16);
    out = {BackgroundChoice::Kind::kColor, Unpack(static_cast<uint32_t>(v))};
  }
  return true;
}

std::vector<uint8_t> FindBackground(const Image& picture, const BackgroundChoice& choice,
                                    std::string& described) {
  const std::vector<Color32>& pixels = picture.pixels();
  std::vector<uint8_t> mask(pixels.size(), 0);
  BackgroundChoice::Kind kind = choice.kind;
  // One pixel with alpha below 128 is enough to choose transparency; no colour is then taken as
  // background.
  if (kind == BackgroundChoice::Kind::kAuto) {
    bool transparent =
        std::any_of(pixels.begin(), pixels.end(), [](Color32 c) { return c.a < 128; });
    kind = transparent ? BackgroundChoice::Kind::kTransparent : BackgroundChoice::Kind::kCorner;
  }
  auto byColor = [&](Color32 key) {
    const Oklab k = ToOklab(key);
    for (size_t i = 0; i < pixels.size(); ++i)
      mask[i] = pixels[i].a >= 128 && OklabDistance2(ToOklab(pixels[i]), k) <= kBackgroundDistance2;
  };
  switch (kind) {
    case BackgroundChoice::Kind::kTransparent:
      for (size_t i = 0; i < pixels.size(); ++i) mask[i] = pixels[i].a < 128;
      described = "transparent pixels";
      break;
    case BackgroundChoice::Kind::kColor:
      byColor(choice.color);
      described = "colour " + HexRgb(choice.color);
      break;
    case BackgroundChoice::Kind::kCorner: {
      if (pixels.empty()) break;
      const int w = picture.width(), h = picture.height();
      const Color32 corners[4] = {picture.GetPixel32(0, 0), picture.GetPixel32(w - 1, 0),
                                  picture.GetPixel32(0, h - 1), picture.GetPixel32(w - 1, h - 1)};
      // The colour most corners share; with no two corners alike there is no background.
      int best = 0, bestCount = 0;
      for (int i = 0; i < 4; ++i) {
        int n = static_cast<int>(std::count(corners, corners + 4, corners[i]));
        // Strictly greater, so when two colours hold two corners each, the one met first wins,
        // starting with the bottom left corner.
        if (n > bestCount) {
          best = i;
          bestCount = n;
        }
      }
      if (bestCount < 2) {
        described = "none (the corners all differ)";
        break;
      }
      // Reached when the corner mode was asked for by name, since kAuto picks it only if no pixel
      // has alpha below 128. Alpha decides here, not the colour stored under it.
      if (corners[best].a < 128) {
        for (size_t i = 0; i < pixels.size(); ++i) mask[i] = pixels[i].a < 128;
        described = "transparent corners";
        break;
      }
      byColor(corners[best]);
      described = "corner colour " + HexRgb(corners[best]);
      break;
    }
    // kAuto was replaced by another kind above, so its label only completes the switch.
    case BackgroundChoice::Kind::kNone:
    case BackgroundChoice::Kind::kAuto:
      described = "none";
      break;
  }
  return mask;
}

std::vector<Color32> OrderColors(const Image& picture, Color spaceColor, ColorOrderMode mode) {
  struct Seen {
    Color32 color;
    uint64_t count = 0;
    size_t firstScan = 0;  // board scan order: columns from the left, each from the bottom
  };
  std::vector<Seen> seen;
  auto find = [&](Color32 c) {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].color == c) return i;
    seen.push_back(Seen{c, 0, seen.size()});
    return seen.size() - 1;
  };
  const int w = picture.width(), h = picture.height();
  // Columns outside, rows inside: this fills `seen` in the board's scan order, which the stable
  // sorts below keep for ties.
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      Color32 c = picture.GetPixel32(x, y);
      if (!IsSpace(c, spaceColor)) ++seen[find(c)].count;
    }
  std::vector<Color32> out;
  if (mode == ColorOrderMode::kReading) {
    // Starts at h - 1 because y = 0 is the bottom row.
    for (int y = h - 1; y >= 0; --y)
      for (int x = 0; x < w; ++x) {
        Color32 c = picture.GetPixel32(x, y);
        if (!IsSpace(c, spaceColor) && std::find(out.begin(), out.end(), c) == out.end())
          out.push_back(c);
      }
    return out;
  }
  if (mode == ColorOrderMode::kSize) {
    // With counts 40, 12, 40 in scan order, the first and third colours come out in that order,
    // then the second.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const Seen& a, const Seen& b) { return a.count > b.count; });
  } else {
    // Hue angle from red round the wheel; greys after every colour, dark to light.
    auto key = [](Color32 c) {
      Oklab lab = ToOklab(c);
      float chroma = std::hypot(lab.a, lab.b);
      // Pairs compare by their first part, so 1 puts each grey after all the colours, whose first
      // part is 0. The hue of a near-grey is mostly noise, so lightness orders them instead.
      if (chroma < kGreyChroma) return std::pair<float, float>(1.0f, lab.L);
      float hue = std::atan2(lab.b, lab.a) * 180.0f / std::numbers::pi_v<float>;
      // atan2 gives -180 to 180, and fmod keeps the sign of its input, so 720 is added to stay
      // positive. Hue 30 becomes 10, while hue 10 becomes 350 and sorts near the end.
      hue = std::fmod(hue - 20.0f + 720.0f, 360.0f);  // Oklab red sits near 20 degrees
      return std::pair<float, float>(0.0f, hue);
    };
    std::stable_sort(seen.begin(), seen.end(),
                     [&](const Seen& a, const Seen& b) { return key(a.color) < key(b.color); });
  }
  for (const Seen& s : seen) out.push_back(s.color);
  return out;
}

int FieldOfViewToFit(int columns, int rows) {
  constexpr double kHeight = 20.0;        // camera above the tiles
  constexpr double kTowardsBottom = 3.5;  // camera z below the board's centre
  constexpr double kAspect = 9.0 / 16.0;
  constexpr double kGridShare = 0.34375;  // the merge grid: 660 of the canvas's 1920 units
  // Each condition below gives a least half height, and the largest wins. For 16 x 16 they are 20
  // / 1.125 = 17.8 for the columns, 8 + 1 + 3.5 = 12.5 for the top and 5.5 / 0.3125 = 17.6 for the
  // bottom, so the columns decide and the result is 84 degrees.
  const double halfRows = rows / 2.0;
  // Half the screen's height, in world units at the tiles, so that ...
  double half = (columns + 4.0) / (2.0 * kAspect);  // ... the columns fit with two tiles a side,
  half = std::max(half, halfRows + 1.0 + kTowardsBottom);  // ... the top row stays one below,
  // ... and the bottom row one tile above the grid's top edge (2 * kGridShare - 1 of half).
  half = std::max(half, (halfRows + 1.0 - kTowardsBottom) / (1.0 - 2.0 * kGridShare));
  const double degrees = 2.0 * std::atan(half / kHeight) * 180.0 / std::numbers::pi;
  // Rounds up so that the margins still fit. The tiny subtraction stops a rounding error just
  // above a whole degree from adding another one.
  return std::clamp(static_cast<int>(std::ceil(degrees - 1e-9)), 1, 179);
}

int GuideScale(int width, int height) {
  // Whole division, then the limits: a longer side of 20 gives 6, 5 gives 25 and is cut to 16, and
  // 200 gives 0 and is raised to 1. The inner max avoids dividing by zero.
  return std::clamp(128 / std::max(1, std::max(width, height)), 1, 16);
}

bool BuildLevel(const Image& source, const std::string& sourceName, const ImportOptions& options,
                Color spaceColor, const std::vector<Color>& palette, ImportedLevel& out,
                std::string& error) {
  out = ImportedLevel{};
  if (options.maxColors < 1 || options.maxColors > TileMaker::kMaxColors) {
    error = "--max-colors must be 1 to " + std::to_string(TileMaker::kMaxColors) + ", not " +
            std::to_string(options.maxColors);
    return false;
  }
  const int w = source.width(), h = source.height();
  const bool tooLarge = w > kMaxBoardSide || h > kMaxBoardSide;
  if (tooLarge && !options.fit) {
    error = sourceName + ": " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels is larger than the board's " + std::to_string(kMaxBoardSide) + " x " +
            std::to_string(kMaxBoardSide) + " tiles; shrink the picture or import it with --fit";
    return false;
  }
  Image picture = source;
  // The background is found at full size, before shrinking, so that Shrink can leave it out of its
  // averages and tile edges do not blend with it.
  std::vector<uint8_t> mask = FindBackground(source, options.background, out.background);
  if (tooLarge) {
    Image small;
    std::vector<uint8_t> smallMask;
    Shrink(source, mask, kMaxBoardSide, small, smallMask);
    picture = std::move(small);
    mask = std::move(smallMask);
    out.shrunk = true;
  }

  // The tiles' distinct colours with their pixel counts.
  const std::vector<Color32>& pixels = picture.pixels();
  std::vector<uint32_t> packed;
  packed.reserve(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
    if (!mask[i]) packed.push_back(Pack(pixels[i]));
  if (packed.empty()) {
    error =
        sourceName + ": no tile is left once the background (" + out.background + ") is taken away";
    return false;
  }
  // Sorting puts equal colours side by side for the counting loop, and leaves `unique` in the
  // order the binary search below needs. Sorted values 5, 5, 9 give unique 5, 9 and counts 2, 1.
  std::sort(packed.begin(), packed.end());
  std::vector<uint32_t> unique, counts;
  for (uint32_t v : packed) {
    if (unique.empty() || unique.back() != v) {
      unique.push_back(v);
      counts.push_back(0);
    }
    ++counts.back();
  }
  // Taken after any shrinking, so a shrunk picture reports its averaged colours, not those of the
  // source.
  out.sourceColors = static_cast<int>(unique.size());
  std::vector<Color32> colors;
  colors.reserve(unique.size());
  for (uint32_t v : unique) colors.push_back(Unpack(v));
  Quantized q = QuantizeColors(colors, counts, options.maxColors);
  // `kept` is also the list of taken colours while it grows, so a later colour gives way to an
  // earlier one. It keeps the positions of q.colors, which makes q.indexOf valid for both.
  std::vector<Color32> kept;
  for (Color32 c : q.colors) kept.push_back(Nudge(c, spaceColor, palette, kept));

  const Color32 space = ToColor32(spaceColor);
  std::vector<Color32> levelPixels(pixels.size(), space);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (mask[i]) continue;
    // An exact match is certain: every pixel outside the mask was packed into `unique`. Its
    // position there is also its position in q.indexOf.
    size_t u = static_cast<size_t>(std::lower_bound(unique.begin(), unique.end(), Pack(pixels[i])) -
                                   unique.begin());
    levelPixels[i] = kept[static_cast<size_t>(q.indexOf[u])];
  }
  out.picture = Image(picture.width(), picture.height(), std::move(levelPixels));

  // Read from the finished picture, so a kept colour that no pixel uses is not asked for.
  out.colors = OrderColors(out.picture, spaceColor, options.order);
  out.order = Image(static_cast<int>(out.colors.size()), 1, out.colors);
  out.cameraFOV = FieldOfViewToFit(out.picture.width(), out.picture.height());

  out.guideScale = GuideScale(out.picture.width(), out.picture.height());
  out.guide = Enlarged(out.picture, out.guideScale);
  return true;
}

}  // namespace mp
