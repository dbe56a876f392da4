// The driver's `layout` line: where the board and the UI are on the screen.
//
//   {"screen":[W,H],"board":[x0,y0,x1,y1],"ui":{"PATH":[x0,y0,x1,y1],...}}
//
// Rectangles are screen pixels with the origin at the bottom-left, min corner first.
// "board": the main camera's projection of every corner of every shown tile (the shown
// children of "Board/Tiles" that draw a mesh), or null when none is shown or there is no
// main camera. "ui": every shown UI element that draws something (an enabled image that is
// not fully transparent, an enabled text with characters) and covers some of the screen,
// keyed by its path; a later element of the same path gets "#2", "#3", ... after it.
#pragma once

#include <nlohmann/json.hpp>

namespace mp {

class Scene;

nlohmann::ordered_json LayoutReport(Scene& scene);

}  // namespace mp
