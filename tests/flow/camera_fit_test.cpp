// Fitting the camera's field of view to the screen's aspect, after the board's: once, or
// whenever the screen changes shape.
#include <gtest/gtest.h>

#include "flow/camera_fit.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Stands in for the board: sets the camera's field of view at its own start-up.
class LevelFov : public ComponentOf<LevelFov> {
 public:
  static constexpr const char* kTypeName = "LevelFov";
  Camera* camera = nullptr;
  float fov = 0.0f;
  void Start() override { camera->fieldOfView = fov; }
};

struct Case {
  Vec2 screen;
  float cameraFov;
  float minFov, maxFov, targetFov;
  float fitted;
};

// One scene: the main camera at `c.cameraFov` and a fitter with the case's bounds. With
// `boardFov` > 0, a board-like component made after the fitter sets that field of view at
// start-up.
Camera* RunFirstFrame(Engine& engine, const Case& c, float boardFov = 0.0f, bool linkCamera = true,
                      float framedAspect = 0.0f, bool followScreen = false) {
  engine.input().SetScreenSize(c.screen);
  engine.RegisterScene(1, [&](Scene& s) {
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = c.cameraFov;
    auto* fit = s.CreateObject("CameraFit")->AddComponent<CameraFOVAdjuster>();
    fit->mainCamera = linkCamera ? camera : nullptr;
    fit->minFOV = c.minFov;
    fit->maxFOV = c.maxFov;
    fit->targetFOV = c.targetFov;
    fit->framedAspect = framedAspect;
    fit->followScreen = followScreen;
    if (boardFov > 0.0f) {
      auto* board = s.CreateObject("Board")->AddComponent<LevelFov>();
      board->camera = camera;
      board->fov = boardFov;
    }
  });
  engine.LoadScene(1);
  engine.Step(kDt);
  return engine.scene()->mainCamera();
}

TEST(CameraFit, TheFieldOfViewFitsTheAspectWeighedByWhereTheCameraStands) {
  const Case cases[] = {
      {{1080, 1920}, 75, 60, 90, 67, 70.76875f},  // t = 0.5
      {{1080, 1920}, 60, 60, 90, 67, 67.0f},      // t = 0: no correction ...
      {{720, 2400}, 60, 60, 90, 67, 67.0f},       // ... on any screen
      {{1536, 2048}, 60, 60, 90, 67, 67.0f},
      {{1080, 1920}, 90, 60, 90, 67, 74.5375f},  // t = 1
      {{1536, 2048}, 90, 60, 90, 67, 87.1f},
      {{1080, 2400}, 90, 60, 90, 67, 67.0f},   // aspect 0.45
      {{720, 2400}, 90, 60, 90, 67, 60.0f},    // 56.95, clamped to the minimum
      {{1536, 2048}, 120, 60, 90, 67, 87.1f},  // t clamped to 1
      {{2048, 1536}, 90, 60, 90, 67, 90.0f},   // landscape: clamped to the maximum
      {{1536, 2048}, 75, 60, 60, 80, 60.0f},   // min = max: t = 0, then clamped
      {{720, 2400}, 90, 60, 60, 67, 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y << " from " << c.cameraFov
                                    << " in " << c.minFov << ".." << c.maxFov);
    Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
    EXPECT_FLOAT_EQ(RunFirstFrame(engine, c)->fieldOfView, c.fitted);
  }
}

TEST(CameraFit, TheFitStartsFromTheFieldOfViewTheBoardSetsAndThenLeavesTheCameraAlone) {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
  // The scene's camera stands at 60 (no correction); the board, made after the fitter,
  // sets 90 at its start-up: the fit must see 90. The fitter finds the main camera itself.
  Camera* camera = RunFirstFrame(engine, {{1080, 1920}, 60, 60, 90, 67, 0}, 90.0f, false);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 74.5375f);
  camera->fieldOfView = 75.0f;
  engine.input().SetScreenSize(Vec2(1536, 2048));
  for (int i = 0; i < 3; ++i) engine.Step(kDt);
  EXPECT_EQ(camera->fieldOfView, 75.0f) << "once per scene load";
}

// The game scene's choice: the levels' fields of view are framed for 9 : 16, the bounds are
// every value a level may have, and targetFOV comes from the level's value.
constexpr float kFramed = 9.0f / 16.0f;

TEST(CameraFit, TheFramedShapeKeepsTheLevelsViewAndOtherShapesAreCorrectedAroundIt) {
  struct Framed {
    float levelFov;
    Vec2 screen;
    float fitted;  // worked out by hand from the formula, in doubles
  };
  const Framed cases[] = {
      {56, {1080, 1920}, 56.0f},      {101, {1080, 1920}, 101.0f},     // the framed shape
      {134, {540, 960}, 134.0f},      {134, {2160, 3840}, 134.0f},     // at any size
      {56, {1536, 2048}, 59.1354f},   {134, {1536, 2048}, 151.3175f},  // wider: wider view
      {56, {1080, 2400}, 54.1188f},   {134, {1080, 2400}, 123.6095f},  // 0.45: targetFOV
      {101, {720, 2400}, 86.9908f},   {134, {720, 2400}, 109.7555f},   // taller: narrower
      {101, {1920, 1080}, 165.8576f}, {134, {1920, 1080}, 179.0f},     // clamped to the top
  };
  for (const Framed& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levelFov << " at " << c.screen.x << " x " << c.screen.y);
    Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
    // The scene's camera starts at 60; the board sets the level's value at its start-up.
    Camera* camera =
        RunFirstFrame(engine, {c.screen, 60, 1, 179, 67, 0}, c.levelFov, true, kFramed);
    EXPECT_NEAR(camera->fieldOfView, c.fitted, 2e-3f);
    const auto* fit = engine.scene()->Find("CameraFit")->GetComponent<CameraFOVAdjuster>();
    EXPECT_EQ(fit->startFOV(), c.levelFov);
  }
}

TEST(CameraFit, AFollowingFitRefitsFromTheLevelsViewEachTimeTheScreenChangesShape) {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
  Camera* camera =
      RunFirstFrame(engine, {{1080, 1920}, 60, 1, 179, 67, 0}, 134.0f, true, kFramed, true);
  EXPECT_NEAR(camera->fieldOfView, 134.0f, 1e-4f);
  auto shape = [&](Vec2 screen) {
    engine.input().SetScreenSize(screen);
    engine.Step(kDt);
    return camera->fieldOfView;
  };
  const float wide = shape({1536, 2048});
  EXPECT_NEAR(wide, 151.3175f, 2e-3f);
  EXPECT_NEAR(shape({720, 2400}), 109.7555f, 2e-3f);
  // Back and forth gives the same values every time: each fit starts from the level's 134,
  // never from the previous result.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shape({1536, 2048}), wide);
    EXPECT_NEAR(shape({1080, 1920}), 134.0f, 1e-4f);
  }
  // A new size of the same shape is no new fit: a view set meanwhile stays.
  camera->fieldOfView = 90.0f;
  EXPECT_EQ(shape({540, 960}), 90.0f);
  EXPECT_EQ(shape({1536, 2048}), wide);
}

}  // namespace
}  // namespace mp
