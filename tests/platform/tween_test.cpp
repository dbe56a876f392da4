// Tweens: timing, loops, every kind of target, killing, awaiting and the engine's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/rect_transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void Step(Tweens& tweens, float dt, int frames) {
  for (int i = 0; i < frames; ++i) tweens.Advance(dt);
}

// Restores the global default ease after a test changes it.
struct DefaultEase {
  // Captured when the object is constructed, so it must be declared before the test assigns
  // Tweens::defaultEase. The destructor then puts the value back even when a failed ASSERT leaves
  // the test early.
  Ease saved = Tweens::defaultEase;
  ~DefaultEase() { Tweens::defaultEase = saved; }
};

// ---- a system of one's own -----------------------------------------------------------

TEST(TweenTiming, ATweenCompletesAfterExactlyDurationOverDtAdvancesOnItsEndValue) {
  struct Case {
    float duration;
    float dt;
    int frames;
  };
  // Most of these steps have no exact float form, so their sum can land slightly beside the
  // duration: sixty times 1.0f / 60.0f need not be exactly 1. The tween must still end on the 60th
  // advance, neither one earlier nor one later.
  const Case cases[] = {{1.0f, kDt, 60}, {0.25f, kDt, 15}, {0.5f, 0.1f, 5},
                        {0.7f, 0.1f, 7}, {0.3f, 0.05f, 6}, {2.0f, 1.0f / 30.0f, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duration << " s at dt " << c.dt);
    Tweens tweens;
    float value = 0.0f;
    int completions = 0;
    const float end = 0.7f;  // not reachable by a + (b - a) * t at t = 1 in every rounding
    Tween t = tweens.Float(&value, nullptr, end, c.duration).OnComplete([&] { ++completions; });
    // Stops one advance short, where the tween must still be active and below its end, so the next
    // advance alone has to finish it.
    Step(tweens, c.dt, c.frames - 1);
    EXPECT_TRUE(t.IsActive());
    EXPECT_LT(value, end);
    tweens.Advance(c.dt);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(value, end) << "the end value is set exactly";
    EXPECT_EQ(completions, 1);
    Step(tweens, c.dt, 3);
    EXPECT_EQ(completions, 1) << "completes once";
  }
}

TEST(TweenTiming, StartValuesAreReadAtTheFirstAdvanceAndDelayCarriesItsRemainder) {
  Tweens tweens;
  float value = 0.0f;
  // With a linear ease, a quarter of the way from 6 to 10 is 7. A start read at creation would
  // give 2.5 instead.
  tweens.Float(&value, nullptr, 10.0f, 1.0f).SetEase(Ease::Linear);
  value = 6.0f;  // changed after creation, before the first advance
  tweens.Advance(0.25f);
  EXPECT_FLOAT_EQ(value, 7.0f) << "starts from 6";

  float delayed = 0.0f;
  // Three advances of 0.25 s make 0.75 s. The 0.15 s beyond the delay already counts as tween
  // time, so the value is 0.5 + 0.5 * 0.15 = 0.575 and not the bare start value.
  Tween d = tweens.Float(&delayed, nullptr, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.6f);
  tweens.Advance(0.25f);
  tweens.Advance(0.25f);
  delayed = 0.5f;  // still in the delay: the start is read later
  EXPECT_TRUE(d.IsActive());
  tweens.Advance(0.25f);  // 0.75 s: the delay ended 0.15 s into this frame
  EXPECT_NEAR(delayed, 0.5f + 0.5f * 0.15f, 1e-5f);
  EXPECT_NEAR(d.Elapsed(), 0.15f, 1e-5f);

  // The end is measured from the start value, so 2 plus 3 gives 5 after two advances of 0.25 s.
  float relative = 2.0f;
  tweens.Float(&relative, nullptr, 3.0f, 0.5f).SetRelative();
  Step(tweens, 0.25f, 2);
  EXPECT_EQ(relative, 5.0f) << "a relative end is the start plus the value";
}

