#include "platform/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace mp {

namespace {

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
  // splitmix64 never yields four zero words in a row, so the state is never all zero.
  uint64_t sm = seed;
  for (uint64_t& word : s_) word = SplitMix64(sm);
}

uint64_t Random::NextU64() {
  // xoshiro256** 1.0
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

uint64_t Random::Below(uint64_t bound) {
  // Reject the top partial block of the 64-bit range so every residue is equally likely.
  // threshold = 2^64 mod bound; draws below it would over-represent the low residues.
  const uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const uint64_t x = NextU64();
    if (x >= threshold) return x % bound;
  }
}

int Random::Range(int min, int max) {
  if (min == max) return min;
  if (min < max) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Below(span)));
  }
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
  return static_cast<int>(min - static_cast<int64_t>(Below(span)));
}

float Random::RangeAtStep(float min, float max, uint32_t step) {
  if (step == 0) return min;
  if (step >= kUnitSteps) return max;
  const float t = static_cast<float>(step) / static_cast<float>(kUnitSteps);  // exact
  const float x = min + (max - min) * t;
  // Rounding may step just past the far end; keep the result inside the range.
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  return std::clamp(x, lo, hi);
}

float Random::Range(float min, float max) {
  return RangeAtStep(min, max, static_cast<uint32_t>(Below(uint64_t{kUnitSteps} + 1)));
}

float Random::Value() { return Range(0.0f, 1.0f); }

uint64_t Random::ClockSeed() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t now =
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                            std::chrono::system_clock::now().time_since_epoch().count());
  uint64_t mix = now ^ (counter.fetch_add(1, std::memory_order_relaxed) * 0xd1b54a32d192ed03ull);
  return SplitMix64(mix);
}

}  // namespace mp
