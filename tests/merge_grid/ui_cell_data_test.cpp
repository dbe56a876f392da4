// One cell of the merge grid under the finger: what a release does by target, how numbers
// add up and wrap for their colour, which presses are ignored, and the drop-target search.
#include "merge_grid/ui_cell_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/tile_data.h"
#include "tests/merge_grid/grid_fixture.h"

namespace mp::testing {
namespace {

using Sounds = std::vector<std::string>;

// A point of the "MergeBack" area away from the equip cell.
Vec2 MergeBackOnlyPoint(GridGame& game) {
  Rect r = ScreenRect(game.Find("Canvas/MergeGrid/Cells/MergeBack")->GetComponent<RectTransform>());
  return r.max - Vec2(12.0f);
}

struct ReleaseCase {
  const char* name;
  int target;       // cell index; -1 outside every cell, -2 the dragged cell itself
  int targetHolds;  // the target's number before the drop
  Sounds sounds;    // after the select sound of the press
  int targetAfter;  // -1: not looked at
  int sourceAfter;
  int tutorialIndexAfter;  // the tutorial runs and stands at step 0 before the drop
  bool targetStars;        // the target's star particles restarted
};

class ReleaseOutcome : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseOutcome, SoundsNumbersAndTutorialStepFollowTheTarget) {
  const ReleaseCase& c = GetParam();
  GridGame game(/*tutorialDone=*/false);  // the tutorial's first step opens only after 1 s
  ASSERT_TRUE(game.board->tutorialActivated);
  const size_t source = 1;
  const int m = 4;
  game.Cell(source)->SetGridColorNumber(m, false);
  if (c.target >= 0 && c.targetHolds)
    game.Cell(static_cast<size_t>(c.target))->SetGridColorNumber(c.targetHolds, false);
  Vec2 to = c.target >= 0    ? game.CellPoint(static_cast<size_t>(c.target))
            : c.target == -2 ? game.CellPoint(source) + Vec2(30.0f, 0.0f)
                             : Vec2(540.0f, 1500.0f);
  game.ClearSounds();
  game.Drag(game.CellPoint(source), to);

