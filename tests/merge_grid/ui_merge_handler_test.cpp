// The grid's model and feedback: empty cells, purchases, the start-up recolouring, the lock
// cycle with its glow, open cells, the like and dislike marks, the fade circle, the panels
// at level end and the tutorial steps.
#include "merge_grid/ui_merge_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/animation.h"
#include "platform/tween.h"
#include "tests/merge_grid/grid_fixture.h"

namespace mp::testing {
namespace {

// GetEmptyCell scans from the front of the cell list and skips the equip cell and the dustbin, so
// a full grid gives nullptr although those two still hold 0. Callers therefore have to handle a
// null result.
TEST(GridModel, GetEmptyCellTakesTheLowestEmptyNormalCellAndNeverTheEquipOrDustbin) {
  GridGame game;
  EXPECT_EQ(game.grid->GetEmptyCell(), game.Cell(0));
  game.Cell(0)->SetGridColorNumber(1, false);
  game.Cell(1)->SetGridColorNumber(1, false);
  EXPECT_EQ(game.grid->GetEmptyCell(), game.Cell(2));
  // Cells 0 and 2 are both empty now. Getting cell 0 shows that the search begins at the front
  // again and does not go on from the cell it found last.
  game.Cell(0)->SetGridColorNumber(0, false);
  EXPECT_EQ(game.grid->GetEmptyCell(), game.Cell(0));
  // The indices below kDustbin are the normal cells. The two checks after the loop show that the
  // dustbin and equip cells are still empty, so the nullptr comes from their exclusion and not
  // from a grid without empty cells.
  for (size_t i = 0; i < kDustbin; ++i) game.Cell(i)->SetGridColorNumber(2, false);
  EXPECT_EQ(game.Cell(kDustbin)->colorNumber, 0);
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 0);
  EXPECT_EQ(game.grid->GetEmptyCell(), nullptr);
}

TEST(GridModel, BuyingWithEveryNormalCellFullChangesNothing) {
  GridGame game;
  // The cells get different numbers, 1 in cell 0, 2 in cell 1 and so on, so that an overwritten or
  // exchanged cell would show when they are read back.
  for (size_t i = 0; i < kDustbin; ++i)
    game.Cell(i)->SetGridColorNumber(static_cast<int>(i) + 1, false);
  // Forgets the sounds heard up to here, so that the check below covers the refused purchase
  // alone.
  game.ClearSounds();
  EXPECT_FALSE(game.grid->InstantiateColor(3));
  for (size_t i = 0; i < kDustbin; ++i)
    EXPECT_EQ(game.Cell(i)->colorNumber, static_cast<int>(i) + 1);
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 0);
  EXPECT_TRUE(game.GridSounds().empty());
  // Through the button: the count stays.
  ColorButton* button = game.BuyButton(0);
  // The count is read from the button before the tap, so the test does not depend on how many
  // purchases the scene starts with.
  int count = button->availableCount;
  game.Tap(game.ButtonPoint(0));
  EXPECT_EQ(button->availableCount, count);
  EXPECT_EQ(button->availableCountText->text, std::to_string(count));
}

TEST(GridModel, StartUpShowsTheNormalCellsNumbersAndEmptiesEquipAndDustbin) {
  GridGame game;
  // The field is written directly and not through SetGridColorNumber, so the text, image and
  // colour checked below have to come from UpdateAllGridColorAtStart.
  game.Cell(2)->colorNumber = 6;
  game.Cell(kDustbin)->colorNumber = 4;
  game.Cell(kEquip)->colorNumber = 5;
  game.ClearSounds();
  game.grid->UpdateAllGridColorAtStart();
  EXPECT_EQ(game.Cell(2)->colorNumberText->text, "6");
  EXPECT_TRUE(game.Cell(2)->imageToColor->gameObject()->activeSelf());
  // The colour list is indexed by the number itself: a cell with 6 takes entry 6, with no shift by
  // one.
  EXPECT_EQ(game.Cell(2)->imageToColor->color, game.board->colorsByBlockLevel[6]);
  EXPECT_EQ(game.Cell(kDustbin)->colorNumber, 0);
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 0);
  EXPECT_FALSE(game.Cell(kEquip)->imageToColor->gameObject()->activeSelf());
  EXPECT_TRUE(game.grid->canControl) << "setting the equip cell below its number never paints";
  EXPECT_TRUE(game.GridSounds().empty());
}

