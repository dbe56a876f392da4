// Fitting the camera's field of view to the screen's aspect, once, after the board's.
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
Camera* RunFirstFrame(Engine& engine, const Case& c, float boardFov = 0.0f,
                      bool linkCamera = true) {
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

}  // namespace
}  // namespace mp
