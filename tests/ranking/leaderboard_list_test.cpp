// The leaderboard list: ten made-up rows around the player, gift rows under gift ranks,
// the reserved slots, the labels and the stored ranks.
#include <gtest/gtest.h>

#include <set>

#include "leaderboard_fixture.h"

namespace mp::testing {
namespace {

using LeaderboardList = LeaderboardFixture;

// One start position and the exact list it must produce. Fields left out of `setup` keep their
// defaults, so the cases run with a change of 0 and with gifts on unless they say otherwise.
struct ListCase {
  const char* what;
  LeaderboardSetup setup;
  const char* rows;  // "offset:label" top first; "gift" still to win, "taken" behind
};

// Each parameter gets its own fixture object and so its own engine: ranks stored by one case are
// not set again in the next.
class LeaderboardListCases : public LeaderboardFixture,
                             public ::testing::WithParamInterface<ListCase> {};

// `Open` steps a single frame, so the rows are read where they were built, before the scroll moves
// them.
TEST_P(LeaderboardListCases, RowsStandAtTheirOffsets) {
  Open(GetParam().setup);
  EXPECT_EQ(Rows(), GetParam().rows) << GetParam().what;
  // The upper and lower lists together must account for the whole row list. A row entered in
  // `playerInfoPanels` but in neither half, or in both, breaks the sum.
  EXPECT_EQ(board->playerInfoPanels.size(),
            board->UpperRectTransforms.size() + board->LowerRectTransforms.size());
}

// The pitch is 50 units and the player stands at 0, which `Rows` leaves out because the player's
// row is not in `playerInfoPanels`. From 19803 the rows above go 19802 at 50, 19801 at 100, then
// the gift row takes 150 and pushes 19800 to 200. A gift is still to win only if its rank is below
// the last rewarded one: 19800 against 19803 gives "gift", 19800 against 19800 gives "taken". An
// empty slot shows as a step of 100, as from 150 to 250 between 20000 and 19999.
INSTANTIATE_TEST_SUITE_P(
    Examples, LeaderboardListCases,
    ::testing::Values(
        ListCase{"a gift row under 19800, one slot above it",
                 {.storedRank = 19803, .storedLastRewarded = 19803},
                 "300:19798 250:19799 200:19800 150:gift 100:19801 50:19802 -50:19804 "
                 "-100:19805 -150:19806 -200:19807 -250:19808"},
        ListCase{"the player's own gift row, taken, right below",
                 {.storedRank = 19800, .storedLastRewarded = 19800},
                 "250:19795 200:19796 150:19797 100:19798 50:19799 -50:taken -100:19801 "
                 "-150:19802 -200:19803 -250:19804 -300:19805"},
        ListCase{"a gift not better than the last rewarded rank is taken",
                 {.storedRank = 19803, .storedLastRewarded = 19800},
                 "300:19798 250:19799 200:19800 150:taken 100:19801 50:19802 -50:19804 "
                 "-100:19805 -150:19806 -200:19807 -250:19808"},
        ListCase{"gifts off: evenly spaced",
                 {.storedRank = 19803, .storedLastRewarded = 19803, .gifted = false},
                 "250:19798 200:19799 150:19800 100:19801 50:19802 -50:19804 -100:19805 "
                 "-150:19806 -200:19807 -250:19808"},
        ListCase{"20000 is beyond the limit of the player's own gift",
                 {.storedRank = 20000, .storedLastRewarded = 20000},
                 "250:19995 200:19996 150:19997 100:19998 50:19999 -50:20001 -100:20002 "
                 "-150:20003 -200:20004 -250:20005"},
        ListCase{"an empty slot between 20000 and 19999",
                 {.storedRank = 20003, .storedLastRewarded = 20003},
                 "300:19998 250:19999 150:20000 100:20001 50:20002 -50:20004 -100:20005 "
                 "-150:20006 -200:20007 -250:20008"},
        ListCase{"an empty slot between 20200 and 20201",
                 {.storedRank = 20198, .storedLastRewarded = 20198},
                 "250:20193 200:20194 150:20195 100:20196 50:20197 -50:20199 -100:20200 "
                 "-200:20201 -250:20202 -300:20203"},
        ListCase{"a gift row under 20000 below the player is within its limit",
                 {.storedRank = 19997, .storedLastRewarded = 19997},
                 "250:19992 200:19993 150:19994 100:19995 50:19996 -50:19998 -100:19999 "
                 "-150:20000 -200:taken -250:20001 -300:20002"},
        ListCase{"ranks run on through 0 into negative numbers; 0 is a gift rank",
                 {.storedRank = 2, .storedLastRewarded = 19700},
                 "300:-3 250:-2 200:-1 150:0 100:gift 50:1 -50:3 -100:4 -150:5 -200:6 "
                 "-250:7"}));

TEST_F(LeaderboardList, FirstStartEverSeedsBothRanksWith20000) {
  // Neither rank is passed, so `Open` writes no key and both values checked below come from the
  // board itself. The change of 120 does not show in them yet, because the new rank is stored only
  // after the scroll's first pause.
  Open({.change = 120});
  EXPECT_EQ(engine.prefs().GetInt("PlayerRank"), 20000);
  EXPECT_EQ(engine.prefs().GetInt("lastRewardedRank"), 20000);
  EXPECT_EQ(board->playerRank, 20000);
  EXPECT_EQ(board->lastRewardedRank, 20000);
  // Every gift above the player is still to be won: the one under 19800 appears on the way.
  EXPECT_EQ(Rows(),
            "250:19995 200:19996 150:19997 100:19998 50:19999 -50:20001 -100:20002 "
            "-150:20003 -200:20004 -250:20005");
}

TEST_F(LeaderboardList, RowsShowHashAndRankWithItsSignANameAndAFlag) {
  Open({.storedRank = 2, .storedLastRewarded = 2, .change = 3});
  // The set drops duplicates, so comparing both sizes pins the table's length and its single
  // repeated name at once. It also serves as the lookup for the row names below.
  const std::set<std::string> names(board->randomNames.begin(), board->randomNames.end());
  EXPECT_EQ(board->randomNames.size(), 66u);
  EXPECT_EQ(names.size(), 65u);  // "Evelyn" twice
  for (RectTransform* r : board->playerInfoPanels) {
    auto* info = r->gameObject()->GetComponent<PlayerRankInfo>();
    // From rank 2 the list includes the gift row under rank 0. Gift rows carry no
    // `PlayerRankInfo`, so they have no label, name or flag to check.
    if (!info) continue;
    EXPECT_EQ(info->playerRank->text, "#" + std::to_string(info->Rank));
    EXPECT_EQ(names.count(info->playerNameText->text), 1u) << info->playerNameText->text;
    EXPECT_TRUE(info->flagImage->sprite.name == "flags/a" ||
                info->flagImage->sprite.name == "flags/b");
    EXPECT_TRUE(r->gameObject()->activeSelf());
  }
  // Five ranks above 2 is -3, so the top row shows that the minus sign follows the hash.
  auto* top = board->upperLastPanelTransform->gameObject()->GetComponent<PlayerRankInfo>();
  EXPECT_EQ(top->playerRank->text, "#-3");
  auto* you = playerRow->GetComponent<PlayerRankInfo>();
  EXPECT_EQ(you->playerNameText->text, "You");
  EXPECT_EQ(you->playerRank->text, "#2");
  EXPECT_TRUE(you->flagImage->sprite.empty());  // the player's row keeps its own flag
}

TEST_F(LeaderboardList, AGiftRowBuiltBelowThePlayerBecomesTheLowerEndOnly) {
  // With gifts off the five rows on each side are plain ranks, 19790 to 19794 above and 19796 to
  // 19800 below, so both ends and both last added scores are rank rows. This is the baseline for
  // the second half.
  Open({.storedRank = 19795, .storedLastRewarded = 19795, .gifted = false});
  EXPECT_EQ(Label(board->upperLastPanelTransform), "19790");
  EXPECT_EQ(Label(board->lowerLastPanelTransform), "19800");
  EXPECT_EQ(board->upperLastAddedPanelScore, 19790);
  EXPECT_EQ(board->lowerLastAddedPanelScore, 19800);

  // With gifts on, the gift row under 19800 (the fifth row below) is the new lower end; the
  // upper end stays on the top row, so a later climb adds its rows above the player.
  Open({.storedRank = 19795, .storedLastRewarded = 19795});
  // The gift is taken because 19800 is not below the last rewarded 19795. It lands at -300, one
  // pitch under row 19800 at -250. `board` now points into the second scene, since opening again
  // runs `Build` and replaces the fixture's pointers.
  EXPECT_EQ(Label(board->lowerLastPanelTransform), "taken");
  EXPECT_EQ(Y(board->lowerLastPanelTransform), -300.0f);
  EXPECT_EQ(Label(board->upperLastPanelTransform), "19790");
}

struct ChangeCase {
  int32_t change;
  const char* text;
};

// Zero counts as a climb and gets a plus, while negative numbers bring their own sign. The label
// function is static, so the table is checked before a board exists; the last lines then check
// that the board writes it to its text.
TEST_F(LeaderboardList, TheChangeIsWrittenWithAPlusFromZeroUp) {
  const ChangeCase cases[] = {{150, "+150"}, {0, "+0"}, {-1, "-1"}, {-159, "-159"}};
  for (const ChangeCase& c : cases) EXPECT_EQ(RankUIManager::RankChangeLabel(c.change), c.text);
  Open({.storedRank = 19805, .change = 0});
  EXPECT_EQ(board->updateRankText->text, "+0");
}

TEST_F(LeaderboardList, UpdateRankHidesTheRewardChoicesAndScrollsAgain) {
  Open({.storedRank = 19805, .storedLastRewarded = 19805, .change = 2});
  // `emplace_back` returns the element it added, so the object is registered with the board and
  // kept here for the checks in one statement.
  GameObject* choice = board->RankRewardButton.emplace_back(
      engine.scene()->CreateObject("Claim", board->transform()));
  GameObject* noThanks = board->NoThanksRankReward.emplace_back(
      engine.scene()->CreateObject("NoThanks", board->transform()));
  // Opening the board has already left the first scroll routine waiting, so the count is taken
  // relative to that. One more afterwards means `UpdateRank` starts a second routine without
  // ending the first.
  int before = board->runningRoutines();
  board->UpdateRank();
  EXPECT_FALSE(choice->activeSelf());
  EXPECT_FALSE(noThanks->activeSelf());
  EXPECT_EQ(board->runningRoutines(), before + 1);
  // The label still reads the change given at opening: a repeated scroll uses the same
  // `updateRank` and does not add it up.
  EXPECT_EQ(board->updateRankText->text, "+2");
}

}  // namespace
}  // namespace mp::testing
