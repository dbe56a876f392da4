/*
 * Keeps the chosen play mode as an integer preference and converts modes to and from their
 * command-line names.
 */
#include "flow/play_mode.h"

#include <cstring>

#include "platform/prefs.h"

namespace mp {

PlayMode StoredPlayMode(Prefs& prefs, PlayMode fallback) {
  if (prefs.HasKey(kPlayModeKey)) {
    const int v = prefs.GetInt(kPlayModeKey);
    // A stored 2, for example, fails this test and is overwritten by the fallback.
    if (v == 0 || v == 1) return static_cast<PlayMode>(v);
  }
  StorePlayMode(prefs, fallback);
  return fallback;
}

void StorePlayMode(Prefs& prefs, PlayMode mode) {
  prefs.SetInt(kPlayModeKey, static_cast<int>(mode));
}

const char* PlayModeName(PlayMode mode) { return mode == PlayMode::Stacks ? "stacks" : "grid"; }

// The match is case-sensitive, and an unknown name leaves mode untouched.
bool ParsePlayMode(const char* name, PlayMode& mode) {
  if (std::strcmp(name, "grid") == 0) {
    mode = PlayMode::Grid;
    return true;
  }
  if (std::strcmp(name, "stacks") == 0) {
    mode = PlayMode::Stacks;
    return true;
  }
  return false;
}

}  // namespace mp