TEST(GridLock, PaintingLocksTheGridGrowsTheGlowAndTheEndUnlocksAndEmptiesTheLastCell) {
  GridGame game;
  GameObject* glow = game.grid->glowAnimation->gameObject();
  EXPECT_FALSE(glow->activeSelf());
  game.Cell(0)->SetGridColorNumber(2, false);
  // Dropping a numbered cell on the equip cell starts the painting, which clears canControl. The
  // rest of the test needs that state, hence the ASSERT on the next line.
  game.Drag(game.CellPoint(0), game.CellPoint(kEquip));
  ASSERT_FALSE(game.grid->canControl);
  EXPECT_TRUE(game.grid->frontImage->activeSelf());
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_TRUE(game.grid->colorWheelAnimation->IsPlaying());
  EXPECT_TRUE(game.grid->glowAnimation->IsPlaying());
  // The glow reaches (1, 1, 1) after 0.25 s, not before.
  double start = game.now();
  while (game.now() < start + 0.2) game.Step();
  EXPECT_NE(glow->transform()->localScale, Vec3(1.0f));
  while (game.now() < start + 0.25 + 1e-6) game.Step();
  // The extra microsecond in the loop above absorbs rounding in the summed frame times, so the
  // frame that completes the growth has surely run. The comparison is exact because the tween ends
  // on its target value itself.
  EXPECT_EQ(glow->transform()->localScale, Vec3(1.0f));

  // Presses are ignored until the painting ends.
  game.Cell(1)->SetGridColorNumber(3, false);
  // The same drag is repeated at the end of the test and moves the 3 to cell 2, so the lock is
  // what holds it back here.
  game.Drag(game.CellPoint(1), game.CellPoint(2));
  EXPECT_EQ(game.Cell(1)->colorNumber, 3);
  while (!game.grid->canControl && game.now() < start + 10.0) game.Step();
  // The wait above gives up after 10 s, so a painting that does not end fails at this line and
  // does not hang the run.
  ASSERT_TRUE(game.grid->canControl);
  // The shrinking of the glow is timed from the frame in which the unlock was seen, not from the
  // start of the painting.
  double end = game.now();
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 0);
  EXPECT_FALSE(game.grid->frontImage->activeSelf());
  EXPECT_FALSE(game.grid->colorWheelAnimation->IsPlaying());
  while (game.now() < end + 0.2) game.Step();
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_GT(glow->transform()->localScale.x, 0.0f);
  while (game.now() < end + 0.25 + 1e-6) game.Step();
  // The glow has to reach zero before it is hidden: at 0.2 s it is still active with a positive
  // scale, at 0.25 s it is zero and inactive.
  EXPECT_EQ(glow->transform()->localScale, Vec3(0.0f));
  EXPECT_FALSE(glow->activeSelf());
  game.Drag(game.CellPoint(1), game.CellPoint(2));
  EXPECT_EQ(game.Cell(2)->colorNumber, 3);
}

