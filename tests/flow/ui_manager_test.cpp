// The heads-up display: setting buttons from the stored settings, the coin counter and its
// pulse, the guide panel and the coin-target marker placed behind the counter.
#include <gtest/gtest.h>

#include "flow_fixture.h"
#include "platform/canvas.h"

namespace mp {
namespace {

using testing::FlowHarness;

TEST(UIManagerSettings, OfEachPairOnlyTheButtonOfTheStoredValueShows) {
  struct Case {
    int volume, vibration;
    bool soundOff, soundOn, vibrationOff, vibrationOn;
  } cases[] = {{0, 0, true, false, true, false},  {0, 1, true, false, false, true},
               {1, 0, false, true, true, false},  {1, 1, false, true, false, true},
               {2, 1, false, false, false, true}, {1, -1, false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.volume << "," << c.vibration);
    FlowHarness h;
    h.prefs().SetInt("volume", c.volume);
    h.prefs().SetInt("vibration", c.vibration);
    h.Start();
    EXPECT_EQ(h.ui().soundButtons[0]->activeSelf(), c.soundOff);
    EXPECT_EQ(h.ui().soundButtons[1]->activeSelf(), c.soundOn);
    EXPECT_EQ(h.ui().vibrationButtons[0]->activeSelf(), c.vibrationOff);
    EXPECT_EQ(h.ui().vibrationButtons[1]->activeSelf(), c.vibrationOn);
  }
}

TEST(UIManagerCounter, ZeroIsShownAndStillPulses) {
  FlowHarness h;
  h.prefs().SetInt("coinCount", 9);
  h.Start();
  h.StepSeconds(0.5);
  ASSERT_FALSE(h.ui().coinUpdateAnimation->IsPlaying());
  h.ui().UpdateCoinCount(0);
  EXPECT_EQ(h.ui().coinText->text, "0");
  EXPECT_TRUE(h.ui().coinUpdateAnimation->IsPlaying(UIManager::kCoinPulseClip));
  h.ui().SetGuideUI("Cherry", UiSprite{"cherry.png", nullptr});
  EXPECT_EQ(h.ui().imageName->text, "Cherry");
  EXPECT_EQ(h.ui().guideImage->sprite.name, "cherry.png");
}

TEST(UIManagerCoinTarget, TheMarkerMovesBehindTheCounterOnTheFirstFrameWithAHit) {
  FlowHarness h;
  h.Start();
  Transform* marker = TileMaker::instance->coinTargetTransform;
  // The first attempt comes one frame after start: in the routine phase of the second frame.
  EXPECT_EQ(h.ui().coinTargetAttempts(), 0);
  h.engine.Step(testing::kFlowDt);
  EXPECT_EQ(h.ui().coinTargetAttempts(), 1);
  EXPECT_FALSE(marker->gameObject()->activeSelf());
  // On the plane (its top face at y = 0.05), not on the wall of another layer above it,
  // and on the camera's ray through the counter's centre.
  const Vec3 p = marker->position();
  EXPECT_NEAR(p.y, 0.05f, 1e-4f);
  const Camera* camera = h.scene().mainCamera();
  const Vec3 screen = camera->WorldToScreenPoint(p, h.engine.input().screenSize());
  const Vec2 counter = ScreenCenter(h.ui().coinText->gameObject()->GetComponent<RectTransform>());
  EXPECT_NEAR(screen.x, counter.x, 0.5f);
  EXPECT_NEAR(screen.y, counter.y, 0.5f);
  h.StepSeconds(0.2);
  EXPECT_EQ(h.ui().coinTargetAttempts(), 1);  // done after its hit
}

TEST(UIManagerCoinTarget, AScreenOfAnotherShapePutsTheMarkerBehindTheCounterAgain) {
  FlowHarness h;
  h.Start();
  h.engine.Step(testing::kFlowDt);  // the first placement, one frame after start
  Transform* marker = TileMaker::instance->coinTargetTransform;
  const Vec3 first = marker->position();
  const Camera* camera = h.scene().mainCamera();
  for (Vec2 screen : {Vec2(1536, 2048), Vec2(1080, 2400)}) {
    SCOPED_TRACE(::testing::Message() << screen.x << " x " << screen.y);
    h.engine.input().SetScreenSize(screen);
    const int32_t before = h.ui().coinTargetAttempts();
    h.StepSeconds(0.1);
    EXPECT_EQ(h.ui().coinTargetAttempts(), before + 1);
    const Vec3 p = camera->WorldToScreenPoint(marker->position(), screen);
    const Vec2 counter = ScreenCenter(h.ui().coinText->gameObject()->GetComponent<RectTransform>());
    EXPECT_NEAR(p.x, counter.x, 0.5f);
    EXPECT_NEAR(p.y, counter.y, 0.5f);
    EXPECT_GT(glm::distance(marker->position(), first), 0.1f);
  }
  h.StepSeconds(0.2);
  EXPECT_EQ(h.ui().coinTargetAttempts(), 3) << "a new place only when the shape changes";
}

TEST(UIManagerCoinTarget, WithNothingBehindTheCounterItTriesEveryFrameAndLeavesTheMarker) {
  FlowHarness h;
  h.withCoinTargetPlane = false;
  h.Start();
  Transform* marker = TileMaker::instance->coinTargetTransform;
  EXPECT_EQ(h.ui().coinTargetAttempts(), 0);
  for (int frame = 1; frame <= 30; ++frame) h.engine.Step(testing::kFlowDt);
  EXPECT_EQ(h.ui().coinTargetAttempts(), 30);  // one attempt a frame
  EXPECT_TRUE(marker->gameObject()->activeSelf());
  EXPECT_EQ(marker->position(), Vec3(50.0f, 50.0f, 50.0f));
}

}  // namespace
}  // namespace mp
