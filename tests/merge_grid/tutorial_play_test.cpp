// The tutorial level played from the first buy to the last equip by the pointer alone:
// presses, drags and releases at screen points, as a new player's finger would.
#include <gtest/gtest.h>

#include "tests/merge_grid/grid_fixture.h"

namespace mp::testing {
namespace {

TEST(TutorialLevel, SixStepsByPointerAloneFinishThePictureAndStoreTheTutorial) {
  GridGame game(/*tutorialDone=*/false);
  ASSERT_TRUE(game.board->tutorialActivated);
  ASSERT_EQ(game.board->colorOrderByNumberInLevel, (std::vector<int32_t>{1, 3}));
  Rect mergeBack =
      ScreenRect(game.Find("Canvas/MergeGrid/Cells/MergeBack")->GetComponent<RectTransform>());
  Vec2 zone = mergeBack.max - Vec2(12.0f);  // "MergeBack" beside the equip cell
  auto painted = [&] {
    double start = game.now();
    while (!game.grid->canControl && game.now() < start + 15.0) game.Step();
    return game.grid->canControl;
  };

  // Step 0 opens once the opponent search has left the board (2.9 to 3.9 s).
  game.StepSeconds(1.1);
  EXPECT_FALSE(game.grid->handWithAnimations[0]->activeSelf());
  while (game.Find("Canvas/Ranking/VSPanel")->activeSelf() && game.now() < 5.0) game.Step();
  game.Step();
  EXPECT_TRUE(game.grid->handWithAnimations[0]->activeSelf());
  game.Tap(game.ButtonPoint(1));  // closed: nothing
  EXPECT_EQ(game.Cell(0)->colorNumber, 0);
  game.Tap(game.ButtonPoint(0));  // step 0: buy 1
  EXPECT_EQ(game.Cell(0)->colorNumber, 1);
  EXPECT_EQ(game.board->tutorialIndex, 1);

  game.Drag(game.CellPoint(0), zone);  // step 1: equip through "MergeBack"
  EXPECT_FALSE(game.grid->canControl);
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 1);
  ASSERT_TRUE(painted());
  EXPECT_EQ(game.board->colorOrderCounter, 1);
  EXPECT_TRUE(game.grid->handWithAnimations[2]->activeSelf());

  game.Tap(game.ButtonPoint(0));  // step 2: buy 1
  game.Tap(game.ButtonPoint(1));  // step 3: buy 2, into the (closed) second cell
  EXPECT_EQ(game.Cell(0)->colorNumber, 1);
  EXPECT_EQ(game.Cell(1)->colorNumber, 2);
  game.Drag(game.CellPoint(1), game.CellPoint(0));  // step 4: merge into 3
  EXPECT_EQ(game.Cell(0)->colorNumber, 3);
  EXPECT_TRUE(game.grid->handWithAnimations[5]->activeSelf());
  game.Drag(game.CellPoint(0), zone);  // step 5: equip 3
  EXPECT_EQ(game.engine.prefs().GetInt("tutorial"), 1);
  ASSERT_TRUE(painted());

  EXPECT_EQ(game.board->tutorialIndex, 6);
  EXPECT_TRUE(game.board->paintedAllTiles);
  for (Button* b : game.grid->buyButtons) EXPECT_FALSE(b->interactable);
  for (GameObject* h : game.grid->handWithAnimations) EXPECT_FALSE(h->activeSelf());
  for (size_t c = 0; c < game.grid->uICellDatas.size(); ++c)
    EXPECT_EQ(game.Cell(c)->dragDetectorImage->raycastTarget, c < 2) << c;
}

}  // namespace
}  // namespace mp::testing
