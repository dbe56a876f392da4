// The leaderboard scroll: climbs and falls to the new rank, the gift marker, the +1 of the
// rows left below the player, the save of "PlayerRank" and the time to the next match.
#include <gtest/gtest.h>

#include "leaderboard_fixture.h"

namespace mp::testing {
namespace {

using LeaderboardScroll = LeaderboardFixture;

TEST_F(LeaderboardScroll, AClimbToOnePlaceUnderAGiftRankPassesTheGiftAndLightsTheMarker) {
  Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 9});
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19801);
  EXPECT_TRUE(giftIcon->activeSelf());
  EXPECT_TRUE(engine.log().Contains("Get gift ..........GiftRow"));
  // The player stands directly under row 19800; the passed gift row is below the player and
  // every row below now reads one more.
  const std::string order = Order();
  EXPECT_NE(order.find("19798 19799 19800 You gift 19802 19803 19804 19805 19806"),
            std::string::npos)
      << order;
  EXPECT_EQ(playerRow->GetComponent<PlayerRankInfo>()->playerRank->text, "#19801");
  EXPECT_EQ(board->playerRank, 19801);
}

TEST_F(LeaderboardScroll, AClimbToTwoPlacesUnderAGiftRankStopsBeforeTheGift) {
  Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 8});
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19802);
  EXPECT_FALSE(giftIcon->activeSelf());
  EXPECT_FALSE(engine.log().Contains("Get gift"));
  const std::string order = Order();
  EXPECT_NE(order.find("19799 19800 gift 19801 You 19803 19804"), std::string::npos) << order;
}

TEST_F(LeaderboardScroll, AFallKeepsThePassedRanksAndAddsOneToTheRowsLeftBelow) {
  // The fall passes the player's own gift row (taken) and never lights the marker.
  Open({.storedRank = 19799, .storedLastRewarded = 19799, .change = -6});
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19805);
  EXPECT_FALSE(giftIcon->activeSelf());
  EXPECT_FALSE(engine.log().Contains("Get gift"));
  EXPECT_TRUE(engine.log().Contains("Continue"));
  const std::string order = Order();
  EXPECT_NE(order.find("19800 taken 19801 19802 19803 19804 You 19806 19807 19808"),
            std::string::npos)
      << order;
  EXPECT_EQ(board->updateRankText->text, "-6");
}

TEST_F(LeaderboardScroll, ALongClimbRecyclesRowsAndPassesEveryGiftOnTheWay) {
  Open({.storedRank = 19610, .storedLastRewarded = 19610, .change = 215});
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19395);
  // Both gifts (19600, 19400) were nearest at some point; the reward is given once.
  EXPECT_GT(engine.log().Count("Get gift"), 1);
  EXPECT_EQ(engine.log().Count("Rank Reward"), 1);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRankReward"), 2);
  // The live rows stay near ten plus their gifts, and the list around the player is whole.
  EXPECT_LE(board->playerInfoPanels.size(), 14u);
  const std::string order = Order();
  EXPECT_NE(order.find("19393 19394 You 19396 19397"), std::string::npos) << order;
}

TEST_F(LeaderboardScroll, AClimbFromJustBelowAGiftRankKeepsTheRowsAboveThePlayer) {
  // From 19797 the gift row under 19800 is among the rows built below the player; it must not
  // take the list's upper end, or the climb's new rows would appear below the player.
  Open({.storedRank = 19797, .storedLastRewarded = 19797, .change = 120});
  EXPECT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19677);
  EXPECT_EQ(playerRow->GetComponent<PlayerRankInfo>()->playerRank->text, "#19677");
  const std::string order = Order();
  EXPECT_NE(order.find("19674 19675 19676 You 19678 19679"), std::string::npos) << order;
  EXPECT_FALSE(board->UpperRectTransforms.empty());
}

TEST_F(LeaderboardScroll, PlayerRankIsStoredAtTheEndOfThePauseBeforeTheLift) {
  Open({.storedRank = 19805, .storedLastRewarded = 19805, .change = 3});
  // 2 s after the first frame the routine resumes; until then the old rank is kept.
  for (int frame = 2; frame < 129; ++frame) {
    engine.Step(kFrame);
    ASSERT_EQ(engine.prefs().GetInt("PlayerRank"), 19805) << frame;
    ASSERT_EQ(PlayerScale(), 1.0f);
  }
  engine.Step(kFrame);  // the frame of the save: the first lift step ends it
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19802);
  EXPECT_FLOAT_EQ(PlayerScale(), 1.03f);
  // The lift takes 11 steps and stops near 1.206.
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);
  EXPECT_NEAR(PlayerScale(), 1.2059f, 1e-3f);
  engine.Step(kFrame);
  EXPECT_NEAR(PlayerScale(), 1.2059f, 1e-3f);
}

TEST_F(LeaderboardScroll, AGiftNearestBeforeAnyRowCountsAsTheRememberedRank50) {
  // From 201 the nearest row above is the gift row of 200; with the target 51 the end test
  // holds in the first scroll frame, before the marker could light.
  Open({.storedRank = 201, .storedLastRewarded = 201, .change = 150});
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(board->rankOfPanelNearToPlayer, 50);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 51);
  EXPECT_FALSE(giftIcon->activeSelf());
  EXPECT_EQ(playerRow->GetComponent<PlayerRankInfo>()->playerRank->text, "#51");
}

