// The whole boot: the loader scene hands over to the game scene, whose board is built from
// the content folder and seen from above by the main camera.
#include <gtest/gtest.h>

#include <string>

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "scenes/scenes.h"

namespace mp {
namespace {

// Boots the real scenes on an engine without a window, steps a few frames and inspects the objects
// that result. Game registers the scenes when it is constructed and loads the first one in Boot;
// stored preferences such as the chosen level must be set between the two, because the board picks
// its level while it starts. After Boot the tests reach the board through TileMaker::instance and
// the rest by path in the current scene. Each case builds a new engine, so preferences and log
// lines do not carry over.
constexpr float kDt = 1.0f / 60.0f;
const std::string kRoot = MP_SOURCE_DIR;

// Registers the scenes from `content`, loads the loader and runs `frames` frames.
struct Game {
  Engine engine;
  explicit Game(const std::string& content) {
    engine.log().SetSink(nullptr);
    std::string error;
    registered = RegisterScenes(engine, SceneOptions{content}, error);
    // A constructor cannot use the fatal ASSERT macros, which return from the function, so the
    // outcome is also kept in `registered` for a test to assert on.
    EXPECT_TRUE(registered) << error;
  }
  bool registered = false;
  // Three frames are enough for the loader, scene 0, to hand over to the game, scene 1.
  void Boot(int frames = 3) {
    engine.LoadScene(0);
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
};

TEST(GameScene, TheLoaderHandsOverAndLevel0IsBuiltAndReported) {
  Game game(kRoot + "/content");
  game.Boot();
  Scene* scene = game.engine.scene();
  ASSERT_EQ(scene->buildIndex(), 1);
  TileMaker* board = TileMaker::instance;
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->gameObject(), scene->Find("Board"));
  EXPECT_EQ(board->dimensions, (std::vector<int32_t>{8, 8}));
  const Image& heart = *board->levelDatas[0].levelPatterns;
  size_t pixels = 0;
  for (const Color32& c : heart.pixels()) pixels += c.a != 0 ? 1 : 0;
  // One tile for each pixel that is not fully clear; a clear pixel leaves a gap in the board.
  EXPECT_EQ(board->tileDatas.size(), pixels);
  EXPECT_TRUE(board->tutorialActivated);
  // The reported level number counts from 1, while selectedPattern is an index from 0.
  EXPECT_TRUE(game.engine.log().Contains("SDK level started 1"));
  EXPECT_EQ(game.engine.prefs().GetInt("levelNumber"), 1);
  EXPECT_EQ(game.engine.prefs().GetInt("selectedPattern"), 0);