TEST(TweenTiming, TheDefaultEaseIsASettingReadWhenTheTweenIsCreated) {
  // Declared ahead of the assignments below so that it saves the untouched default.
  DefaultEase restore;
  Tweens tweens;
  float a = 0.0f, b = 0.0f;
  tweens.Float(&a, nullptr, 1.0f, 1.0f);  // the initial default: OutQuad
  Tweens::defaultEase = Ease::Linear;
  // Ease::Unset takes the default in force here, which is Linear, and does not wait for the first
  // advance. At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and Linear 0.5; reading the later
  // InQuad would give 0.25.
  tweens.Float(&b, nullptr, 1.0f, 1.0f).SetEase(Ease::Unset);
  Tweens::defaultEase = Ease::InQuad;  // too late for both
  tweens.Advance(0.5f);
  EXPECT_FLOAT_EQ(a, 0.75f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST(TweenLoops, RestartYoyoAndIncrementalAtLoopBoundariesAndWithLeftoverTime) {
  // Each case states the value and whether the tween still runs after dt * frames seconds, since
  // the tween starts at 0 and lasts 1 s per loop.
  struct Case {
    const char* what;
    LoopType type;
    int loops;
    Ease ease;
    float dt;
    int frames;
    float value;  // a Float tween 0 -> 1 over 1 s, after `frames` advances
    bool active;
  };
  // Time past a loop's end counts toward the next: five frames of 0.25 s are 1.25 s, so Restart
  // shows 0.25 and Incremental 1.25. On the way back Yoyo runs the eased curve backwards: at 1.25
  // s it reads OutQuad at 0.75, which is 1 - 0.25 * 0.25 = 0.9375. Easing the return as a fresh
  // curve would give 0.5625. The infinite yoyo at 250.25 s has done 250 loops, an even number, so
  // it runs forward at 0.25.
  const Case cases[] = {
      {"restart: a loop's end starts the next from 0", LoopType::Restart, 3, Ease::Linear, 0.25f, 4,
       0.0f, true},
      {"restart: into the second loop", LoopType::Restart, 3, Ease::Linear, 0.25f, 5, 0.25f, true},
      {"restart: three loops end on 1", LoopType::Restart, 3, Ease::Linear, 0.25f, 12, 1.0f, false},
      {"restart: one frame before the last end", LoopType::Restart, 3, Ease::Linear, 0.25f, 11,
       0.75f, true},
      {"yoyo: turns at the end", LoopType::Yoyo, 2, Ease::Linear, 0.25f, 4, 1.0f, true},
      {"yoyo: on the way back", LoopType::Yoyo, 2, Ease::Linear, 0.25f, 6, 0.5f, true},
      {"yoyo: two loops end back on 0", LoopType::Yoyo, 2, Ease::Linear, 0.25f, 8, 0.0f, false},
      {"yoyo: three loops end on 1", LoopType::Yoyo, 3, Ease::Linear, 0.25f, 12, 1.0f, false},
      {"yoyo: the way back mirrors the eased curve in time", LoopType::Yoyo, 2, Ease::OutQuad,
       0.25f, 5, 0.9375f, true},
      {"incremental: continues from the last end", LoopType::Incremental, 3, Ease::Linear, 0.25f, 5,
       1.25f, true},
      {"incremental: three loops end on 3", LoopType::Incremental, 3, Ease::Linear, 0.25f, 12, 3.0f,
       false},
      {"infinite yoyo never completes", LoopType::Yoyo, -1, Ease::Linear, 0.25f, 1001, 0.25f, true},
      {"infinite incremental keeps adding", LoopType::Incremental, -1, Ease::Linear, 0.25f, 41,
       10.25f, true},
      {"leftover time carries: 1.2 s", LoopType::Restart, -1, Ease::Linear, 0.3f, 4, 0.2f, true},
      {"leftover time carries: 2.1 s", LoopType::Restart, -1, Ease::Linear, 0.3f, 7, 0.1f, true},
      {"leftover time carries: 3.0 s", LoopType::Restart, -1, Ease::Linear, 0.3f, 10, 0.0f, true},
      {"one long frame runs two loops", LoopType::Restart, 3, Ease::Linear, 2.5f, 1, 0.5f, true},
      {"a longer one finishes them all", LoopType::Restart, 3, Ease::Linear, 2.5f, 2, 1.0f, false},
      {"a long frame lands on the way back", LoopType::Yoyo, -1, Ease::Linear, 1.5f, 1, 0.5f, true},
      {"a long frame lands on a turn", LoopType::Yoyo, -1, Ease::Linear, 1.5f, 2, 1.0f, true},
      {"a long frame adds two increments", LoopType::Incremental, -1, Ease::Linear, 2.5f, 1, 2.5f,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tweens tweens;
    float value = 0.0f;
    Tween t = tweens.Float(&value, nullptr, 1.0f, 1.0f).SetEase(c.ease).SetLoops(c.loops, c.type);
    Step(tweens, c.dt, c.frames);
    EXPECT_NEAR(value, c.value, 1e-5f);
    EXPECT_EQ(t.IsActive(), c.active);
    // A running tween may carry rounding from the added frame times, so it is compared within
    // 1e-5. A finished one has to be exactly on its final value, which for an even number of Yoyo
    // loops is the start.
    if (!c.active) {
      EXPECT_EQ(value, c.value) << "the final value is exact";
    }
  }
}

TEST(TweenRotation, FastTurnsTheShortestWayAndBeyond360TurnsTheAnglesInFull) {
  // The rotation starts at 0 degrees. Fast reaches 350 by turning back 10, so half time is -5, the
  // same as 355; FastBeyond360 turns through the whole number, so three eighths of 720 is 270.
  struct Case {
    const char* what;
    RotateMode mode;
    float targetZ;
    float fraction;  // of the tween's time (linear ease)
    float expectedZ;
  };
  const Case cases[] = {
      {"fast: 350 is 10 degrees back", RotateMode::Fast, 350.0f, 0.5f, 355.0f},
      {"beyond 360: 350 is 350 forward", RotateMode::FastBeyond360, 350.0f, 0.5f, 175.0f},
      {"beyond 360: a whole turn, a quarter in", RotateMode::FastBeyond360, 360.0f, 0.25f, 90.0f},
      {"beyond 360: a whole turn, three quarters in", RotateMode::FastBeyond360, 360.0f, 0.75f,
       270.0f},
      {"beyond 360: two turns, three eighths in", RotateMode::FastBeyond360, 720.0f, 0.375f,
       270.0f},
      {"fast: 360 is no turn at all", RotateMode::Fast, 360.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tweens tweens;
    Transform tr(nullptr);
    Tween t = tweens.Rotate(&tr, Vec3(0, 0, c.targetZ), 1.0f, c.mode).SetEase(Ease::Linear);
    // One step is an eighth of the 1 s tween and is exact in binary, so a fraction of 0.375
    // becomes exactly 3 advances.
    Step(tweens, 0.125f, static_cast<int>(std::lround(c.fraction / 0.125f)));
    float z = tr.eulerAngles().z;
    // Angles are compared around the circle, because the same rotation may be read back as 359.99
    // or -0.01. A difference of 359.99 counts as 0.01 once the shorter side is taken.
    float diff = std::fmod(std::fabs(z - c.expectedZ), 360.0f);
    EXPECT_LT(std::min(diff, 360.0f - diff), 1e-2f) << "z = " << z;
    Step(tweens, 0.125f, 8);
    EXPECT_FALSE(t.IsActive());
    // Compares orientations rather than angles, so ends of 360 and 720 match a rotation read back
    // as 0.
    EXPECT_LT(QuatAngle(tr.rotation(), EulerToQuat(Vec3(0, 0, c.targetZ))), 1e-2f);
  }
}

TEST(TweenJump, ASingleJumpPeaksAtHalfTimeAndEveryJumpLandsOnTheLine) {
  Tweens tweens;
  Transform tr(nullptr);
  tr.localPosition = Vec3(0.0f, 2.0f, 0.0f);
  const Vec3 end(2.0f, 2.0f, -4.0f);
  // One jump of height 1.5 over 1 s, starting and landing at y = 2, has its top at 2 + 1.5 = 3.5
  // after half a second.
  Tween t = tweens.LocalJump(&tr, end, 1.5f, 1, 1.0f).SetEase(Ease::Linear);
  float peak = -1.0f, peakAt = -1.0f;
  for (int f = 1; f <= 20; ++f) {
    tweens.Advance(0.05f);
    // The strict comparison keeps the first frame that reaches the peak, so a later equal height
    // cannot move peakAt.
    if (tr.localPosition.y > peak) peak = tr.localPosition.y, peakAt = f * 0.05f;
    if (f == 10) {
      EXPECT_NEAR(tr.localPosition.x, 1.0f, 1e-5f) << "x and z move with the ease";
      EXPECT_NEAR(tr.localPosition.z, -2.0f, 1e-5f);
    }
  }
  EXPECT_NEAR(peak, 3.5f, 1e-5f);
  EXPECT_NEAR(peakAt, 0.5f, 1e-5f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tr.localPosition, end);

  // Three jumps between different heights: on the line at each landing, exact at the end.
  const Vec3 far(0.3f, 0.7f, 1.1f);
  tr.localPosition = Vec3(0.0f);
  // Three jumps in 0.9 s take 0.3 s each, and the arcs sit on the straight line to the end. At 0.3
  // s y is 0.7 / 3; at 0.45 s it is half of 0.7 plus the height 1, so 1.35.
  tweens.LocalJump(&tr, far, 1.0f, 3, 0.9f).SetEase(Ease::Linear);
  Step(tweens, 0.15f, 2);  // 0.3 s: the first landing
  EXPECT_NEAR(tr.localPosition.y, far.y / 3.0f, 1e-5f);
  tweens.Advance(0.15f);  // 0.45 s: the top of the second jump
  EXPECT_NEAR(tr.localPosition.y, far.y * 0.5f + 1.0f, 1e-5f);
  Step(tweens, 0.15f, 3);
  EXPECT_EQ(tr.localPosition, far);
}

TEST(TweenPath, APathPassesThroughEveryPointAtEvenSpeedAndEndsOnTheLast) {
  // Collinear points: a third of the length lies before the middle point.
  {
    Tweens tweens;
    Transform tr(nullptr);
    // The sections are 1 and 2 units long. At even speed the middle point is reached after a third
    // of the time, 0.5 s of 1.5 s; giving each section equal time would reach it at 0.75 s.
    tweens.LocalPath(&tr, {Vec3(0.0f), Vec3(1, 0, 0), Vec3(3, 0, 0)}, 1.5f).SetEase(Ease::Linear);
    tweens.Advance(0.5f);
    EXPECT_NEAR(tr.localPosition.x, 1.0f, 1e-3f);
    EXPECT_NEAR(tr.localPosition.y, 0.0f, 1e-6f);
  }
  // A symmetric arch: the top is reached at half time.
  {
    Tweens tweens;
    Transform tr(nullptr);
    tweens.LocalPath(&tr, {Vec3(0.0f), Vec3(1, 1, 0), Vec3(2, 0, 0)}, 1.0f).SetEase(Ease::Linear);
    tweens.Advance(0.5f);
    EXPECT_NEAR(Distance(tr.localPosition, Vec3(1, 1, 0)), 0.0f, 1e-4f);
  }
  // A zig-zag in 3D sampled densely: every waypoint is touched, the end is exact.
  {
    Tweens tweens;
    Transform tr(nullptr);
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(2, -1, 1), Vec3(4, 0, 3),
                                      Vec3(4.5f, 1, 3.3f)};
    Tween t = tweens.LocalPath(&tr, points, 1.0f, 10).SetEase(Ease::Linear);
    // Holds the smallest distance seen so far from each waypoint, starting high enough that the
    // first sample replaces it.
    std::vector<float> nearest(points.size(), 1e9f);
    // 2000 frames of 0.0005 s make up the full second. The straight lines between the points add
    // up to about 9.7 units, so one frame moves roughly 0.005 and some sample should fall within
    // about half of that of a waypoint the path passes through.
    for (int f = 0; f < 2000; ++f) {
      tweens.Advance(0.0005f);
      for (size_t i = 0; i < points.size(); ++i)
        nearest[i] = std::min(nearest[i], Distance(tr.localPosition, points[i]));
    }
    for (size_t i = 0; i < points.size(); ++i) EXPECT_LT(nearest[i], 0.005f) << "waypoint " << i;
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tr.localPosition, points.back());
  }
  // Round a half circle through sections of 30 and 60 degrees: equal time, equal distance,
  // the closer the finer the length is measured.
  struct Case {
    int resolution;
    float unevenness;  // the longest step over the shortest
  };
  for (Case c : {Case{10, 1.12f}, Case{50, 1.01f}}) {
    SCOPED_TRACE(c.resolution);
    Tweens tweens;
    Transform tr(nullptr);
    std::vector<Vec3> points;
    // Points on a circle of radius 3 with gaps of 30, 60, 30 and 60 degrees. A path that gave each
    // gap the same time would move about twice as fast through the wide ones, far above the
    // allowed ratios.
    for (float deg : {0.0f, 30.0f, 90.0f, 120.0f, 180.0f})
      points.push_back(Vec3(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad), 0.0f) * 3.0f);
    tweens.Path(&tr, points, 1.0f, c.resolution).SetEase(Ease::Linear);
    std::vector<float> steps;
    // The transform itself still stands at the origin, 3 units away from the path. Measuring the
    // first step from points[0] therefore also checks that the path begins at its first point and
    // not where the object was.
    Vec3 last = points[0];
    for (int f = 0; f < 100; ++f) {
      tweens.Advance(0.01f);
      steps.push_back(Distance(tr.position(), last));
      last = tr.position();
    }
    auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*hi / *lo, c.unevenness);
  }
}

