// The browser host's pointers: the first finger is the primary pointer, a second finger the
// pinch's second pointer, the wheel steps and a trackpad's pinch (the wheel with the control
// key) in the game's screen pixels.
#include "../../hosts/web/web_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mp {
namespace {

TEST(WebPointer, TheSecondFingerIsTheSecondPointerUntilItLiftsAndAThirdIsIgnored) {
  WebPointer p;
  p.SetSizes(Vec2(390, 844), Vec2(1170, 2532));  // device scale 3
  p.TouchStart(7, Vec2(100, 400));
  EXPECT_TRUE(p.TakeHeld());
  EXPECT_FALSE(p.secondHeld());
  p.TouchStart(9, Vec2(200, 400));
  p.TouchStart(11, Vec2(300, 100));  // a third finger
  ASSERT_TRUE(p.secondHeld());
  EXPECT_EQ(p.secondPosition(), Vec2(600, 2532 - 1200));
  p.TouchMove(9, Vec2(250, 300));
  p.TouchMove(11, Vec2(10, 10));
  EXPECT_EQ(p.secondPosition(), Vec2(750, 2532 - 900));
  EXPECT_EQ(p.position(), Vec2(300, 2532 - 1200));
  p.TouchEnd(11, Vec2(10, 10));
  EXPECT_TRUE(p.secondHeld()) << "the third finger's lift is not the second's";
  p.TouchEnd(9, Vec2(250, 300));
  EXPECT_FALSE(p.secondHeld());
  EXPECT_TRUE(p.TakeHeld()) << "the first finger is still down";
  // The first finger lifts while the second is down: the second stays the second pointer.
  p.TouchStart(12, Vec2(200, 200));
  p.TouchEnd(7, Vec2(100, 400));
  EXPECT_FALSE(p.TakeHeld());
  EXPECT_TRUE(p.secondHeld());
  p.Cancel();
  EXPECT_FALSE(p.secondHeld());
}

TEST(WebPointer, WheelNotchesBecomeStepsAndAControlWheelAZoomFactor) {
  struct Case {
    double deltaY;
    int mode;
    bool ctrl;
    float steps, zoom;
  };
  const Case cases[] = {
      {-100, 0, false, 1.0f, 1.0f},          // one notch away from the user (pixels): zoom in
      {300, 0, false, -3.0f, 1.0f},          // three notches towards the user
      {-3, 1, false, 1.0f, 1.0f},            // line mode
      {-1, 2, false, 1.0f, 1.0f},            // page mode
      {-10, 0, true, 0.0f, std::exp(0.1f)},  // a trackpad's pinch apart
      {25, 0, true, 0.0f, std::exp(-0.25f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.deltaY << " mode " << c.mode << " ctrl " << c.ctrl);
    WebPointer p;
    p.SetSizes(Vec2(390, 844), Vec2(1170, 2532));
    p.Wheel(Vec2(100, 200), c.deltaY, c.mode, c.ctrl);
    float steps = 0, zoom = 0;
    Vec2 at;
    p.TakeWheel(steps, zoom, at);
    EXPECT_FLOAT_EQ(steps, c.steps);
    EXPECT_NEAR(zoom, c.zoom, 1e-6f);
    EXPECT_EQ(at, Vec2(300, 2532 - 600));
    p.TakeWheel(steps, zoom, at);
    EXPECT_EQ(steps, 0.0f) << "taken once";
    EXPECT_EQ(zoom, 1.0f);
  }
}

}  // namespace
}  // namespace mp
