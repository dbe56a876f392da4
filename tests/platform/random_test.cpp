/*
 * Checks Random's integer and float ranges, its seeding, and the two sequences that an Engine
 * keeps. Most tests build a generator from a fixed seed, so their draws repeat on each run and the
 * statistical limits either hold for that seed or do not. Float ranges are tested twice: through
 * RangeAtStep(), which maps a chosen grid step to a value with no randomness, and through real
 * draws. The seed tests compare generators in lockstep, so an extra or missing draw on one side
 * shifts all later comparisons.
 */
#include "platform/random.h"

#include "platform/engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace mp {
namespace {

TEST(RandomIntRange, DrawsEveryValueFromMinUpToButExcludingMaxAboutEqually) {
  // A span of 1, as in {5, 6}, must give the same value on each draw. The two cases at INT_MIN and
  // INT_MAX put the range against the limits of int.
  struct Case {
    int min, max;
  };
  const Case cases[] = {
      {0, 10}, {2, 4}, {-20, 20}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}, {1, 20}};
  Random rng(7);
  for (const Case& c : cases) {
    const int span = static_cast<int>(static_cast<long long>(c.max) - c.min);
    // Scaling the draws with the span keeps the expected count at 2000 per value. Its standard
    // deviation is below 45, so the tolerance of 200 is more than four deviations wide.
    const int draws = 2000 * span;
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) {
      const int x = rng.Range(c.min, c.max);
      ASSERT_GE(x, c.min) << c.min << ".." << c.max;
      ASSERT_LT(x, c.max) << c.min << ".." << c.max;
      ++counts[x];
    }
    // A value enters the map when it is first drawn. With both bounds asserted above, a size equal
    // to the span means that no value was missed.
    ASSERT_EQ(static_cast<int>(counts.size()), span) << c.min << ".." << c.max;
    for (const auto& [value, n] : counts) {
      EXPECT_NEAR(n, 2000, 200) << "value " << value << " of " << c.min << ".." << c.max;
    }
  }
}

TEST(RandomIntRange, ReversedRangeRunsDownFromMinWithMaxExcluded) {
  // The start is included and the far end is not: -100 to -160 gives -159 to -100, which is 60
  // values, and 1 to 0 leaves just 1.
  struct Case {
    int min, max, lowest, highest;
  };
  const Case cases[] = {{-100, -160, -159, -100},
                        {10, 7, 8, 10},
                        {1, 0, 1, 1},
                        {INT_MIN + 2, INT_MIN, INT_MIN + 1, INT_MIN + 2}};
  Random rng(11);
  for (const Case& c : cases) {
    std::set<int> seen;
    // The widest case has 60 values, so each is expected about 333 times and a reachable value is
    // practically certain to be seen.
    for (int i = 0; i < 20000; ++i) {
      const int x = rng.Range(c.min, c.max);
      ASSERT_GE(x, c.lowest) << c.min << " -> " << c.max;
      ASSERT_LE(x, c.highest) << c.min << " -> " << c.max;
      seen.insert(x);
    }
    EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(c.highest) - c.lowest + 1)
        << c.min << " -> " << c.max;
  }
  // Equal ends would be an empty half-open range; the call returns that end instead.
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(-3, -3), -3);
}

// The distance between the ends is 2^32 - 1, which does not fit an int. Seeing both signs shows
// that the draws are not confined to one half.
TEST(RandomIntRange, WholeIntRangeDoesNotOverflowInEitherDirection) {
  Random rng(3);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int up = rng.Range(INT_MIN, INT_MAX);
    ASSERT_LT(up, INT_MAX);
    const int down = rng.Range(INT_MAX, INT_MIN);
    ASSERT_GT(down, INT_MIN);
    negative |= up < 0;
    positive |= up > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomFloatRange, EndStepsLandExactlyOnBothEndsAndNoStepLeavesTheRange) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0.2f, 0.8f}, {-2.0f, 2.0f},  {0.0f, 1.0f}, {2.0f, -2.0f},
                        {0.1f, 0.3f}, {-1e-3f, 1e6f}, {3.0f, 3.0f}};
  const uint32_t n = Random::kUnitSteps;
  for (const Case& c : cases) {
    // Reversed cases such as 2 to -2 need their ends sorted before the bounds checks, while step 0
    // must still give min and step n must give max.
    const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
    EXPECT_EQ(Random::RangeAtStep(c.min, c.max, 0), c.min);
    EXPECT_EQ(Random::RangeAtStep(c.min, c.max, n), c.max);
    for (uint32_t step : {1u, 2u, n / 3, n / 2, n - 2, n - 1}) {
      const float x = Random::RangeAtStep(c.min, c.max, step);
      EXPECT_GE(x, lo) << c.min << ".." << c.max << " step " << step;
      EXPECT_LE(x, hi) << c.min << ".." << c.max << " step " << step;
    }
  }
  EXPECT_EQ(Random::RangeAtStep(0.0f, 1.0f, n / 2), 0.5f);
}