TEST(TweenKinds, EveryKindWritesItsTargetAndEndsExactlyOnTheEndValue) {
  Tweens tweens;
  Transform tr(nullptr);
  MeshRenderer renderer;
  RectTransform rect;
  Color color = Color::White();
  float number = 0.0f;
  float reported = -1.0f;
  const Vec3 p(0.1f, 0.2f, 0.3f);
  tweens.LocalMove(&tr, p, 0.3f);
  tweens.Scale(&tr, 0.7f, 0.3f);
  // Set before the first advance so that the tween starts from black; the check for a blue part
  // above 0 after one advance then shows real progress.
  renderer.material.SetColor(Material::kColorDim, Color::Black());
  tweens.MaterialColor(&renderer, Color{0.1f, 0.3f, 0.7f, 0.9f}, Material::kColorDim, 0.3f);
  tweens.ColorValue(&color, nullptr, Color{0.3f, 0.1f, 0.2f, 0.4f}, 0.3f);
  tweens.AnchorPos(&rect, Vec2(3.3f, -1.7f), 0.3f);
  tweens.SizeDelta(&rect, Vec2(0.3f, 7.1f), 0.3f);
  tweens.Float(&number, nullptr, 0.3f, 0.3f);
  // Has no variable to write to: each value goes to the callback, which must receive exactly 0.1f
  // at the end.
  tweens.Value(1.0f, 0.1f, 0.3f, [&](float v) { reported = v; });
  tweens.Advance(0.1f);
  EXPECT_GT(tr.localPosition.x, 0.0f) << "moving";
  EXPECT_LT(tr.localScale.x, 1.0f);
  EXPECT_GT(renderer.material.GetColor(Material::kColorDim).b, 0.0f);
  EXPECT_EQ(renderer.material.GetColor(Material::kColor), Color::White()) << "other property";
  EXPECT_LT(reported, 1.0f);
  EXPECT_GT(reported, 0.1f);
  // The first advance was 0.1 s, so these two bring all the 0.3 s tweens to their end in the same
  // advance. Exact comparisons are used below because none of them may stop at a rounded
  // interpolation.
  Step(tweens, 0.1f, 2);
  EXPECT_EQ(tweens.activeCount(), 0);
  EXPECT_EQ(tr.localPosition, p);
  EXPECT_EQ(tr.localScale, Vec3(0.7f));
  EXPECT_EQ(renderer.material.GetColor(Material::kColorDim), (Color{0.1f, 0.3f, 0.7f, 0.9f}));
  EXPECT_EQ(color, (Color{0.3f, 0.1f, 0.2f, 0.4f}));
  EXPECT_EQ(rect.anchoredPosition, Vec2(3.3f, -1.7f));
  EXPECT_EQ(rect.sizeDelta, Vec2(0.3f, 7.1f));
  EXPECT_EQ(number, 0.3f);
  EXPECT_EQ(reported, 0.1f);
}

