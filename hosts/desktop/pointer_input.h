// The primary pointer from window events: the left mouse button (touch screens hand a
// finger to the window as that button) and the cursor, in the game's screen convention.
#pragma once

#include "platform/math.h"

namespace mp {

// A window point (screen coordinates, origin top-left, as the window system reports the
// cursor) as framebuffer pixels with the origin at the bottom-left. The two sizes differ
// on high-density screens.
Vec2 WindowToScreen(Vec2 windowPoint, Vec2 windowSize, Vec2 framebufferSize);

class PointerInput {
 public:
  // From the window's callbacks, in any number between two frames.
  void OnMove(Vec2 screenPoint) { position_ = screenPoint; }
  void OnButton(bool down);
  void OnFocusLost() { OnButton(false); }
  // A scroll of the mouse wheel (or a trackpad's two-finger scroll) at the cursor: `steps`
  // up (away from the user) are positive and zoom in. The window system reports no pinch
  // gesture or second finger, so the wheel is the desktop window's zoom.
  void OnScroll(float steps) { wheelSteps_ += steps; }

  // Once per frame: the position and held state to hand to Input::SetPointer. A press
  // and its release arriving between the same two frames still show: held for this
  // frame, released in the next, so a quick click is never lost.
  Vec2 position() const { return position_; }
  bool TakeHeld();
  // Once per frame: the wheel steps since the last call (then zero).
  float TakeWheel() {
    const float s = wheelSteps_;
    wheelSteps_ = 0.0f;
    return s;
  }

 private:
  Vec2 position_{0.0f};
  bool held_ = false;
  bool pressUnseen_ = false;     // pressed since the last frame took the state
  bool releasePending_ = false;  // released before the press was seen
  float wheelSteps_ = 0.0f;
};

}  // namespace mp