TEST(RandomFloatRange, DrawsStayInsideAndReachBothEnds) {
  Random rng(21);
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 100000; ++i) {
    const float x = rng.Range(0.2f, 0.8f);
    ASSERT_GE(x, 0.2f);
    ASSERT_LE(x, 0.8f);
    lowest = std::fmin(lowest, x);
    highest = std::fmax(highest, x);
    const float r = rng.Range(2.0f, -2.0f);  // reversed ends work too
    ASSERT_GE(r, -2.0f);
    ASSERT_LE(r, 2.0f);
  }
  // The last 1e-4 at either end is 1/6000 of the width 0.6, so about 17 of the 100000 draws should
  // fall in it.
  EXPECT_LT(lowest, 0.2f + 1e-4f);
  EXPECT_GT(highest, 0.8f - 1e-4f);

  // Value() lies on a grid of 2^24 + 1 steps; exactly 0 and exactly 1 each come up about once
  // in 16.8 million draws. With this seed both have come up within the first five million.
  Random unit(42);
  bool zero = false, one = false;
  // The cap is 2^23, about 8.4 million draws; the loop stops early once both ends have been seen.
  for (int i = 0; i < (1 << 23) && !(zero && one); ++i) {
    const float v = unit.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    zero |= v == 0.0f;
    one |= v == 1.0f;
  }
  EXPECT_TRUE(zero);
  EXPECT_TRUE(one);
}

TEST(RandomSeed, SameSeedGivesTheSameSequenceAndReseedingRestartsIt) {
  Random a(123), b(123), c(124);
  std::vector<uint64_t> first;
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const uint64_t x = a.NextU64();
    first.push_back(x);
    EXPECT_EQ(x, b.NextU64());
    differs |= x != c.NextU64();
  }
  EXPECT_TRUE(differs);
  // The generator is 100 draws in at this point, so matching the stored list again requires Seed()
  // to replace its whole state.
  a.Seed(123);
  for (uint64_t x : first) EXPECT_EQ(a.NextU64(), x);
}

TEST(RandomSeed, FixedSeedDrawsArePinnedSoAChangedGeneratorIsNoticed) {
  // xoshiro256** seeded through splitmix64 with 42. Native and browser builds must match.
  Random r(42);
  EXPECT_EQ(r.NextU64(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(r.NextU64(), 0x6104d9866d113a7eull);
  EXPECT_EQ(r.NextU64(), 0xae17533239e499a1ull);
  EXPECT_EQ(r.NextU64(), 0xecb8ad4703b360a1ull);

  Random q(42);
  const int ints[] = {42, 2, 9, 93};
  for (int expected : ints) EXPECT_EQ(q.Range(0, 100), expected);
  // These draws follow the four integer draws on the same generator, so their values also depend
  // on how much of the sequence those used up.
  EXPECT_EQ(q.Range(-2.0f, 2.0f), -1.73654747f);
  EXPECT_EQ(q.Range(-2.0f, 2.0f), 1.32655454f);
}

TEST(RandomSeed, ClockSeedDiffersOnEveryCall) {
  std::set<uint64_t> seeds;
  // The set drops duplicates, so 1000 entries require distinct seeds even from calls made back to
  // back.
  for (int i = 0; i < 1000; ++i) seeds.insert(Random::ClockSeed());
  EXPECT_EQ(seeds.size(), 1000u);
}

// The engine's two sequences both follow its seed; the side one never moves the main one.
TEST(RandomSeed, TheEnginesSideSequenceFollowsTheSeedAndLeavesTheMainSequenceAlone) {
  Engine::Options options;
  options.seed = 5;
  Engine a(std::move(options));
  EXPECT_EQ(a.seed(), 5u);
  Random expected(5);
  // A side draw comes before each main draw, yet the main sequence must still match a plain
  // Random(5) step by step.
  for (int i = 0; i < 3; ++i) {
    (void)a.sideRandom().NextU64();
    EXPECT_EQ(a.random().NextU64(), expected.NextU64());
  }
  a.Seed(9);
  EXPECT_EQ(a.seed(), 9u);
  const uint64_t main = a.random().NextU64(), side = a.sideRandom().NextU64();
  EXPECT_EQ(main, Random(9).NextU64());
  EXPECT_NE(side, main);
  // Reseeding must also restart the side sequence: its first draw after Seed(9) has to repeat.
  a.Seed(9);
  EXPECT_EQ(a.sideRandom().NextU64(), side);

  Engine clock;  // no seed: one is drawn, and told
  EXPECT_EQ(clock.random().NextU64(), Random(clock.seed()).NextU64());
}

}  // namespace
}  // namespace mp