TEST(TweenKinds, AColourHeldAtItsValueIsLeftAloneUntilTheHoldEndsWhileAFadeWritesEveryFrame) {
  // A material property and a plain colour, each held (start = end) and each faded; midway
  // something else writes all four. The holds keep that colour until they end on theirs;
  // the fades overwrite it at the next advance.
  const Color held{0.2f, 0.4f, 0.6f, 1.0f};
  const Color other{0.9f, 0.1f, 0.1f, 1.0f};
  const Color faded{0.0f, 1.0f, 0.0f, 1.0f};
  Tweens tweens;
  MeshRenderer holdRenderer, fadeRenderer;
  // The tween's start is the current colour, so setting it to the later end value is what turns
  // the first tween into a hold.
  holdRenderer.material.SetColor(Material::kColorDim, held);
  fadeRenderer.material.SetColor(Material::kColorDim, held);
  Color holdValue = held, fadeValue = held;
  bool holdEnded = false;
  tweens.MaterialColor(&holdRenderer, held, Material::kColorDim, 0.5f).OnComplete([&] {
    holdEnded = true;
  });
  tweens.MaterialColor(&fadeRenderer, faded, Material::kColorDim, 0.5f);
  tweens.ColorValue(&holdValue, nullptr, held, 0.5f);
  tweens.ColorValue(&fadeValue, nullptr, faded, 0.5f);
  tweens.Advance(0.1f);
  EXPECT_EQ(holdRenderer.material.GetColor(Material::kColorDim), held);
  EXPECT_EQ(holdValue, held);
  holdRenderer.material.SetColor(Material::kColorDim, other);
  fadeRenderer.material.SetColor(Material::kColorDim, other);
  holdValue = other;
  fadeValue = other;
  // The second of five advances. A hold that wrote its unchanged colour here would replace the one
  // set from outside.
  tweens.Advance(0.1f);
  EXPECT_EQ(holdRenderer.material.GetColor(Material::kColorDim), other) << "the hold wrote";
  EXPECT_EQ(holdValue, other) << "the hold wrote";
  EXPECT_NE(fadeRenderer.material.GetColor(Material::kColorDim), other) << "the fade stopped";
  EXPECT_NE(fadeValue, other) << "the fade stopped";
  // The fifth advance reaches 0.5 s. The holds now do write, replacing the outside colour with
  // their own end value, and the completion callback runs as for a tween that moves.
  Step(tweens, 0.1f, 3);
  EXPECT_TRUE(holdEnded);
  EXPECT_EQ(holdRenderer.material.GetColor(Material::kColorDim), held);
  EXPECT_EQ(holdValue, held);
  EXPECT_EQ(fadeRenderer.material.GetColor(Material::kColorDim), faded);
  EXPECT_EQ(fadeValue, faded);
}

