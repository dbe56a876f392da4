// `mergepaint-level validate`: the game's content checks for every level of a content
// folder, then a headless play of each good level by the bot.
//
// The bot runs in this process through the headless host, as `mergepaint --headless --bot`
// would: a fresh preferences file selects the level (tutorial already seen), the bot plays
// it through the screen, and the level counts as completed when the bot reports it with a
// 100 % match. A host without the bot (it rejects --bot) is reported as "not available";
// the content checks still run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mp {

// One entry of levels.json after the game's checks.
struct LevelCheck {
  int index = 0;        // place in levels.json
  std::string name;     // elementName ("" when the entry has none)
  std::string problem;  // "" when the game plays the level
  int playIndex = -1;   // its place in the play list (the "selectedPattern" that picks it)
  int width = 0, height = 0, colors = 0;
};

// Loads `dir` as the game does and lists every entry of its levels.json. False with `error`
// when the folder cannot be played at all (palette.json, tuning.json or levels.json
// unusable, or no playable level); the entries are still listed when levels.json is read.
bool CheckLevels(const std::string& dir, std::vector<LevelCheck>& out, std::string& error);

struct BotRun {
  bool available = true;  // false: this build's host has no bot
  bool completed = false;
  int match = -1;      // the match percentage the bot reported; -1 when it reported none
  int64_t frames = 0;  // frames the bot's level took
  std::string detail;  // the bot's report line, or the host's last error line
};
// Plays the level at `playIndex` of the folder `dir` with the bot, headless, from a fresh
// preferences file (the tutorial already seen) and a fixed seed.
BotRun RunBot(const std::string& dir, int playIndex);

}  // namespace mp
