// The primary pointer (one finger or the mouse's left button), in screen pixels with the
// origin at the bottom-left. Hosts set the raw state before each Engine::Step; the engine
// derives the per-frame edges.
#pragma once

#include "platform/math.h"

namespace mp {

class Input {
 public:
  // Host side: the pointer's current position and whether it is held.
  void SetPointer(Vec2 position, bool held) {
    rawPosition_ = position;
    rawHeld_ = held;
  }
  // Engine side, once at the start of a frame.
  void BeginFrame() {
    pressedThisFrame_ = rawHeld_ && !held_;
    releasedThisFrame_ = !rawHeld_ && held_;
    held_ = rawHeld_;
    position_ = rawPosition_;
  }

  Vec2 pointerPosition() const { return position_; }
  bool pointerHeld() const { return held_; }
  bool pointerDown() const { return pressedThisFrame_; }  // pressed this frame
  bool pointerUp() const { return releasedThisFrame_; }   // released this frame

  // Screen size in pixels (set by the host; the UI canvas and cameras follow it).
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

 private:
  Vec2 rawPosition_{0.0f};
  bool rawHeld_ = false;
  Vec2 position_{0.0f};
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  Vec2 screenSize_{1080.0f, 1920.0f};
};

}  // namespace mp