TEST(GridOpenCells, MakeGridsActiveTwoThenOneLeavesOnlyTheFirstCellOpen) {
  GridGame game;
  // Reads which cells take input as one flag per cell, in list order, so a whole row of cells can
  // be compared at once.
  auto open = [&] {
    std::vector<bool> flags;
    for (UICellData* c : game.grid->uICellDatas)
      flags.push_back(c->dragDetectorImage->raycastTarget);
    return flags;
  };
  game.grid->MakeGridsActive(2);
  EXPECT_EQ(open(),
            (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
  // A smaller count has to close what the earlier call opened: cell 1 goes from true to false
  // here.
  game.grid->MakeGridsActive(1);
  EXPECT_EQ(open(),
            (std::vector<bool>{true, false, false, false, false, false, false, false, false}));
  // A closed cell can be neither picked up nor found.
  game.Cell(0)->SetGridColorNumber(1, false);
  // The two cells hold different numbers, so a move, an exchange or a merge would change at least
  // one of them. Cell 1 is tried first as the source of a drag and then as its target.
  game.Cell(1)->SetGridColorNumber(2, false);
  game.Drag(game.CellPoint(1), game.CellPoint(0));
  EXPECT_EQ(game.Cell(0)->colorNumber, 1);
  game.Drag(game.CellPoint(0), game.CellPoint(1));
  EXPECT_EQ(game.Cell(0)->colorNumber, 1);
  EXPECT_EQ(game.Cell(1)->colorNumber, 2);
}

TEST(GridFeedback, ALikeGrowsFromZeroToTheSceneScaleInTwoSecondsAndLeavesTheDislike) {
  GridGame game;
  Transform* like = game.grid->likeDislike[0];
  Transform* dislike = game.grid->likeDislike[1];
  game.StepSeconds(1.0);  // the start-up shrink of both marks is over
  ASSERT_FALSE(like->gameObject()->activeSelf());
  Vec3 dislikeScale = dislike->localScale;
  game.grid->EnableLikeDislike(true);
  EXPECT_TRUE(like->gameObject()->activeSelf());
  // No frame has run since the call, so the zero scale is set by EnableLikeDislike itself. Without
  // it the mark could flash at its old size.
  EXPECT_EQ(like->localScale, Vec3(0.0f));
  double start = game.now();
  // An out-back curve passes its target and then returns, so the largest scale on the way has to
  // exceed the end value although the mark finishes exactly on it.
  float peak = 0.0f;
  while (game.now() < start + 1.9) {
    game.Step();
    peak = std::max(peak, like->localScale.x);
  }
  EXPECT_NE(like->localScale, game.grid->targetScaleOfLikeDislike);
  EXPECT_GT(peak, game.grid->targetScaleOfLikeDislike.x) << "out-back overshoots";
  while (game.now() < start + 2.0 + 1e-6) game.Step();
  EXPECT_EQ(like->localScale, game.grid->targetScaleOfLikeDislike);
  EXPECT_FALSE(dislike->gameObject()->activeSelf());
  EXPECT_EQ(dislike->localScale, dislikeScale);

  game.grid->EnableLikeDislike(false);
  EXPECT_TRUE(dislike->gameObject()->activeSelf());
  EXPECT_EQ(dislike->localScale, Vec3(0.0f));
}

TEST(GridFeedback, TheNextTargetShrinksBothMarksInThreeQuartersOfASecondThenHidesThem) {
  GridGame game;
  Transform* like = game.grid->likeDislike[0];
  Transform* dislike = game.grid->likeDislike[1];
  game.StepSeconds(1.0);  // the start-up shrink of both marks is over
  game.grid->EnableLikeDislike(true);
  // A call for one mark leaves the other alone, so two calls show both. The 2.1 s that follow let
  // the two-second growths finish before the shrinking starts.
  game.grid->EnableLikeDislike(false);
  game.StepSeconds(2.1);
  game.grid->ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(14);
  // The text is checked before a frame has run: the new number appears at once and does not wait
  // for the marks to shrink.
  EXPECT_EQ(game.grid->targetNumberText->text, "14");
  double start = game.now();
  while (game.now() < start + 0.7) game.Step();
  EXPECT_TRUE(like->gameObject()->activeSelf());
  EXPECT_TRUE(dislike->gameObject()->activeSelf());
  while (game.now() < start + 0.75 + 1e-6) game.Step();
  EXPECT_FALSE(like->gameObject()->activeSelf());
  EXPECT_FALSE(dislike->gameObject()->activeSelf());
  EXPECT_EQ(like->localScale, Vec3(0.0f));
  EXPECT_EQ(dislike->localScale, Vec3(0.0f));
}

TEST(GridFeedback, TheFadeCircleTakesThePaintedColourUnderThePointerAndStartsOver) {
  GridGame game;
  Vec2 p(700.0f, 450.0f);
  game.SetPointer(p);
  game.Step();
  GameObject* circle = game.grid->fadeCircleRectTrans->gameObject();
  auto* player = circle->GetComponent<AnimationPlayer>();
  game.grid->SetFadeColorCircle(Color32{255, 128, 0, 255});
  // The byte colour becomes floats by division by 255, so 128 turns into about 0.502 and not into
  // 0.5.
  EXPECT_EQ(game.grid->fadeCircleImage->color, (Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(circle->activeSelf());
  Vec3 at = circle->transform()->position();
  EXPECT_NEAR(at.x, p.x, 1e-3);
  EXPECT_NEAR(at.y, p.y, 1e-3);
  game.StepSeconds(0.2);
  ASSERT_TRUE(circle->activeSelf());
  // The clip has to be well under way here, otherwise the time of 0 after the second call would
  // not prove a restart.
  EXPECT_GT(player->time(), 0.1f);
  game.grid->SetFadeColorCircle(Color32{0, 0, 255, 255});
  EXPECT_EQ(player->time(), 0.0f) << "shown again, its clip starts over";
  EXPECT_TRUE(player->IsPlaying("Fade"));
}

TEST(GridFeedback, AtLevelEndTheFourPanelsMoveTogetherForThreeQuartersOfASecond) {
  GridGame game;
  std::vector<RectTransform*>& p = game.grid->InGameUIs;
  ASSERT_EQ(p.size(), 4u);
  // The height of panel 0, the x of panel 1 and the y of panel 3 are kept to show that their moves
  // change one coordinate and leave the other as the scene set it.
  float height0 = p[0]->sizeDelta.y;
  float x1 = p[1]->anchoredPosition.x;
  float y3 = p[3]->anchoredPosition.y;
  game.grid->OnLevelComplete();
  double start = game.now();
  while (game.now() < start + 0.7) game.Step();
  // At 0.7 s none of the four panels may have arrived. Together with the checks at 0.75 s this
  // pins one common duration.
  EXPECT_GT(p[1]->anchoredPosition.y, -750.0f);
  EXPECT_NE(p[3]->anchoredPosition.x, 35.0f);
  EXPECT_NE(p[0]->sizeDelta.x, 175.0f);
  EXPECT_NE(p[2]->transform()->localScale, Vec3(0.0f));
  while (game.now() < start + 0.75 + 1e-6) game.Step();
  EXPECT_EQ(p[0]->transform()->localScale, Vec3(1.1f));
  EXPECT_EQ(p[0]->sizeDelta, Vec2(175.0f, height0));
  EXPECT_EQ(p[1]->anchoredPosition, Vec2(x1, -750.0f));
  EXPECT_EQ(p[2]->transform()->localScale, Vec3(0.0f));
  EXPECT_EQ(p[3]->anchoredPosition, Vec2(35.0f, y3));
}

TEST(GridTutorial, EachStepOpensItsButtonItsHandAndItsCells) {
  struct Step {
    int step;
    int button;     // the interactable buy button, -1 none
    int openCells;  // cells taking input from the front of the list
  };
  GridGame game;
  // In the shipped layout steps 0 and 2 open the button of 1, step 3 the button of 2.
  for (Step s : {Step{0, 0, 9}, Step{1, -1, 1}, Step{2, 0, 1}, Step{3, 1, 1}, Step{4, -1, 2},
                 Step{5, -1, 2}}) {
    // The steps run one after another on the same grid, so a step also has to switch off what the
    // one before it opened: step 3 enables button 1 and step 4 has to disable it again.
    game.grid->ActivateTutorial(s.step);
    // An index cannot equal -1, so a step with -1 expects all the buttons to be disabled.
    for (size_t b = 0; b < game.grid->buyButtons.size(); ++b)
      EXPECT_EQ(game.grid->buyButtons[b]->interactable, static_cast<int>(b) == s.button)
          << "step " << s.step << " button " << b;
    // The hands are in step order: step 2 shows hand 2 and hides the others.
    for (size_t h = 0; h < game.grid->handWithAnimations.size(); ++h)
      EXPECT_EQ(game.grid->handWithAnimations[h]->activeSelf(), static_cast<int>(h) == s.step)
          << "step " << s.step << " hand " << h;
    for (size_t c = 0; c < game.grid->uICellDatas.size(); ++c)
      EXPECT_EQ(game.Cell(c)->dragDetectorImage->raycastTarget, static_cast<int>(c) < s.openCells)
          << "step " << s.step << " cell " << c;
  }
  game.grid->DisableButtonAndTutorial();
  for (Button* b : game.grid->buyButtons) EXPECT_FALSE(b->interactable);
  for (GameObject* h : game.grid->handWithAnimations) EXPECT_FALSE(h->activeSelf());
}

}  // namespace
}  // namespace mp::testing
