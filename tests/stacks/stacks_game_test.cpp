// The block stacks in the whole game, built from the shipped content: the drop area and
// the row fitted to the largest board on several screen shapes, a total past every number
// thrown into the bin, the first level's stacks tutorial, and the mode setting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "scenes/scenes.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"
#include "stacks/stacks_tutorial.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;
const std::string kRoot = MP_SOURCE_DIR;
constexpr int kLargestLevel = 11;  // the shipped level with the largest picture

class StacksGame {
 public:
  StacksGame(Vec2 screen, const std::vector<std::pair<const char*, int>>& prefs) {
    engine.log().SetSink(nullptr);
    engine.input().SetScreenSize(screen);
    for (const auto& [key, value] : prefs) engine.prefs().SetInt(key, value);
    std::string error;
    EXPECT_TRUE(RegisterScenes(engine, SceneOptions{kRoot + "/content"}, error)) << error;
    engine.LoadScene(0);
    StepSeconds(4.0);  // the loader, the opponent search
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  void StepSeconds(double seconds) {
    const double until = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < until) engine.Step(kDt);
  }
  GameObject* Find(const char* path) { return engine.scene()->Find(path); }
  TileMaker& board() { return *TileMaker::instance; }
  PlayerInputHandler& input() { return *PlayerInputHandler::instance; }
  BlockMergeHandler& merged() { return *input().blockMergeHandler; }
  int32_t Wanted() {
    return board().colorOrderByNumberInLevel.at(static_cast<size_t>(board().colorOrderCounter));
  }

  Vec2 ScreenOf(Vec3 world) {
    const Vec3 p = engine.scene()->mainCamera()->WorldToScreenPoint(world, screen());
    return Vec2(p.x, p.y);
  }
  Vec2 ScreenOf(const char* path) { return ScreenOf(Find(path)->transform()->position()); }
  Vec2 screen() { return engine.input().screenSize(); }

  void Pointer(Vec2 p, bool held) {
    engine.input().SetPointer(p, held);
    engine.Step(kDt);
  }
  void Tap(Vec2 p) {
    Pointer(p, true);
    Pointer(p, false);
  }
  void Drag(Vec2 from, Vec2 to) {
    Pointer(from, true);
    for (int i = 1; i <= 8; ++i) Pointer(from + (to - from) * (static_cast<float>(i) / 8.0f), true);
    Pointer(to, false);
  }
  void DragMergedTo(Vec2 to) { Drag(ScreenOf("MergedBlock"), to); }
  void TapStack(int i) { Tap(ScreenOf(("Stacks/Stack" + std::to_string(i)).c_str())); }
  bool AtHome() {
    return Distance(Find("MergedBlock")->transform()->position(), input().startBlockPosition) <
           1e-3f;
  }

  Engine engine;
};

// The board's rectangle on screen, from the centres of its outermost tiles.
Rect BoardOnScreen(StacksGame& game) {
  Rect r{game.screen(), Vec2(0.0f)};
  for (const TileData* tile : game.board().tileDatas) {
    const Vec2 p = game.ScreenOf(tile->gameObject()->transform()->position());
    r.min = glm::min(r.min, p);
    r.max = glm::max(r.max, p);
  }
  return r;
}

