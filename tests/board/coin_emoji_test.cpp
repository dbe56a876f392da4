// The coin's wobbly path, the spawner's copies and the emoji's two states.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "paint_fixture.h"
#include "platform/random.h"
#include "platform/transform.h"
#include "platform/tween.h"

namespace mp {
namespace {

using testing::Level;
using testing::PaintHarness;
using testing::Picture;
using testing::Row;

// Two generators share a seed: the path uses up one, and the other repeats its draws here. This
// pins the order of the draws as well as their range, so swapping or adding a draw in the path
// code fails the test.
TEST(CoinPath, SevenPointsAtFractionsOfSixthsPushedSidewaysBetween02And08) {
  const std::pair<Vec3, Vec3> flights[] = {{Vec3(0.0f), Vec3(6.0f, 0.0f, 0.0f)},
                                           {Vec3(1.0f, 2.0f, 3.0f), Vec3(-4.0f, 9.0f, 12.0f)},
                                           {Vec3(-2.0f, 0.5f, -8.0f), Vec3(3.0f, 5.0f, 8.0f)}};
  for (uint64_t seed : {1u, 2u, 3u})
    for (const auto& [start, end] : flights) {
      Random random(seed), replay(seed);
      std::vector<Vec3> path = CoinMoveToTarget::GenerateRandomCurvePath(start, end, 5, random);
      ASSERT_EQ(path.size(), 7u);
      EXPECT_EQ(path.front(), start);
      EXPECT_EQ(path.back(), end);
      const Vec3 d = end - start;
      // n x up, not normalised again: a climbing flight is pushed a little less.
      const Vec3 n = d / glm::length(d);
      // The cross product of n and (0, 1, 0). For the first flight n is (1, 0, 0) and side is (0,
      // 0, 1). For the second, d is (-5, 7, 9) and side is about 0.83 long, so an offset of 0.8
      // moves the point about 0.66.
      const Vec3 side(-n.z, 0.0f, n.x);
      for (int i = 1; i <= 5; ++i) {
        // Five inner points cut the flight into six equal parts; on the first flight they sit at x
        // = 1, 2, 3, 4 and 5 before the push.
        const Vec3 onLine = start + d * (static_cast<float>(i) / 6.0f);
        const Vec3 push = path[static_cast<size_t>(i)] - onLine;
        EXPECT_NEAR(push.y, 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(push, d), 0.0f, 1e-4f);  // at right angles to the flight
        // The offset is drawn before the sign, once per inner point, and both draws must stay
        // inside this loop to keep step with the path's generator.
        const float offset = replay.Range(0.2f, 0.8f);
        const float sign = replay.Value() < 0.5f ? -1.0f : 1.0f;
        EXPECT_LT(Distance(push, side * (sign * offset)), 1e-5f) << "point " << i;
        if (d.y == 0.0f) {  // level flights: the push is the drawn offset itself
          EXPECT_GE(glm::length(push), 0.2f - 1e-5f);
          EXPECT_LE(glm::length(push), 0.8f + 1e-5f);
        }
      }
    }
}

// A vertical direction is parallel to up, so its cross product is zero. The other two flights are
// about 0.000005 and exactly 0 long, too short to give a usable direction; the points must still
// be evenly spaced.
TEST(CoinPath, AVerticalOrTinyFlightGetsNoSidewaysPush) {
  const std::pair<Vec3, Vec3> flights[] = {{Vec3(1.0f, 0.0f, 2.0f), Vec3(1.0f, 7.0f, 2.0f)},
                                           {Vec3(1.0f, 0.0f, 2.0f), Vec3(1.0f, 0.0f, 2.000005f)},
                                           {Vec3(3.0f), Vec3(3.0f)}};
  for (const auto& [start, end] : flights) {
    Random random(4);
    std::vector<Vec3> path = CoinMoveToTarget::GenerateRandomCurvePath(start, end, 5, random);
    ASSERT_EQ(path.size(), 7u);
    // Runs from 0 to 6 inclusive, so the fractions 0 and 1 check both ends as well.
    for (int i = 0; i <= 6; ++i)
      EXPECT_LT(Distance(path[static_cast<size_t>(i)],
                         start + (end - start) * (static_cast<float>(i) / 6.0f)),
                1e-6f);
  }
}

TEST(ParticleManager, CopiesTheEffectOrShowsCountCoinsAtTheTopLevel) {
  PaintHarness h;
  h.levels = {
      Level("One", Picture({"r"}, {{'r', Color32{255, 0, 0, 255}}}), Row({{255, 0, 0, 255}}))};
  h.Start();
  Scene& s = *h.engine.scene();
  GameObject* holder = s.CreateObject("Spawner");
  GameObject* effect = s.CreateObject("Effect", holder->transform());
  // Hidden before it is copied, so that the copies' own active state can be compared with it
  // below.
  effect->SetActive(false);
  auto* spawner = holder->AddComponent<ParticleManager>();
  spawner->particle = effect;
  spawner->coin = h.coinTemplate;
  EXPECT_EQ(ParticleManager::instance, spawner);

  spawner->GenerateParticle(Vec3(1.0f, 2.0f, 3.0f));
  spawner->InstantiateCoinParticle(Vec3(4.0f, 5.0f, 6.0f));
  std::vector<GameObject*> effects;
  // A copy keeps the template's name, so the template is left out by its address. The copies are
  // inactive, and the search still has to find them.
  for (GameObject* o : s.AllObjects())
    if (o->name == "Effect" && o != effect) effects.push_back(o);
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0]->transform()->parent(), nullptr);
  EXPECT_EQ(effects[1]->transform()->position(), Vec3(4.0f, 5.0f, 6.0f));
  EXPECT_FALSE(effects[0]->activeSelf());  // as the template