TEST_F(LeaderboardScroll, AChangeOfZeroIsAClimbThatEndsInItsFirstScrollFrame) {
  Open({.storedRank = 19805, .storedLastRewarded = 19805, .change = 0});
  const std::string before = Rows();
  ASSERT_GT(RunToNextMatch(), 0);
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 19805);
  EXPECT_EQ(board->rankOfPanelNearToPlayer, 19804);
  EXPECT_FALSE(engine.log().Contains("Continue"));
  // One scroll step of 4 units, then the rows below stepped one pitch down with +1.
  EXPECT_EQ(Order(), "19800 gift 19801 19802 19803 19804 You 19807 19808 19809 19810 19811");
}

struct RewardTiming {
  const char* what;
  int32_t storedReward;  // 0: no key yet
  int framesAfterScrollEnd;
  const char* log;
};

class LeaderboardRewardTiming : public LeaderboardFixture,
                                public ::testing::WithParamInterface<RewardTiming> {};

TEST_P(LeaderboardRewardTiming, TheNextMatchControlsFollowTheScrollAfterTheReward) {
  const RewardTiming& c = GetParam();
  if (c.storedReward) engine.prefs().SetInt("PlayerRankReward", c.storedReward);
  const bool gift = c.log != nullptr;
  Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = gift ? 9 : 8});
  ASSERT_GT(RunToScrollEnd(), 0);
  EXPECT_FALSE(NextMatchShown());
  EXPECT_EQ(RunToNextMatch(), c.framesAfterScrollEnd) << c.what;
  for (GameObject* o : nextMatch) EXPECT_TRUE(o->activeSelf());
  if (gift) {
    EXPECT_TRUE(engine.log().Contains(c.log));
  }
  EXPECT_EQ(engine.log().Count("Rank Reward"), gift ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    FromScrollEnd, LeaderboardRewardTiming,
    ::testing::Values(RewardTiming{"no gift", 0, 1, nullptr},
                      RewardTiming{"character", 2, 256 + 1, "Rank Reward : Character"},
                      RewardTiming{"coins", 0, 320 + 1, "Rank Reward : Coin"}));

// A tap during the scroll runs the rest of it at once: it ends where the frame-by-frame
// scroll ends, with the same rows, gifts, rewards and stored values, only sooner.
namespace fast_forward {

struct Board : LeaderboardFixture {
  void TestBody() override {}
  struct Outcome {
    int frames = -1;
    std::string order;
    int32_t shownRank = 0;
    bool giftMarker = false;
    std::string prefs;
  };
  Outcome Run(const LeaderboardSetup& setup, double tapAt) {
    Open(setup);
    Outcome out;
    int frames = 0;
    if (tapAt >= 0.0) {
      while (engine.time().time < tapAt) {
        engine.Step(kFrame);
        ++frames;
      }
      EXPECT_TRUE(board->scrolling());
      board->FastForward();
    }
    const int rest = RunToNextMatch();
    out.frames = rest < 0 ? -1 : frames + rest;
    out.order = Order();
    out.shownRank = board->playerRank;
    out.giftMarker = giftIcon->activeSelf();
    for (const char* key : {"PlayerRank", "lastRewardedRank", "PlayerRankReward"})
      out.prefs +=
          std::string(key) + "=" +
          (engine.prefs().HasKey(key) ? std::to_string(engine.prefs().GetInt(key)) : "none") + " ";
    return out;
  }
};

TEST(LeaderboardFastForward, ATapDuringTheScrollEndsItAtOnceWithTheSameRanksRewardsAndKeys) {
  struct Case {
    const char* what;
    LeaderboardSetup setup;
    double tapAt;  // game seconds after opening
  };
  const Case cases[] = {
      {"a climb past a gift, tapped in the first pause",
       {.storedRank = 19850, .storedLastRewarded = 19850, .change = 119},
       1.0},
      {"a climb past a gift, tapped while the rows stream",
       {.storedRank = 19850, .storedLastRewarded = 19850, .change = 119},
       3.5},
      {"a long climb past two gifts",
       {.storedRank = 19610, .storedLastRewarded = 19610, .change = 215},
       4.0},
      {"a fall", {.storedRank = 19799, .storedLastRewarded = 19799, .change = -120}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board played, skipped;
    const Board::Outcome full = played.Run(c.setup, -1.0);
    const Board::Outcome fast = skipped.Run(c.setup, c.tapAt);
    ASSERT_GT(full.frames, 0);
    ASSERT_GT(fast.frames, 0);
    EXPECT_LT(fast.frames, full.frames);
    EXPECT_EQ(fast.order, full.order);
    EXPECT_EQ(fast.shownRank, full.shownRank);
    EXPECT_EQ(fast.giftMarker, full.giftMarker);
    EXPECT_EQ(fast.prefs, full.prefs);
    EXPECT_EQ(skipped.engine.log().Count("Rank Reward"), played.engine.log().Count("Rank Reward"));
  }
}

TEST(LeaderboardFastForward, ATapAfterTheScrollChangesNothing) {
  Board board;
  board.Open({.storedRank = 19810, .storedLastRewarded = 19810, .change = 9});
  ASSERT_GT(board.RunToScrollEnd(), 0);
  for (int i = 0; i < 3; ++i) board.engine.Step(kFrame);
  EXPECT_FALSE(board.board->scrolling());
  const std::string order = board.Order();
  board.board->FastForward();
  ASSERT_GT(board.RunToNextMatch(), 0);
  EXPECT_EQ(board.Order(), order);
  EXPECT_EQ(board.engine.prefs().GetInt("PlayerRank"), 19801);
}

}  // namespace fast_forward

}  // namespace
}  // namespace mp::testing
