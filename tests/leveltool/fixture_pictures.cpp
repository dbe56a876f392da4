/*
 * Computes two test images pixel by pixel, with no input but the size, so repeated calls give the
 * same picture. The photo-like one is painted back to front: sky, sun, hills and house each
 * overwrite r, g and b, then a hashed grain is added and the result clamped to bytes. The fox is
 * read from a table of characters. Both fill a pixel array whose row 0 is the bottom row and move
 * it into the Image.
 */
#include "tests/leveltool/fixture_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace mp {

namespace {

// The bounds are long because lround returns long and std::clamp needs one type; 260.4 becomes
// 255.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// A fixed hash of a pixel: -1 .. 1.
double Grain(int x, int y) {
  // Unsigned products wrap, which the hash relies on.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder is 0 to 2000, so the result runs from -1 to 1 in steps of 0.001.
  return (h % 2001u) / 1000.0 - 1.0;
}

}  // namespace

Image MakePhotoPicture(int width, int height) {
  std::vector<Color32> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Sampling at pixel centres keeps u and v strictly between 0 and 1 at any size.
      const double u = (x + 0.5) / width, v = (y + 0.5) / height;  // v = 0 at the bottom
      // Sky: deep blue at the top to pale near the horizon.
      double r = 90 + 120 * (1 - v), g = 140 + 90 * (1 - v), b = 230 - 10 * (1 - v);
      // Sun with a soft glow.
      const double sun = std::hypot((u - 0.75) * width / height, v - 0.78);
      // The distance is measured in picture heights, u being scaled by width / height, so the disc
      // stays round in a wide picture.
      if (sun < 0.12) {
        r = 255;
        g = 220 - 300 * sun;
        b = 90;
      } else if (sun < 0.25) {
        // t goes from 0 at the disc's edge to 1 at 0.25, where the glow has faded fully into the
        // sky.
        const double t = (sun - 0.12) / 0.13;
        r = r * t + 255 * (1 - t);
        g = g * t + 200 * (1 - t);
        b = b * t + 120 * (1 - t);
      }
      // Two hills, lit from the right.
      const double far = 0.45 + 0.08 * std::sin(u * 7.0 + 1.0);
      // Stays between 0.20 and 0.40, so the division by near below cannot be by zero.
      const double near = 0.30 + 0.10 * std::sin(u * 4.0 + 2.5);
      if (v < far) {
        r = 70 + 40 * u;
        g = 130 + 40 * v;
        b = 90;
      }
      // Comes after the far hill so that the near one covers it; the house then covers both.
      if (v < near) {
        r = 40 + 60 * u;
        g = 100 + 90 * (v / near);
        b = 40 + 20 * u;
      }
      // A red house with a dark door.
      if (u > 0.18 && u < 0.38 && v > 0.16 && v < 0.36) {
        r = 190 + 30 * v;
        g = 50 + 20 * u;
        b = 45;
        if (u > 0.25 && u < 0.30 && v < 0.27) r = g = b = 60 + 20 * v;
      }
      // One value for all three channels, so the grain shifts brightness by up to 6.
      const double n = 6 * Grain(x, y);
      pixels[static_cast<size_t>(y) * width + x] =
          Color32{Byte(r + n), Byte(g + n), Byte(b + n), 255};
    }
  return Image(width, height, std::move(pixels));
}

Image MakePhotoPicture() { return MakePhotoPicture(96, 64); }

Image MakeSpritePicture() {
  // Top row first. o orange and d dark grey are palette colours of content/; w is pure white.
  static const char* const kRows[16] = {
      "................",  //
      ".o...........o..",  //
      ".oo.........oo..",  //
      ".oOo.......oOo..",  //
      ".oOoooooooooOo..",  //
      ".ooooooooooooo..",  //
      ".oodwooooodwoo..",  //
      ".ooddooooodd.o..",  //
      "..owwwwwwwwwo...",  //
      "...wwwwdwwww....",  //
      "....wwwwwww.....",  //
      ".....ooooo....oo",  //
      "....ooowooo..ooo",  //
      "....oowwwoo.oow.",  //
      "....oo.o.oo.ow..",  //
      "....kk...kk.....",  //
  };
  std::vector<Color32> pixels(16 * 16);
  for (int row = 0; row < 16; ++row)
    for (int x = 0; x < 16; ++x) {
      // Characters without a case, such as '.', stay fully transparent.
      Color32 c{0, 0, 0, 0};
      switch (kRows[row][x]) {
        case 'o':
          c = {245, 130, 48, 255};
          break;
        case 'O':
          c = {255, 190, 150, 255};
          break;
        case 'd':
          c = {40, 40, 40, 255};
          break;
        case 'w':
          c = {255, 255, 255, 255};
          break;
        case 'k':
          c = {90, 50, 30, 255};
          break;
        default:
          break;
      }
      // Flips the table: its first row goes to pixel row 15, the top.
      pixels[static_cast<size_t>(15 - row) * 16 + x] = c;
    }
  return Image(16, 16, std::move(pixels));
}

}  // namespace mp
