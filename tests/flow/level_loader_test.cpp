// The loader scene hands over to the game scene when the publisher SDK is ready: at once
// during its creation, or later from the SDK's ready listener.
#include <gtest/gtest.h>

#include "flow/level_loader.h"
#include "platform/engine.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A loader scene and a stand-in game scene that counts how often it is built.
struct LoaderHarness {
  Engine engine;
  int gameBuilds = 0;
  LoaderHarness() {
    engine.log().SetSink(nullptr);
    engine.RegisterScene(0,
                         [](Scene& s) { s.CreateObject("Loader")->AddComponent<LevelLoader>(); });
    engine.RegisterScene(1, [this](Scene& s) {
      ++gameBuilds;
      s.CreateObject("Game");
    });
  }
  int sceneIndex() { return engine.scene()->buildIndex(); }
  void StepUntil(double time) {
    while (engine.time().time + 1e-9 < time) engine.Step(kDt);
  }
};

TEST(LevelLoader, AnSdkReadyBeforeTheLoaderOpensTheGameSceneWithoutItsListener) {
  LoaderHarness h;
  h.engine.sdk().Initialize();  // ready already: the loader's listener will never be called
  ASSERT_TRUE(h.engine.sdk().IsReady());
  h.engine.LoadScene(0);
  h.engine.Step(kDt);  // the load requested during creation happens at the frame's end
  EXPECT_EQ(h.sceneIndex(), 1);
  EXPECT_EQ(h.gameBuilds, 1);
}

TEST(LevelLoader, AnSdkReadyDuringInitialisationOpensTheGameSceneAfterTheFirstFrame) {
  LoaderHarness h;  // the SDK becomes ready inside Initialize (listener and ready check both)
  h.engine.LoadScene(0);
  EXPECT_EQ(h.sceneIndex(), 0);
  h.engine.Step(kDt);
  EXPECT_EQ(h.sceneIndex(), 1);
  EXPECT_EQ(h.gameBuilds, 1);
}

TEST(LevelLoader, AnSdkReadyLaterOpensTheGameSceneFromTheListener) {
  LoaderHarness h;
  h.engine.sdk().Configure(PublisherSdk::ReadyMode::Delayed, 0.5);
  h.engine.LoadScene(0);
  h.StepUntil(0.45);
  EXPECT_EQ(h.sceneIndex(), 0);
  EXPECT_EQ(h.gameBuilds, 0);
  h.StepUntil(0.55);
  EXPECT_EQ(h.sceneIndex(), 1);
  EXPECT_EQ(h.gameBuilds, 1);
}

TEST(LevelLoader, TheLoaderStaysWhileTheSdkIsNeverReady) {
  LoaderHarness h;
  h.engine.sdk().Configure(PublisherSdk::ReadyMode::Never);
  h.engine.LoadScene(0);
  h.StepUntil(5.0);
  EXPECT_EQ(h.sceneIndex(), 0);
  EXPECT_EQ(h.gameBuilds, 0);
}

}  // namespace
}  // namespace mp