  // Templates stay hidden; tiles are shown under the template's parent.
  EXPECT_FALSE(board->plainBlock->activeSelf());
  EXPECT_FALSE(board->paintBallParticle->activeSelf());
  // The template shares its parent with the tiles, so it has to be hidden itself: hiding the
  // parent would hide the tiles too.
  EXPECT_EQ(board->plainBlock->transform()->parent(), scene->Find("Board/Tiles")->transform());
  EXPECT_TRUE(scene->Find("Board/Tiles/Tile(3,0)")->activeInHierarchy());
  EXPECT_EQ(UIManager::instance->imageName->text, "Heart");
  EXPECT_TRUE(UIMergeHandler::instance->buyButtonsParent->activeSelf());
}

TEST(GameScene, TheCameraLooksStraightDownWithTheBottomRowAtTheBottomOfTheScreen) {
  for (const char* levelIndex : {"0", "1", "2"}) {
    SCOPED_TRACE(levelIndex);
    Game game(kRoot + "/content");
    game.engine.prefs().SetInt("selectedPattern", std::stoi(levelIndex));
    // The first test leaves this preference unset and finds the tutorial active.
    game.engine.prefs().SetInt("tutorial", 1);
    game.Boot();
    TileMaker* board = TileMaker::instance;
    Camera* camera = game.engine.scene()->mainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject()->tag, "MainCamera");
    // No window size is set in this test, so the view must be the level's own value, unchanged.
    EXPECT_FLOAT_EQ(camera->fieldOfView,
                    static_cast<float>(board->levelDatas[std::stoul(levelIndex)].cameraFOVs));
    // The camera's local forward must become world -Y and its local up world +Z. A larger world z
    // therefore appears higher on the screen, which the last check relies on.
    Vec3 forward = camera->transform()->TransformDirection(Vec3(0, 0, 1));
    Vec3 up = camera->transform()->TransformDirection(Vec3(0, 1, 0));
    EXPECT_NEAR(forward.y, -1.0f, 1e-5f);
    EXPECT_NEAR(up.z, 1.0f, 1e-5f);
    // Every tile is on a portrait phone screen, lower rows lower on the screen.
    const Vec2 screen(1080.0f, 1920.0f);
    for (TileData* t : board->tileDatas) {
      Vec3 p = camera->WorldToScreenPoint(t->transform()->position(), screen);
      EXPECT_GT(p.x, 0.0f);
      EXPECT_LT(p.x, screen.x);
      // Screen y grows upwards from the bottom edge: on this screen tiles must stay above 1920 *
      // 0.3 = 576.
      EXPECT_GT(p.y, screen.y * 0.3f);  // the lower part of the screen is the grid's
      EXPECT_LT(p.y, screen.y);
      // A positive depth means the tile is in front of the camera; x and y alone would not show
      // that.
      EXPECT_GT(p.z, 0.0f);
    }
    TileData* bottom = board->tileDatas.front();
    TileData* top = board->tileDatas.front();
    for (TileData* t : board->tileDatas) {
      if (t->transform()->position().z < bottom->transform()->position().z) bottom = t;
      if (t->transform()->position().z > top->transform()->position().z) top = t;
    }
    // Strictly lower, so the check needs a board of at least two rows.
    EXPECT_LT(camera->WorldToScreenPoint(bottom->transform()->position(), screen).y,
              camera->WorldToScreenPoint(top->transform()->position(), screen).y);
  }
}

// The window may take any shape: the camera refits each time from the level's own field of
// view (wider windows, wider views, up to the ceiling), and the board camera keeps every
// shipped board on the screen above the grid's number label.
TEST(GameScene, TheCameraRefitsToEveryWindowShapeAndTheBoardStaysAboveTheGrid) {
  const Vec2 framed(1080.0f, 1920.0f);
  // Narrowest to widest, then back to the shape the levels are framed for.
  const Vec2 shapes[] = {{720, 2400}, {1080, 2160}, framed, {1120, 1920}, {1536, 2048}, framed};
  for (int levelIndex = 0; levelIndex < 12; ++levelIndex) {  // the shipped levels
    SCOPED_TRACE(testing::Message() << "level " << levelIndex);
    Game game(kRoot + "/content");
    game.engine.prefs().SetInt("selectedPattern", levelIndex);
    game.engine.prefs().SetInt("tutorial", 1);
    game.Boot();
    TileMaker* board = TileMaker::instance;
    // A stored level outside the list falls back to 0; without this check the loop could test
    // level 0 again under another number. It also fails if fewer than twelve levels load.
    ASSERT_EQ(board->selectedPattern, levelIndex);
    Camera* camera = game.engine.scene()->mainCamera();
    ASSERT_NE(camera, nullptr);
    const float levelFov =
        static_cast<float>(board->levelDatas[static_cast<size_t>(levelIndex)].cameraFOVs);
    const auto* label =
        game.engine.scene()->Find("Canvas/MergeGrid/TargetNumber")->GetComponent<RectTransform>();
    float previous = 0.0f;
    for (const Vec2 screen : shapes) {
      SCOPED_TRACE(testing::Message() << screen.x << " x " << screen.y);
      game.engine.input().SetScreenSize(screen);
      // One frame is allowed for the camera and the canvas to follow the new size.
      game.engine.Step(kDt);
      if (screen == framed) {
        // The framed shape comes up twice, the second time straight after the widest one. Getting
        // the level's own view again shows that refitting does not build on the previous result.
        EXPECT_NEAR(camera->fieldOfView, levelFov, 1e-3f);
      } else {
        // At the ceiling two shapes may share a view of 140, so growth is not required there. The
        // first shape is compared with 0 and passes with any positive view.
        EXPECT_TRUE(camera->fieldOfView > previous || camera->fieldOfView == 140.0f)
            << "a wider window, a wider view, up to 140 degrees";
      }
      previous = camera->fieldOfView;
      // Measured again for every shape, since the label's place on the screen depends on the
      // window.
      const float gridTop = ScreenRect(label).max.y;
      for (TileData* t : board->tileDatas) {
        const Vec3 p = camera->WorldToScreenPoint(t->transform()->position(), screen);
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, screen.x);
        EXPECT_GT(p.y, gridTop);
        EXPECT_LT(p.y, screen.y);
      }
    }
  }
}