TEST(StacksGame, OnTheLargestBoardAReleaseOverACornerTilePaintsAndTheRowStandsClearOfTheBoard) {
  for (Vec2 screen : {Vec2(1080.0f, 1920.0f), Vec2(1920.0f, 1080.0f), Vec2(1536.0f, 2048.0f)}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    StacksGame game(screen,
                    {{"blockStacks", 1}, {"tutorial", 1}, {"selectedPattern", kLargestLevel}});
    TileMaker& board = game.board();
    ASSERT_EQ(board.selectedPattern, kLargestLevel);
    for (const LevelData& level : board.levelDatas)
      ASSERT_LE(level.levelPatterns->width(), board.dimensions[0]);

    // The stacks, the bin and the merged block are on screen and off the board.
    const Rect onScreen = BoardOnScreen(game);
    for (const char* path :
         {"Stacks/Stack0", "Stacks/Stack1", "Stacks/Stack2", "Stacks/Bin", "MergedBlock"}) {
      SCOPED_TRACE(path);
      const Vec2 p = game.ScreenOf(path);
      const Rect whole{Vec2(0.0f), screen};
      EXPECT_TRUE(whole.Contains(p)) << p.x << "," << p.y;
      EXPECT_FALSE(onScreen.Contains(p)) << p.x << "," << p.y;
    }

    // The tile furthest into a corner.
    const TileData* corner = nullptr;
    float reach = -1.0f;
    for (const TileData* tile : board.tileDatas) {
      const Vec3 p = tile->gameObject()->transform()->position();
      if (std::fabs(p.x) + std::fabs(p.z) > reach) {
        reach = std::fabs(p.x) + std::fabs(p.z);
        corner = tile;
      }
    }
    ASSERT_NE(corner, nullptr);
    ASSERT_GT(reach, 24.0f);  // far outside a drop area of the old fixed 14 x 14

    game.merged().AddBlock(game.Wanted());
    game.DragMergedTo(game.ScreenOf(corner->gameObject()->transform()->position()));
    EXPECT_EQ(board.paintingsStarted(), 1);
    EXPECT_TRUE(game.input().painting());
  }
}

TEST(StacksGame, ATotalPastEveryNumberGoesIntoTheBinAndTheNextTotalPaints) {
  StacksGame game(Vec2(1080.0f, 1920.0f), {{"blockStacks", 1}, {"tutorial", 1}});
  // Four fives: 20, past every number a picture uses (1 to 19).
  for (int i = 0; i < 4; ++i) game.TapStack(2);
  game.StepSeconds(0.6);
  ASSERT_EQ(game.merged().blockNumber, 20);
  ASSERT_FALSE(game.input().IsWantedNumber(20));

  // The board refuses it: the block goes home with its total.
  game.DragMergedTo(game.ScreenOf("DropArea"));
  EXPECT_TRUE(game.AtHome());
  EXPECT_EQ(game.merged().blockNumber, 20);
  EXPECT_EQ(game.board().paintingsStarted(), 0);

  // The bin takes it: the total is gone and the block is home again.
  game.DragMergedTo(game.ScreenOf("Stacks/Bin"));
  EXPECT_TRUE(game.AtHome());
  EXPECT_EQ(game.merged().blockNumber, 0);
  EXPECT_EQ(game.merged().blockNumberTexts.at(0)->text, "0");

  // Play goes on: the wanted number built from ones paints.
  const int32_t wanted = game.Wanted();
  for (int i = 0; i < wanted; ++i) game.TapStack(0);
  game.StepSeconds(0.6);
  ASSERT_EQ(game.merged().blockNumber, wanted);
  game.DragMergedTo(game.ScreenOf("DropArea"));
  EXPECT_EQ(game.board().paintingsStarted(), 1);
}

