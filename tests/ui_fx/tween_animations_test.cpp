// The decoration motions: loops of scale, rotation and position, the pop-in replayed at
// every show, the kill on hide and the timed child activation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine.h"
#include "platform/tween.h"
#include "ui_fx/tween_animations.h"

namespace mp {
namespace {

constexpr float kDt = 0.125f;  // exact in binary: tween times add up without rounding

// Each test builds its scene through Load and then moves time on only through Run or engine.Step,
// so the moment of every check is known exactly. `deco` and `anim` are null until Load and belong
// to the scene loaded last.
struct DecoFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
  GameObject* deco = nullptr;
  TweenAnimations* anim = nullptr;

  // A scene with one object "Deco" (child "Child", hidden) whose motion `setup` configures
  // before the scene starts; the motion begins when the scene shows the object.
  void Load(std::function<void(TweenAnimations&)> setup) {
    // The registered callback keeps its own copy of `setup`, so it does not depend on Load's
    // parameter staying alive.
    engine.RegisterScene(1, [setup](Scene& s) {
      GameObject* o = s.CreateObject("Deco");
      GameObject* child = s.CreateObject("Child", o->transform());
      child->SetActive(false);
      auto* a = o->AddComponent<TweenAnimations>();
      a->childTransform = child->transform();
      setup(*a);
    });
    engine.LoadScene(1);
    deco = engine.scene()->Find("Deco");
    anim = deco->GetComponent<TweenAnimations>();
  }
  void Run(float seconds) {
    // Only whole steps are possible: 0.25 s is two and 1 s is eight. A time that is no multiple of
    // kDt would be rounded, and the motion would drift from the expected values.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) engine.Step(kDt);
  }
  Transform* t() { return deco->transform(); }
};

// Where a looping motion stands after `seconds` of loops of 1 s, as a share 0..1 of the
// way from start to end.
float Restart(float seconds) { return seconds - std::floor(seconds); }
// Even-numbered loops run forward and odd ones back: 1.25 s is a quarter into loop 1 and gives
// 0.75, while 2.0 s starts loop 2 and gives 0.
float Yoyo(float seconds) {
  const float f = Restart(seconds);
  return static_cast<int>(std::floor(seconds)) % 2 == 0 ? f : 1.0f - f;
}

// Angle between the object's world rotation and the Euler angles `degrees`.
float AngleTo(const Transform* t, Vec3 degrees) {
  // Comparing rotations instead of Euler angles keeps the check steady at the wrap: 360 and 0
  // degrees are the same orientation, and the angle between them is 0.
  return QuatAngle(t->rotation(), EulerToQuat(degrees));
}

using DecorationMotion = DecoFixture;

TEST_F(DecorationMotion, AScaleLoopGoesThereAndBackForeverWithTheCreationEaseUntilKilled) {
  Load([](TweenAnimations& a) {
    a.animationType = AnimationType::ScaleLoop;
    a.targetScale = Vec3(2.0f);  // creation values otherwise: in-out sine, yoyo, 1 s
  });
  float elapsed = 0.0f;
  for (float at : {0.25f, 0.5f, 1.0f, 1.25f, 2.0f, 2.75f, 10.25f}) {
    Run(at - elapsed);
    elapsed = at;
    SCOPED_TRACE(testing::Message() << at << " s");
    // The scale runs from 1 to 2, so the eased share is simply added to 1. The ease is applied
    // after the yoyo, so the way back mirrors the way there.
    const float expected = 1.0f + curves::InOutSine(Yoyo(at));
    EXPECT_NEAR(t()->localScale.x, expected, 1e-5f);
    EXPECT_NEAR(t()->localScale.z, expected, 1e-5f);
  }
  anim->DoKill();
  const Vec3 frozen = t()->localScale;
  Run(0.5f);
  EXPECT_EQ(t()->localScale, frozen) << "killed where it stood";
}

TEST_F(DecorationMotion, AScaleLoopOfTheCreationValuesLeavesAUnitScaleAtRest) {
  Load([](TweenAnimations& a) { a.animationType = AnimationType::ScaleLoop; });
  for (int i = 0; i < 12; ++i) {
    engine.Step(kDt);
    EXPECT_EQ(t()->localScale, Vec3(1.0f));
  }
  // The count tells a tween running between equal values from one that has ended, which the scale
  // by itself cannot show.
  EXPECT_EQ(engine.scene()->tweens().activeCount(), 1) << "still looping, between equal values";
}

TEST_F(DecorationMotion, ARestartRotationToAFullTurnSpinsOnceAroundPerDurationWithoutReversing) {
  Load([](TweenAnimations& a) {
    a.animationType = AnimationType::RotationLoop;
    a.targetRotation = Vec3(0, 0, 360);
    a.loopType = LoopType::Restart;
    a.easeType = Ease::Linear;
  });
  for (int frame = 1; frame <= 20; ++frame) {  // 2.5 s
    engine.Step(kDt);
    const float seconds = frame * kDt;
    SCOPED_TRACE(testing::Message() << seconds << " s");
    // Checking every frame catches a tween that takes the shortest way, for which 0 and 360
    // degrees are no turn at all: at 0.5 s the object has to stand at 180, and at 1.25 s at 90.
    EXPECT_NEAR(AngleTo(t(), Vec3(0, 0, 360.0f * Restart(seconds))), 0.0f, 0.05f);
  }
}

TEST_F(DecorationMotion, TheCombinedLoopYoyosScaleAndPositionWhileTheRotationRestarts) {
  Load([](TweenAnimations& a) {
    a.animationType = AnimationType::ScaleRotationPositionLoop;
    a.loopType = LoopType::Yoyo;
    a.easeType = Ease::Linear;
    a.targetScale = Vec3(2.0f);
    a.targetRotation = Vec3(0, 90, 0);
    a.targetPosition = Vec3(4, 0, 0);
  });
  float elapsed = 0.0f;
  for (float at : {0.25f, 0.75f, 1.25f, 1.75f, 2.5f}) {
    Run(at - elapsed);
    elapsed = at;
    SCOPED_TRACE(testing::Message() << at << " s");
    // At 1.25 s scale and position are on their way back at a share of 0.75 (scale 1.75, x 3),
    // while the rotation has started its second round and stands at 22.5 degrees.
    EXPECT_NEAR(t()->localScale.y, 1.0f + Yoyo(at), 1e-5f);
    EXPECT_NEAR(t()->localPosition.x, 4.0f * Yoyo(at), 1e-5f);
    EXPECT_NEAR(AngleTo(t(), Vec3(0, 90.0f * Restart(at), 0)), 0.0f, 0.05f);
  }
}

TEST_F(DecorationMotion, HidingFreezesThePopInAndShowingAgainReplaysItFromScaleZero) {
  Load([](TweenAnimations& a) {
    a.animationType = AnimationType::ScaleOnceAtStart;
    a.easeType = Ease::Linear;
  });
  EXPECT_EQ(t()->localScale, Vec3(0.0f)) << "shown with the scene: starts from 0";
  Run(0.5f);
  EXPECT_NEAR(t()->localScale.x, 0.5f, 1e-5f);

  deco->SetActive(false);
  // A full second is longer than what was left of the pop-in, so a tween that survived the hide
  // would have reached scale 1.
  Run(1.0f);
  EXPECT_NEAR(t()->localScale.x, 0.5f, 1e-5f) << "killed on hide, not completed";

  deco->SetActive(true);
  EXPECT_EQ(t()->localScale, Vec3(0.0f));
  Run(0.5f);
  EXPECT_NEAR(t()->localScale.x, 0.5f, 1e-5f);
  Run(0.5f);
  EXPECT_EQ(t()->localScale, Vec3(1.0f));
  Run(1.0f);
  EXPECT_EQ(t()->localScale, Vec3(1.0f)) << "once, no loop";
  EXPECT_EQ(engine.scene()->tweens().activeCount(), 0);
}

TEST_F(DecorationMotion, TheChildIsShownTwoSecondsAfterTheObjectAndStaysShown) {
  Load([](TweenAnimations& a) {
    a.animationType = AnimationType::ActivateChildAfterFewSecs;
    a.duration = 2.0f;
  });
  GameObject* child = engine.scene()->Find("Deco/Child");
  // Stops one frame short: 15 steps make 1.875 s, and the 16th reaches 2 s.
  Run(2.0f - kDt);
  EXPECT_FALSE(child->activeSelf());
  engine.Step(kDt);
  EXPECT_TRUE(child->activeInHierarchy()) << "shown at 2 s";
  deco->SetActive(false);
  deco->SetActive(true);
  EXPECT_TRUE(child->activeInHierarchy()) << "a hide does not undo the activation";
  EXPECT_EQ(engine.scene()->tweens().activeCount(), 0) << "no tween for this motion";
}

TEST_F(DecorationMotion, NoneAndUnknownTypesLeaveTheObjectAlone) {
  for (int32_t type : {0, 7, -1}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    Load([type](TweenAnimations& a) {
      a.animationType = static_cast<AnimationType>(type);
      // Targets that differ from the resting values would make any motion that did start visible.
      a.targetScale = Vec3(3.0f);
      a.targetPosition = Vec3(5.0f);
      a.targetRotation = Vec3(0, 0, 90);
    });
    Run(1.0f);
    EXPECT_EQ(t()->localScale, Vec3(1.0f));
    EXPECT_EQ(t()->localPosition, Vec3(0.0f));
    EXPECT_EQ(engine.scene()->tweens().activeCount(), 0);
  }
}

}  // namespace
}  // namespace mp
