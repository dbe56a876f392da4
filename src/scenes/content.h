// The content folder: what a level author edits (content/README.md describes the files).
//
//   levels.json   the levels in play order: picture, colour order, field of view, guide
//   palette.json  the palette that colours numbers (at least 20 distinct 8-bit colours)
//   tuning.json   SpaceColor (the pictures' background), the tutorial's fixed numbers and
//                 blockStacks (optional, false: the block stacks instead of the merge grid)
//   layout.json   the merge grid: cells and their order, tagged areas, buy buttons, the
//                 tutorial's buttons and hands (optional: without it the built-in layout)
//   levels/*.png  lossless pictures, colour orders and guide pictures
//
// Everything is checked at load. A level with a problem is logged with the file and the
// problem and left out of the play list, so the game always plays a good level; a file
// that leaves nothing to play (levels.json, palette.json or tuning.json unreadable, or
// no good level at all) makes loading fail with one message naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "platform/color.h"
#include "platform/math.h"

namespace mp {

class Log;

// The merge grid's layout (layout.json). Positions are canvas units from the centre of the
// grid's cell panel (cells, areas, hands) or of the buy-button row (buttons).
struct GridCellLayout {
  std::string name;    // object name under Canvas/MergeGrid/Cells
  int32_t type = 0;    // 0 normal, 1 equip, 2 dustbin (the grid's CellType)
  int32_t number = 0;  // the number the cell holds when the level starts (normal cells)
  Vec2 position{0.0f};
};
struct GridAreaLayout {
  std::string name;  // object name under Canvas/MergeGrid/Cells
  std::string tag;   // "MergeBack" or "Gift"
  Vec2 position{0.0f};
  Vec2 size{0.0f};
};
struct BuyButtonLayout {
  int32_t colorNumber = 1;  // the number the button buys (a palette index, 1..19)
  int32_t availableCount = 0;
  Vec2 position{0.0f};
};
// A tutorial hand points at `from` and, with `to`, moves from there to `to` and back.
// Places are written "button N", "cell N" or "area NAME".
struct TutorialHandLayout {
  std::string from;
  std::string to;
};
struct GridLayout {
  Vec2 cellSize{150.0f, 150.0f};
  std::vector<GridCellLayout> cells;  // in the grid's order
  std::vector<GridAreaLayout> areas;
  std::vector<BuyButtonLayout> buyButtons;
  std::vector<int32_t> buttonActiveOrder;         // per tutorial step: the button it opens
  std::vector<TutorialHandLayout> tutorialHands;  // one per tutorial step, 0..5
};

// The shipped layout (content/layout.json holds the same), used when the folder has no
// layout.json or its layout.json has a problem.
GridLayout DefaultGridLayout();
// Why a layout cannot drive the grid, or "" when it can: cell types 0..2 and unique names,
// at least one Normal cell and exactly one Equip cell, at least nine cells when a
// "MergeBack" area exists (it stands for the ninth), buy numbers
// 1..19, six tutorial hands whose places exist, and buttonActiveOrder naming a buy button
// for steps 0, 2 and 3. Sizes and counts within GridLayoutLimits, and every cell, area and
// button centred within half a reference canvas (1080 x 1920) of its panel's centre, so
// nothing has no size, lies off the screen or is too many to lay out.
struct GridLayoutLimits {
  static constexpr float kMinSide = 10.0f;  // canvas units, cells and areas
  static constexpr float kMaxSide = 2000.0f;
  static constexpr float kMaxOffsetX = 540.0f;  // from the panel's centre
  static constexpr float kMaxOffsetY = 960.0f;
  static constexpr size_t kMaxCells = 64;
  static constexpr size_t kMaxAreas = 16;
  static constexpr size_t kMaxBuyButtons = 19;
  static constexpr size_t kMaxActiveOrder = 64;   // buttonActiveOrder entries
  static constexpr int32_t kMaxAvailable = 9999;  // a buy button's availableCount
};
std::string FindLayoutProblem(const GridLayout& layout);

struct GameContent {
  std::vector<LevelData> levels;         // the playable levels, in play order
  std::vector<Color> palette;            // the scene palette (before the board shuffles it)
  Color spaceColor;                      // background colour of the pictures
  std::vector<int32_t> tutorialNumbers;  // fixed numbers of level 0's colours, scan order
  std::vector<int32_t> tutorialOrder;    // fixed colour order of level 0 (numbers)
  GridLayout gridLayout;                 // the merge grid
  bool blockStacks = false;  // tuning.json: the block stacks replace the merge grid on screen
};

// Loads and checks the content folder `dir`. Problems of single levels (and tutorial
// numbers that do not fit level 0, or a layout.json that cannot be used) are written to
// `log`, one line each; returns false with `error` when nothing can be played.
bool LoadContent(const std::string& dir, Log& log, GameContent& out, std::string& error);

// The author's rules beyond what the board itself needs, for one level that the board
// could build: every picture colour is asked for by the colour order, every colour of the
// order's bottom row is a picture colour (another would be asked for and never painted),
// and no picture colour is pure white or a palette colour (the order takes the lowest
// palette index of a colour, so such a colour would name a number that no tile carries).
// "" when it holds. The level tool checks with this too.
std::string FindContentProblem(const LevelData& level, Color spaceColor,
                               const std::vector<Color>& palette);

}  // namespace mp
