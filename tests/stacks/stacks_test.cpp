// The block stacks: filling, tapping, the jump with its half turn, the landing and the
// block colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math.h"
#include "stacks_fixture.h"

namespace mp {
namespace {

using testing::PaletteEntry;
using testing::StacksHarness;

// Each axis is compared by itself, so `tolerance` bounds the error per component, not the distance
// between the two points.
void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(BlockStacks, ADefaultStackHoldsTenBlocksNumberedOneFromTheTemplatesPlaceUp) {
  EXPECT_EQ(StackHandler{}.startCount, 10);
  EXPECT_EQ(StackHandler{}.stackNumber, 1);
  EXPECT_FLOAT_EQ(StackBlockMovement{}.jumpTime, 0.5f);

  StacksHarness h;
  h.Start();
  StackHandler& stack = h.stack(0);  // the game's stack of ones, filled again at the default
  // Setting the count after Start is enough, because AddBlocksAtStart takes startCount at the time
  // of the call; the game's own stack can so be refilled at the default of ten.
  stack.startCount = StackHandler::kDefaultStartCount;
  stack.AddBlocksAtStart();
  ASSERT_EQ(stack.stackNumber, 1);
  ASSERT_EQ(stack.stackBlockMovements.size(), 10u);
  // The template's place is slot 0: block i is expected at bottom + offset * i, so block 0 lies
  // exactly on the hidden template and block 9 lies nine offsets further.
  Vec3 bottom = stack.stackBlock->transform()->position();
  EXPECT_FALSE(stack.stackBlock->activeSelf());  // the template stays hidden
  for (size_t i = 0; i < 10; ++i) {
    StackBlockMovement* block = stack.stackBlockMovements[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(block->blockNumber, 1);
    EXPECT_EQ(block->blockNumberTexts.at(0)->text, "1");
    EXPECT_TRUE(block->gameObject()->activeSelf());
    EXPECT_EQ(block->transform()->parent(), stack.stackBlock->transform()->parent());
    ExpectNear(block->transform()->position(), bottom + stack.offset * static_cast<float>(i));
    const Material& m = block->blockRenderer->material;
    EXPECT_FLOAT_EQ(m.GetColor(Material::kColor).r, PaletteEntry(1).r);
  }
  // A second fill starts a new stack; the earlier blocks stay in the scene off the list.
  StackBlockMovement* old = stack.stackBlockMovements.front();
  stack.AddBlocksAtStart();
  EXPECT_EQ(stack.stackBlockMovements.size(), 10u);
  EXPECT_NE(stack.stackBlockMovements.front(), old);
  EXPECT_FALSE(old->gameObject()->destroyed());
}

TEST(BlockStacks, TenTapsLaunchEveryBlockFromTheTopDownAndAnEleventhDoesNothingUnlessItRefills) {
  // The game's stacks refill when their last block goes; a stack left to the default
  // (refillWhenEmpty false) runs dry.
  for (bool refill : {false, true}) {
    SCOPED_TRACE(refill);
    StacksHarness h;
    h.Start();
    StackHandler& stack = h.stack(0);
    stack.refillWhenEmpty = refill;
    stack.startCount = StackHandler::kDefaultStartCount;
    stack.AddBlocksAtStart();
    std::vector<StackBlockMovement*> blocks = stack.stackBlockMovements;
    // The first nine taps behave the same with and without refilling, so one loop checks them; the
    // tenth takes the last block and is handled apart.
    for (size_t tap = 1; tap <= 9; ++tap) {
      h.TapStack(0);
      ASSERT_EQ(stack.stackBlockMovements.size(), 10 - tap);
      // std::equal walks only the blocks still listed and compares them with the start of the full
      // list, which shows that the taps took blocks from the back: after tap 3 the seven left must
      // be blocks 0 to 6.
      EXPECT_TRUE(std::equal(stack.stackBlockMovements.begin(), stack.stackBlockMovements.end(),
                             blocks.begin()));
    }
    h.TapStack(0);
    ASSERT_EQ(stack.stackBlockMovements.size(), refill ? 10u : 0u);
    for (StackBlockMovement* fresh : stack.stackBlockMovements) {
      // The refill must create new objects; a block launched earlier must not come back onto the
      // list.
      EXPECT_EQ(std::find(blocks.begin(), blocks.end(), fresh), blocks.end());
      EXPECT_TRUE(fresh->gameObject()->activeSelf());
      EXPECT_EQ(fresh->blockNumber, 1);
    }
    // 0.6 s is longer than the 0.5 s jump, so every launched block has landed and the ten ones add
    // up to 10.
    h.StepSeconds(0.6);
    for (StackBlockMovement* block : blocks) EXPECT_FALSE(block->gameObject()->activeSelf());
    EXPECT_EQ(h.merged().blockNumber, 10);

    // With a refill this tap launches a fresh block, leaving 9 and a total of 11; without one the
    // list is empty and the total stays 10.
    h.TapStack(0);
    h.StepSeconds(0.6);
    EXPECT_EQ(stack.stackBlockMovements.size(), refill ? 9u : 0u);
    EXPECT_EQ(h.merged().blockNumber, refill ? 11 : 10);
  }
}

TEST(BlockStacks, ABlockLeftOfTheOriginTurnsToMinus180AndOneAtZeroOrRightTo180) {
  struct Case {
    float x;
    float zSign;
  };
  for (Case c : {Case{-0.1f, -1.0f}, Case{0.0f, 1.0f}, Case{2.0f, 1.0f}}) {
    SCOPED_TRACE(c.x);
    StacksHarness h;
    StackBlockMovement* block = nullptr;
    // `extra` has to be set before Start, since the test uses the loose block right after it;
    // `block` is captured by reference to bring the pointer out of the callback.
    h.extra = [&](Scene& s) {
      GameObject* o = s.CreateObject("Loose");
      o->transform()->localPosition = Vec3(c.x, 0.0f, -10.0f);
      block = o->AddComponent<StackBlockMovement>();
    };
    h.Start();
    block->JumpToTarget();
    h.StepSeconds(0.25);
    // Halfway (by time) the block has turned part of the way, on the side of its sign
    // (euler angles read 0..360: -135 reads 225).
    float z = block->transform()->eulerAngles().z;
    // Folds the 0..360 reading into -180..180 so that the sign shows the direction of the turn:
    // 225 becomes -135, while 135 stays.
    if (z > 180.0f) z -= 360.0f;
    EXPECT_GT(std::abs(z), 45.0f);
    EXPECT_LT(std::abs(z), 179.0f);
    EXPECT_GT(z * c.zSign, 0.0f) << "turning the wrong way: z " << z;
    h.StepSeconds(0.3);
    // At the end 180 and -180 are the same orientation, so the direction can only be told halfway;
    // here only the size of the turn counts.
    EXPECT_NEAR(std::abs(block->transform()->eulerAngles().z), 180.0f, 0.01f);
    // The hop ends on the merged block's landing point.
    ExpectNear(block->transform()->position(),
               h.Find("MergedBlock/Target")->transform()->position());
  }
}

TEST(BlockStacks, ALaunchedBlockAddsItsNumberOnlyWhenItLandsHalfASecondLater) {
  StacksHarness h;
  h.Start();
  StackBlockMovement* top = h.stack(2).stackBlockMovements.back();  // the stack of fives
  Vec3 start = top->transform()->position();
  h.TapStack(2);
  double tapped = h.engine.time().time - 2 * testing::kStacksDt;  // the press frame
  h.StepSeconds(0.4);
  EXPECT_EQ(h.merged().blockNumber, 0);
  EXPECT_TRUE(top->gameObject()->activeSelf());
  Vec3 landing = h.Find("MergedBlock/Target")->transform()->position();
  EXPECT_GT(Distance(top->transform()->position(), landing), 1e-3f);  // still in the air
  EXPECT_GT(Distance(top->transform()->position(), start), 1.0f);
  // Steps through what is left of the half second since the press; the extra microsecond keeps
  // rounding from stopping just short of the landing.
  h.StepSeconds(tapped + 0.5 + 1e-6 - h.engine.time().time);
  EXPECT_EQ(h.merged().blockNumber, 5);
  EXPECT_EQ(h.merged().blockNumberTexts.at(0)->text, "5");
  EXPECT_FALSE(top->gameObject()->activeSelf());
  EXPECT_FALSE(top->gameObject()->destroyed());
}

TEST(BlockStacks, TheShadedFacesTakeTheBlockColourTimesTheShadeColour) {
  StacksHarness h;
  StackBlockMovement* block = nullptr;
  h.extra = [&](Scene& s) {
    GameObject* o = s.CreateObject("Loose");
    block = o->AddComponent<StackBlockMovement>();
    block->blockRenderer = o->AddComponent<MeshRenderer>();
    GameObject* label = s.CreateObject("Label", o->transform());
    block->blockNumberTexts = {label->AddComponent<Text>(), label->AddComponent<Text>()};
    block->shadeColor = Color32{128, 128, 128, 255};
  };
  h.Start();
  block->SetBlockNumber(4, Color{1.0f, 0.5f, 0.0f, 1.0f});
  EXPECT_EQ(block->blockNumber, 4);
  for (Text* t : block->blockNumberTexts) EXPECT_EQ(t->text, "4");
  Color main = block->blockRenderer->material.GetColor("_Color");
  Color dim = block->blockRenderer->material.GetColor("_ColorDim");
  EXPECT_FLOAT_EQ(main.r, 1.0f);
  EXPECT_FLOAT_EQ(main.g, 0.5f);
  // The shade is 128/255 = 0.502 in each colour channel, so red gives 1.0 * 0.502 and green 0.5 *
  // 0.502 = 0.251; the two opaque alphas multiply to 1.
  EXPECT_NEAR(dim.r, 0.502f, 1e-3f);
  EXPECT_NEAR(dim.g, 0.251f, 1e-3f);
  EXPECT_FLOAT_EQ(dim.b, 0.0f);
  EXPECT_FLOAT_EQ(dim.a, 1.0f);
}

TEST(BlockStacks, ANumberIsWrittenDarkOnLightBlocksAndWhiteOnDarkOnes) {
  const Color dark{0.23f, 0.24f, 0.30f, 1.0f};
  struct Case {
    Color block;
    Color ink;
  } cases[] = {{Color::White(), dark},
               {Color{1.0f, 0.85f, 0.2f, 1.0f}, dark},              // yellow
               {Color{0.55f, 0.85f, 0.55f, 1.0f}, dark},            // light green
               {Color{0.0f, 0.0f, 0.0f, 1.0f}, Color::White()},     // black
               {Color{0.0f, 0.0f, 0.5f, 1.0f}, Color::White()},     // navy
               {Color{0.85f, 0.15f, 0.2f, 1.0f}, Color::White()}};  // red
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.block.r << "," << c.block.g << "," << c.block.b);
    const Color ink = StackBlockMovement::LabelColorOn(c.block);
    EXPECT_FLOAT_EQ(ink.r, c.ink.r);
    EXPECT_FLOAT_EQ(ink.b, c.ink.b);
  }
  // A block and the merged block write their numbers in it.
  StacksHarness h;
  h.Start();
  StackBlockMovement* block = h.stack(0).stackBlockMovements.back();
  block->SetBlockNumber(3, Color{0.0f, 0.0f, 0.5f, 1.0f});
  // Green is enough to tell the two inks apart: white has 1.0 and the dark ink 0.24.
  EXPECT_FLOAT_EQ(block->blockNumberTexts.at(0)->color.g, 1.0f);
  block->SetBlockNumber(3, Color::White());
  EXPECT_FLOAT_EQ(block->blockNumberTexts.at(0)->color.g, dark.g);
  h.merged().ResetMergedBlock();  // white: palette entry 0
  // The expected ink is derived from the merged block's own colour for a total of 0, so the check
  // still holds if that palette entry changes.
  EXPECT_FLOAT_EQ(h.merged().blockNumberTexts.at(0)->color.g,
                  StackBlockMovement::LabelColorOn(h.merged().TotalColor(0)).g);
}

}  // namespace
}  // namespace mp
