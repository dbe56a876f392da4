// What the host running the game offers it beyond the frame: the calendar date, a place
// to keep files the player asks for and the run's recording to hand over. The engine holds one
// (Engine::services()); a host sets what it can, and the game asks before it uses a service (an
// unset one is not offered).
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
  // Set by a host whose saves may end after saveBytes returned (the browser: the share sheet
  // stays open until the player is done with it, and a share the browser refuses becomes a
  // download). Such a save returns true with `shownWhere` == kSaveUnderWay; this then gives,
  // once, the line to show when it ended ("Shared lighthouse.png", "Not shared: ...",
  // "Saved to ..."); false while nothing has ended since the last call.
  std::function<bool(std::string& line)> takeSaveOutcome;
  // Hands the player this run's recording (the --record format, for --replay on another
  // machine); the browser offers it as a download. Returns as saveBytes does. Unset where
  // the host keeps no recording to hand over.
  std::function<bool(std::string& shownWhere)> saveRecording;
};

// saveBytes's `shownWhere` for a save that ends later (see takeSaveOutcome).
inline constexpr const char* kSaveUnderWay = "the share sheet";

// The date a record gets when the host has no calendar: fixed, so runs repeat exactly.
inline constexpr const char* kNoCalendarDate = "2000-01-01";

}  // namespace mp
