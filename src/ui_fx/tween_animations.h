// A looping or one-shot motion for a decorative object, configured in the scene.
//
// Every time the object is shown, the motion named by `animationType` starts from the
// object's current scale, rotation and position; every time it is hidden, every tween of
// its transform is killed where it stands (nothing jumps to an end), so the next show
// starts again from there. The pop-in (ScaleOnceAtStart) therefore replays from scale 0 at
// each show. The timed child activation is a plain timed call: hiding the object does not
// cancel it, and a child once shown stays shown.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/ease.h"
#include "platform/math.h"
#include "platform/tween.h"

namespace mp {

class Transform;

// Stored as a 32-bit integer in content: keep the values.
enum class AnimationType : int32_t {
  None = 0,
  ScaleLoop = 1,                  // local scale to targetScale, looping forever
  RotationLoop = 2,               // world rotation to targetRotation, looping forever
  PositionLoop = 3,               // local position to targetPosition, looping forever
  ScaleOnceAtStart = 4,           // from scale 0 to targetScale, once
  ActivateChildAfterFewSecs = 5,  // shows childTransform's object after `duration` seconds
  ScaleRotationPositionLoop = 6,  // the three loops at once (the rotation always restarts)
};

class TweenAnimations : public ComponentOf<TweenAnimations> {
 public:
  static constexpr const char* kTypeName = "TweenAnimations";

  AnimationType animationType = AnimationType::None;
  Ease easeType = Ease::InOutSine;      // the ease of every tween made here
  LoopType loopType = LoopType::Yoyo;   // how the looping motions repeat
  float duration = 1.0f;                // seconds: one loop, the pop-in, or the child's delay
  Vec3 targetScale{1.0f};               // end local scale
  Vec3 targetRotation{0.0f};            // end world rotation, Euler degrees; 360 is a full turn
  Vec3 targetPosition{0.0f};            // end local position, in the parent's space
  Transform* childTransform = nullptr;  // the object ActivateChildAfterFewSecs shows

  // Starts the motion `anim` (see AnimationType); None or an unknown value does nothing.
  void PlayAnimation(AnimationType anim);
  // Kills every tween of this object's transform without completing it.
  void DoKill();
  // Shows the object of childTransform (nothing when there is none).
  void ActivateChildObject();

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void ScaleLoopTween();
  void RotationLoopTween(LoopType loops);
  void PositionLoopTween();
};

}  // namespace mp
