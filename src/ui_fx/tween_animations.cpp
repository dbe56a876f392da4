/*
 * Runs one motion on the object while it is enabled: OnEnable hands the configured type to
 * PlayAnimation, which starts tweens or a timed call, and OnDisable kills the tweens. All the
 * tweens target the object's own transform, so a single kill by that transform stops them
 * together, even when three loops run at once.
 */
#include "ui_fx/tween_animations.h"

#include "platform/game_object.h"
#include "platform/transform.h"

namespace mp {

void TweenAnimations::OnEnable() { PlayAnimation(animationType); }

void TweenAnimations::OnDisable() { DoKill(); }

void TweenAnimations::PlayAnimation(AnimationType anim) {
  switch (anim) {
    case AnimationType::ScaleLoop:
      ScaleLoopTween();
      break;
    case AnimationType::RotationLoop:
      RotationLoopTween(loopType);
      break;
    case AnimationType::PositionLoop:
      PositionLoopTween();
      break;
    case AnimationType::ScaleOnceAtStart:
      // Set before the tween is made, so it grows from nothing. Without this, a second show after
      // a finished pop-in would tween from targetScale to targetScale and nothing would move.
      transform()->localScale = Vec3(0.0f);
      tween::Scale(transform(), targetScale, duration).SetEase(easeType);
      break;
    case AnimationType::ActivateChildAfterFewSecs:
      Invoke([this] { ActivateChildObject(); }, duration);
      break;
    case AnimationType::ScaleRotationPositionLoop:
      ScaleLoopTween();
      RotationLoopTween(LoopType::Restart);  // the turn always starts over, whatever loopType
      PositionLoopTween();
      break;
    case AnimationType::None:
    default:
      break;
  }
}

void TweenAnimations::ScaleLoopTween() {
  // A count of -1 repeats until the tween is killed. With Yoyo and a duration of 1, there and back
  // takes 2 seconds.
  tween::Scale(transform(), targetScale, duration).SetEase(easeType).SetLoops(-1, loopType);
}

void TweenAnimations::RotationLoopTween(LoopType loops) {
  // The Euler angles themselves are interpolated, so (0, 0, 360) is a whole turn.
  tween::Rotate(transform(), targetRotation, duration, RotateMode::FastBeyond360)
      .SetEase(easeType)
      .SetLoops(-1, loops);
}

void TweenAnimations::PositionLoopTween() {
  tween::LocalMove(transform(), targetPosition, duration).SetEase(easeType).SetLoops(-1, loopType);
}

void TweenAnimations::DoKill() { tween::Kill(transform()); }

void TweenAnimations::ActivateChildObject() {
  if (childTransform) childTransform->gameObject()->SetActive(true);
}

void TweenAnimations::VisitFields(FieldVisitor& v) {
  v.Value("animationType", animationType);
  v.Value("easeType", easeType);
  v.Value("loopType", loopType);
  v.Value("duration", duration);
  v.Value("targetScale", targetScale);
  v.Value("targetRotation", targetRotation);
  v.Value("targetPosition", targetPosition);
  v.Ref("childTransform", childTransform);
}

}  // namespace mp
