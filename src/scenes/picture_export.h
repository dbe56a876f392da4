// A finished picture to keep and share: the painted pixel art scaled up crisply (a PNG) and
// a time-lapse of its painting (an animated GIF) built from the record of the paintings,
// not from the screen. Bytes only: the hosts decide where they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

namespace mp {

// One painting: every tile whose picture colour is `wanted` took `painted` (the wanted
// colour itself when the number was right).
struct Painting {
  Color32 wanted;
  Color32 painted;
};

// The paintings as text, "wanted:painted" in hex per painting, space between
// ("e23a4e:e23a4e ffc2cc:3cb44b"), and back. Parse returns false on anything else.
std::string PaintingsToText(const std::vector<Painting>& paintings);
bool ParsePaintings(const std::string& text, std::vector<Painting>& out);
// Whether ParsePaintings would read `text`, without making anything.
bool PaintingsTextValid(std::string_view text);

// How many screen pixels a picture pixel becomes: 512 / the longer side, 1 to 64.
int KeepsakeScale(const Image& picture);

// The picture as the paintings left it: a tile of a painted colour shows what it was painted
// last, a tile never painted shows `unpainted`; pixels in `space` (the background) stay
// transparent. Scaled up `scale` times, nearest neighbour.
Image PaintedPicture(const Image& picture, Color32 space, const std::vector<Painting>& paintings,
                     int scale, Color32 unpainted = Color32{226, 226, 232, 255});

// The PNG of PaintedPicture (empty on failure).
std::vector<uint8_t> KeepsakePng(const Image& picture, Color32 space,
                                 const std::vector<Painting>& paintings);

// The time-lapse as an animated GIF (looping): one frame after each painting, its tiles
// appearing in the colour they were painted, then a closing frame of the finished picture
// held longer; paintings + 1 frames, `scale` as KeepsakeScale, the background drawn in
// `backdrop`. Empty when the picture has more than 255 colours with the paintings'.
std::vector<uint8_t> KeepsakeGif(const Image& picture, Color32 space,
                                 const std::vector<Painting>& paintings,
                                 Color32 backdrop = Color32{250, 246, 238, 255});

inline constexpr int kGifFrameCentiseconds = 40;     // each painting's frame
inline constexpr int kGifClosingCentiseconds = 250;  // the finished picture

}  // namespace mp
