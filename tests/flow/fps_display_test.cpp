// The frame-rate label: a smoothed frame duration shown as a whole rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/fps_display.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {
namespace {

struct FpsFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
  Text* label = nullptr;
  FPSDisplay* fps = nullptr;
  void SetUp() override {
    engine.RegisterScene(1, [this](Scene& s) {
      GameObject* o = s.CreateObject("FPS");
      label = o->AddComponent<Text>();
      label->text = "-";
      fps = o->AddComponent<FPSDisplay>();
      fps->text = label;
    });
    engine.LoadScene(1);
  }
};

using FrameRateLabel = FpsFixture;

TEST_F(FrameRateLabel, TheFirstFrameShowsTenTimesTheRateAndTheNumberSettlesOnTheTrueRate) {
  // At 60 frames per second the smoothed duration after n frames is (1 - 0.9^n) / 60.
  struct Shown {
    int frame;
    const char* text;
  };
  const Shown shown[] = {{1, "(600 fps)"}, {2, "(316 fps)"},  {10, "(92 fps)"},
                         {30, "(63 fps)"}, {100, "(60 fps)"}, {300, "(60 fps)"}};
  int frame = 0;
  for (const Shown& s : shown) {
    while (frame < s.frame) {
      engine.Step(1.0f / 60.0f);
      ++frame;
    }
    EXPECT_EQ(label->text, s.text) << "frame " << s.frame;
  }
  EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-6f);

  // The frame rate drops to 30: the label follows within a few dozen frames.
  for (int i = 0; i < 150; ++i) engine.Step(1.0f / 30.0f);
  EXPECT_EQ(label->text, "(30 fps)");
}

TEST_F(FrameRateLabel, TheRateIsRoundedToAWholeNumberWithHalvesAwayFromZero) {
  struct Case {
    float duration;
    const char* text;
  };
  const Case cases[] = {{1.0f / 59.4f, "(59 fps)"}, {1.0f / 59.6f, "(60 fps)"}, {0.4f, "(3 fps)"},
                        {0.5f, "(2 fps)"},          {0.08f, "(13 fps)"},        {0.0f, ""}};
  for (const Case& c : cases) EXPECT_EQ(FPSDisplay::Label(c.duration), c.text) << c.duration;
  // Zero-length frames give no rate: the label keeps its text.
  engine.Step(0.0f);
  EXPECT_EQ(label->text, "-");
}

}  // namespace
}  // namespace mp
