// The colour order (the wanted number's tiles light up, the grid shows the number, the
// combo starts again) and the tutorial's six steps on a new player's first level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "flow/sound_manager.h"

namespace mp {
namespace {

using testing::BoardHarness;
using testing::Level;
using testing::Picture;
using testing::Row;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color kPaintA{0.1f, 0.2f, 0.3f, 1.0f};
constexpr Color kPaintB{0.4f, 0.5f, 0.6f, 1.0f};

// The first level of a new player with a two-colour picture: red is number 5, blue 12,
// asked for in `order` (the tutorial keeps its own numbers and order).
TileMaker* StartTutorialBoard(BoardHarness& h, std::vector<int32_t> order) {
  h.levels = {
      Level("RedBlue", Picture({"RRB", "BRB"}, {{'R', kRed}, {'B', kBlue}}), Row({kRed, kBlue}))};
  h.tutorialNumbers = {5, 12};
  h.tutorialOrder = std::move(order);
  h.hands = 6;
  TileMaker* m = h.Start();
  EXPECT_TRUE(m->tutorialActivated);
  return m;
}

// A sound object added to the running scene, its combo source a step above the base.
AudioSource* AddComboSound(BoardHarness& h) {
  Scene& s = *h.engine.scene();
  GameObject* audio = s.CreateObject("Audio");
  auto* combo = s.CreateObject("Combo", audio->transform())->AddComponent<AudioSource>();
  combo->playOnAwake = false;
  audio->AddComponent<SoundManager>()->comboSound = combo;
  combo->pitch = 1.05f;
  return combo;
}

Color Shown(const TileData* t) { return t->tileRenderer->material.color(); }

void Paint(TileMaker& m, int32_t number, Color c) {
  for (TileData* t : m.tileDatas)
    if (t->colorNumber == number) t->tileRenderer->material.SetColor(Material::kColor, c);
}

// Every tile of `lit` shows its highlight colour; every other tile shows `otherColor`.
void ExpectLit(const TileMaker& m, int32_t lit, Color otherColor) {
  for (const TileData* t : m.tileDatas) {
    SCOPED_TRACE(t->gameObject()->name);
    if (t->colorNumber == lit)
      EXPECT_TRUE(Shown(t) == t->highlightColor);
    else
      EXPECT_TRUE(Shown(t) == otherColor);
  }
}

TEST(ColorOrder, ARepeatedNumberLightsItsPaintedTilesAgainAndEachNewColourResetsTheCombo) {
  BoardHarness h;
  TileMaker* m = StartTutorialBoard(h, {5, 12, 5});
  Text* target = UIMergeHandler::instance->targetNumberText;
  const Color unpainted = m->plainBlock->GetComponent<MeshRenderer>()->material.color();
  AudioSource* combo = AddComboSound(h);
  EXPECT_EQ(target->text, "5");
  h.StepSeconds(0.6);  // the fade to the highlight colour takes 0.5 s
  ExpectLit(*m, 5, unpainted);

  Paint(*m, 5, kPaintA);
  m->NextColorActivator();
  EXPECT_EQ(m->colorOrderCounter, 1);
  EXPECT_EQ(target->text, "12");
  EXPECT_FLOAT_EQ(combo->pitch, 1.0f);
  h.StepSeconds(0.6);
  ExpectLit(*m, 12, kPaintA);

  Paint(*m, 12, kPaintB);
  combo->pitch = 1.07f;
  m->NextColorActivator();
  EXPECT_EQ(m->colorOrderCounter, 2);
  EXPECT_EQ(target->text, "5");
  EXPECT_FLOAT_EQ(combo->pitch, 1.0f);
  h.StepSeconds(0.6);
  ExpectLit(*m, 5, kPaintB);  // the painted 5s are wanted (and lit) again

  // After the last entry nothing is wanted: no tile lights up, the combo keeps its pitch.
  Paint(*m, 5, kPaintA);
  combo->pitch = 1.03f;
  m->NextColorActivator();
  EXPECT_EQ(m->colorOrderCounter, 3);
  EXPECT_EQ(target->text, "5");
  EXPECT_FLOAT_EQ(combo->pitch, 1.03f);
  h.StepSeconds(0.6);
  for (const TileData* t : m->tileDatas)
    EXPECT_TRUE(Shown(t) == (t->colorNumber == 5 ? kPaintA : kPaintB));
}

TEST(ColorOrder, AWantedNumberNoTileCarriesStillBecomesTheTarget) {
  BoardHarness h;
  TileMaker* m = StartTutorialBoard(h, {5, 12});
  h.StepSeconds(0.6);
  for (TileData* t : m->tileDatas) t->tileRenderer->material.SetColor(Material::kColor, kPaintA);
  m->colorOrderByNumberInLevel = {5, 7};
  m->NextColorActivator();
  EXPECT_EQ(UIMergeHandler::instance->targetNumberText->text, "7");
  h.StepSeconds(0.6);
  for (const TileData* t : m->tileDatas) EXPECT_TRUE(Shown(t) == kPaintA);
}

// The hand of step `step` (0..5) shows and no other; -1: none shows.
void ExpectHand(int step) {
  const auto& hands = UIMergeHandler::instance->handWithAnimations;
  for (int i = 0; i < static_cast<int>(hands.size()); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hands[static_cast<size_t>(i)]->activeSelf(), i == step);
  }
}

TEST(Tutorial, StepZeroOpensOneSecondAfterStartAndEachReportOpensTheNext) {
  BoardHarness h;
  TileMaker* m = StartTutorialBoard(h, {5, 12});
  h.StepUntil(0.95);
  ExpectHand(-1);
  h.StepUntil(1.05);
  ExpectHand(0);
  EXPECT_EQ(m->tutorialIndex, 0);
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    for (Button* b : UIMergeHandler::instance->buyButtons) b->interactable = true;
    m->OnCompleteTutorialStep(true);
    EXPECT_EQ(m->tutorialIndex, step + 1);
    ExpectHand(step + 1);
    EXPECT_FALSE(h.engine.prefs().HasKey("tutorial"));
  }
  m->OnCompleteTutorialStep(true);  // closes step 5
  EXPECT_EQ(m->tutorialIndex, 6);
  ExpectHand(-1);
  EXPECT_EQ(h.engine.prefs().GetInt("tutorial", -1), 1);

