// Turning any picture into a level: what `mergepaint-level import` does before it writes
// files. The picture's background is found (transparent pixels or the corner colour, or a
// colour the author names), its colours are reduced to at most 19 (median cut in Oklab),
// nudged off pure white, off the palette and off each other (content/README.md, "Checks"),
// and put in the order they will be asked for; the field of view is chosen so the whole
// board fits the screen above the merge grid, and the guide picture is the level's picture
// scaled up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/image.h"

namespace mp {

// The largest board the game handles, in tiles a side. Larger pictures are refused, or
// shrunk with --fit.
inline constexpr int kMaxBoardSide = 256;

enum class ColorOrderMode {
  kSize,     // the largest region first (ties: the board's scan order)
  kReading,  // as first met reading the picture: top row first, left to right
  kHue,      // around the colour wheel from red; greys last, dark to light
};

struct BackgroundChoice {
  enum class Kind {
    kAuto,         // transparent pixels when the picture has any, else the corner colour
    kTransparent,  // pixels with alpha below 128
    kCorner,       // the colour most of the four corners share (none when all differ)
    kColor,        // pixels within a hair of `color` (Oklab distance 0.02)
    kNone,         // every pixel is a tile
  };
  Kind kind = Kind::kAuto;
  Color32 color;  // for kColor
};

struct ImportOptions {
  std::string name;  // the level's name (elementName and guideName)
  int maxColors = 19;
  ColorOrderMode order = ColorOrderMode::kSize;
  BackgroundChoice background;
  bool fit = false;  // shrink pictures larger than kMaxBoardSide instead of refusing them
};

// What a level is made of, before it is written.
struct ImportedLevel {
  Image picture;       // one pixel per tile, background in SpaceColor, y = 0 the bottom row
  Image order;         // one row: the picture's colours in the order they are asked for
  Image guide;         // the picture scaled up by a whole factor (nearest neighbour), as the
                       // game shows it
  int guideScale = 1;  // that factor (levels.json "guideScale")
  int cameraFOV = 60;
  std::vector<Color32> colors;  // the picture's colours, in the colour order
  int sourceColors = 0;         // distinct colours of the picture's tiles before reduction
  std::string background;       // how the background was found, for the report
  bool shrunk = false;          // --fit made the picture smaller
};

// Parses "size", "reading" or "hue"; false for anything else.
bool ParseColorOrderMode(const std::string& text, ColorOrderMode& out);
// Parses "transparent", "corner", "none" or RRGGBB (hex, an optional leading '#').
bool ParseBackground(const std::string& text, BackgroundChoice& out);

// One flag per pixel (the image's order, bottom row first): 1 for background. `described`
// gets a short account ("transparent pixels", "corner colour #102030", "none").
std::vector<uint8_t> FindBackground(const Image& picture, const BackgroundChoice& choice,
                                    std::string& described);

// The picture's distinct colours (exact, background left out) in the order `mode` asks.
std::vector<Color32> OrderColors(const Image& picture, Color spaceColor, ColorOrderMode mode);

// The smallest whole field of view (degrees) that shows a board of columns x rows tiles
// with a margin, on a 9:16 portrait screen: the camera stands 20 units above the tiles and
// 3.5 towards the bottom, the merge grid covers the lowest 34 % of the screen. Two tiles of
// margin left and right, one above and below. At most 179.
int FieldOfViewToFit(int columns, int rows);

// The guide picture's scale: 128 / the longer side, 1 to 16.
int GuideScale(int width, int height);

// Builds the level from `source`. `palette` and `spaceColor` are the content folder's;
// `sourceName` names the picture in errors. False with `error` ("<name>: <problem>") when the
// picture is too large (without fit), has no tile, or maxColors is outside 1..19.
bool BuildLevel(const Image& source, const std::string& sourceName, const ImportOptions& options,
                Color spaceColor, const std::vector<Color>& palette, ImportedLevel& out,
                std::string& error);

}  // namespace mp
