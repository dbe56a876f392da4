// Limits of the player's stored progress. A save edited by hand (or played for a very long
// time) is clamped to them where it is read, and every change saturates at them, so no
// number wraps: coins 0 to kMaxCoins, the level number 0 to kMaxLevelNumber, ranks
// -kMaxRank to kMaxRank (a rank falls with every won level and may go below zero).
#pragma once

#include <algorithm>
#include <cstdint>

namespace mp {

inline constexpr int32_t kMaxCoins = 999'999'999;
inline constexpr int32_t kMaxLevelNumber = 999'999'999;
inline constexpr int32_t kMaxRank = 999'999'999;

inline int32_t ClampCoins(int64_t coins) {
  return static_cast<int32_t>(std::clamp<int64_t>(coins, 0, kMaxCoins));
}
inline int32_t ClampLevelNumber(int64_t level) {
  return static_cast<int32_t>(std::clamp<int64_t>(level, 0, kMaxLevelNumber));
}
inline int32_t ClampRank(int64_t rank) {
  return static_cast<int32_t>(std::clamp<int64_t>(rank, -kMaxRank, kMaxRank));
}

}  // namespace mp
