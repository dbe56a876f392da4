/*
 * Gathers browser touch, mouse and wheel events into state that is polled once a frame. Finger and
 * mouse share one held state through Press and Release; touchId_ and mouseDown_ tell which of them
 * owns it and are not set together. Points are converted as they arrive, with the sizes last given
 * to SetSizes.
 */
#include "web_pointer.h"

#include <cmath>

namespace mp {

// With a 400 x 300 canvas and an 800 x 600 framebuffer, (100, 50) becomes (200, 500). A canvas
// size of zero falls back to a scale of 1 instead of dividing by it.
Vec2 WebPointer::ToScreen(Vec2 p) const {
  const float sx = css_.x > 0.0f ? framebuffer_.x / css_.x : 1.0f;
  const float sy = css_.y > 0.0f ? framebuffer_.y / css_.y : 1.0f;
  return Vec2(p.x * sx, framebuffer_.y - p.y * sy);
}

void WebPointer::TouchStart(int id, Vec2 p) {
  if (touchId_ >= 0) {  // a second finger while the first is down; a third is ignored
    if (secondId_ < 0 && id != touchId_) {
      secondId_ = id;
      secondPosition_ = ToScreen(p);
    }
    return;
  }
  // The finger takes over from the mouse. Release clears touchId_, so it has to run before the new
  // id is stored.
  if (mouseDown_) {
    mouseDown_ = false;
    Release();
  }
  touchId_ = id;
  Press(p);
}

void WebPointer::TouchMove(int id, Vec2 p) {
  if (id == touchId_) position_ = ToScreen(p);
  if (id == secondId_) secondPosition_ = ToScreen(p);
}

void WebPointer::TouchEnd(int id, Vec2 p) {
  if (id == secondId_) {
    secondPosition_ = ToScreen(p);
    secondId_ = -1;
    return;
  }
  // A second finger still down is not promoted here; the next new finger becomes the primary one.
  if (id != touchId_) return;
  position_ = ToScreen(p);
  touchId_ = -1;
  Release();
}

void WebPointer::MouseDown(Vec2 p) {
  if (touchId_ >= 0 || mouseDown_) return;
  mouseDown_ = true;
  Press(p);
}

void WebPointer::MouseMove(Vec2 p) {
  if (touchId_ < 0) position_ = ToScreen(p);
}

void WebPointer::MouseUp(Vec2 p) {
  if (!mouseDown_) return;
  mouseDown_ = false;
  position_ = ToScreen(p);
  Release();
}

void WebPointer::Press(Vec2 p) {
  position_ = ToScreen(p);
  if (!held_) pressUnseen_ = true;
  held_ = true;
  // A press right after an unseen tap merges with it into one hold.
  releasePending_ = false;
}

void WebPointer::Release() {
  touchId_ = -1;
  mouseDown_ = false;
  if (!held_) return;
  held_ = false;
  if (pressUnseen_) releasePending_ = true;
}

void WebPointer::Wheel(Vec2 p, double deltaY, int deltaMode, bool ctrl) {
  wheelAt_ = ToScreen(p);
  if (!std::isfinite(deltaY)) return;
  if (ctrl) {
    // Exponentials make pinch events multiply: -10 gives about 1.105, and a following +10 brings
    // the zoom back to 1.
    zoom_ *= static_cast<float>(std::exp(-deltaY * kPinchPerPixel));
    return;
  }
  const double steps = deltaMode == 0   ? deltaY / kPixelsPerStep
                       : deltaMode == 1 ? deltaY / kLinesPerStep
                                        : deltaY;
  wheelSteps_ -= static_cast<float>(steps);  // towards the user zooms out
}

void WebPointer::TakeWheel(float& steps, float& zoom, Vec2& at) {
  steps = wheelSteps_;
  zoom = zoom_;
  at = wheelAt_;
  wheelSteps_ = 0.0f;
  zoom_ = 1.0f;
}

// For a tap between two frames the first call returns true through releasePending_ and clears it,
// so the next returns false.
bool WebPointer::TakeHeld() {
  const bool show = held_ || releasePending_;
  pressUnseen_ = false;
  releasePending_ = false;
  return show;
}

}  // namespace mp
