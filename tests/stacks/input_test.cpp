// The merged block and the 3D input: pressing stacks and the merged block, the held block
// following the pointer, the drop area's indicator and the outcomes of a release.
#include <gtest/gtest.h>

#include "merge_grid/ui_merge_handler.h"
#include "platform/ui.h"
#include "stacks_fixture.h"

namespace mp {
namespace {

using testing::PaletteEntry;
using testing::StacksHarness;

// The surfaces' tops (the stacks part: floor at 0.5, the drop area a hair higher).
constexpr float kFloorTop = 0.5f;
constexpr float kDropTop = 0.51f;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 2e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}
void ExpectColor(Color a, Color b) {
  EXPECT_FLOAT_EQ(a.r, b.r);
  EXPECT_FLOAT_EQ(a.g, b.g);
  EXPECT_FLOAT_EQ(a.b, b.b);
  EXPECT_FLOAT_EQ(a.a, b.a);
}

// Builds a total on the merged block from the stacks of 1, 2 and 5 (taps per stack).
void BuildTotal(StacksHarness& h, int ones, int twos, int fives) {
  for (int i = 0; i < ones; ++i) h.TapStack(0);
  for (int i = 0; i < twos; ++i) h.TapStack(1);
  for (int i = 0; i < fives; ++i) h.TapStack(2);
  h.StepSeconds(0.6);
}

TEST(MergedBlock, ThePressedBlockFloatsOneUnitAboveEachFramesHit) {
  StacksHarness h;
  h.Start();
  Vec3 home = h.MergedPosition();
  h.Down(home);
  ASSERT_TRUE(h.input().isClickedOnMergedBlock);
  for (Vec3 p :
       {Vec3(2.0f, kFloorTop, -9.0f), Vec3(0.5f, kDropTop, 1.0f), Vec3(-3.0f, kFloorTop, -12.0f)}) {
    SCOPED_TRACE(p.z);
    h.Move(p);
    ExpectNear(h.MergedPosition(), p + Vec3(0.0f, 1.0f, 0.0f));
  }
  // A press elsewhere (on the floor) picks nothing up.
  h.Up(Vec3(-3.0f, kFloorTop, -12.0f));
  h.Down(Vec3(4.0f, kFloorTop, -6.0f));
  EXPECT_FALSE(h.input().isClickedOnMergedBlock);
}

TEST(MergedBlock, OverTheDropAreaTheIndicatorTellsAWantedTotalFromAnyOther) {
  struct Case {
    int ones, twos, fives;
    int total;
    int indicator;
  };
  // The level's numbers are 7 and 3.
  for (Case c : {Case{0, 1, 1, 7, 1}, Case{1, 1, 4, 23, 2}, Case{0, 0, 0, 0, 2}}) {
    SCOPED_TRACE(c.total);
    StacksHarness h;
    h.Start();
    BuildTotal(h, c.ones, c.twos, c.fives);
    ASSERT_EQ(h.merged().blockNumber, c.total);
    h.Down(h.MergedPosition());
    ExpectColor(h.Indicator(), h.input().paintAreaIndicatorColors[0]);  // a press leaves it
    h.Move(Vec3(0.0f, kDropTop, 0.0f));
    ExpectColor(h.Indicator(),
                h.input().paintAreaIndicatorColors[static_cast<size_t>(c.indicator)]);
    h.Move(Vec3(3.0f, kFloorTop, -9.0f));  // off the drop area again
    ExpectColor(h.Indicator(), h.input().paintAreaIndicatorColors[0]);
  }
}

TEST(MergedBlock, AReleaseOverTheDropAreaPaintsAWantedTotalAndAnyOtherGoesHome) {
  enum class Outcome { Paint, Home, Stay };
  struct Case {
    const char* name;
    int fives, twos;  // the total
    Vec3 release;
    bool surfacesGone;  // the release finds no surface
    Outcome outcome;
  };
  const Vec3 overBoard(1.0f, kDropTop, -1.0f);
  const Vec3 overFloor(2.0f, kFloorTop, -8.0f);
  const Case cases[] = {
      {"wanted total on the drop area", 1, 1, overBoard, false, Outcome::Paint},
      {"other total on the drop area", 1, 0, overBoard, false, Outcome::Home},
      {"wanted total on the floor", 1, 1, overFloor, false, Outcome::Home},
      {"no surface under the pointer", 1, 1, overBoard, true, Outcome::Stay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StacksHarness h;
    h.Start();
    BuildTotal(h, 0, c.twos, c.fives);
    const int total = h.merged().blockNumber;
    const Vec3 home = h.MergedPosition();
    h.Down(home);
    h.Move(c.release);  // shows the indicator's state over the place
    if (c.surfacesGone) {
      h.Find("DropArea")->SetActive(false);
      h.Find("StackFloor")->SetActive(false);
    }
    h.Up(c.release);
    EXPECT_FALSE(h.input().isClickedOnMergedBlock);
    switch (c.outcome) {
      case Outcome::Paint:
        // The board took the total (its wanted entry, 7, had no tile, so the order moved
        // on); the block waits on the drop area with its total until the painting ends.
        EXPECT_EQ(h.board().colorOrderCounter, 1);
        ExpectNear(h.MergedPosition(), c.release + Vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(h.merged().blockNumber, total);
        EXPECT_FALSE(h.input().canControl);
        ExpectColor(h.Indicator(), h.input().paintAreaIndicatorColors[0]);
        // The painting has ended: the block is reset and home, the input open again.
        h.Step();
        EXPECT_EQ(h.merged().blockNumber, 0);
        EXPECT_EQ(h.merged().blockNumberTexts.at(0)->text, "0");
        ExpectNear(h.MergedPosition(), home);
        EXPECT_TRUE(h.input().canControl);
        break;
      case Outcome::Home:
        EXPECT_EQ(h.board().colorOrderCounter, 0);
        ExpectNear(h.MergedPosition(), home);
        EXPECT_EQ(h.merged().blockNumber, total);
        ExpectColor(h.Indicator(), h.input().paintAreaIndicatorColors[0]);
        break;
      case Outcome::Stay:
        EXPECT_EQ(h.board().colorOrderCounter, 0);
        ExpectNear(h.MergedPosition(), c.release + Vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(h.merged().blockNumber, total);
        // The indicator keeps the colour of the last held frame (a wanted total: 1).
        ExpectColor(h.Indicator(), h.input().paintAreaIndicatorColors[1]);
        break;
    }
  }
}

TEST(MergedBlock, APressTheUiOrTheGridsLockTakesIsNoPressOnTheStacks) {
  enum class Blocker { UiImage, GridLock };
  for (Blocker blocker : {Blocker::UiImage, Blocker::GridLock}) {
    SCOPED_TRACE(static_cast<int>(blocker));
    StacksHarness h;
    h.extra = [&](Scene& s) {
      GameObject* canvas = s.CreateObject("Canvas");
      canvas->AddComponent<RectTransform>();
      canvas->AddComponent<Canvas>();
      GameObject* grid = s.CreateObject("Grid", canvas->transform());
      grid->AddComponent<RectTransform>()->Stretch();
      grid->AddComponent<UIMergeHandler>();
      if (blocker == Blocker::UiImage) grid->AddComponent<UiImage>()->raycastTarget = true;
    };
    h.Start();
    if (blocker == Blocker::GridLock) UIMergeHandler::instance->canControl = false;
    const size_t blocks = h.stack(0).stackBlockMovements.size();
    ASSERT_GT(blocks, 0u);
    h.TapStack(0);
    h.Down(h.MergedPosition());
    EXPECT_EQ(h.stack(0).stackBlockMovements.size(), blocks);
    EXPECT_FALSE(h.input().isClickedOnMergedBlock);
  }
}

TEST(MergedBlock, TheTotalShowsItsPaletteColourAndBeyondThePaletteItsLastEntry) {
  StacksHarness h;
  h.Start();
  BlockMergeHandler& m = h.merged();
  struct Step {
    int add;
    int total;
    int entry;
  };
  for (Step s : {Step{7, 7, 7}, Step{12, 19, 19}, Step{6, 25, 19}}) {
    SCOPED_TRACE(s.total);
    m.AddBlock(s.add);
    EXPECT_EQ(m.blockNumber, s.total);
    EXPECT_EQ(m.blockNumberTexts.at(0)->text, std::to_string(s.total));
    ExpectColor(m.blockMesh->material.GetColor(Material::kColor), PaletteEntry(s.entry));
    ExpectColor(m.blockMesh->material.GetColor(Material::kColorDim), PaletteEntry(s.entry));
  }
  m.ResetMergedBlock();
  EXPECT_EQ(m.blockNumber, 0);
  EXPECT_EQ(m.blockNumberTexts.at(0)->text, "0");
  ExpectColor(m.blockMesh->material.GetColor(Material::kColorDim), PaletteEntry(0));
}

TEST(MergedBlock, APaintingsEndOpensTheInputAgainUnlessThePictureIsComplete) {
  for (bool fullyPainted : {false, true}) {
    SCOPED_TRACE(fullyPainted);
    StacksHarness h;
    h.Start();
    Vec3 home = h.MergedPosition();
    h.merged().AddBlock(3);
    h.Find("MergedBlock")->transform()->SetPosition(Vec3(1.0f, 1.5f, 1.0f));
    h.input().canControl = false;
    h.input().OnColoringPixelOver(fullyPainted);
    EXPECT_EQ(h.input().canControl, !fullyPainted);
    EXPECT_EQ(h.merged().blockNumber, 0);
    ExpectNear(h.MergedPosition(), home);
  }
}

}  // namespace
}  // namespace mp
