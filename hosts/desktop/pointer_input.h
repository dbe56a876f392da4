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

  // Once per frame: the position and held state to hand to Input::SetPointer. A press
  // and its release arriving between the same two frames still show: held for this
  // frame, released in the next, so a quick click is never lost.
  Vec2 position() const { return position_; }
  bool TakeHeld();

 private:
  Vec2 position_{0.0f};
  bool held_ = false;
  bool pressUnseen_ = false;     // pressed since the last frame took the state
  bool releasePending_ = false;  // released before the press was seen
};

}  // namespace mp
