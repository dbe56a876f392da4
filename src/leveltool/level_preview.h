// A picture of a level's board as the player first sees it, drawn without a window: one
// square per tile in the tile's colour, a thin gap between tiles, the background in the
// board's backdrop colour, and in each tile's top-left corner its number in a 3 x 5 pixel
// font scaled up (dark on light colours, light on dark ones). The tile's centre always
// shows its colour. Numbers here follow the colour order (1 is asked for first); the game
// itself draws the numbers afresh at every start.
#pragma once

#include <vector>

#include "board/level_data.h"
#include "platform/color.h"
#include "platform/image.h"

namespace mp {

// The tile size in preview pixels when none is asked for: 2048 / the longer side, 16 to 32.
int PreviewTileSize(int width, int height);

// The numbers of the picture's colours: the place (1, 2, ...) of each colour's first entry
// in the colour order's bottom row, in the board's scan order of colours
// (TileMaker::DistinctColors). A colour the order leaves out gets 0.
std::vector<int> PreviewNumbers(const LevelData& level, Color spaceColor);

// The board as an image of width * tileSize by height * tileSize pixels (tileSize >= 16).
Image RenderPreview(const LevelData& level, Color spaceColor, int tileSize);

}  // namespace mp
