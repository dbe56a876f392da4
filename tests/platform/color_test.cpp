/*
 * Checks colour conversion, comparison, search and interpolation with values picked at the edges
 * of float rounding. Bytes go through ToColor and back through ToColor32, which clamps, scales by
 * 255 and rounds halves to even. Two kinds of equality are kept apart: ApproxEqual compares a sum
 * of squared differences with a threshold, while ==, ExactEqual, IndexOf and Contains compare the
 * floats themselves. Lerp is also tried outside 0 to 1, where it extrapolates.
 */
#include "platform/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace mp {
namespace {

TEST(ColorConversion, EveryByteSurvivesTheRoundTripThroughFloat) {
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<uint8_t>(v);
    // The channels get differing patterns of v, so a conversion that mixes up two of them fails
    // for some byte.
    const Color32 c{b, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2),
                    static_cast<uint8_t>(v ^ 0x55)};
    const Color f = ToColor(c);
    // Exact comparison is right here: the expected value is the same single float division by 255.
    EXPECT_EQ(f.r, v / 255.0f);
    EXPECT_EQ(f.g, (255 - v) / 255.0f);
    EXPECT_EQ(ToColor32(f), c) << "byte " << v;
  }
}

TEST(ColorConversion, FloatsAreClampedThenRoundedToNearestWithHalvesToEven) {
  struct Case {
    float value;
    int expected;
    bool exactHalf;  // value * 255 lands exactly on .5
  };
  const Case cases[] = {
      {0.5f, 128, true},             // 127.5 -> even 128
      {126.5f / 255.0f, 126, true},  // 126.5 -> even 126
      {125.5f / 255.0f, 126, true},  // 125.5 -> even 126
      {0.5f / 255.0f, 0, true},      // 0.5 -> even 0
      {1.5f / 255.0f, 2, true},      // 1.5 -> even 2
      {254.5f / 255.0f, 254, true},  // 254.5 -> even 254
      {0.2f, 51, false},
      {100.4f / 255.0f, 100, false},
      {100.6f / 255.0f, 101, false},
      {std::nextafter(126.5f / 255.0f, 1.0f), 127, false},  // just past the half
      {0.0f, 0, false},
      {1.0f, 255, false},
      {-0.3f, 0, false},
      {1.7f, 255, false},
      {std::numeric_limits<float>::infinity(), 255, false},
      {-std::numeric_limits<float>::infinity(), 0, false},
      {std::numeric_limits<float>::quiet_NaN(), 0, false},
  };
  for (const Case& c : cases) {
    if (c.exactHalf) {
      // Checks the table itself: the quotient times 255 has to land on .5 exactly in float, or the
      // case would test ordinary rounding and not the rule for halves.
      ASSERT_EQ(c.value * 255.0f - std::floor(c.value * 255.0f), 0.5f) << c.value;
    }
    // Each channel on its own, so a mixed-up channel shows.
    const Color32 r = ToColor32({c.value, 0, 0, 0});
    const Color32 g = ToColor32({0, c.value, 0, 0});
    const Color32 b = ToColor32({0, 0, c.value, 0});
    const Color32 a = ToColor32({0, 0, 0, c.value});
    const auto e = static_cast<uint8_t>(c.expected);
    EXPECT_EQ(r, (Color32{e, 0, 0, 0})) << c.value;
    EXPECT_EQ(g, (Color32{0, e, 0, 0})) << c.value;
    EXPECT_EQ(b, (Color32{0, 0, e, 0})) << c.value;
    EXPECT_EQ(a, (Color32{0, 0, 0, e})) << c.value;
  }
}

TEST(ColorConversion, NamedColoursHaveTheirBytes) {
  EXPECT_EQ(ToColor32(Color::White()), (Color32{255, 255, 255, 255}));
  EXPECT_EQ(ToColor32(Color::Black()), (Color32{0, 0, 0, 255}));
  // Clear differs from Black in its alpha of 0, so the two cannot stand in for each other.
  EXPECT_EQ(ToColor32(Color::Clear()), (Color32{0, 0, 0, 0}));
}

