// The engine's pseudo-random source. The generator (xoshiro256**, seeded through splitmix64)
// and every mapping to a range are our own code, so native and browser builds draw the same
// numbers for the same seed. One instance belongs to the engine; tools may make their own.
#pragma once

#include <cstdint>

namespace mp {

class Random {
 public:
  explicit Random(uint64_t seed);

  // Restarts the sequence: the same seed always gives the same draws.
  void Seed(uint64_t seed);

  // min <= x < max, every value equally likely. With max < min the range runs downwards with
  // max excluded (max < x <= min: Range(-100, -160) gives -159..-100). Equal ends give min.
  int Range(int min, int max);
  // Uniform over the closed range between the two ends, in either order; both ends can be
  // drawn exactly. The result lies on a grid of 2^24 + 1 evenly spaced steps.
  float Range(float min, float max);
  // Uniform in 0..1, both ends included (a grid of 2^24 + 1 steps, k / 2^24).
  float Value();
  // The raw 64-bit output of the generator.
  uint64_t NextU64();

  // A seed taken from the clock, mixed with a call counter: different on every call.
  static uint64_t ClockSeed();

  // Number of steps of the unit grid behind Value() and Range(float, float).
  static constexpr uint32_t kUnitSteps = 1u << 24;
  // Where step k of kUnitSteps (0..kUnitSteps) lands in the float range: step 0 gives exactly
  // min, step kUnitSteps exactly max, and no step leaves the range.
  static float RangeAtStep(float min, float max, uint32_t step);

 private:
  // Uniform in 0..bound-1 without bias (bound >= 1).
  uint64_t Below(uint64_t bound);

  uint64_t s_[4];
};

}  // namespace mp
