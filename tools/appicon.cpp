// appicon: draws the game's icon (a 3 x 3 board of painted tiles on a rounded square) as
// PNGs: icon-192.png and icon-512.png for the web app, icon-256.png for the desktop.
//
//   appicon OUTDIR           writes the icons into OUTDIR
//   appicon --check OUTDIR   exits 1 unless the icons in OUTDIR are the ones drawn here
//
// The shipped icons live in hosts/icons (build/debug/appicon hosts/icons redraws them). The
// picture keeps to the middle 80 % of the square, so a phone may mask it to a circle.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Coverage of a rounded rectangle (centre cx, cy; half sizes hx, hy; corner radius r) at
// a point, in units of the icon's side.
bool InRoundedRect(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float dx = std::max(std::fabs(x - cx) - (hx - r), 0.0f);
  const float dy = std::max(std::fabs(y - cy) - (hy - r), 0.0f);
  return dx * dx + dy * dy <= r * r;
}

// The colour at (x, y), both 0..1 from the top left, with its coverage in `alpha`.
Rgb Shade(float x, float y, float& alpha) {
  alpha = 0.0f;
  if (!InRoundedRect(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.18f)) return {0, 0, 0};
  alpha = 1.0f;
  // The backdrop: a warm top fading to a deeper bottom.
  Rgb colour = Mix({1.00f, 0.82f, 0.45f}, {0.95f, 0.45f, 0.35f}, y);
  // Nine tiles, three of them still white (unpainted), the rest in paint colours.
  static const Rgb kTiles[9] = {
      {0.20f, 0.55f, 0.95f}, {0.98f, 0.98f, 0.98f}, {0.30f, 0.78f, 0.40f},
      {0.98f, 0.98f, 0.98f}, {0.62f, 0.33f, 0.86f}, {0.20f, 0.55f, 0.95f},
      {0.30f, 0.78f, 0.40f}, {0.98f, 0.98f, 0.98f}, {0.99f, 0.80f, 0.20f},
  };
  const float cell = 0.19f, gap = 0.025f, board = 3 * cell + 2 * gap;
  const float left = 0.5f - board / 2, top = 0.5f - board / 2;
  // Only the tile under the point and its neighbours up and left (whose shadows fall
  // right and down) can cover it.
  const int nearCol = static_cast<int>(std::floor((x - left) / (cell + gap)));
  const int nearRow = static_cast<int>(std::floor((y - top) / (cell + gap)));
  for (int row = std::max(0, nearRow - 1); row <= std::min(2, nearRow); ++row)
    for (int col = std::max(0, nearCol - 1); col <= std::min(2, nearCol); ++col) {
      const float cx = left + col * (cell + gap) + cell / 2;
      const float cy = top + row * (cell + gap) + cell / 2;
      if (InRoundedRect(x, y, cx + 0.012f, cy + 0.016f, cell / 2, cell / 2, 0.04f) &&
          !InRoundedRect(x, y, cx, cy, cell / 2, cell / 2, 0.04f))
        colour = Mix(colour, {0.25f, 0.12f, 0.10f}, 0.35f);  // the tile's shadow
      if (InRoundedRect(x, y, cx, cy, cell / 2, cell / 2, 0.04f)) {
        colour = kTiles[row * 3 + col];
        if (y < cy - cell * 0.25f) colour = Mix(colour, {1, 1, 1}, 0.18f);  // a lit top
      }
    }
  return colour;
}

mp::Image Draw(int size) {
  constexpr int kSamples = 4;  // per axis: 16 samples a pixel smooth the edges
  std::vector<mp::Color32> pixels(static_cast<size_t>(size) * size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (px + (sx + 0.5f) / kSamples) / size;
          const float y = (py + (sy + 0.5f) / kSamples) / size;
          float alpha = 0.0f;
          const Rgb c = Shade(x, y, alpha);
          r += c.r * alpha;
          g += c.g * alpha;
          b += c.b * alpha;
          a += alpha;
        }
      auto byte = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      mp::Color32 out;
      if (a > 0.0f) out = {byte(r / a), byte(g / a), byte(b / a), byte(a / (kSamples * kSamples))};
      // Image rows are bottom first; py counts from the top.
      pixels[static_cast<size_t>(size - 1 - py) * size + px] = out;
    }
  return mp::Image(size, size, std::move(pixels));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args[0] == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: appicon [--check] OUTDIR\n");
    return 2;
  }
  int failures = 0;
  for (int size : {192, 256, 512}) {
    const std::string path = args[0] + "/icon-" + std::to_string(size) + ".png";
    const mp::Image icon = Draw(size);
    std::string error;
    if (check) {
      const mp::ImageResult stored = mp::LoadPng(path);
      if (!stored.image || stored.image->width() != size || stored.image->height() != size ||
          stored.image->pixels() != icon.pixels()) {
        std::fprintf(stderr, "appicon: %s is not the icon drawn here%s%s (run appicon %s)\n",
                     path.c_str(), stored.error.empty() ? "" : ": ", stored.error.c_str(),
                     args[0].c_str());
        ++failures;
      }
    } else if (!mp::SavePng(icon, path, error)) {
      std::fprintf(stderr, "appicon: %s\n", error.c_str());
      ++failures;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  return failures == 0 ? 0 : 1;
}