  // Later reports still count, close everything and store the key again; nothing opens.
  h.engine.prefs().DeleteKey("tutorial");
  for (Button* b : UIMergeHandler::instance->buyButtons) b->interactable = true;
  m->OnCompleteTutorialStep(true);
  EXPECT_EQ(m->tutorialIndex, 7);
  ExpectHand(-1);
  for (Button* b : UIMergeHandler::instance->buyButtons) EXPECT_FALSE(b->interactable);
  EXPECT_EQ(h.engine.prefs().GetInt("tutorial", -1), 1);
  m->ActivateTutorial();
  ExpectHand(-1);
}

TEST(Tutorial, AStepClosedWithoutTheNextLeavesNothingOpenUntilItIsActivated) {
  BoardHarness h;
  TileMaker* m = StartTutorialBoard(h, {5, 12});
  m->tutorialIndex = 2;
  m->ActivateTutorial();
  ExpectHand(2);
  for (Button* b : UIMergeHandler::instance->buyButtons) b->interactable = true;
  m->OnCompleteTutorialStep(false);  // a painting starts
  EXPECT_EQ(m->tutorialIndex, 3);
  ExpectHand(-1);
  for (Button* b : UIMergeHandler::instance->buyButtons) EXPECT_FALSE(b->interactable);
  m->ActivateTutorial();  // the painting has ended
  ExpectHand(3);
}

TEST(Tutorial, TheDelayedFirstStepShowsTheStepReachedByThen) {
  BoardHarness h;
  TileMaker* m = StartTutorialBoard(h, {5, 12});
  h.StepUntil(0.5);
  m->OnCompleteTutorialStep(false);  // the player finished step 0 before it was shown
  h.StepUntil(1.05);
  ExpectHand(1);
}

}  // namespace
}  // namespace mp
