// The pointers, in screen pixels with the origin at the bottom-left. The primary pointer is
// one finger or the mouse's left button; a second finger (touch screens) and zoom input (the
// mouse wheel, a trackpad's pinch) come beside it for gestures such as pinch-to-zoom. Hosts
// set the raw state before each Engine::Step; the engine derives the per-frame values.
#pragma once

#include "platform/math.h"

namespace mp {

class Input {
 public:
  // Host side: the primary pointer's current position and whether it is held.
  void SetPointer(Vec2 position, bool held) {
    rawPosition_ = position;
    rawHeld_ = held;
  }
  // Host side: the second finger (touch only); not held when there is none.
  void SetSecondPointer(Vec2 position, bool held) {
    rawSecondPosition_ = position;
    rawSecondHeld_ = held;
  }
  // Host side: mouse-wheel steps at a point (positive: away from the user, which zooms in);
  // steps of one frame add up.
  void AddWheel(Vec2 at, float steps) {
    rawWheel_ += steps;
    rawZoomAt_ = at;
  }
  // Host side: a zoom gesture that is not a two-finger touch (a trackpad's pinch): the view
  // is to grow by `factor` about `at`; factors of one frame multiply.
  void AddZoom(Vec2 at, float factor) {
    if (factor > 0.0f) rawZoom_ *= factor;
    rawZoomAt_ = at;
  }
  // Everything a host sets for the coming frame, as one value: a recording saves it frame
  // by frame and a replay puts it back before the engine reads it.
  struct Raw {
    Vec2 position{0.0f};
    bool held = false;
    Vec2 secondPosition{0.0f};
    bool secondHeld = false;
    float wheel = 0.0f;
    float zoom = 1.0f;
    Vec2 zoomAt{0.0f};
  };
  Raw raw() const {
    return {rawPosition_, rawHeld_, rawSecondPosition_, rawSecondHeld_,
            rawWheel_,    rawZoom_, rawZoomAt_};
  }
  void SetRaw(const Raw& r) {
    rawPosition_ = r.position;
    rawHeld_ = r.held;
    rawSecondPosition_ = r.secondPosition;
    rawSecondHeld_ = r.secondHeld;
    rawWheel_ = r.wheel;
    rawZoom_ = r.zoom;
    rawZoomAt_ = r.zoomAt;
  }

  // Engine side, once at the start of a frame.
  void BeginFrame() {
    pressedThisFrame_ = rawHeld_ && !held_;
    releasedThisFrame_ = !rawHeld_ && held_;
    held_ = rawHeld_;
    position_ = rawPosition_;
    secondHeld_ = rawSecondHeld_;
    secondPosition_ = rawSecondPosition_;
    wheel_ = rawWheel_;
    zoom_ = rawZoom_;
    zoomAt_ = rawZoomAt_;
    rawWheel_ = 0.0f;
    rawZoom_ = 1.0f;
  }

  Vec2 pointerPosition() const { return position_; }
  bool pointerHeld() const { return held_; }
  bool pointerDown() const { return pressedThisFrame_; }  // pressed this frame
  bool pointerUp() const { return releasedThisFrame_; }   // released this frame

  Vec2 secondPointerPosition() const { return secondPosition_; }
  bool secondPointerHeld() const { return secondHeld_; }
  float wheelSteps() const { return wheel_; }    // this frame's wheel steps
  float zoomFactor() const { return zoom_; }     // this frame's gesture zoom (1: none)
  Vec2 zoomPosition() const { return zoomAt_; }  // where the wheel or the gesture was

  // Screen size in pixels (set by the host; the UI canvas and cameras follow it).
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

 private:
  Vec2 rawPosition_{0.0f};
  bool rawHeld_ = false;
  Vec2 rawSecondPosition_{0.0f};
  bool rawSecondHeld_ = false;
  float rawWheel_ = 0.0f;
  float rawZoom_ = 1.0f;
  Vec2 rawZoomAt_{0.0f};
  Vec2 position_{0.0f};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  Vec2 secondPosition_{0.0f};
  bool secondHeld_ = false;
  float wheel_ = 0.0f;
  float zoom_ = 1.0f;
  Vec2 zoomAt_{0.0f};
  Vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace mp
