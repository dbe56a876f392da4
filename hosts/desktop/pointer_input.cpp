/*
 * Turns window cursor points and button events into a per-frame pointer, holding back a release
 * until its press has been reported.
 */
#include "pointer_input.h"

namespace mp {

Vec2 WindowToScreen(Vec2 p, Vec2 window, Vec2 framebuffer) {
  const float sx = window.x > 0.0f ? framebuffer.x / window.x : 1.0f;
  const float sy = window.y > 0.0f ? framebuffer.y / window.y : 1.0f;
  return Vec2(p.x * sx, framebuffer.y - p.y * sy);
}

void PointerInput::OnButton(bool down) {
  if (down) {
    if (!held_) pressUnseen_ = true;
    held_ = true;
    releasePending_ = false;
  } else if (held_) {
    if (pressUnseen_) {
      releasePending_ = true;
    } else {
      held_ = false;
    }
  }
}

// After a click within one frame, this returns true now and false on the next call.
bool PointerInput::TakeHeld() {
  const bool held = held_;
  pressUnseen_ = false;
  if (releasePending_) {
    releasePending_ = false;
    held_ = false;
  }
  return held;
}

}  // namespace mp
