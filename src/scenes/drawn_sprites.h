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

// The game's icons and faces (drawn_sprites_icons.cpp), all in one style: bright fills, a
// dark outline, a soft shadow and a light gloss, square pictures of 160 pixels drawn in
// their own colours (show them with a white image colour) unless said otherwise. Dumps
// show them as "drawn/<name>".

// Faces of the opponents and the player, each distinct (hair, skin, badge colour): 0..2
// male, 3..5 female, 6 the rare character a gift gives (a crown). Other indices wrap.
inline constexpr int kDrawnFaceCount = 7;
UiSprite DrawnFace(int index);
// Emoji faces: happy ones (a grin, heart eyes, laughing) and sad ones (a tear, dizzy,
// worried); index 0..2.
UiSprite DrawnEmoji(bool win, int index);
UiSprite DrawnLike();     // a thumb up on a green badge
UiSprite DrawnDislike();  // a thumb down on a red badge
UiSprite DrawnCoin();     // a gold coin with a star
UiSprite DrawnGift();     // a wrapped box with a bow
// Round setting buttons: green with the icon when on, grey with a red slash when off.
UiSprite DrawnSoundIcon(bool on);
UiSprite DrawnVibrationIcon(bool on);
UiSprite DrawnBrush();    // the equip cell's mark: a brush with paint on its tip
UiSprite DrawnBin();      // the dustbin
UiSprite DrawnSparkle();  // a white four-pointed sparkle (the image colour tints it)
// A white rounded panel of `size` canvas units with corner `radius` and a soft shadow at
// its bottom edge, drawn at that shape (never stretched): the image colour tints it.
UiSprite DrawnPanel(Vec2 size, float radius);

}  // namespace mp
