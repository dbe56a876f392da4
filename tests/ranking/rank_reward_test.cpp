// The rank reward: the cycle coin, character, coin, coin, character, what each gift shows
// and stores, and that a fall rewards nothing.
#include <gtest/gtest.h>

#include "leaderboard_fixture.h"

namespace mp::testing {
namespace {

using RankReward = LeaderboardFixture;

// Opens boards through the fixture with stored preferences and a rank change, steps the engine,
// and reads the outcome from the preferences, the log and the panels' active flags. A better place
// has a lower number, so a climb lowers the rank. Preferences and log carry over from one Open to
// the next within a test, and the cycle and the repeated gift depend on that.
TEST_F(RankReward, GiftsRewardCoinCharacterCoinCoinCharacterInTurn) {
  struct Turn {
    const char* log;
    int32_t next;
  };
  // next is the turn stored for the following gift: with no key yet the first gift takes turn 1
  // and stores 2, then 2 stores 3 and 3 wraps to 1. The last two rows cover the wrap.
  const Turn turns[] = {{"Rank Reward : Coin", 2},
                        {"Rank Reward : Character", 3},
                        {"Rank Reward : Coin", 1},
                        {"Rank Reward : Coin", 2},
                        {"Rank Reward : Character", 3}};
  // Each match climbs from 19810 to 19801, past the gift of 19800.
  int turn = 0;
  for (const Turn& t : turns) {
    engine.log().Clear();
    // Both ranks are set back for each turn so that the same gift can be won again;
    // PlayerRankReward is not passed, so it runs on through the loop.
    Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 9});
    ASSERT_GT(RunToNextMatch(), 0) << turn;
    EXPECT_EQ(engine.log().Count("Rank Reward"), 1) << turn;
    EXPECT_TRUE(engine.log().Contains(t.log)) << turn;
    EXPECT_EQ(engine.prefs().GetInt("PlayerRankReward"), t.next) << turn;
    EXPECT_EQ(engine.prefs().GetInt("lastRewardedRank"), 19801) << turn;
    const bool character = std::string(t.log) == "Rank Reward : Character";
    EXPECT_EQ(board->RareCharacterRewardParent->activeSelf(), character) << turn;
    EXPECT_EQ(board->CoinRewardParent->activeSelf(), !character) << turn;
    EXPECT_EQ(board->AnimatedCoinParent->activeSelf(), !character) << turn;
    if (!character) {
      EXPECT_EQ(board->coinRewardText->text, "+200");
    }
    // The gift panel and its animation close; the displays stay.
    EXPECT_FALSE(board->GiftPanel->activeSelf());
    EXPECT_FALSE(board->GiftAnimationObject->activeSelf());
    ++turn;
  }
}

TEST_F(RankReward, TheGiftPanelOpensForTwoSecondsBeforeTheCoins) {
  Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 9});
  ASSERT_GT(RunToScrollEnd(), 0);
  engine.Step(kFrame);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRankReward"), 1);  // seeded by the first gift
  EXPECT_TRUE(board->GiftPanel->activeSelf());
  EXPECT_TRUE(board->GiftAnimationObject->activeSelf());
  // After these steps the coin display is up but the animated coins are not; they need up to 64
  // steps more.
  for (int i = 0; i < 128; ++i) engine.Step(kFrame);
  EXPECT_FALSE(board->GiftAnimationObject->activeSelf());
  EXPECT_TRUE(board->CoinRewardParent->activeSelf());
  EXPECT_FALSE(board->AnimatedCoinParent->activeSelf());
  for (int i = 0; i < 64; ++i) engine.Step(kFrame);
  EXPECT_TRUE(board->AnimatedCoinParent->activeSelf());
  EXPECT_EQ(engine.prefs().GetInt("PlayerRankReward"), 2);
}

TEST_F(RankReward, AFallOrAClimbPastNoGiftChangesNoKey) {
  // Falling 6 from 19799 gives 19805; climbing 8 from 19810 gives 19802, one place short of the
  // 19801 that wins the gift.
  const LeaderboardSetup setups[] = {
      {.storedRank = 19799, .storedLastRewarded = 19799, .change = -6},
      {.storedRank = 19810, .storedLastRewarded = 19810, .change = 8}};
  for (const LeaderboardSetup& s : setups) {
    engine.prefs().DeleteKey("PlayerRankReward");
    Open(s);
    ASSERT_GT(RunToNextMatch(), 0);
    EXPECT_FALSE(engine.prefs().HasKey("PlayerRankReward"));
    EXPECT_EQ(engine.prefs().GetInt("lastRewardedRank"), *s.storedLastRewarded);
    EXPECT_FALSE(board->GiftPanel->activeSelf());
  }
}

TEST_F(RankReward, TheNextBoardOnOnePlaceUnderARewardedGiftOffersItAgain) {
  Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 9});
  ASSERT_GT(RunToNextMatch(), 0);
  // The next match: 19800 is better than the last rewarded 19801, so it is still to be won.
  Open({.change = 2});
  EXPECT_NE(Rows().find("150:19799 100:19800 50:gift"), std::string::npos) << Rows();
  ASSERT_GT(RunToNextMatch(), 0);
  // The log is not cleared between the boards, so this is one gift from each.
  EXPECT_EQ(engine.log().Count("Rank Reward"), 2);
  EXPECT_EQ(engine.prefs().GetInt("lastRewardedRank"), 19799);
}

}  // namespace
}  // namespace mp::testing
