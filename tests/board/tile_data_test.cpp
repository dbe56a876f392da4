// A tile's states and timings: numbered, wanted, painted (hop 0.25 s, label gone 1.25 s
// after painting), and the completion hop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board_fixture.h"
#include "platform/game_object.h"

namespace mp {
namespace {

using testing::BoardHarness;
using testing::Level;
using testing::Row;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
const Color kGreen{0.0f, 0.6f, 0.0f, 1.0f};

// A board of two tiles (red, blue) with the colour order asking for blue only, so the
// red tile is never highlighted by the start-up.
TileMaker* StartTwoTiles(BoardHarness& h) {
  h.levels = {Level("Two", Row({kRed, kBlue}), Row({kBlue}))};
  h.engine.prefs().SetInt("tutorial", 1);
  return h.Start();
}

TEST(Tile, SetColorNumberWritesTheLabelAndBothColoursButNotTheBodyOrTheLabelsVisibility) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* tile = m->tileDatas[0];
  GameObject* label = tile->Label()->gameObject();
  label->SetActive(false);
  const Color body = tile->tileRenderer->material.color();
  tile->SetColorNumber(7, kGreen);
  EXPECT_EQ(tile->colorNumber, 7);
  EXPECT_EQ(tile->Label()->text, "7");
  EXPECT_TRUE(tile->targetColor == kGreen);
  EXPECT_TRUE(tile->colorInPainting == kGreen);
  EXPECT_TRUE(tile->tileRenderer->material.color() == body);
  EXPECT_FALSE(label->activeSelf());
}

TEST(Tile, AWantedTileShowsItsLabelAndFadesToTheHighlightColourInHalfASecond) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* tile = m->tileDatas[0];  // red: not wanted at start
  GameObject* label = tile->Label()->gameObject();
  label->SetActive(false);
  const Color before = tile->tileRenderer->material.color();
  tile->SetAsTargetColor();
  EXPECT_TRUE(label->activeSelf());
  h.StepSeconds(0.25);
  const Color midway = tile->tileRenderer->material.color();
  EXPECT_FALSE(midway == before);
  EXPECT_FALSE(midway == tile->highlightColor);
  h.StepSeconds(0.3);
  EXPECT_TRUE(tile->tileRenderer->material.color() == tile->highlightColor);
}

TEST(Tile, TheBoardsOneFadeOfTheWantedTilesWritesWhatEachTilesOwnFadeWouldFrameByFrame) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);  // the board's start-up highlights the blue tile
  TileData* wanted = m->tileDatas[1];
  TileData* own = m->tileDatas[0];  // red, faded by its own tween from the same frame on
  ASSERT_TRUE(own->tileRenderer->material.color() == wanted->tileRenderer->material.color());
  own->SetAsTargetColor();
  for (int frame = 0; frame < 40; ++frame) {
    h.engine.Step(1.0f / 60.0f);
    const Color a = wanted->tileRenderer->material.color();
    const Color b = own->tileRenderer->material.color();
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << frame;
  }
  EXPECT_TRUE(wanted->tileRenderer->material.color() == wanted->highlightColor);
}

TEST(Tile, ALabelMadeOnDemandCarriesTheNumberAndShowsAsTheBoardShowsNumbers) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* tile = m->tileDatas[0];
  EXPECT_EQ(tile->colorNumberText, nullptr);  // nothing has needed it yet
  m->ShowLabels(false);
  EXPECT_EQ(tile->colorNumberText, nullptr);  // a hidden number is not made for that
  Text* label = tile->Label();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, std::to_string(tile->colorNumber));
  EXPECT_FALSE(label->enabled());
  EXPECT_EQ(tile->gameObject()->transform()->Find("LabelHolder/LabelPivot/Label"),
            label->transform());
  m->ShowLabels(true);
  EXPECT_TRUE(label->enabled());
  EXPECT_NE(m->tileDatas[1]->colorNumberText, nullptr);  // shown numbers are made
}

