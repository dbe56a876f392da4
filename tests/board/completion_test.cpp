// The level's completion: the painted test, the completion wave and its match label, the
// persisted pattern and level number, the showcase, confetti and sounds, the report.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "paint_fixture.h"
#include "platform/transform.h"

namespace mp {
namespace {

using testing::kDt;
using testing::Level;
using testing::PaintHarness;
using testing::Picture;
using testing::Row;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
// Picture() looks characters up with at(), which throws on a missing key, so pictures in these
// tests may use just r and b.
const std::map<char, Color32> kLegend = {{'r', kRed}, {'b', kBlue}};

TEST(MatchPercentage, IsComputedInSinglePrecisionAndTruncatedTowardZero) {
  struct Case {
    int32_t match, total, percent;
  };
  // The division comes first, in float: 53 / 100 is stored slightly below 0.53, so times 100 it
  // truncates to 52, where whole-number arithmetic would give 53. 106 of 200 is the same ratio and
  // lands on 52 too, while 49 of 100 stays at 49. A total of 0 gives 0.
  const Case cases[] = {{2, 3, 66},    {53, 100, 52}, {59, 100, 58}, {106, 200, 52},
                        {49, 100, 49}, {3, 3, 100},   {0, 7, 0},     {0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(TileMaker::MatchPercentage(c.match, c.total), c.percent)
        << c.match << " of " << c.total;
}

// A picture of `red` red and `blue` blue tiles, red wanted first; red painted right, blue
// with `blueRight` deciding. Returns once the controls are back after the last colour.
void PlayTwoColours(PaintHarness& h, int red, int blue, bool blueRight) {
  // For 2 and 1 this is "rrb": one row, with one tile per character.
  std::string row =
      std::string(static_cast<size_t>(red), 'r') + std::string(static_cast<size_t>(blue), 'b');
  h.levels = {Level("Pair", Picture({row}, kLegend), Row({kRed, kBlue})),
              Level("Next", Picture({"rb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  h.Equip(h.WantedNumber());
  // A failed ASSERT returns from this helper alone; the calling test carries on with its own
  // checks.
  ASSERT_GT(h.StepUntilControls(), 0);
  // The blue tiles are still unpainted here, so neither the flag nor the stored pattern may have
  // moved.
  EXPECT_FALSE(h.board->paintedAllTiles);
  EXPECT_EQ(h.engine.prefs().GetInt("selectedPattern"), 0);
  h.Equip(blueRight ? h.WantedNumber() : h.WrongNumber());
  ASSERT_GT(h.StepUntilControls(), 0);
}

// Two red tiles are right and the blue one is wrong: 2 / 3 is 0.666, cut to 66. That is enough for
// the confetti, unlike the 49 of the next test.
TEST(Completion, TwoOfThreeRightEndAt66WithConfettiBothSoundsAndTheLevelComplete) {
  PaintHarness h;
  PlayTwoColours(h, 2, 1, false);
  EXPECT_TRUE(h.board->paintedAllTiles);
  // The label's panel is already up when the controls return, but the percentage is read after
  // three more seconds because the wave raises it step by step.
  EXPECT_TRUE(h.percentText->transform()->parent()->gameObject()->activeSelf());
  h.StepSeconds(3.0);
  EXPECT_EQ(h.board->finalPercentage, 66);
  EXPECT_EQ(h.percentText->text, "66% Match");
  EXPECT_TRUE(h.confetti->activeSelf());
  EXPECT_EQ(h.CountSound("confettiPop"), 1);
  EXPECT_EQ(h.CountSound("levelComplete"), 1);
  EXPECT_EQ(h.CountLog("Level Complete...."), 1);
  EXPECT_EQ(GameManager::instance->gameState, GameState::LevelComplete);
}

// 49 right out of 100 tiles sits just under half. The celebration is skipped, yet the level is
// still completed and its number still moves from 1 to 2.
TEST(Completion, FortyNinePercentGivesNoConfettiAndNoSoundsButTheShowcaseAndCompletionRun) {
  PaintHarness h;
  PlayTwoColours(h, 49, 51, false);
  h.StepSeconds(7.0);  // tiles up to 50 units out: a 5 s wave, then the showcase
  EXPECT_EQ(h.board->finalPercentage, 49);
  EXPECT_EQ(h.percentText->text, "49% Match");
  EXPECT_FALSE(h.confetti->activeSelf());
  EXPECT_EQ(h.CountSound("confettiPop"), 0);
  EXPECT_EQ(h.CountSound("levelComplete"), 0);
  EXPECT_EQ(h.CountLog("Level Complete...."), 1);
  EXPECT_EQ(h.engine.prefs().GetInt("levelNumber"), 2);
  // The showcase ended in the endless bob: back to size 1, one full turn done, moving.
  Transform* board = h.board->transform();
  EXPECT_NEAR(board->localScale.x, 1.0f, 1e-4f);
  // The remainder folds an angle such as 359.999 to -0.001, so a finished full turn reads as zero
  // from either side.
  EXPECT_NEAR(std::fabs(std::remainder(board->eulerAngles().z, 360.0f)), 0.0f, 1e-2f);
  // Two samples half a second apart prove the movement without fixing where in the bob the board
  // is.
  const float y = board->localPosition.y;
  h.StepSeconds(0.5);
  EXPECT_NE(board->localPosition.y, y);
}

TEST(Completion, EveryTileWrongKeepsTheLabelAtZero) {
  PaintHarness h;
  h.levels = {Level("Pair", Picture({"rrbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  for (int i = 0; i < 2; ++i) {
    h.Equip(h.WrongNumber());
    ASSERT_GT(h.StepUntilControls(), 0);
  }
  h.StepSeconds(3.0);
  EXPECT_EQ(h.board->finalPercentage, 0);
  EXPECT_EQ(h.percentText->text, "0% Match");
  EXPECT_EQ(h.CountLog("Level Complete...."), 1);
}

TEST(Completion, TheWaveJumpsEveryTileOutwardFromTheBoardAndTheLabelClimbsInSteps) {
  PaintHarness h;
  h.levels = {Level("Wide", Picture({"rrrrrrrrrrrrrrrrrrrr"}, kLegend), Row({kRed}))};
  h.Start();
  h.Equip(h.WantedNumber());
  ASSERT_GT(h.StepUntilControls(), 0);
  std::vector<std::string> labels;
  for (int f = 0; f < 90; ++f) {
    h.engine.Step(kDt);
    // Stores a text when it differs from the last one stored, so 90 frames (1.5 seconds) shrink to
    // the sequence of distinct labels.
    if (labels.empty() || labels.back() != h.percentText->text)
      labels.push_back(h.percentText->text);
  }
  // Tiles at 0.5, 1.5, ... 9.5 units from the centre, two at each: 10 steps of 10 %.
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(labels.back(), "100% Match");
  // Ten steps plus the text shown before the first make at most 11 entries. The lower bound of 3
  // rules out a label that jumps straight to the end.
  EXPECT_LT(labels.size(), 12u);
}

// Notes whether the grid is still locked when its object is shown.
class LockProbe : public ComponentOf<LockProbe> {
 public:
  static constexpr const char* kTypeName = "LockProbe";
  int shows = 0;
  bool lockedAtShow = false;
  // Runs at the moment the object becomes active, which lets the probe sample the lock in the
  // middle of a frame, where the test itself cannot look.
  void OnEnable() override {
    ++shows;
    lockedAtShow = UIMergeHandler::instance && !UIMergeHandler::instance->canControl;
  }
};

TEST(Completion, TheCheckStartsBeforeTheControlsAreGivenBack) {
  PaintHarness h;
  h.levels = {Level("One", Picture({"rb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  // The completion check shows the label's panel; the probe sees the lock at that moment.
  auto* probe = h.percentText->transform()->parent()->gameObject()->AddComponent<LockProbe>();
  h.Equip(h.WantedNumber());
  ASSERT_GT(h.StepUntilControls(), 0);
  // The first colour leaves the blue tile unpainted, so the panel has not been shown and the probe
  // has not run.
  EXPECT_EQ(probe->shows, 0);
  h.Equip(h.WantedNumber());
  ASSERT_GT(h.StepUntilControls(), 0);
  EXPECT_EQ(probe->shows, 1);
  // The controls are back by now, so reading canControl here would prove nothing; the value noted
  // at the show keeps the order of the two events.
  EXPECT_TRUE(probe->lockedAtShow);
}

TEST(Completion, SelectedPatternMovesOnAndWrapsOnTheLastLevel) {
  for (int stored : {0, 1}) {
    SCOPED_TRACE(stored);
    PaintHarness h;
    // Stored before Start(), so that the board opens on this level: from 0 the pattern moves to 1,
    // from 1 it wraps to 0.
    h.engine.prefs().SetInt("selectedPattern", stored);
    h.levels = {Level("A", Picture({"rb"}, kLegend), Row({kRed, kBlue})),
                Level("B", Picture({"br"}, kLegend), Row({kBlue, kRed}))};
    h.Start();
    h.PaintEverythingRight();
    EXPECT_EQ(h.engine.prefs().GetInt("selectedPattern"), stored == 1 ? 0 : 1);
    EXPECT_EQ(h.engine.prefs().GetInt("levelNumber"), 1);  // only after the wave
    h.StepSeconds(3.0);
    EXPECT_EQ(h.engine.prefs().GetInt("levelNumber"), 2);
  }
}

// The stored number goes from 7 to 8 at completion, but the report must still carry 7, or the
// start and the end of one play would not match.
TEST(Completion, TheLevelNumberReportedAtCompletionIsTheOneReportedAtStart) {
  PaintHarness h;
  h.engine.prefs().SetInt("levelNumber", 7);
  h.levels = {Level("A", Picture({"rb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  h.PaintEverythingRight();
  h.StepSeconds(3.0);
  const auto& reports = h.engine.sdk().Reports();
  // -1 marks a report that never came, so a missing one fails the checks below.
  int64_t started = -1, completed = -1;
  // A kind other than Started counts as completed, and a later report overwrites an earlier one.
  for (const auto& r : reports)
    (r.kind == PublisherSdk::Report::Started ? started : completed) = r.level;
  EXPECT_EQ(started, 7);
  EXPECT_EQ(completed, 7);
  EXPECT_EQ(h.engine.prefs().GetInt("levelNumber"), 8);
}

TEST(Completion, AColourThatLeavesATileUnpaintedChangesNothingButTheFlag) {
  PaintHarness h;
  h.levels = {Level("A", Picture({"rb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  // Set to the opposite of the expected result, so finding it false afterwards proves the check
  // ran and wrote it.
  h.board->paintedAllTiles = true;
  h.Equip(h.WantedNumber());
  ASSERT_GT(h.StepUntilControls(), 0);
  EXPECT_FALSE(h.board->paintedAllTiles);
  EXPECT_FALSE(h.percentText->transform()->parent()->gameObject()->activeSelf());
  EXPECT_EQ(h.engine.prefs().GetInt("selectedPattern"), 0);
  EXPECT_EQ(h.board->finalPercentage, 0);
}

}  // namespace
}  // namespace mp
