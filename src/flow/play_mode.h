// The two ways to play a level: the merge grid (buy, merge and equip numbered tiles) and
// the block stacks (tap stacks of numbered blocks, drag their total onto the board).
//
// The player's choice is the preference "blockStacks" (0 the grid, 1 the stacks), switched
// by the mode button of the settings (GameManager::ToggleMode). Before any choice, the
// content's tuning switch ("blockStacks" in tuning.json) is the default, written into the
// preferences the first time a game scene is built, so that a later content change does
// not switch an existing install. The scene is built for one mode; a switch shows from
// the next scene build (see GameManager::ToggleMode for when that is).
#pragma once

namespace mp {

class Prefs;

enum class PlayMode : int { Grid = 0, Stacks = 1 };

inline constexpr const char* kPlayModeKey = "blockStacks";

// The stored mode; when the key is absent (or holds neither 0 nor 1) `fallback` is stored
// and returned.
PlayMode StoredPlayMode(Prefs& prefs, PlayMode fallback);
// Stores `mode` as the player's choice.
void StorePlayMode(Prefs& prefs, PlayMode mode);
// "grid" or "stacks" (the names the command line uses), and back; false for another name.
const char* PlayModeName(PlayMode mode);
bool ParsePlayMode(const char* name, PlayMode& mode);

}  // namespace mp
