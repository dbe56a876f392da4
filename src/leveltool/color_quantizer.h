// Colour reduction for the level tool: median cut in the Oklab colour space, so that the
// colours kept are the ones the eye tells apart, then a few rounds of moving each kept
// colour to the mean of the colours it stands for. Every colour is then mapped to its
// nearest kept colour (Oklab distance), so no pixel ends on a far colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace mp {

// A colour in Oklab: L lightness (0 black .. 1 white), a green..red, b blue..yellow.
struct Oklab {
  float L = 0, a = 0, b = 0;
};

// 8-bit sRGB (alpha ignored) to Oklab and back (rounded and clamped to 0..255, alpha 255).
Oklab ToOklab(Color32 c);
Color32 FromOklab(Oklab c);
// Squared Euclidean distance in Oklab.
float OklabDistance2(Oklab x, Oklab y);

// The result of a reduction: at most maxColors distinct opaque colours, and for every input
// colour the index of the kept colour it maps to (its nearest).
struct Quantized {
  std::vector<Color32> colors;
  std::vector<int> indexOf;  // one per input colour, in the input's order
};

// Reduces `colors` (distinct opaque colours, alpha ignored) weighted by `counts` (pixels per
// colour, same length) to at most `maxColors` (>= 1). When there are no more colours than
// that, they are kept exactly.
Quantized QuantizeColors(const std::vector<Color32>& colors, const std::vector<uint32_t>& counts,
                         int maxColors);

// The index of the colour in `palette` nearest to `c` in Oklab (the lowest on a tie); -1 for an
// empty palette.
int NearestColor(const std::vector<Oklab>& palette, Oklab c);

}  // namespace mp