  Sounds expected = {"select"};
  expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
  Sounds heard = game.GridSounds();
  // The painting that an equip starts plays sounds of its own afterwards.
  if (c.target == static_cast<int>(kEquip)) heard.resize(std::min(heard.size(), expected.size()));
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(game.Cell(source)->colorNumber, c.sourceAfter);
  if (c.targetAfter >= 0) {
    EXPECT_EQ(game.Cell(static_cast<size_t>(c.target))->colorNumber, c.targetAfter);
  }
  EXPECT_EQ(game.board->tutorialIndex, c.tutorialIndexAfter);
  if (c.target >= 0) {
    EXPECT_EQ(game.Cell(static_cast<size_t>(c.target))->starParticles->gameObject()->activeSelf(),
              c.targetStars);
  }
  // The tile is home again: the content's second child, at its home place.
  UiImage* tile = game.Cell(source)->imageToColor;
  EXPECT_EQ(tile->transform()->parent(), game.Cell(source)->contentParent);
  EXPECT_EQ(tile->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(tile->gameObject()->GetComponent<RectTransform>()->anchoredPosition, Vec2(0.0f));
  EXPECT_FALSE(game.Cell(source)->isDragged);
  EXPECT_EQ(game.Highlighted(), 0);
}

// The equip row's step is closed by the painting as it starts (once, not by the grid too).
INSTANTIATE_TEST_SUITE_P(
    EveryTarget, ReleaseOutcome,
    ::testing::Values(
        ReleaseCase{"Outside", -1, 0, {}, -1, 4, 0, false},
        ReleaseCase{"Itself", -2, 0, {}, -1, 4, 0, false},
        ReleaseCase{"EmptyNormal", 3, 0, {"end-drag", "stars"}, 4, 0, 1, false},
        ReleaseCase{"NumberedNormal", 3, 5, {"end-drag", "stars"}, 9, 0, 1, true},
        ReleaseCase{
            "Equip", static_cast<int>(kEquip), 0, {"end-drag", "colour spin"}, 4, 0, 1, false},
        ReleaseCase{
            "Dustbin", static_cast<int>(kDustbin), 0, {"end-drag", "dustbin"}, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return info.param.name; });

TEST(CellNumbers, SumsShowTheirNumberAndWrapOnlyTheColour) {
  struct Case {
    int held, dropped, sum;
    int paletteEntry;
  };
  for (Case c : {Case{5, 7, 12, 12}, Case{9, 12, 21, 1}, Case{8, 12, 20, 0}}) {
    GridGame game;
    game.Cell(0)->SetGridColorNumber(c.held, false);
    game.Cell(1)->SetGridColorNumber(c.dropped, false);
    game.Drag(game.CellPoint(1), game.CellPoint(0));
    UICellData* cell = game.Cell(0);
    EXPECT_EQ(cell->colorNumber, c.sum);
    EXPECT_EQ(cell->colorNumberText->text, std::to_string(c.sum));
    EXPECT_TRUE(cell->imageToColor->gameObject()->activeSelf());
    EXPECT_EQ(cell->imageToColor->color, game.board->colorsByBlockLevel[c.paletteEntry]) << c.sum;
    EXPECT_EQ(game.Cell(1)->colorNumber, 0);
    EXPECT_FALSE(game.Cell(1)->imageToColor->gameObject()->activeSelf());
  }
  GridGame game;
  EXPECT_EQ(game.board->colorsByBlockLevel[0], Color::White());
}

TEST(CellNumbers, TheEquipCellPaintsOnlyTheIncreaseAndTheDustbinKeepsNothing) {
  GridGame game;
  UICellData* equip = game.Cell(kEquip);
  equip->SetGridColorNumber(3, false);  // paints 3
  EXPECT_FALSE(game.grid->canControl);
  EXPECT_EQ(equip->colorNumber, 3);
  game.StepSeconds(8.0);  // the painting ends and empties the equip cell
  ASSERT_TRUE(game.grid->canControl);
  EXPECT_EQ(equip->colorNumber, 0);

  equip->colorNumber = 2;  // an equip cell still holding 2 (another layout)
  equip->SetGridColorNumber(2, false);
  EXPECT_TRUE(game.grid->canControl) << "its own number empties it without painting";
  EXPECT_EQ(equip->colorNumber, 0);
  equip->colorNumber = 2;
  equip->SetGridColorNumber(7, true);
  EXPECT_FALSE(game.grid->canControl);
  EXPECT_EQ(equip->colorNumber, 5);
  EXPECT_EQ(equip->colorNumberText->text, "5");

  UICellData* bin = game.Cell(kDustbin);
  bin->SetGridColorNumber(6, false);
  EXPECT_EQ(bin->colorNumber, 0);
  EXPECT_FALSE(bin->imageToColor->gameObject()->activeSelf());
}

TEST(CellNumbers, AnEquipWhenNoTileCarriesTheWantedNumberLeavesTheEquipCellEmpty) {
  GridGame game;
  // The wanted number becomes one that no tile of the board carries.
  std::vector<bool> carried(20, false);
  for (TileData* t : game.board->tileDatas)
    if (t->colorNumber > 0 && t->colorNumber < 20)
      carried[static_cast<size_t>(t->colorNumber)] = true;
  int32_t uncarried = 19;
  while (uncarried > 0 && carried[static_cast<size_t>(uncarried)]) --uncarried;
  ASSERT_GT(uncarried, 0);
  game.board->colorOrderByNumberInLevel.at(static_cast<size_t>(game.board->colorOrderCounter)) =
      uncarried;
  game.Tap(game.ButtonPoint(0));
  ASSERT_NE(game.Cell(0)->colorNumber, 0);
  game.Drag(game.CellPoint(0), game.CellPoint(kEquip));
  EXPECT_TRUE(game.grid->canControl) << "nothing to paint: the controls come back at once";
  EXPECT_EQ(game.Cell(kEquip)->colorNumber, 0);
  EXPECT_FALSE(game.Cell(kEquip)->imageToColor->gameObject()->activeSelf());
  EXPECT_EQ(game.Cell(0)->colorNumber, 0) << "the dropped number has left its cell";
}

TEST(CellPress, IgnoredOnEmptyEquipAndDustbinCellsAndWhileLocked) {
  struct Case {
    const char* name;
    size_t cell;
    bool lock;
  };
  for (Case c : {Case{"empty", 2, false}, Case{"equip", kEquip, false},
                 Case{"dustbin", kDustbin, false}, Case{"locked", 2, true}}) {
    GridGame game;
    game.Cell(4)->SetGridColorNumber(6, false);
    if (c.cell != 2 || c.lock) game.Cell(c.cell)->colorNumber = c.lock ? 3 : 5;
    if (c.lock) {
      game.Cell(2)->SetGridColorNumber(3, false);
      game.grid->canControl = false;
    }
    int before = game.Cell(c.cell)->colorNumber;
    game.ClearSounds();
    game.Drag(game.CellPoint(c.cell), game.CellPoint(4));
    EXPECT_TRUE(game.GridSounds().empty()) << c.name;
    EXPECT_FALSE(game.Cell(c.cell)->isDragged) << c.name;
    EXPECT_EQ(game.Cell(c.cell)->colorNumber, before) << c.name;
    EXPECT_EQ(game.Cell(4)->colorNumber, 6) << c.name;
    EXPECT_EQ(game.Cell(c.cell)->imageToColor->transform()->parent(),
              game.Cell(c.cell)->contentParent)
        << c.name;
  }
}

TEST(CellDrag, APressLiftsTheTileAboveTheGridAndTheTileFollowsTheFinger) {
  GridGame game;
  game.Cell(0)->SetGridColorNumber(2, false);
  Vec2 start = game.CellPoint(0);
  game.Down(start);
  UiImage* tile = game.Cell(0)->imageToColor;
  EXPECT_TRUE(game.Cell(0)->isDragged);
  EXPECT_EQ(tile->transform()->parent(), game.grid->transform());
  game.Move(start + Vec2(40.0f, 25.0f));
  Vec3 at = tile->transform()->position();
  EXPECT_FLOAT_EQ(at.x, start.x + 40.0f);
  EXPECT_FLOAT_EQ(at.y, start.y + 25.0f);
  game.Up(start + Vec2(40.0f, 25.0f));
}

TEST(CellDrag, AtMostOneGreenHighlightWhileDraggingAndNoneAfter) {
  GridGame game;
  game.Cell(0)->SetGridColorNumber(2, false);
  game.Down(game.CellPoint(0));
  std::vector<size_t> path = {1, 2, 3, 0, kDustbin, kEquip, 6, 5};
  for (size_t i : path) {
    game.Move(game.CellPoint(i));
    EXPECT_EQ(game.Highlighted(), 1) << "over cell " << i;
    EXPECT_TRUE(game.Cell(i)->availableIndicator->activeSelf());
    EXPECT_EQ(game.Cell(0)->targetCell, game.Cell(i));
    game.Move(game.CellPoint(i) + Vec2(0.0f, 90.0f));  // between the rows: no cell
    if (i < 4) {
      EXPECT_EQ(game.Highlighted(), 0) << "above cell " << i;
    }
  }
  game.Up(game.CellPoint(5));
  EXPECT_EQ(game.Highlighted(), 0);
  EXPECT_EQ(game.Cell(5)->colorNumber, 2);
}

// ---- the drop-target search ----------------------------------------------------------

// A tagged image (with a cell when `withCell`) over cell `over`, under `parent`.
GameObject* AddTaggedImage(GridGame& game, Transform* parent, const char* tag, bool withCell,
                           Vec2 screenPoint) {
  Scene& scene = *game.engine.scene();
  GameObject* o = scene.CreateObject(std::string("Extra") + tag, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = Vec2(60.0f);
  o->AddComponent<UiImage>();
  o->tag = tag;
  if (withCell) o->AddComponent<UICellData>();
  o->transform()->SetPosition(Vec3(screenPoint.x, screenPoint.y, 0.0f));
  return o;
}

TEST(DropTarget, TheFrontMostTaggedImageOnOneCanvasWins) {
  GridGame game;
  Transform* cells = game.Find("Canvas/MergeGrid/Cells")->transform();
  Vec2 p = game.CellPoint(3);
  GameObject* front = AddTaggedImage(game, cells, "UIGrid", true, p);       // drawn after the cell
  GameObject* untagged = AddTaggedImage(game, cells, "Untagged", true, p);  // in front of all
  game.Step();
  game.SetPointer(p);
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), front->GetComponent<UICellData>());
  front->transform()->SetAsFirstSibling();  // now drawn behind the cell
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), game.Cell(3));
  (void)untagged;
}

