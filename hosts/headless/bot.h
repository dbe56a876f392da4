// The bot: plays the game through the screen, the way a finger would. It presses, drags
// and releases the primary pointer at screen points (through the driver, one frame per
// pointer event) and only reads what the screen shows: label texts, which objects are
// shown, whether a button takes presses, and objects' screen points (screen_point.h). It
// never calls into the game's components.
//
// One level: wait for the opponent search to end, read the wanted number from the grid's
// target label, buy and merge in the grid until a cell holds it (with probability
// 1 - accuracy a deliberately wrong number instead), drag that cell onto the equip zone,
// wait for the painting, and so on until the level-complete panel shows; then wait for the
// leaderboard's next-match control, press it and wait for the new match.
//
// In the block stacks (the screen shows "Stacks" instead of the grid) a turn reads the
// wanted number from the target label, taps the stacks (the largest block that still
// fits, read from the blocks' labels) until the merged block's label shows the number,
// throws a total that went past it into the bin, and drags the merged block onto the
// board; the painting is over when the block is back home showing 0.
//
// Output: after each level one JSON line on `out`:
//   {"bot":"level","selectedPattern":2,"levelNumber":3,"match":100,"coins":41,"rank":19762,
//    "frames":1630,"seconds":0.41}
// (the picture index played, the level number it was reported as, the match percentage,
// the coin count and the rank afterwards, frames simulated and wall-clock seconds). A level
// the bot cannot finish is reported on `err` with what it was waiting for.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <random>
#include <string>
#include <vector>

#include "platform/math.h"

namespace mp {

class Driver;
class Engine;
class GameObject;

struct BotOptions {
  int64_t levels = 1;     // levels to play (the level list wraps around)
  double accuracy = 1.0;  // chance of building the wanted number, 0..1
  uint64_t seed = 0;      // the bot's own choices (wrong numbers); the game keeps its seed
};

// What one finished level left on the screen and in the preferences.
struct BotLevelReport {
  int32_t selectedPattern = 0;  // the picture index played
  int32_t levelNumber = 0;      // the level number it was reported as
  int32_t match = 0;            // the match percentage shown at the end
  int32_t coins = 0;            // the coin count after the level (rewards included)
  int32_t rank = 0;             // the stored rank after the leaderboard
  int64_t frames = 0;           // frames simulated for the level (from the match start)
  double seconds = 0.0;         // wall-clock seconds for the level
};

class Bot {
 public:
  // The engine (with the loader scene loaded) and the driver must outlive the bot.
  Bot(Engine& engine, Driver& driver, BotOptions options, std::ostream& out, std::ostream& err);

  // Plays options.levels levels. True when every one reached the level-complete panel and
  // the next match started; false (with a line on `err`) at the first level it could not
  // finish.
  bool Run();
  // Plays one level from the current match's start to the start of the next match.
  bool PlayLevel(BotLevelReport& report);

  const std::vector<BotLevelReport>& reports() const { return reports_; }
  // The JSON line for one level (no newline).
  static std::string ReportLine(const BotLevelReport& report);

  // The most frames the bot waits for any one thing (the opponent, a painting, the
  // leaderboard) before it gives up on the level: a minute of game time at 1/60 s.
  static constexpr int64_t kWaitFrames = 3600;

 private:
  // ---- reading the screen ----
  GameObject* Find(const std::string& path) const;
  bool Shown(const std::string& path) const;
  std::string TextOf(const std::string& path) const;
  bool PointOf(const std::string& path, Vec2& point) const;
  int32_t NumberIn(int cell) const;        // the cell's label, 0 when empty
  int32_t TargetNumber() const;            // the target label, 0 when blank
  bool ButtonOpen(int button) const;       // shown and interactable
  int32_t ButtonNumber(int button) const;  // the number on the button
  bool TutorialShowing() const;            // a tutorial hand is shown
  bool EquipPoint(Vec2& point) const;      // inside the equip zone, clear of the equip cell
  int FirstEmptyCell() const;

  // ---- acting ----
  void Frames(int64_t n);
  void Press(Vec2 p);
  void MoveTo(Vec2 p);
  void Release(Vec2 p);
  bool Tap(const std::string& path);
  bool DragPoints(Vec2 from, Vec2 to);
  // Steps frames until `ready` holds; false (and `waitingFor_` set) after kWaitFrames.
  template <typename Ready>
  bool WaitFor(const char* what, Ready ready);

  // ---- one turn ----
  // Builds `number` in one cell by buying and merging; returns the cell, or -1.
  int Build(int32_t number);
  bool PaintFrom(int cell, int32_t number);
  int32_t PickNumber(int32_t wanted);
  bool Fail(const std::string& what);

  // ---- the block stacks ----
  bool StacksShown() const;
  int32_t StackNumber(int stack) const;  // the label of its shown blocks, 0 when none
  int32_t MergedTotal() const;           // the merged block's label
  bool MergedAtHome() const;             // its screen point is its home's
  bool DragMergedTo(const std::string& path);
  // Taps stacks until the merged block shows `number` (binning a total past it).
  bool BuildOnStacks(int32_t number);
  // One turn in the stacks: build, drop on the board; false when it could not.
  bool PlayStacksTurn(int32_t number);

  Engine& engine_;
  Driver& driver_;
  BotOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::mt19937_64 random_;
  int64_t frames_ = 0;  // frames stepped by the bot in the current level
  std::string waitingFor_;
  std::vector<BotLevelReport> reports_;
};

}  // namespace mp
