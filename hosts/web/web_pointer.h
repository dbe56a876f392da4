// The primary pointer from the page's touch and mouse events: the first finger down on
// the canvas (other fingers are ignored until it lifts) or the left mouse button. Points
// arrive in CSS pixels from the canvas's top-left and leave as framebuffer pixels with the
// origin at the bottom-left, the game's screen convention.
#pragma once

#include "platform/math.h"

namespace mp {

class WebPointer {
 public:
  // The canvas's CSS size and its framebuffer size, refreshed by the host every frame.
  void SetSizes(Vec2 cssSize, Vec2 framebufferSize) {
    css_ = cssSize;
    framebuffer_ = framebufferSize;
  }
  Vec2 ToScreen(Vec2 cssPoint) const;

  // Touch events: `id` is the browser's touch identifier.
  void TouchStart(int id, Vec2 cssPoint);
  void TouchMove(int id, Vec2 cssPoint);
  void TouchEnd(int id, Vec2 cssPoint);  // also for touchcancel
  // Mouse events (left button only; the host filters). Ignored while a finger is down.
  void MouseDown(Vec2 cssPoint);
  void MouseMove(Vec2 cssPoint);
  void MouseUp(Vec2 cssPoint);
  // The page lost focus or was hidden: whatever was held is released.
  void Cancel() { Release(); }

  // Once a frame: the position and held state for Input::SetPointer. A press and its
  // release between the same two frames still show: held for this frame, released in the
  // next, so a quick tap is never lost.
  Vec2 position() const { return position_; }
  bool TakeHeld();

 private:
  void Press(Vec2 cssPoint);
  void Release();

  Vec2 css_{1.0f};
  Vec2 framebuffer_{1.0f};
  Vec2 position_{0.0f};
  int touchId_ = -1;  // the finger that is the pointer; -1 when none
  bool mouseDown_ = false;
  bool held_ = false;
  bool pressUnseen_ = false;     // pressed since the last frame took the state
  bool releasePending_ = false;  // released before the press was seen
};

}  // namespace mp
