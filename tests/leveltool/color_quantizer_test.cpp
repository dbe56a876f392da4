// Median cut in Oklab: never more colours than asked, every colour on its nearest kept
// colour, few colours kept exactly, and well-separated groups kept apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "leveltool/color_quantizer.h"

namespace mp {
namespace {

// Deterministic spread of distinct colours with uneven counts.
void ManyColors(int n, std::vector<Color32>& colors, std::vector<uint32_t>& counts) {
  // The fixed seed gives the same colours and counts on each run. The arithmetic is unsigned, so
  // overflow wraps modulo 2^32, which the generator relies on.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, which repeat after short periods in a generator of this kind; the 24
    // bits left give one byte each to r, g and b.
    return state >> 8;
  };
  while (static_cast<int>(colors.size()) < n) {
    uint32_t v = next();
    Color32 c{static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
              255};
    bool seen = false;
    // A repeated colour is skipped and another drawn, so the list holds n distinct colours and
    // counts stays parallel to it.
    for (Color32 k : colors) seen = seen || k == c;
    if (seen) continue;
    colors.push_back(c);
    // Between 1 and 50.
    counts.push_back(1 + next() % 50);
  }
}

// Checks the mapping by brute force: the distance from each source colour to its assigned colour
// is compared with its distance to each kept colour.
TEST(ColorQuantizer, KeepsAtMostNColoursAndMapsEveryColourToItsNearestKeptColour) {
  std::vector<Color32> colors;
  std::vector<uint32_t> counts;
  ManyColors(3000, colors, counts);
  for (int n : {1, 2, 7, 19}) {
    SCOPED_TRACE(n);
    Quantized q = QuantizeColors(colors, counts, n);
    ASSERT_GE(q.colors.size(), 1u);
    EXPECT_LE(q.colors.size(), static_cast<size_t>(n));
    ASSERT_EQ(q.indexOf.size(), colors.size());
    std::vector<Oklab> kept;
    for (Color32 c : q.colors) kept.push_back(ToOklab(c));
    for (size_t i = 0; i < colors.size(); ++i) {
      // The index is checked with ASSERT before it is used as a subscript below.
      ASSERT_GE(q.indexOf[i], 0);
      ASSERT_LT(q.indexOf[i], static_cast<int>(kept.size()));
      const Oklab lab = ToOklab(colors[i]);
      const float mine = OklabDistance2(lab, kept[static_cast<size_t>(q.indexOf[i])]);
      // The small allowance lets near-ties fall either way.
      for (const Oklab& other : kept) ASSERT_LE(mine, OklabDistance2(lab, other) + 1e-7f) << i;
    }
  }
}

// The order of the result is left open: each input is looked up through indexOf. Alpha is not
// kept, so the colour given with 128 must come back with 255.
TEST(ColorQuantizer, NoMoreColoursThanAskedAreKeptExactly) {
  const std::vector<Color32> colors = {{10, 20, 30, 255}, {200, 10, 10, 128}, {0, 255, 0, 255}};
  Quantized q = QuantizeColors(colors, {5, 1, 9}, 3);
  ASSERT_EQ(q.colors.size(), 3u);
  for (size_t i = 0; i < colors.size(); ++i) {
    const Color32 want{colors[i].r, colors[i].g, colors[i].b, 255};
    EXPECT_EQ(q.colors[static_cast<size_t>(q.indexOf[i])], want);
  }
}

TEST(ColorQuantizer, SeparateGroupsOfShadesEachKeepAColourOfTheirOwn) {
  // Three tight groups (reds, greens, blues) of 50 shades each, reduced to three colours.
  std::vector<Color32> colors;
  std::vector<uint32_t> counts;
  const Color32 centres[3] = {{200, 40, 40, 255}, {40, 170, 60, 255}, {40, 60, 210, 255}};
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 50; ++k) {
      // The shades differ by at most 6, 7 and 4 per channel, and each pair of k % 7 and k / 7
      // occurs once, so a group holds 50 distinct colours.
      colors.push_back(Color32{static_cast<uint8_t>(centres[g].r + k % 7),
                               static_cast<uint8_t>(centres[g].g + k / 7),
                               static_cast<uint8_t>(centres[g].b + k % 5), 255});
      // Reds weigh 1000 in all, greens and blues 50 each. Splitting by count alone would cut the
      // reds again and leave greens and blues sharing a colour.
      counts.push_back(g == 0 ? 20 : 1);  // the reds dominate the count
    }
  Quantized q = QuantizeColors(colors, counts, 3);
  ASSERT_EQ(q.colors.size(), 3u);
  for (int g = 0; g < 3; ++g)
    for (int k = 0; k < 50; ++k)
      EXPECT_EQ(q.indexOf[static_cast<size_t>(g * 50 + k)], q.indexOf[static_cast<size_t>(g * 50)]);
  // With one index per group shown above, comparing the first member of each group is enough.
  EXPECT_NE(q.indexOf[0], q.indexOf[50]);
  EXPECT_NE(q.indexOf[0], q.indexOf[100]);
  EXPECT_NE(q.indexOf[50], q.indexOf[100]);
}

TEST(ColorQuantizer, OklabRoundTripsEightBitColours) {
  for (Color32 c : {Color32{0, 0, 0, 255}, Color32{255, 255, 255, 255}, Color32{245, 130, 48, 255},
                    Color32{12, 200, 77, 255}})
    EXPECT_EQ(FromOklab(ToOklab(c)), c);
  EXPECT_NEAR(ToOklab({255, 255, 255, 255}).L, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace mp