  // A count of zero makes no coin. The empty result also shows that Coins() does not list the
  // template, so the three found next are all copies.
  spawner->InstantiateCoin(Vec3(0.0f, 1.0f, 0.0f), 0);
  EXPECT_TRUE(h.Coins().empty());
  spawner->InstantiateCoin(Vec3(0.0f, 1.0f, 0.0f), 3);
  ASSERT_EQ(h.Coins().size(), 3u);
  for (CoinMoveToTarget* c : h.Coins()) {
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_EQ(c->transform()->parent(), nullptr);
  }
  h.StepSeconds(3.0);  // nothing starts their flight
  for (CoinMoveToTarget* c : h.Coins())
    EXPECT_EQ(c->transform()->position(), Vec3(0.0f, 1.0f, 0.0f));
}

// A started scene whose emoji manager has the given list sizes.
struct EmojiScene {
  explicit EmojiScene(int wins = 2, int losses = 2) {
    // The list sizes and the level go in before Start(), which builds the scene.
    h.winEmojiCount = wins;
    h.loseEmojiCount = losses;
    h.levels = {
        Level("One", Picture({"r"}, {{'r', Color32{255, 0, 0, 255}}}), Row({{255, 0, 0, 255}}))};
    h.Start();
  }
  PaintHarness h;
};

// The second call asks for a losing emoji while the winning one is up. It must be ignored as a
// whole: same object, same flag, and the parent still grows to full size.
TEST(Emoji, ASecondActivateBeforeDeactivateKeepsTheFirstHappyEmoji) {
  EmojiScene e;
  EmojiManager* m = e.h.emoji;
  m->ActivateEmoji(true);
  GameObject* first = e.h.ShownEmoji();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(e.h.IsWinEmoji(first));
  m->ActivateEmoji(false);
  EXPECT_EQ(e.h.ShownEmoji(), first);
  EXPECT_TRUE(m->wonAnimationPlaying);
  e.h.StepSeconds(0.6);
  EXPECT_EQ(m->animationParent->localScale, Vec3(1.0f));
}

TEST(Emoji, DeactivatingTwiceStartsOneShrinkAndLeavesTheEmojiShownInTheShrunkenParent) {
  EmojiScene e;
  EmojiManager* m = e.h.emoji;
  m->ActivateEmoji(false);
  e.h.StepSeconds(0.6);
  Tweens& tweens = e.h.engine.scene()->tweens();
  // Counted first because other tweens may already be running; the check below looks at the
  // difference alone.
  const int before = tweens.activeCount();
  m->DeactivateEmoji();
  m->DeactivateEmoji();
  EXPECT_EQ(tweens.activeCount(), before + 1);
  EXPECT_FALSE(m->wonAnimationPlaying);
  e.h.StepSeconds(0.6);
  EXPECT_EQ(m->animationParent->localScale, Vec3(0.0f));
  // The emoji object stays active after the shrink; it is the parent's zero scale that takes it
  // out of sight.
  EXPECT_NE(e.h.ShownEmoji(), nullptr);
}

// Deactivating leaves the losing emoji active, so the next activation has to switch it off. No
// time passes between the calls, so this also covers a shrink that is still under way.
TEST(Emoji, AfterAWrongThenARightPaintingOnlyTheHappyEmojiShows) {
  EmojiScene e;
  EmojiManager* m = e.h.emoji;
  m->ActivateEmoji(false);
  m->DeactivateEmoji();
  m->ActivateEmoji(true);
  int shown = 0;
  // Counts over both lists, since a leftover from the other list would not show in the single
  // object ShownEmoji() returns.
  for (auto* list : {&m->winEmojis, &m->loseEmojis})
    for (GameObject* o : *list) shown += o->activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(e.h.IsWinEmoji(e.h.ShownEmoji()));
}

TEST(Emoji, AListOfOneAlwaysShowsThatEmoji) {
  EmojiScene e(1, 1);
  EmojiManager* m = e.h.emoji;
  for (int i = 0; i < 6; ++i) {
    // Even rounds win and odd ones lose, so each one-entry list is picked from three times.
    const bool won = i % 2 == 0;
    m->ActivateEmoji(won);
    EXPECT_EQ(e.h.ShownEmoji(), won ? m->winEmojis[0] : m->loseEmojis[0]);
    // Needed in each round: without it the next activation would be ignored and the previous emoji
    // would stay.
    m->DeactivateEmoji();
  }
}

}  // namespace
}  // namespace mp
