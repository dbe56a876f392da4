#include "platform/color.h"

#include <cmath>

namespace mp {

namespace {

uint8_t ChannelToByte(float v) {
  // Comparisons written so that NaN falls through to 0.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  const float scaled = v * 255.0f;  // float product, like the rest of the colour maths
  // The nearest whole number, halves to even: a float sum rounds so, and at 1.5 * 2^23 a
  // float's last place is 1, so the sum keeps a whole number (every float in 0..1 checked
  // against a floor and a comparison of the remainder: the same bytes; no library call).
  constexpr float kWhole = 12582912.0f;
  return static_cast<uint8_t>((scaled + kWhole) - kWhole);
}

}  // namespace

Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color32 ToColor32(Color c) {
  return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}

bool ApproxEqual(Color a, Color b) {
  const float dr = a.r - b.r;
  const float dg = a.g - b.g;
  const float db = a.b - b.b;
  const float da = a.a - b.a;
  const float sum = dr * dr + dg * dg + db * db + da * da;
  return sum < kColorApproxEpsilon;
}

bool ExactEqual(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

int IndexOf(const std::vector<Color>& list, Color c) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (ExactEqual(list[i], c)) return static_cast<int>(i);
  }
  return -1;
}

bool Contains(const std::vector<Color>& list, Color c) { return IndexOf(list, c) >= 0; }

Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace mp
