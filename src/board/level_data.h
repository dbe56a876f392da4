// One level of the game: its picture, the order in which its colours are asked for, the
// camera's field of view and the guide shown in the heads-up display. Plain records, kept
// by value in the board's level list (TileMaker::levelDatas) in play order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/ui_image.h"

namespace mp {

struct LevelData {
  std::string elementName;  // the level author's label; the game never reads it
  int32_t cameraFOVs = 60;  // vertical field of view given to the main camera, degrees
  // The picture: one pixel per tile, pixel (0, 0) bottom-left; background pixels are in the
  // board's SpaceColor. Exact 8-bit colours (lossless PNG), since colours are matched exactly.
  std::shared_ptr<const Image> levelPatterns;
  // Its bottom row, read left to right, lists the picture's colours in the order they are
  // asked for; other rows are not read.
  std::shared_ptr<const Image> levelColorOrders;
  UiSprite guideSprites;  // guide picture of the heads-up display (its content path and pixels)
  std::string guideName;  // name of the picture shown next to the guide picture
};

}  // namespace mp
