// The opponent search: the flicker's faces and names, the 2.5 or 3.5 s to the hand-off, the
// stored opponent and rank, the in-game panel and the game state.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "flow/game_manager.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "ranking/random_opponent.h"
#include "ranking/set_opponent_info.h"

namespace mp {
namespace {

// A power of two, so frame times add up without rounding: 0.5 s is exactly 32 frames, 2.5 s is 160
// and 3.5 s is 224. The frame counts compared below depend on this.
constexpr float kFrame = 1.0f / 64.0f;
constexpr int kFaces = 6;  // 0..2 male, 3..5 female

// The scene's objects as plain pointers, filled in by `Build` when the scene loads. They can be
// used only while the engine that built the scene is alive.
struct OpponentScene {
  RandomOpponent* search = nullptr;
  SetOpponentInfo* info = nullptr;
  GameManager* game = nullptr;
  AnimationPlayer* vsAnimation = nullptr;
  GameObject* vsPanel = nullptr;

  void Build(Scene& s) {
    GameObject* flow = s.CreateObject("GameManager");
    game = flow->AddComponent<GameManager>();
    vsPanel = s.CreateObject("VSPanel");
    search = vsPanel->AddComponent<RandomOpponent>();
    for (int i = 0; i < kFaces; ++i) {
      search->AIfaces.push_back(s.CreateObject("Face" + std::to_string(i), vsPanel->transform()));
      search->playerFaces.push_back(
          s.CreateObject("PlayerFace" + std::to_string(i), vsPanel->transform()));
    }
    search->opponentNameText = s.CreateObject("Name", vsPanel->transform())->AddComponent<Text>();
    search->searchingText = s.CreateObject("Caption", vsPanel->transform())->AddComponent<Text>();
    // The caption needs a starting text other than "OPPONENT FOUND !", because `RunSearch` finds
    // the moment of discovery by comparing against that text.
    search->searchingText->text = "SEARCHING...";
    vsAnimation = vsPanel->AddComponent<AnimationPlayer>();
    AnimationClip out;
    out.name = "VSPanelOut";
    out.length = 0.25f;
    AnimationTrack hide;
    // The track switches its object off at the clip's end, 0.25 s or 16 frames after the start.
    // That makes the played exit clip visible to the tests as an inactive versus panel.
    hide.active = {{0.25f, false}};
    out.tracks.push_back(hide);
    vsAnimation->AddClip(out);
    search->VSPanelAnimation = vsAnimation;

    GameObject* opponent = s.CreateObject("OpponentInfo");
    info = opponent->AddComponent<SetOpponentInfo>();
    info->OpponentInfoPanelInGame = s.CreateObject("Panel", opponent->transform());
    // Hidden from the start, because `RunSearch` takes this panel's first active frame as the
    // hand-off.
    info->OpponentInfoPanelInGame->SetActive(false);
    info->opponentNameTextInGame =
        s.CreateObject("Name", info->OpponentInfoPanelInGame->transform())->AddComponent<Text>();
    for (int i = 0; i < kFaces; ++i) {
      GameObject* face =
          s.CreateObject("Face" + std::to_string(i), info->OpponentInfoPanelInGame->transform());
      // All in-game faces start hidden, so an active one later shows which face the code picked.
      face->SetActive(false);
      info->AiFacesInGame.push_back(face);
    }
  }
};

struct SearchRun {
  int handOffFrame = -1;  // frame (1 = the scene's first) of the hand-off
  int foundFrame = -1;    // frame the caption changed
  int32_t opponentRank = 0;
};

// Runs one search with `seed`; the frames are 1/64 s, so the waits land on exact frames.
SearchRun RunSearch(uint64_t seed, std::optional<int32_t> storedRank, OpponentScene* out = nullptr,
                    Engine* reuse = nullptr) {
  // The seed counts only for this local engine; a reused engine goes on with its own random
  // sequence. The local one is destroyed on return, so a caller that wants the scene back through
  // `out` must pass its own engine as well.
  Engine local{Engine::Options{.seed = seed, .prefs = nullptr}};
  Engine& engine = reuse ? *reuse : local;
  engine.log().SetSink({});
  if (storedRank) engine.prefs().SetInt("PlayerRank", *storedRank);
  OpponentScene scene;
  // The builder refers to this call's `scene`, so it has to be registered anew in each call before
  // the load, even on a reused engine.
  engine.RegisterScene(1, [&scene](Scene& s) { scene.Build(s); });
  engine.LoadScene(1);
  SearchRun run;
  // The longest search hands off in frame 225, so 300 frames leave room. If no hand-off comes, the
  // loop ends with `handOffFrame` still at -1 and the timing test's assertion fails.
  for (int frame = 1; frame <= 300 && run.handOffFrame < 0; ++frame) {
    engine.Step(kFrame);
    // Written after the first step, so that a final Running can only have been set later, in the
    // course of the search.
    if (frame == 1) scene.game->gameState = GameState::GameOver;  // the search sets Running
    // Only the first match is recorded, since the caption keeps this text in the frames that
    // follow.
    if (run.foundFrame < 0 && scene.search->searchingText->text == "OPPONENT FOUND !")
      run.foundFrame = frame;
    if (scene.info->OpponentInfoPanelInGame->activeSelf()) run.handOffFrame = frame;
  }
  run.opponentRank = engine.prefs().GetInt("OpponentRank");
  if (out) *out = scene;
  return run;
}

bool IsIn(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(OpponentSearch, MaleFacesGetMaleNamesAndFemaleFacesFemaleNames) {
  Engine engine{Engine::Options{.seed = 11, .prefs = nullptr}};
  OpponentScene scene;
  engine.RegisterScene(1, [&scene](Scene& s) { scene.Build(s); });
  engine.LoadScene(1);
  // One frame starts the scene; after that the generator is called directly with no further steps,
  // so the timed flicker cannot change a face or name between a draw and its checks.
  engine.Step(kFrame);
  std::set<int32_t> faces;
  for (int i = 0; i < 400; ++i) {
    scene.search->GenerateAIRandomFace();
    const int32_t face = scene.search->randomFaceNumber;
    const std::string& name = scene.search->opponentName;
    faces.insert(face);
    ASSERT_TRUE(face >= 0 && face < kFaces);
    if (face <= 2)
      ASSERT_TRUE(IsIn(scene.search->boyNames, name)) << face << " " << name;
    else
      ASSERT_TRUE(IsIn(scene.search->girlNames, name)) << face << " " << name;
    ASSERT_EQ(scene.search->opponentNameText->text, name);
    // Exactly one face may be active after each draw. A face left on from the previous draw would
    // fail at its own index.
    for (int f = 0; f < kFaces; ++f)
      ASSERT_EQ(scene.search->AIfaces[f]->activeSelf(), f == face) << f;
  }
  // With a fixed seed the 400 draws are the same in each run. Reaching all six faces also proves
  // that both name branches above were taken.
  EXPECT_EQ(faces.size(), static_cast<size_t>(kFaces));
  // The two tables are the fixed ten names each, and they share none.
  EXPECT_EQ(scene.search->boyNames.front(), "Liam");
  EXPECT_EQ(scene.search->girlNames.back(), "Evelyn");
  for (const std::string& boy : scene.search->boyNames)
    EXPECT_FALSE(IsIn(scene.search->girlNames, boy));
}

TEST(OpponentSearch, TheHandOffComesAfter2Point5Or3Point5SecondsWithTheLastFlicker) {
  std::set<int> handOffs;
  // The search length is itself drawn at random, so one seed shows only one of the two. The 24
  // seeds together must produce both, which the set size checks at the end.
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    Engine engine{Engine::Options{.seed = seed, .prefs = nullptr}};
    OpponentScene scene;
    SearchRun run = RunSearch(seed, 19800, &scene, &engine);
    // The search starts in the first frame (game time 1/64 s).
    const int afterStart = run.handOffFrame - 1;
    // 160 frames put the hand-off in frame 161 and the found caption in frame 129; 224 frames give
    // 225 and 193.
    ASSERT_TRUE(afterStart == 160 || afterStart == 224) << seed << ": " << afterStart;
    EXPECT_EQ(run.handOffFrame - run.foundFrame, 32) << seed;  // 0.5 s frozen
    handOffs.insert(afterStart);

    const std::string name = scene.search->opponentName;
    const int32_t face = scene.search->randomFaceNumber;
    // The last flickered name and face have to agree in three places: the stored keys, the in-game
    // panel and the versus panel. One more flicker between saving and showing would make them
    // differ.
    EXPECT_EQ(engine.prefs().GetString("AiName"), name);
    EXPECT_EQ(engine.prefs().GetInt("AiFaceNumber"), face);
    EXPECT_EQ(scene.info->opponentNameTextInGame->text, name);
    EXPECT_TRUE(scene.info->AiFacesInGame[face]->activeSelf());
    EXPECT_EQ(scene.search->opponentNameText->text, name);
    EXPECT_TRUE(scene.search->AIfaces[face]->activeSelf());
    EXPECT_EQ(scene.game->gameState, GameState::Running);
    EXPECT_EQ(scene.vsAnimation->currentClip(), "VSPanelOut");
    // The opponent's rank is the stored 19800 plus an offset from -20 to 19, which gives 19780 to
    // 19819.
    EXPECT_GE(run.opponentRank, 19780);
    EXPECT_LE(run.opponentRank, 19819);
    // Nothing flickers any more; the exit clip hides the versus panel.
    for (int i = 0; i < 64; ++i) engine.Step(kFrame);
    EXPECT_EQ(scene.search->opponentName, name);
    // No repeating call may be pending. The unchanged name alone would not prove it, as a further
    // draw could pick the same name again.
    EXPECT_FALSE(scene.search->IsInvoking());
    EXPECT_FALSE(scene.vsPanel->activeSelf());
  }
  EXPECT_EQ(handOffs.size(), 2u);
}

TEST(OpponentSearch, OnAFirstPlayTheOpponentRankIsDrawnFromMinus20To19) {
  std::set<int32_t> ranks;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    // No rank is stored here, so the same offset applies to a base of 0. Only the returned values
    // are used, because the scene is gone along with the local engine.
    SearchRun run = RunSearch(seed, std::nullopt);
    ASSERT_GE(run.opponentRank, -20) << seed;
    ASSERT_LE(run.opponentRank, 19) << seed;
    ranks.insert(run.opponentRank);
  }
  // Both ends must turn up among the 300 seeds, so a range narrowed by one at either side fails as
  // well as one that is too wide.
  EXPECT_EQ(*ranks.begin(), -20);
  EXPECT_EQ(*ranks.rbegin(), 19);
}

TEST(OpponentSearch, ASecondSceneDrawsANewOpponentAndOverwritesTheKeys) {
  Engine engine{Engine::Options{.seed = 5, .prefs = nullptr}};
  std::set<std::string> seen;
  for (int match = 0; match < 6; ++match) {
    OpponentScene scene;
    // The seed of 0 has no effect, because the shared engine supplies both the random numbers and
    // the stored keys. This lets each match continue the sequence and write over the opponent of
    // the one before.
    RunSearch(0, 19800, &scene, &engine);
    ASSERT_EQ(engine.prefs().GetString("AiName"), scene.search->opponentName);
    seen.insert(scene.search->opponentName + "/" + std::to_string(scene.search->randomFaceNumber));
  }
  // Two matches may draw the same name and face by chance, so the test asks only for more than one
  // distinct pair in six.
  EXPECT_GT(seen.size(), 1u);
}

TEST(OpponentSearch, ThePlayerFaceIsShownAlone) {
  Engine engine{Engine::Options{.seed = 2, .prefs = nullptr}};
  OpponentScene scene;
  engine.RegisterScene(1, [&scene](Scene& s) { scene.Build(s); });
  engine.LoadScene(1);
  engine.Step(kFrame);
  // Player and opponent draws share `randomFaceNumber`. It is read right after the call and no
  // frame is stepped, as the next flicker would replace it.
  scene.search->GeneratePlayerRandomFace();
  const int32_t face = scene.search->randomFaceNumber;
  for (int f = 0; f < kFaces; ++f)
    EXPECT_EQ(scene.search->playerFaces[f]->activeSelf(), f == face) << f;
}

TEST(OpponentSearch, ActiveOpponentInfoShowsTheStoredOpponent) {
  Engine engine{Engine::Options{.seed = 2, .prefs = nullptr}};
  OpponentScene scene;
  engine.RegisterScene(1, [&scene](Scene& s) { scene.Build(s); });
  engine.LoadScene(1);
  engine.Step(kFrame);
  // The pointer is static and outlives a single scene, so it has to refer to the object of the
  // scene just loaded, not to one from an earlier engine.
  EXPECT_EQ(SetOpponentInfo::instance, scene.info);
  // The keys are written by hand in the first frame, long before the search would store its own.
  // What the panel shows must therefore come from the stored values and not from the running
  // flicker.
  engine.prefs().SetInt("AiFaceNumber", 4);
  engine.prefs().SetString("AiName", "Harper");
  scene.info->ActiveOpponentInfo();
  EXPECT_TRUE(scene.info->OpponentInfoPanelInGame->activeSelf());
  EXPECT_TRUE(scene.info->AiFacesInGame[4]->activeSelf());
  // Face 3 is the neighbouring index, so a pick that is off by one downwards would show here.
  EXPECT_FALSE(scene.info->AiFacesInGame[3]->activeSelf());
  EXPECT_EQ(scene.info->opponentNameTextInGame->text, "Harper");
}

}  // namespace
}  // namespace mp