TEST(GameScene, BadContentIsReportedAndAPlayableLevelIsPlayed) {
  struct Case {
    const char* what;
    std::string content;
    int storedPattern;  // -1: absent
    const char* logged;
    bool tutorial;
  };
  // The first two cases store no level and test the folder; the third has good content and a bad
  // stored index. Only the tutorial that does not fit turns the tutorial off.
  const Case cases[] = {
      {"bad levels left out", kRoot + "/tests/fixtures/content/bad_levels", -1,
       "levels.json: level 2 \"Confetti\": its picture has more than 19 colours", true},
      {"tutorial not fitting", kRoot + "/tests/fixtures/content/bad_tutorial", -1,
       "playing it without the tutorial", false},
      {"stored level outside the list", kRoot + "/content", 4000,
       "\"selectedPattern\" 4000 is outside the level list (", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game game(c.content);
    ASSERT_TRUE(game.registered);
    if (c.storedPattern >= 0) game.engine.prefs().SetInt("selectedPattern", c.storedPattern);
    game.Boot();
    EXPECT_TRUE(game.engine.log().Contains(c.logged));
    TileMaker* board = TileMaker::instance;
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->selectedPattern, 0);
    // The fallback is also written back: a stored 4000 has become 0, so the next start does not
    // meet it again.
    EXPECT_EQ(game.engine.prefs().GetInt("selectedPattern"), 0);
    // In the bad_levels folder Heart is entry 1 of the file, but it becomes index 0 once the
    // broken entry before it is dropped.
    EXPECT_EQ(board->levelDatas[0].elementName, "Heart");
    EXPECT_EQ(board->tutorialActivated, c.tutorial);
    EXPECT_FALSE(board->tileDatas.empty());
    EXPECT_FALSE(board->colorOrderByNumberInLevel.empty());
    EXPECT_TRUE(game.engine.log().Contains("SDK level started 1"));
  }
}

TEST(GameScene, TheProgramsVersionShowsSmallUnderTheSettingsOnlyWhenGiven) {
  for (const std::string version : {"1.2.3", ""}) {
    SCOPED_TRACE(version);
    // Game builds its own options from the folder alone, so this test sets up the engine by hand
    // to pass a version.
    Engine engine;
    engine.log().SetSink(nullptr);
    SceneOptions options(kRoot + "/content");
    options.version = version;
    std::string error;
    ASSERT_TRUE(RegisterScenes(engine, options, error)) << error;
    engine.LoadScene(0);
    for (int i = 0; i < 3; ++i) engine.Step(kDt);
    // Without this check a missing label could simply mean that the game scene had not loaded yet.
    ASSERT_EQ(engine.scene()->buildIndex(), 1);
    GameObject* label = engine.scene()->Find("Canvas/HUD/Settings/Version");
    if (version.empty()) {
      // With an empty version the object must not exist at all; a label with blank text would fail
      // here.
      EXPECT_EQ(label, nullptr);
      continue;
    }
    ASSERT_NE(label, nullptr);
    const Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    // The scene adds the "v" itself; the option holds the bare number.
    EXPECT_EQ(text->text, "v1.2.3");
    EXPECT_LT(text->fontSize, 30.0f) << "small beside the setting buttons' captions";
  }
}

}  // namespace
}  // namespace mp
