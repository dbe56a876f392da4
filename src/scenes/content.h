// The content folder: what a level author edits (content/README.md describes the files).
//
//   levels.json   the levels in play order: picture, colour order, field of view, guide
//   palette.json  the palette that colours numbers (at least 20 distinct 8-bit colours)
//   tuning.json   SpaceColor (the pictures' background) and the tutorial's fixed numbers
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

namespace mp {

class Log;

struct GameContent {
  std::vector<LevelData> levels;         // the playable levels, in play order
  std::vector<Color> palette;            // the scene palette (before the board shuffles it)
  Color spaceColor;                      // background colour of the pictures
  std::vector<int32_t> tutorialNumbers;  // fixed numbers of level 0's colours, scan order
  std::vector<int32_t> tutorialOrder;    // fixed colour order of level 0 (numbers)
};

// Loads and checks the content folder `dir`. Problems of single levels (and tutorial
// numbers that do not fit level 0) are written to `log`, one line each; returns false
// with `error` when nothing can be played.
bool LoadContent(const std::string& dir, Log& log, GameContent& out, std::string& error);

// The author's rules beyond what the board itself needs, for one level that the board
// could build: every picture colour is asked for by the colour order, and no picture
// colour is pure white or a palette colour (the order takes the lowest palette index of
// a colour, so such a colour would name a number that no tile carries). "" when it holds.
std::string FindContentProblem(const LevelData& level, Color spaceColor,
                               const std::vector<Color>& palette);

}  // namespace mp