TEST(TweenKill, AKilledTweenKeepsItsValueSkipsOnCompleteAndWakesItsWaitersAtOnce) {
  Tweens tweens;
  Routines routines;
  // Made current before the coroutine runs, because the waiter is resumed through
  // routines.ResumeReady(). It is cleared at the end of the test, as the object is a local and the
  // pointer would otherwise outlive it.
  Routines::SetCurrent(&routines);
  Transform tr(nullptr), other(nullptr);
  bool completed = false;
  Tween move = tweens.LocalMove(&tr, Vec3(4, 0, 0), 1.0f).OnComplete([&] { completed = true; });
  tweens.Scale(&tr, 2.0f, 1.0f);
  Tween kept = tweens.LocalMove(&other, Vec3(4, 0, 0), 1.0f);
  std::vector<std::string> log;
  // Everything it needs arrives as parameters, which are copied into the coroutine's own frame and
  // last as long as it does; captures would live in the lambda object instead.
  auto waiter = [](Tween t, std::vector<std::string>* out) -> Task {
    co_await t;
    out->push_back(t.IsComplete() ? "completed" : "killed");
  };
  Task task = waiter(move, &log);
  tweens.Advance(0.5f);
  const Vec3 at = tr.localPosition;

  EXPECT_EQ(tweens.KillTarget(&tr), 2) << "the move and the scale";
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());
  // No advance lies between the kill and this call, so the waiter must have been made ready by the
  // kill itself.
  routines.ResumeReady();
  EXPECT_EQ(log, (std::vector<std::string>{"killed"}));
  EXPECT_TRUE(task.done());
  // Another full second: enough for the killed move to reach its end if it were still running, and
  // for the tween on the other transform to complete.
  Step(tweens, 0.5f, 2);
  EXPECT_EQ(tr.localPosition, at) << "the value stays where the kill left it";
  EXPECT_FALSE(completed);
  EXPECT_EQ(other.localPosition, Vec3(4, 0, 0)) << "other targets run on";
  EXPECT_TRUE(kept.IsComplete());

  // Killing with completion jumps to the end and runs the callback.
  Tween full = tweens.LocalMove(&tr, Vec3(-1, 0, 0), 1.0f).OnComplete([&] { completed = true; });
  tweens.Advance(0.1f);
  // Only 0.1 s of 1 s has run, so reaching the end value and running the callback must both come
  // from this call.
  full.Kill(true);
  EXPECT_EQ(tr.localPosition, Vec3(-1, 0, 0));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(full.IsComplete());
  Tween().Kill();  // an invalid handle is harmless
  Routines::SetCurrent(nullptr);
}

