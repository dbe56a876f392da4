// Colours: four floats (nominally 0..1) and 8-bit RGBA, their conversions and the two
// comparisons the game uses. Keep the two comparisons apart: the background test and the
// "painted right" checks use ApproxEqual; every search in a list of colours uses ExactEqual.
#pragma once

#include <cstdint>
#include <vector>

namespace mp {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  friend bool operator==(Color32, Color32) = default;
};

// Each byte divided by 255 (as a float).
Color ToColor(Color32 c);
// Per channel: clamp to 0..1, times 255 (float), nearest integer with halves to even
// (127.5 -> 128, 126.5 -> 126). NaN reads as 0.
Color32 ToColor32(Color c);

// The threshold below which the sum of the squared channel differences counts as equal.
inline constexpr float kColorApproxEpsilon = 9.99999944e-11f;

// Sum of squares of the four channel differences, in float, strictly below the threshold.
bool ApproxEqual(Color a, Color b);
// All four channels equal as floats (so -0 equals +0, and NaN equals nothing).
bool ExactEqual(Color a, Color b);
inline bool operator==(Color a, Color b) { return ExactEqual(a, b); }
inline bool operator!=(Color a, Color b) { return !ExactEqual(a, b); }

// Lowest index whose entry is exactly equal to c; -1 if there is none.
int IndexOf(const std::vector<Color>& list, Color c);
bool Contains(const std::vector<Color>& list, Color c);

// a + (b - a) * t per channel; t is not clamped.
Color Lerp(Color a, Color b, float t);

}  // namespace mp