TEST(StacksGame, TheFirstLevelTeachesTheStacksRecordsItselfAsDoneAndTheStacksLeaveAtTheEnd) {
  StacksGame game(Vec2(1080.0f, 1920.0f), {{"blockStacks", 1}});
  ASSERT_TRUE(game.board().tutorialActivated);
  auto* tutorial = game.Find("Canvas/StacksTutorial")->GetComponent<StacksTutorial>();
  GameObject* hand = game.Find("Canvas/StacksTutorial/Hand");
  const size_t colours = game.board().colorOrderByNumberInLevel.size();
  std::vector<StacksTutorial::Move> moves;
  // Follow the hand, and nothing else, until every colour is painted.
  for (int step = 0; step < 40 && !tutorial->done(); ++step) {
    const StacksTutorial::Move move = tutorial->move();
    if (moves.empty() || moves.back() != move) moves.push_back(move);
    if (move == StacksTutorial::Move::TapStack) {
      ASSERT_TRUE(hand->activeSelf());
      game.TapStack(tutorial->stackShown());
      game.StepSeconds(0.6);
    } else if (move == StacksTutorial::Move::DragToBoard) {
      ASSERT_TRUE(hand->activeSelf());
      game.DragMergedTo(game.ScreenOf("DropArea"));
      game.StepSeconds(4.0);
    } else {
      game.Step();
    }
  }
  EXPECT_TRUE(tutorial->done());
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_EQ(game.engine.prefs().GetInt("tutorial"), 1);
  EXPECT_EQ(game.board().paintingsStarted(), static_cast<int32_t>(colours));
  using M = StacksTutorial::Move;
  ASSERT_GE(moves.size(), 4u);
  EXPECT_EQ(moves[0], M::TapStack);
  EXPECT_EQ(moves[1], M::DragToBoard);

  // The picture is complete: the stacks leave the screen to the level's end.
  game.StepSeconds(1.0);
  EXPECT_TRUE(game.board().paintedAllTiles);
  EXPECT_FALSE(game.Find("Stacks")->activeSelf());
  EXPECT_FALSE(game.Find("MergedBlock")->activeSelf());

  // Level 0 comes round again as a plain level.
  game.engine.prefs().SetInt("selectedPattern", 0);
  game.engine.LoadScene(1);
  game.Step(2);
  EXPECT_FALSE(game.board().tutorialActivated);
}

TEST(StacksGame, TheModeButtonSwitchesAtOnceBeforeAnyPaintingAndOtherwiseFromTheNextMatch) {
  StacksGame game(Vec2(1080.0f, 1920.0f), {{"tutorial", 1}});
  // A new install takes the content's default (the grid) and stores it.
  EXPECT_EQ(game.engine.prefs().GetInt("blockStacks", -1), 0);
  EXPECT_EQ(game.Find("Stacks"), nullptr);
  GameObject* toStacks = game.Find("Canvas/HUD/Settings/ModeGrid");
  ASSERT_TRUE(toStacks->activeInHierarchy());

  // Nothing painted yet: the level is built again in the stacks.
  toStacks->GetComponent<Button>()->onClick();
  EXPECT_EQ(game.engine.prefs().GetInt("blockStacks"), 1);
  game.StepSeconds(1.0);
  ASSERT_NE(game.Find("Stacks"), nullptr);
  EXPECT_FALSE(game.Find("Canvas/MergeGrid")->activeSelf());
  EXPECT_TRUE(game.Find("Canvas/HUD/Settings/ModeStacks")->activeInHierarchy());
  EXPECT_FALSE(game.Find("Canvas/HUD/Settings/ModeGrid")->activeInHierarchy());
  game.StepSeconds(3.0);

  // A painting under way: the switch waits for the next match.
  game.merged().AddBlock(game.Wanted());
  game.DragMergedTo(game.ScreenOf("DropArea"));
  ASSERT_EQ(game.board().paintingsStarted(), 1);
  const Scene* scene = game.engine.scene();
  game.Find("Canvas/HUD/Settings/ModeStacks")->GetComponent<Button>()->onClick();
  EXPECT_EQ(game.engine.prefs().GetInt("blockStacks"), 0);
  EXPECT_TRUE(game.Find("Canvas/HUD/Settings/ModeGrid")->activeInHierarchy());
  game.StepSeconds(1.0);
  EXPECT_EQ(game.engine.scene(), scene);
  EXPECT_NE(game.Find("Stacks"), nullptr);

  // The next match is built for the grid.
  game.engine.LoadScene(1);
  game.Step(2);
  EXPECT_EQ(game.Find("Stacks"), nullptr);
  EXPECT_TRUE(game.Find("Canvas/MergeGrid")->activeSelf());
}

}  // namespace
}  // namespace mp