TEST(DropTarget, AnImageOnAHigherSortingOrderWinsOverEveryLowerOne) {
  GridGame game;
  Scene& scene = *game.engine.scene();
  Vec2 p = game.CellPoint(2);
  // A canvas of its own, drawn before the grid's cells but with a higher sorting order.
  GameObject* layer = scene.CreateObject("HighLayer", game.grid->transform());
  layer->AddComponent<RectTransform>()->Stretch();
  layer->AddComponent<Canvas>()->sortingOrder = 5;
  layer->transform()->SetAsFirstSibling();
  GameObject* high = AddTaggedImage(game, layer->transform(), "UIGrid", true, p);
  game.SetPointer(p);
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), high->GetComponent<UICellData>());
  layer->GetComponent<Canvas>()->sortingOrder = 0;  // below the grid's canvas (1)
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), game.Cell(2));
}

TEST(DropTarget, AGiftImageWithoutACellShieldsWhatLiesBehindIt) {
  GridGame game;
  game.Cell(0)->SetGridColorNumber(4, false);
  Vec2 p = game.CellPoint(3);
  AddTaggedImage(game, game.Find("Canvas/MergeGrid/Cells")->transform(), "Gift", false, p);
  game.Step();
  game.Down(game.CellPoint(0));
  game.Move(game.CellPoint(0) + Vec2(30.0f, 0.0f));
  game.Move(p);
  EXPECT_EQ(game.Cell(0)->targetCell, nullptr);
  EXPECT_EQ(game.Highlighted(), 0);
  game.Up(p);
  EXPECT_EQ(game.Cell(0)->colorNumber, 4) << "the drop is refused";
  EXPECT_EQ(game.Cell(3)->colorNumber, 0);
}

TEST(DropTarget, AMergeBackHitTargetsTheNinthCellEvenWhenItsHitAreaIsClosed) {
  GridGame game;
  game.grid->MakeGridsActive(1);
  EXPECT_FALSE(game.Cell(kEquip)->dragDetectorImage->raycastTarget);
  game.SetPointer(game.CellPoint(kEquip));  // over the closed equip cell, inside MergeBack
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), game.Cell(8));
  game.SetPointer(MergeBackOnlyPoint(game));
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), game.Cell(8));
  game.SetPointer(game.CellPoint(1));  // a closed normal cell is no target
  game.Step();
  EXPECT_EQ(game.grid->GetCellThroughRaycast(), nullptr);
}

}  // namespace
}  // namespace mp::testing
