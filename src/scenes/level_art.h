// Level pictures as text: the diff-friendly source of a level's PNGs (content/art/*.txt).
//
//   # comment
//   color R e23a4e          a picture colour: one character, then #rrggbb or rrggbbaa
//   background . 00000000   the background character and colour (the content's SpaceColor)
//   order R P               the colours in the order they are asked for
//   guide-scale 8           optional: pixels per picture pixel in the guide picture
//   picture                 then the rows, top row first, all of the same width
//   .RR..RR.
//
// The tool tools/levelart turns a file into three PNGs: the picture, its colour order (one
// row) and the guide picture (the picture scaled up).
#pragma once

#include <string>
#include <string_view>

#include "platform/image.h"

namespace mp {

struct LevelArt {
  Image picture;  // one pixel per character, the top text row at the top
  Image order;    // one row: the order's colours, left to right
  Image guide;    // the picture scaled up by guide-scale
};

// Reads an art file's text; false with "<name>:<line>: <problem>" in `error`.
bool ParseLevelArt(std::string_view text, const std::string& name, LevelArt& out,
                   std::string& error);

}  // namespace mp