TEST(TweenAwait, AFinishedOrInvalidTweenDoesNotSuspendAndAWaiterLeavesWithItsRoutine) {
  Tweens tweens;
  Routines routines;
  Routines::SetCurrent(&routines);
  float v = 0.0f;
  Tween done = tweens.Float(&v, nullptr, 1.0f, 0.1f);
  tweens.Advance(0.1f);
  ASSERT_TRUE(done.IsComplete());
  int passed = 0;
  auto through = [](Tween a, Tween b, int* out) -> Task {
    co_await a;
    co_await b;
    ++*out;
  };
  // The body starts running within the call itself. Both awaits must fall through, the first on a
  // finished tween and the second on an empty handle, for the count to be 1 already.
  Task t1 = through(done, Tween(), &passed);
  EXPECT_EQ(passed, 1) << "ran through without suspending";

  // A routine destroyed while it waits is withdrawn; the tween completes without it.
  Tween running = tweens.Float(&v, nullptr, 0.0f, 0.2f);
  {
    // The inner block ends while this coroutine is suspended, which destroys it. If the tween kept
    // it as a waiter, its completion would resume a frame that no longer exists.
    Task t2 = through(running, Tween(), &passed);
    EXPECT_FALSE(t2.done());
  }
  Step(tweens, 0.1f, 2);
  routines.ResumeReady();
  EXPECT_TRUE(running.IsComplete());
  // Still 1 from the first routine: the destroyed one never reached its increment.
  EXPECT_EQ(passed, 1);
  Routines::SetCurrent(nullptr);
}

