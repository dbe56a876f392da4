// The pointers from the page's touch, mouse and wheel events: the primary pointer is the
// first finger down on the canvas or the left mouse button; the second finger down while the
// first is held is the second pointer (pinch-to-zoom; fingers beyond are ignored); the wheel
// gives wheel steps, and a wheel event with the control key (what browsers send for a
// trackpad's pinch) a zoom factor. Points arrive in CSS pixels from the canvas's top-left and
// leave as framebuffer pixels with the origin at the bottom-left, the game's screen
// convention.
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
  // A wheel event: `deltaY` in the event's `deltaMode` (0 pixels, 1 lines, 2 pages), positive
  // towards the user; `ctrl` when the control key was down (a trackpad's pinch).
  void Wheel(Vec2 cssPoint, double deltaY, int deltaMode, bool ctrl);
  // The page lost focus or was hidden: whatever was held is released.
  void Cancel() {
    Release();
    secondId_ = -1;
  }

  // Once a frame: the position and held state for Input::SetPointer. A press and its
  // release between the same two frames still show: held for this frame, released in the
  // next, so a quick tap is never lost.
  Vec2 position() const { return position_; }
  bool TakeHeld();
  // The second finger, held or not.
  Vec2 secondPosition() const { return secondPosition_; }
  bool secondHeld() const { return secondId_ >= 0; }
  // Once a frame: the wheel steps (positive zooms in) and the zoom factor gathered since the
  // last call, and where the last wheel event was; both reset.
  void TakeWheel(float& steps, float& zoom, Vec2& at);

  static constexpr double kPixelsPerStep = 100.0;  // a wheel notch in pixel mode
  static constexpr double kLinesPerStep = 3.0;     // a wheel notch in line mode
  static constexpr double kPinchPerPixel = 0.01;   // zoom exp(-deltaY * this) for a pinch

 private:
  void Press(Vec2 cssPoint);
  void Release();

  Vec2 css_{1.0f};
  Vec2 framebuffer_{1.0f};
  Vec2 position_{0.0f};
  int touchId_ = -1;   // the finger that is the pointer; -1 when none
  int secondId_ = -1;  // the second finger; -1 when none
  Vec2 secondPosition_{0.0f};
  float wheelSteps_ = 0.0f;
  float zoom_ = 1.0f;
  Vec2 wheelAt_{0.0f};
  bool mouseDown_ = false;
  bool held_ = false;
  bool pressUnseen_ = false;     // pressed since the last frame took the state
  bool releasePending_ = false;  // released before the press was seen
};

}  // namespace mp