TEST(Tile, PaintingShowsTheColourAtOnceHopsForAQuarterSecondAndDropsTheLabelAfter125s) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* tile = m->tileDatas[0];
  const Vec3 start = tile->transform()->position();
  GameObject* holder = tile->LabelHolder();
  ASSERT_NE(holder, nullptr);
  ASSERT_FALSE(tile->particleToActivate.empty());
  tile->targetColor = kGreen;  // painted with another colour than its own

  const double t0 = h.now();
  Task hop = tile->JumpAndChangeColor();
  EXPECT_TRUE(tile->isPainted);
  EXPECT_TRUE(tile->tileRenderer->material.GetColor(Material::kColor) == kGreen);
  EXPECT_TRUE(tile->tileRenderer->material.GetColor(Material::kColorDim) == kGreen);
  for (ParticleSystem* p : tile->colorParticle) EXPECT_TRUE(p->startColor == kGreen);
  for (ParticleSystem* p : tile->particleToActivate) EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_FALSE(hop.done());

  h.StepUntil(t0 + 0.125);
  EXPECT_GT(tile->transform()->position().y, start.y + 0.25f);  // in the air
  h.StepUntil(t0 + 0.225);
  EXPECT_FALSE(hop.done());
  h.StepUntil(t0 + 0.275);
  EXPECT_TRUE(hop.done());
  EXPECT_FLOAT_EQ(tile->transform()->position().y, start.y);
  EXPECT_FLOAT_EQ(tile->transform()->position().x, start.x);
  EXPECT_FLOAT_EQ(tile->transform()->position().z, start.z);

  h.StepUntil(t0 + 1.2);
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_TRUE(tile->tileRenderer->material.color() == kGreen);  // held for the second
  h.StepUntil(t0 + 1.3);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_FLOAT_EQ(holder->transform()->localScale.x, 0.0f);
  // The picture's colour is kept, so the completion check sees a mismatch.
  EXPECT_TRUE(tile->colorInPainting == ToColor(kRed));
  EXPECT_FALSE(ApproxEqual(tile->colorInPainting, tile->targetColor));
}

TEST(Tile, APaintedTilesDoneChildrenGoToTheNextTileAndALaterLookFindsThemInThePaintedState) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* painted = m->tileDatas[0];
  TileData* next = m->tileDatas[1];
  painted->targetColor = kGreen;
  const double t0 = h.now();
  Task hop = painted->JumpAndChangeColor();  // makes its label and burst
  GameObject* holder = painted->LabelHolder();
  ASSERT_NE(holder, nullptr);
  Text* label = painted->colorNumberText;
  ParticleSystem* splash = painted->colorParticle[0];
  GameObject* burst = painted->particleToActivate[0]->gameObject();
  h.StepSeconds(2.0);  // the label has shrunk away (1.25 s) and the burst is over (1.5 s)

  // The next tile that needs children takes these, as fresh copies of the template's.
  const ParticleSystem* lookSplash = m->plainBlock->GetComponent<TileData>()->colorParticle[0];
  ASSERT_EQ(next->Label(), label);
  EXPECT_EQ(label->text, std::to_string(next->colorNumber));
  EXPECT_EQ(holder->transform()->parent(), next->transform());
  EXPECT_TRUE(holder->activeSelf());
  EXPECT_EQ(holder->transform()->localScale, Vec3(1.0f));
  EXPECT_EQ(next->particleToActivate[0]->gameObject(), burst);
  EXPECT_FALSE(burst->activeSelf());
  EXPECT_FALSE(splash->isPlaying());
  EXPECT_TRUE(splash->startColor == lookSplash->startColor);
  EXPECT_EQ(painted->colorNumberText, nullptr);
  EXPECT_TRUE(painted->gameObject()->childrenOnDemand());

  // A look into the painted tile makes it children again as its painting left them.
  Transform* again = painted->transform()->Find("LabelHolder");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->gameObject()->activeSelf());
  EXPECT_EQ(again->localScale, Vec3(0.0f));
  ASSERT_NE(painted->colorParticle[0], nullptr);
  EXPECT_TRUE(painted->colorParticle[0]->startColor == kGreen);
  EXPECT_TRUE(painted->particleToActivate[0]->gameObject()->activeSelf());
  EXPECT_TRUE(painted->colorParticle[0]->isPlaying());
  EXPECT_NEAR(painted->colorParticle[0]->playStartTime(), t0, 1e-3);  // long over: drawn as
}

TEST(Tile, JumpInTheMiddleOfTheColourHoldLiftsTheTileAndLandsItWithItsColour) {
  BoardHarness h;
  TileMaker* m = StartTwoTiles(h);
  TileData* tile = m->tileDatas[0];
  const Vec3 start = tile->transform()->position();
  Task paint = tile->JumpAndChangeColor();
  h.StepSeconds(0.5);
  ASSERT_TRUE(paint.done());
  const Color painted = tile->tileRenderer->material.color();
  Task hop = tile->Jump();
  h.StepSeconds(0.125);
  EXPECT_GT(tile->transform()->position().y, start.y + 0.25f);
  h.StepSeconds(0.15);
  EXPECT_TRUE(hop.done());
  EXPECT_FLOAT_EQ(tile->transform()->position().y, start.y);
  EXPECT_TRUE(tile->tileRenderer->material.color() == painted);
}

}  // namespace
}  // namespace mp
