// The game state: first-launch defaults, a level that ends once, the rank change drawn at
// the end, coins, the setting toggles and the restart that reloads the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow_fixture.h"

namespace mp {
namespace {

using testing::FlowHarness;

// Counts over the whole record of plays, which runs from the harness's creation and covers all
// sources, so a test compares totals and not plays since its last call. The record is returned by
// reference, so both iterators belong to the same sequence.
int CountPlays(FlowHarness& h, const std::string& clip) {
  return static_cast<int>(std::count_if(h.played().begin(), h.played().end(),
                                        [&](const PlayedSound& p) { return p.clip == clip; }));
}

TEST(GameManagerStartUp, StoredOrMissingCountersAndSettingsAreLoadedAndShown) {
  struct Case {
    const char* name;
    bool firstLaunch;
    int coins, volume, vibration;
    bool hapticsOn;
  } cases[] = {{"first launch", true, 0, 1, 1, true},
               {"stored, vibration off", false, 42, 0, 0, false},
               {"stored 7 counts as on", false, 3, 1, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowHarness h;
    // On a first launch no key is written at all, so the zero coins and the two settings of 1
    // expected below must come from the start-up itself.
    if (!c.firstLaunch) {
      h.prefs().SetInt("coinCount", c.coins);
      h.prefs().SetInt("volume", c.volume);
      h.prefs().SetInt("vibration", c.vibration);
    }
    // Haptics begin in the opposite state, so the check after Start passes only if start-up really
    // applied the stored setting.
    h.engine.haptics().SetEnabled(!c.hapticsOn);
    h.Start();
    // The fallback of -1 tells a missing key from a stored 0: on a first launch, reading 0 here
    // means the default was written back. A vibration of 7 must also come through loading
    // unchanged.
    EXPECT_EQ(h.prefs().GetInt("coinCount", -1), c.coins);
    EXPECT_EQ(h.prefs().GetInt("volume", -1), c.volume);
    EXPECT_EQ(h.prefs().GetInt("vibration", -1), c.vibration);
    EXPECT_EQ(h.game().coinCount, c.coins);
    EXPECT_EQ(h.ui().coinText->text, std::to_string(c.coins));
    EXPECT_TRUE(h.ui().coinUpdateAnimation->IsPlaying(UIManager::kCoinPulseClip));
    EXPECT_EQ(h.engine.haptics().Enabled(), c.hapticsOn);
    EXPECT_EQ(h.engine.time().targetFrameRate, 120);
    EXPECT_EQ(h.game().gameState, GameState::Running);
    EXPECT_EQ(h.game().updatePlayerRank, 0);
    EXPECT_EQ(h.game().uiManager, UIManager::instance);
    EXPECT_EQ(h.game().confettiObj, h.scene().Find("Main Camera/Confetti"));
    EXPECT_EQ(CountPlays(h, "coin"), 0);  // the start-up AddCoin is silent
  }
}

TEST(GameManagerLevelEnd, OnlyTheFirstEndOfALevelTakesEffect) {
  {
    FlowHarness h;
    h.Start();
    // No frame runs between the three calls, so the first one must change the state at once for
    // the other two to be ignored.
    h.game().LevelComplete();
    h.game().GameOver();
    h.game().LevelComplete();
    EXPECT_EQ(h.game().gameState, GameState::LevelComplete);
    EXPECT_GE(h.game().updatePlayerRank, 100);
    EXPECT_LE(h.game().updatePlayerRank, 159);
    EXPECT_TRUE(h.ui().levelCompletePanel->activeSelf());
    EXPECT_FALSE(h.ui().gameOverPanel->activeSelf());
    EXPECT_TRUE(h.engine.log().Contains("Level Complete...."));
    EXPECT_FALSE(h.engine.log().Contains("Gameover...."));
    EXPECT_EQ(CountPlays(h, "gameover"), 0);
  }
  {
    FlowHarness h;
    h.Start();
    h.game().GameOver();
    h.game().LevelComplete();
    h.game().GameOver();
    EXPECT_EQ(h.game().gameState, GameState::GameOver);
    EXPECT_GE(h.game().updatePlayerRank, -159);
    EXPECT_LE(h.game().updatePlayerRank, -100);
    EXPECT_TRUE(h.ui().gameOverPanel->activeSelf());
    EXPECT_FALSE(h.ui().levelCompletePanel->activeSelf());
    EXPECT_TRUE(h.engine.log().Contains("Gameover...."));
    EXPECT_FALSE(h.engine.log().Contains("Level Complete...."));
    // Stops the test here if nothing was played, because back() on an empty record is undefined.
    ASSERT_EQ(CountPlays(h, "gameover"), 1);
    const PlayedSound& p = h.played().back();
    EXPECT_EQ(p.source, "Audio/Effects");
    EXPECT_FLOAT_EQ(p.volumeScale, 1.0f);
  }
}

TEST(GameManagerLevelEnd, RankChangesCoverTheirWholeRangesAndNeverPassTheirEnds) {
  FlowHarness h;
  h.Start();
  struct Range {
    void (GameManager::*end)();
    int low, high;
  } ranges[] = {{&GameManager::LevelComplete, 100, 159}, {&GameManager::GameOver, -159, -100}};
  for (const Range& r : ranges) {
    // Both starting values lie outside either range, so the first draw replaces them both.
    int seenLow = 1000, seenHigh = -1000;
    // Each range holds 60 whole numbers. With even draws, the chance that 3000 of them miss a
    // given end is (59/60)^3000, about 1e-22, and the harness's fixed seed makes each run the
    // same.
    for (int i = 0; i < 3000; ++i) {
      // Without this, only the first end would take effect and the loop would read the same rank
      // 3000 times.
      h.game().StartTheGame();  // Running again from any state
      (h.game().*r.end)();
      seenLow = std::min(seenLow, h.game().updatePlayerRank);
      seenHigh = std::max(seenHigh, h.game().updatePlayerRank);
    }
    EXPECT_EQ(seenLow, r.low);
    EXPECT_EQ(seenHigh, r.high);
  }
}

TEST(GameManagerCoins, AddedCoinsAreStoredShownAndSoundOnlyWhenAsked) {
  FlowHarness h;
  h.prefs().SetInt("coinCount", 10);
  h.Start();
  // The pulse clip lasts 0.25 s, so a pulse seen after the next AddCoin can only be a new one.
  h.StepSeconds(0.5);  // the start-up pulse has ended
  h.game().AddCoin(5, false);
  EXPECT_EQ(h.prefs().GetInt("coinCount"), 15);
  EXPECT_EQ(h.ui().coinText->text, "15");
  EXPECT_TRUE(h.ui().coinUpdateAnimation->IsPlaying(UIManager::kCoinPulseClip));
  EXPECT_EQ(CountPlays(h, "coin"), 0);
  h.game().AddCoin(1, true);
  h.game().AddCoin(1, true);  // coins of a burst overlap
  EXPECT_EQ(h.game().coinCount, 17);
  EXPECT_EQ(h.prefs().GetInt("coinCount"), 17);
  EXPECT_EQ(h.ui().coinText->text, "17");
  // Both coins were added within one frame and each must leave its own play: 10 + 5 + 1 + 1 = 17
  // coins, two sounds.
  ASSERT_EQ(CountPlays(h, "coin"), 2);
  EXPECT_EQ(h.played().back().source, "Audio/Effects");
  EXPECT_FLOAT_EQ(h.played().back().volumeScale, 0.05f);
}

TEST(GameManagerSettings, TogglingWritesOnlyZeroOrOneAndEverythingFollows) {
  struct Case {
    int stored;
    // Any stored value other than 0 counts as on and toggles to 0. Computing 1 - stored would turn
    // 7 into -6.
    int written;
  } cases[] = {{7, 0}, {0, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    FlowHarness h;
    h.prefs().SetInt("volume", c.stored);
    h.prefs().SetInt("vibration", c.stored);
    h.Start();
    h.game().ToggleSound();
    EXPECT_EQ(h.prefs().GetInt("volume"), c.written);
    // The list includes the ambient source, which a toggle sets to the full 0 or 1 like the
    // others.
    for (AudioSource* s : h.sound().allAudioSource)
      EXPECT_FLOAT_EQ(s->volume, static_cast<float>(c.written));
    // Element 0 is the "off" button and element 1 the "on" button, so exactly one of the pair
    // shows.
    EXPECT_EQ(h.ui().soundButtons[0]->activeSelf(), c.written == 0);
    EXPECT_EQ(h.ui().soundButtons[1]->activeSelf(), c.written == 1);

    h.game().ToggleVibration();
    EXPECT_EQ(h.prefs().GetInt("vibration"), c.written);
    EXPECT_EQ(h.engine.haptics().Enabled(), c.written == 1);
    EXPECT_EQ(h.ui().vibrationButtons[0]->activeSelf(), c.written == 0);
    EXPECT_EQ(h.ui().vibrationButtons[1]->activeSelf(), c.written == 1);
  }
}

TEST(GameManagerRestart, OutPlaysForHalfASecondThenTheSceneReloadsWithTheCoinsKept) {
  FlowHarness h;
  h.Start();
  h.game().AddCoin(7, false);
  // Ending the level first gives a state other than Running and a rank of at least 100, so the
  // values checked after the reload can't be leftovers.
  h.game().LevelComplete();
  const GameManager* before = GameManager::instance;
  const double start = h.engine.time().time;
  h.game().Restart();
  EXPECT_TRUE(h.ui().TransitionAnim->IsPlaying(UIManager::kTransitionClip));
  // The two stops lie 0.05 s, or three frames, on either side of the half second, so frame
  // rounding can't decide the result.
  h.StepUntil(start + 0.45);
  EXPECT_EQ(h.builds, 1);
  EXPECT_EQ(GameManager::instance, before);
  h.StepUntil(start + 0.55);
  EXPECT_EQ(h.builds, 2);
  // The reload only builds the scene. The stored coins reach the new manager and the label when
  // Start runs, one step later.
  h.engine.Step(testing::kFlowDt);  // the new scene's Start
  EXPECT_EQ(h.engine.scene()->buildIndex(), 1);
  EXPECT_EQ(h.game().gameState, GameState::Running);
  EXPECT_EQ(h.game().coinCount, 7);
  EXPECT_EQ(h.ui().coinText->text, "7");
  EXPECT_EQ(h.game().updatePlayerRank, 0);
}

}  // namespace
}  // namespace mp