TEST(ColorApproxEqual, SumOfSquaredDifferencesMustLieStrictlyBelowTheThreshold) {
  // d * d equals the threshold exactly in float: equal squares are not "below".
  const float atThreshold = 9.99999975e-06f;
  ASSERT_EQ(atThreshold * atThreshold, kColorApproxEpsilon);
  // The neighbouring floats on either side, the closest values that can fall on different sides of
  // a strict comparison.
  const float justInside = std::nextafter(atThreshold, 0.0f);
  const float justOutside = std::nextafter(atThreshold, 1.0f);

  struct Case {
    const char* what;
    Color b;  // compared with all-zero
    bool expected;
  };
  const Case cases[] = {
      {"identical", {0, 0, 0, 0}, true},
      {"one channel just inside", {justInside, 0, 0, 0}, true},
      {"one channel exactly at the threshold", {atThreshold, 0, 0, 0}, false},
      {"one channel just outside", {justOutside, 0, 0, 0}, false},
      {"alpha just outside", {0, 0, 0, justOutside}, false},
      {"green, negative, just inside", {0, -justInside, 0, 0}, true},
      {"four small differences add up inside", {4.9e-6f, 4.9e-6f, 4.9e-6f, 4.9e-6f}, true},
      {"three small differences add up outside", {5.8e-6f, 5.8e-6f, 0, 5.8e-6f}, false},
      {"one byte apart", {1 / 255.0f, 0, 0, 0}, false},
  };
  const Color zero{0, 0, 0, 0};
  for (const Case& c : cases) {
    // The sum over the four channels decides: 4 * (4.9e-6)^2 is about 9.6e-11 and below the
    // threshold of about 1e-10, while 3 * (5.8e-6)^2 is about 1.01e-10 and above it.
    EXPECT_EQ(ApproxEqual(zero, c.b), c.expected) << c.what;
    EXPECT_EQ(ApproxEqual(c.b, zero), c.expected) << c.what << " (swapped)";
  }
}

TEST(ColorSearch, ListsSearchExactlyAndIndexOfTakesTheLowestMatch) {
  const Color c{0.25f, 0.5f, 0.75f, 1.0f};
  // Differs from c by one float step in blue, the smallest difference there is, so the two are
  // approximately but not exactly equal.
  const Color near{0.25f, 0.5f, std::nextafter(0.75f, 1.0f), 1.0f};
  ASSERT_TRUE(ApproxEqual(c, near));
  EXPECT_FALSE(ExactEqual(c, near));
  EXPECT_FALSE(c == near);
  EXPECT_TRUE(c != near);

  const std::vector<Color> list{Color::White(), near, c, c, Color::Black()};
  // An approximate search would stop at the near colour in slot 1. The answer 2 shows exact
  // matching, and that the first of the two equal entries wins.
  EXPECT_EQ(IndexOf(list, c), 2);
  EXPECT_EQ(IndexOf(list, near), 1);
  EXPECT_EQ(IndexOf(list, Color::Black()), 4);
  const Color nearBlack{0, 0, 1e-7f, 1};  // approximately black, not exactly
  EXPECT_EQ(IndexOf(list, nearBlack), -1);
  EXPECT_FALSE(Contains(list, nearBlack));
  EXPECT_TRUE(Contains(list, near));
  EXPECT_EQ(IndexOf({}, c), -1);

  // Exact means equal as floats: -0 equals +0, NaN equals nothing.
  EXPECT_TRUE(ExactEqual({-0.0f, 0, 0, 0}, {0.0f, 0, 0, 0}));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(ExactEqual({nan, 0, 0, 0}, {nan, 0, 0, 0}));
}

TEST(ColorLerp, InterpolatesEachChannelWithoutClamping) {
  const Color a{0, 1, 0.5f, 0};
  const Color b{1, 0, 0.5f, 1};
  EXPECT_EQ(Lerp(a, b, 0), a);
  EXPECT_EQ(Lerp(a, b, 1), b);
  // At 0.25 red goes from 0 to 0.25 and green from 1 down to 0.75. These fractions are exact in
  // binary, so plain equality works.
  EXPECT_EQ(Lerp(a, b, 0.25f), (Color{0.25f, 0.75f, 0.5f, 0.25f}));
  // At 2 the line is carried on past b: red is 0 + 2 * 1 = 2 and green is 1 - 2 * 1 = -1.
  EXPECT_EQ(Lerp(a, b, 2), (Color{2, -1, 0.5f, 2}));
  EXPECT_EQ(Lerp(a, b, -1), (Color{-1, 2, 0.5f, -1}));
}

}  // namespace
}  // namespace mp
