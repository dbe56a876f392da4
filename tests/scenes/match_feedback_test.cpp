// What a player sees and hears around a match in the real game scene: the combo note of
// every painted tile, the first tutorial step after the search, the leaderboard's first
// frame, its rewards (coins booked, the character kept) and the give-up question.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tile_data.h"
#include "flow/game_manager.h"
#include "flow/sound_manager.h"
#include "flow/ui_manager.h"
#include "platform/audio.h"
#include "platform/canvas.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "ranking/rank_ui_manager.h"
#include "ranking/reward_coins.h"
#include "tests/merge_grid/grid_fixture.h"

namespace mp::testing {
namespace {

// The combo source's pitches since the last ClearSounds, in play order.
std::vector<float> ComboPitches(GridGame& game) {
  std::vector<float> pitches;
  for (const PlayedSound& p : AudioSystem::Of(game.engine)->played())
    if (p.source == "Managers/SoundManager/Combo") pitches.push_back(p.pitch);
  return pitches;
}

int TilesNumbered(GridGame& game, int32_t number) {
  int n = 0;
  for (TileData* t : game.board->tileDatas) n += t->colorNumber == number ? 1 : 0;
  return n;
}

// Steps until `done` or `seconds` of game time have passed; returns done().
template <typename F>
bool StepUntil(GridGame& game, double seconds, F done) {
  const double end = game.now() + seconds;
  while (!done() && game.now() < end) game.Step();
  return done();
}

TEST(MatchFeedback, EveryPaintedTilePlaysTheComboOneStepHigherAndEachColourStartsAgain) {
  GridGame game(/*tutorialDone=*/false);
  const Vec2 zone =
      ScreenRect(game.Find("Canvas/MergeGrid/Cells/MergeBack")->GetComponent<RectTransform>()).max -
      Vec2(12.0f);
  ASSERT_TRUE(StepUntil(game, 6.0, [&] { return game.grid->handWithAnimations[0]->activeSelf(); }));
  auto paint = [&] {
    game.ClearSounds();
    game.Drag(game.CellPoint(0), zone);
    StepUntil(game, 15.0, [&] { return game.grid->canControl; });
    return ComboPitches(game);
  };
  auto rising = [](int count) {
    std::vector<float> p;
    for (int i = 1; i <= count; ++i) p.push_back(1.0f + SoundManager::kComboPitchStep * i);
    return p;
  };
  // The tutorial heart: 1 (red), then 3 (its shine) merged from 1 and 2.
  game.Tap(game.ButtonPoint(0));
  const std::vector<float> red = paint();
  const int redTiles = TilesNumbered(game, 1);
  ASSERT_GT(redTiles, 1);
  ASSERT_EQ(red.size(), static_cast<size_t>(redTiles));
  for (size_t i = 0; i < red.size(); ++i) EXPECT_NEAR(red[i], rising(redTiles)[i], 1e-5f) << i;
  // The next colour was asked for: the pitch is back at its base.
  EXPECT_FLOAT_EQ(SoundManager::instance->comboSound->pitch, 1.0f);

  game.Tap(game.ButtonPoint(0));
  game.Tap(game.ButtonPoint(1));
  game.Drag(game.CellPoint(1), game.CellPoint(0));
  ASSERT_EQ(game.Cell(0)->colorNumber, 3);
  const std::vector<float> shine = paint();
  const int shineTiles = TilesNumbered(game, 3);
  ASSERT_EQ(shine.size(), static_cast<size_t>(shineTiles));
  for (size_t i = 0; i < shine.size(); ++i)
    EXPECT_NEAR(shine[i], rising(shineTiles)[i], 1e-5f) << i;
}

// The versus panel covers the board while it searches: the tutorial's first step (and with
// it the first painting) waits until the panel has gone.
TEST(MatchFeedback, TheFirstTutorialStepOpensOnlyOnceTheSearchHasLeftTheBoard) {
  GridGame game(/*tutorialDone=*/false);
  GameObject* versus = game.Find("Canvas/Ranking/VSPanel");
  GameObject* hand = game.grid->handWithAnimations[0];
  while (versus->activeSelf() && game.now() < 6.0) {
    EXPECT_FALSE(hand->activeSelf()) << game.now();
    game.Step();
  }
  game.Step();
  EXPECT_TRUE(hand->activeSelf());
}

// A won level with the player at `rank`: the leaderboard opens a second later and climbs.
struct LeaderboardGame {
  GridGame game;
  explicit LeaderboardGame(int32_t rank, int32_t nextReward = 1) {
    game.engine.prefs().SetInt("PlayerRank", rank);
    game.engine.prefs().SetInt("PlayerRankReward", nextReward);
    game.StepSeconds(4.0);  // the search has handed off
    GameManager::instance->LevelComplete();
  }
  GameObject* leaderboard() { return game.Find("Canvas/Ranking/Leaderboard"); }
  bool Drawn(GameObject* o) {
    return o->activeInHierarchy() && ScreenRect(o->GetComponent<RectTransform>()).size().x > 0.0f;
  }
  int ShownRows() {
    int n = 0;
    for (Transform* c : game.Find("Canvas/Ranking/Leaderboard/List")->transform()->children())
      n += c->gameObject()->activeSelf() && c->gameObject()->name == "Row" ? 1 : 0;
    return n;
  }
};

TEST(MatchFeedback, TheLeaderboardsFirstDrawnFrameAlreadyHoldsItsRows) {
  LeaderboardGame match(19850);
  GameObject* board = match.leaderboard();
  ASSERT_TRUE(StepUntil(match.game, 3.0, [&] { return board->activeSelf(); }));
  while (!match.Drawn(board) && match.game.now() < 10.0) {
    EXPECT_EQ(match.ShownRows(), 0);  // hidden while it has none
    match.game.Step();
  }
  ASSERT_TRUE(match.Drawn(board));
  EXPECT_GE(match.ShownRows(), 10);  // five above the player and five below
}

TEST(MatchFeedback, TheGiftsCoinsAreBookedWhenTheyReachTheCounter) {
  LeaderboardGame match(19850);  // climbs 100..159 places: past the gift under 19800
  GridGame& game = match.game;
  auto* flight =
      game.Find("Canvas/Ranking/Leaderboard/GiftPanel/AnimatedCoins")->GetComponent<RewardCoins>();
  ASSERT_NE(flight, nullptr);
  const int32_t before = game.engine.prefs().GetInt("coinCount");
  ASSERT_TRUE(StepUntil(game, 30.0, [&] { return flight->gameObject()->activeInHierarchy(); }));
  EXPECT_EQ(game.engine.prefs().GetInt("coinCount"), before);  // still flying
  ASSERT_TRUE(StepUntil(game, 3.0, [&] { return flight->booked(); }));
  EXPECT_EQ(game.engine.prefs().GetInt("coinCount"), before + RankUIManager::kCoinReward);
  EXPECT_EQ(UIManager::instance->coinText->text,
            std::to_string(before + RankUIManager::kCoinReward));
  // The last coin landed on the counter's coin.
  const Vec3 counter = flight->target->position();
  const Vec3 last = flight->flyingCoins.back()->position();
  EXPECT_NEAR(last.x, counter.x, 1.0f);
  EXPECT_NEAR(last.y, counter.y, 1.0f);
  // Booked once: the rest of the reward and the next-match controls add nothing.
  ASSERT_TRUE(StepUntil(game, 10.0, [&] {
    return game.Find("Canvas/Ranking/Leaderboard/NextMatchButton")->activeSelf();
  }));
  EXPECT_EQ(game.engine.prefs().GetInt("coinCount"), before + RankUIManager::kCoinReward);
}

TEST(MatchFeedback, TheCharacterAGiftGivesIsKeptAndBecomesThePlayersFace) {
  LeaderboardGame match(19850, /*nextReward=*/2);
  GridGame& game = match.game;
  ASSERT_TRUE(StepUntil(game, 30.0, [&] {
    return game.Find("Canvas/Ranking/Leaderboard/NextMatchButton")->activeSelf();
  }));
  const int32_t character = game.engine.prefs().GetInt(RankUIManager::kCharacterKey);
  EXPECT_EQ(character, RankUIManager::instance->rewardCharacter);
  EXPECT_EQ(game.engine.prefs().GetInt("coinCount"), 0);  // a character, no coins
  GameManager::instance->Restart();
  game.StepSeconds(1.0);
  const std::string faces = "Canvas/Ranking/VSPanel/You/PlayerFace";
  ASSERT_NE(game.Find(faces + std::to_string(character)), nullptr);
  EXPECT_TRUE(game.Find(faces + std::to_string(character))->activeSelf());
  EXPECT_FALSE(game.Find(faces + "0")->activeSelf());
}

namespace level_end {

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
std::string Show(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.min.x)) + "," +
         std::to_string(static_cast<int>(r.min.y)) + ")-(" +
         std::to_string(static_cast<int>(r.max.x)) + "," +
         std::to_string(static_cast<int>(r.max.y)) + ")";
}

// The tiles' top faces on the screen: the smallest rectangle holding every corner.
Rect BoardOnScreen(GridGame& game) {
  Camera* camera = game.engine.scene()->mainCamera();
  const Vec2 screen = game.engine.input().screenSize();
  Rect r{Vec2(1e9f), Vec2(-1e9f)};
  for (TileData* t : game.board->tileDatas) {
    const Vec3 c = t->transform()->position();
    const Vec3 half = t->transform()->lossyScale() * 0.5f;
    for (float dx : {-1.0f, 1.0f})
      for (float dz : {-1.0f, 1.0f}) {
        const Vec3 p =
            camera->WorldToScreenPoint(c + Vec3(dx * half.x, half.y, dz * half.z), screen);
        r.min = glm::min(r.min, Vec2(p));
        r.max = glm::max(r.max, Vec2(p));
      }
  }
  return r;
}

// The tutorial heart played to its end (as a new player's finger would), then the show.
class LevelEndShapes : public ::testing::TestWithParam<Vec2> {};

TEST_P(LevelEndShapes, TheMarkTheEmojiTheNumberAndTheCardsCoverNeitherThePictureNorEachOther) {
  GridGame game(/*tutorialDone=*/false);
  game.engine.input().SetScreenSize(GetParam());
  game.Step();
  const Vec2 zone =
      ScreenRect(game.Find("Canvas/MergeGrid/Cells/MergeBack")->GetComponent<RectTransform>()).max -
      Vec2(12.0f);
  ASSERT_TRUE(StepUntil(game, 6.0, [&] { return game.grid->handWithAnimations[0]->activeSelf(); }));
  game.Tap(game.ButtonPoint(0));
  game.Drag(game.CellPoint(0), zone);
  ASSERT_TRUE(StepUntil(game, 15.0, [&] { return game.grid->canControl; }));
  game.Tap(game.ButtonPoint(0));
  game.Tap(game.ButtonPoint(1));
  game.Drag(game.CellPoint(1), game.CellPoint(0));
  game.Drag(game.CellPoint(0), zone);
  ASSERT_TRUE(StepUntil(game, 15.0, [&] { return game.board->paintedAllTiles; }));

  // From the last tile through the count and the show until the leaderboard covers it all:
  // every fifth of a second.
  GameObject* leaderboard = game.Find("Canvas/Ranking/Leaderboard");
  int looks = 0;
  while (!leaderboard->activeSelf() && looks < 80) {
    game.StepSeconds(0.2);
    ++looks;
    SCOPED_TRACE(::testing::Message() << "at " << game.now() << " s");
    std::vector<std::pair<std::string, Rect>> parts;
    auto add = [&](const char* path) {
      GameObject* o = game.Find(path);
      ASSERT_NE(o, nullptr) << path;
      if (!o->activeInHierarchy()) return;
      const Rect r = ScreenRect(o->GetComponent<RectTransform>());
      if (r.size().x > 0.5f && r.size().y > 0.5f) parts.emplace_back(path, r);
    };
    add("Canvas/MergeGrid/TargetNumber");
    add("Canvas/MergeGrid/Marks/Like");
    add("Canvas/MergeGrid/Marks/Dislike");
    add("Canvas/Emoji/EmojiParent");
    add("Canvas/HUD/LevelCompletePanel");
    add("Canvas/HUD/MatchPanel");
    const Rect board = BoardOnScreen(game);
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_FALSE(Overlap(parts[i].second, board))
          << parts[i].first << " " << Show(parts[i].second) << " covers the picture "
          << Show(board);
      for (size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
            << parts[i].first << " " << Show(parts[i].second) << " and " << parts[j].first << " "
            << Show(parts[j].second);
    }
  }
  EXPECT_GE(looks, 10);
  EXPECT_TRUE(game.Find("Canvas/HUD/LevelCompletePanel")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(PortraitAndLandscape, LevelEndShapes,
                         ::testing::Values(Vec2(1080.0f, 1920.0f), Vec2(1920.0f, 1080.0f)));

}  // namespace level_end

}  // namespace
}  // namespace mp::testing
