// What the host running the game offers it beyond the frame: the calendar date and a place
// to keep files the player asks for. The engine holds one (Engine::services()); a host sets
// what it can, and the game asks before it uses a service (an unset one is not offered).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mp {

struct HostServices {
  // Today's local date as "YYYY-MM-DD". Unset in a host without a calendar of its own
  // (the headless one: its runs and replays must not depend on the day they run).
  std::function<std::string()> today;
  // Keeps `bytes` as a file called `fileName` (a plain name, no folder) where the player
  // finds it: true with `shownWhere` set to what to tell the player (a path, or "Downloads"),
  // false with `shownWhere` naming the problem. Unset where nothing can be kept.
  std::function<bool(const std::string& fileName, const std::vector<uint8_t>& bytes,
                     std::string& shownWhere)>
      saveBytes;
};

// The date a record gets when the host has no calendar: fixed, so runs repeat exactly.
inline constexpr const char* kNoCalendarDate = "2000-01-01";

}  // namespace mp
