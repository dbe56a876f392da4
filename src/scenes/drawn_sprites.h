// Small pictures the game scene draws for itself (no image files): the tutorial's pointing
// hand and the soft round flash of a painted colour. Each is drawn on its first use and shared
// after (every copy holds the same picture).
#pragma once

#include "platform/math.h"
#include "platform/ui_image.h"

namespace mp {

// A pointing hand with its index finger up, on a cuff, in skin tones with a dark outline
// (drawn in its own colours: show it with a white image colour). kHandSize is the size in
// canvas units it is drawn for (the picture has twice as many pixels each way), and
// kHandFingertip the middle of the finger's pad, as a share of the size from the
// bottom-left: the point the hand shows.
inline constexpr Vec2 kHandSize{90.0f, 110.0f};
inline constexpr Vec2 kHandFingertip{1.0f / 6.0f, 19.0f / 22.0f};
UiSprite DrawnHand();

// A white disc, opaque in the middle and fading smoothly to nothing at its rim, square and
// large enough to be drawn smoothly: the image colour tints it.
UiSprite DrawnSoftCircle();

}  // namespace mp