TEST(TweenCallbacks, CallbacksMayCreateAndKillTweensAndAdvanceKeepsCreationOrder) {
  Tweens tweens;
  std::vector<std::string> order;
  auto recorder = [&order](const char* name) {
    return [&order, name](float) { order.push_back(name); };
  };
  // Ten seconds is far longer than the two frames run here, so these tweens keep reporting and the
  // log shows just the order of the calls.
  Tween a = tweens.Value(0, 1, 10.0f, recorder("a"));
  tweens.Value(0, 1, 10.0f, recorder("b"));
  a.Kill();
  tweens.Advance(kDt);                       // releases a's slot
  tweens.Value(0, 1, 10.0f, recorder("c"));  // takes the freed slot, still runs after b
  // Drops the entry from the advance that released the slot, so the list holds a single frame.
  // Running in slot order would give c before b.
  order.clear();
  tweens.Advance(kDt);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));

  // A completion that kills a later tween, kills itself and starts a new one.
  Tweens pool;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  // Both handles exist before the callback is built because it captures them by reference: one is
  // filled in after first is created, the other inside the callback.
  Tween later;
  Tween spawned;
  Tween first = pool.Float(&x, nullptr, 1.0f, 0.1f);
  later = pool.Float(&y, nullptr, 1.0f, 1.0f).SetEase(Ease::Linear);
  first.OnComplete([&] {
    later.Kill();
    first.Kill();  // already complete: nothing happens
    spawned = pool.Float(&z, nullptr, 1.0f, 0.2f).SetEase(Ease::Linear);
  });
  // first ends in this advance and was created before later, so its callback kills later before
  // that tween has written anything and y stays 0.
  pool.Advance(0.1f);
  EXPECT_TRUE(first.IsComplete());
  EXPECT_FALSE(later.IsActive());
  EXPECT_EQ(y, 0.0f) << "killed before its turn in the same advance";
  EXPECT_TRUE(spawned.IsActive());
  EXPECT_EQ(z, 0.0f) << "a tween made during the advance starts next frame";
  EXPECT_EQ(pool.activeCount(), 1);
  // Half of the spawned tween's 0.2 s, counted from this advance, so z is 0.5. Had it also run in
  // the frame that created it, it would already be complete.
  pool.Advance(0.1f);
  EXPECT_FLOAT_EQ(z, 0.5f);

  // A chain: each completion starts the next; the pool reuses its slots.
  const int capacity = pool.capacity();
  int links = 0;
  // Captures itself by reference so that each tween it starts can carry it as its own callback.
  // The count includes the tween started below, so 499 more are started from here and the 500th
  // completion starts none.
  std::function<void()> next = [&] {
    if (++links < 500) pool.Float(&x, nullptr, 0.0f, 0.05f).OnComplete(next);
  };
  pool.Float(&x, nullptr, 0.0f, 0.05f).OnComplete(next);
  // A tween made during an advance waits for the next one, so the chain moves one link per 0.05 s
  // frame and needs 500 frames; ten are spare. If finished slots were not reused, the capacity
  // would have to grow.
  Step(pool, 0.05f, 510);
  EXPECT_EQ(links, 500);
  EXPECT_EQ(pool.capacity(), capacity) << "finished slots are reused";
}

TEST(TweenPool, RoomTakenAheadGrowsThePoolNoSoonerAndChangesNoValue) {
  // The same tweens in a pool with room taken ahead and in one without: the pool grows at
  // the same counts (so its slots are used in the same order) and every value matches.
  Tweens ahead, plain;
  ahead.ReserveRoom(1000);
  EXPECT_EQ(ahead.capacity(), plain.capacity()) << "the room is not the pool's size";
  std::vector<float> a(300, 0.0f), p(300, 0.0f);
  for (size_t i = 0; i < a.size(); ++i) {
    // Durations run from 0.05 s to 0.35 s in a cycle of seven, so tweens finish in different
    // frames. The eight frames below cover 0.32 s, which leaves the longest ones still running at
    // the last comparison.
    const float seconds = 0.05f * static_cast<float>(1 + i % 7);
    ahead.Float(&a[i], nullptr, static_cast<float>(i), seconds).SetEase(Ease::InOutQuad);
    plain.Float(&p[i], nullptr, static_cast<float>(i), seconds).SetEase(Ease::InOutQuad);
    // Checked after each creation, so growing one tween earlier or later fails at that tween even
    // if the final sizes agree.
    ASSERT_EQ(ahead.capacity(), plain.capacity()) << "after tween " << i;
  }
  for (int frame = 0; frame < 8; ++frame) {
    ahead.Advance(0.04f);
    plain.Advance(0.04f);
    EXPECT_EQ(a, p) << "after frame " << frame;
  }
}

// ---- inside the engine ---------------------------------------------------------------

class Host : public ComponentOf<Host> {
 public:
  // Host adds no behaviour of its own; the tests use it as the component on which StartRoutine()
  // is called.
  static constexpr const char* kTypeName = "Host";
};

// Starts a 1 s linear move of its own transform to x = 10 in its first Update.
class Mover : public ComponentOf<Mover> {
 public:
  static constexpr const char* kTypeName = "Mover";
  int updates = 0;
  // The second call moves the object while the tween exists but has not yet advanced, which makes
  // a start read at creation (0) distinguishable from one read at the first advance (5).
  void Update() override {
    if (++updates == 1) tween::LocalMoveX(transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
    if (updates == 2) transform()->localPosition.x = 5.0f;  // before the tween's first advance
  }
};

struct EngineTweens : ::testing::Test {
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  // Registers the builder as scene 1 and loads it at once, so the scene can be used as soon as
  // this returns. The reference is to the engine's current scene.
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
};

TEST_F(EngineTweens, ATweenMadeInAnUpdateFirstAdvancesInTheNextFrameFromTheValueThen) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("mover")->AddComponent<Mover>(); });
  Transform* tr = s.Find("mover")->transform();
  engine.Step(0.25f);  // frame 1: created in Update
  EXPECT_EQ(tr->localPosition.x, 0.0f) << "not advanced in the frame it was made";
  engine.Step(0.25f);  // frame 2: Update sets 5, then the first advance reads it
  // Starting from 5 and a quarter done, the value is 6.25; a start of 0 would give 2.5.
  EXPECT_FLOAT_EQ(tr->localPosition.x, 5.0f + 5.0f * 0.25f);
  engine.Step(0.25f);
  engine.Step(0.25f);
  EXPECT_LT(tr->localPosition.x, 10.0f);
  engine.Step(0.25f);  // frame 5 = 1 + 1 s / 0.25 s
  EXPECT_EQ(tr->localPosition.x, 10.0f);
  EXPECT_EQ(s.tweens().activeCount(), 0);
}

