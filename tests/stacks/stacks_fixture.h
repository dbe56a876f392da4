// The stacks part of the game scene on its own: the main camera where the game puts it, a
// board without levels (it keeps the palette and the level's numbers it is given, and
// builds no tiles), and the stacks part as the game builds it. The pointer is driven by
// world points, projected through the main camera.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "scenes/content.h"
#include "scenes/scene_parts.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"

namespace mp::testing {

inline constexpr float kStacksDt = 1.0f / 60.0f;

// Palette entry n: (n / 40, 0.5, 0, 1), so every entry is distinct and easy to name.
inline Color PaletteEntry(int n) { return Color{static_cast<float>(n) / 40.0f, 0.5f, 0.0f, 1.0f}; }

class StacksHarness {
 public:
  StacksHarness() : engine(Options()) { engine.log().SetSink(nullptr); }
  StacksHarness(const StacksHarness&) = delete;
  StacksHarness& operator=(const StacksHarness&) = delete;

  std::vector<int32_t> levelNumbers{7, 3};  // the board's randomColorNeedCount
  std::vector<int32_t> colorOrder{7, 3};    // the board's colorOrderByNumberInLevel
  // Called after the stacks part is built, to add objects (a UI canvas, for example).
  std::function<void(Scene&)> extra;

  // Builds the scene and runs two frames: every Start, then the stacks' fill.
  void Start() {
    engine.RegisterScene(1, [this](Scene& s) { Build(s); });
    engine.LoadScene(1);
    engine.Step(kStacksDt);
    engine.Step(kStacksDt);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kStacksDt);
  }
  void StepSeconds(double seconds) {
    double until = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < until) engine.Step(kStacksDt);
  }

  Scene& scene() { return *engine.scene(); }
  GameObject* Find(const char* path) { return scene().Find(path); }
  template <class T>
  T* Get(const char* path) {
    GameObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  StackHandler& stack(int i) {
    return *Get<StackHandler>(("Stacks/Stack" + std::to_string(i)).c_str());
  }
  BlockMergeHandler& merged() { return *Get<BlockMergeHandler>("MergedBlock"); }
  PlayerInputHandler& input() { return *PlayerInputHandler::instance; }
  TileMaker& board() { return *TileMaker::instance; }
  Vec3 MergedPosition() { return Find("MergedBlock")->transform()->position(); }
  Color Indicator() { return Get<MeshRenderer>("DropArea/Indicator")->material.color(); }

  Vec2 ScreenOf(Vec3 world) {
    Vec3 p = scene().mainCamera()->WorldToScreenPoint(world, engine.input().screenSize());
    return Vec2(p.x, p.y);
  }
  // One frame each, at the screen point of a world point.
  void Down(Vec3 world) { Pointer(world, true); }
  void Move(Vec3 world) { Pointer(world, true); }
  void Up(Vec3 world) { Pointer(world, false); }
  void DownAt(Vec2 screen) {
    engine.input().SetPointer(screen, true);
    engine.Step(kStacksDt);
  }
  void UpAt(Vec2 screen) {
    engine.input().SetPointer(screen, false);
    engine.Step(kStacksDt);
  }
  // A press and a release at a world point.
  void Tap(Vec3 world) {
    Down(world);
    Up(world);
  }
  void TapStack(int i) {
    Tap(Find(("Stacks/Stack" + std::to_string(i)).c_str())->transform()->position());
  }

  Engine engine;
  GameContent content;

 private:
  static Engine::Options Options() {
    Engine::Options o;
    o.seed = 5;
    return o;
  }
  void Pointer(Vec3 world, bool held) {
    engine.input().SetPointer(ScreenOf(world), held);
    engine.Step(kStacksDt);
  }

  void Build(Scene& s) {
    GameSceneParts parts;
    parts.scene = &s;
    content.blockStacks = true;
    parts.content = &content;
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = Vec3(0.0f, 19.5f, -3.5f);
    cam->transform()->SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 56.0f;
    parts.camera = camera;
    GameObject* boardObject = s.CreateObject("Board");
    auto* maker = boardObject->AddComponent<TileMaker>();
    for (int n = 0; n < 20; ++n) maker->colorsByBlockLevel.push_back(PaletteEntry(n));
    maker->randomColorNeedCount = levelNumbers;
    maker->colorOrderByNumberInLevel = colorOrder;
    parts.board = boardObject;
    parts.tileMaker = maker;
    BuildStacksPart(parts);
    if (extra) extra(s);
  }
};

}  // namespace mp::testing