TEST_F(EngineTweens, ARoutineAwaitingATweenResumesInTheFrameItCompletesOnItsEndValue) {
  Scene& s = Load([](Scene& sc) {
    GameObject* parent = sc.CreateObject("parent");
    parent->transform()->localPosition = Vec3(10, 0, 0);
    parent->transform()->localScale = Vec3(2.0f);
    sc.CreateObject("tile", parent->transform())->AddComponent<Host>();
  });
  Host* host = s.Find("parent/tile")->GetComponent<Host>();
  // A frame of -1 means that the routine has not got past its await. All three fields are written
  // right after it, so they show the state that the routine saw on resuming.
  struct Seen {
    int64_t frame = -1;
    Vec3 world{0.0f};
    bool complete = false;
  } seen;
  auto hop = [](Engine* e, Transform* t, Seen* out) -> Task {
    Tween move = tween::Move(t, Vec3(12, 4, 0), 0.5f);
    co_await move;
    out->frame = e->time().frameCount;
    out->world = t->position();
    out->complete = move.IsComplete();
  };
  host->StartRoutine(hop(&engine, host->transform(), &seen));
  // 29 frames are one short of the 0.5 s, so the routine must still be waiting. The 30th both
  // completes the tween and resumes the routine, without an extra frame in between.
  for (int f = 0; f < 29; ++f) engine.Step(kDt);
  EXPECT_EQ(seen.frame, -1);
  engine.Step(kDt);
  EXPECT_EQ(seen.frame, 30) << "0.5 s at 60 frames per second";
  EXPECT_TRUE(seen.complete);
  EXPECT_NEAR(Distance(seen.world, Vec3(12, 4, 0)), 0.0f, 1e-5f);
  // The parent stands at x = 10 with scale 2, so the local position is (12 - 10) / 2 = 1 and 4 / 2
  // = 2. The world position is recomputed through the parent and is therefore compared with a
  // tolerance.
  EXPECT_EQ(host->transform()->localPosition, Vec3(1, 2, 0)) << "world (12, 4, 0) in the parent";
}

TEST_F(EngineTweens, ATweenDiesWithItsObjectAndWakesItsWaiterWithoutCompleting) {
  Scene& s = Load([](Scene& sc) {
    sc.CreateObject("tile");
    sc.CreateObject("other");
    sc.CreateObject("watcher")->AddComponent<Host>();
  });
  GameObject* tile = s.Find("tile");
  GameObject* other = s.Find("other");
  MeshRenderer* renderer = tile->AddComponent<MeshRenderer>();
  bool completed = false;
  Tween jump = tween::LocalJump(tile->transform(), Vec3(0.0f), 1.0f, 1, 1.0f);
  // This tween targets the renderer component and not the transform, so destroying the object has
  // to end the tweens of its components as well.
  tween::Color(renderer, Color::Black(), "_ColorDim", 1.0f).OnComplete([&] { completed = true; });
  Tween survivor = tween::Scale(other->transform(), 3.0f, 0.5f);
  std::string outcome;
  auto watch = [](Tween t, std::string* out) -> Task {
    co_await t;
    *out = t.IsComplete() ? "completed" : "killed";
  };
  s.Find("watcher")->GetComponent<Host>()->StartRoutine(watch(jump, &outcome));
  engine.Step(kDt);
  // Takes the unrelated tween out first, so the active count of 0 after Destroy() depends on the
  // tile's two tweens alone.
  EXPECT_EQ(tween::Kill(other->transform()), 1);
  EXPECT_FALSE(survivor.IsActive());
  s.Destroy(tile);
  EXPECT_FALSE(jump.IsActive());
  EXPECT_EQ(s.tweens().activeCount(), 0) << "the colour tween of its renderer died too";
  // The watcher sits on another object and outlives the tile; by the end of this frame it must
  // have resumed and seen a tween that did not complete.
  engine.Step(kDt);
  EXPECT_EQ(outcome, "killed");
  // 70 frames are about 1.17 s, longer than the colour tween's 1 s, so a callback that was still
  // pending would have run by now.
  for (int f = 0; f < 70; ++f) engine.Step(kDt);
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace mp
