// A small game scene for the game-flow tests, built directly on an engine with in-memory
// preferences: the main camera with a first child, the game state, the sound with its
// three sources (and one more source of the scene), the heads-up display with its counter,
// pulse, transition, setting buttons and panels, and an empty board that holds the
// coin-target marker. Preferences set before Start() are what the scene starts from.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "flow/sound_manager.h"
#include "flow/ui_manager.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace mp::testing {

inline constexpr float kFlowDt = 1.0f / 60.0f;

class FlowHarness {
 public:
  explicit FlowHarness(uint64_t seed = 3) : engine(Options(seed)) {
    engine.log().SetSink(nullptr);
    AudioOf(engine);  // the record of plays
  }
  FlowHarness(const FlowHarness&) = delete;
  FlowHarness& operator=(const FlowHarness&) = delete;

  // Whether a collider on the coin-target layer lies behind the counter.
  bool withCoinTargetPlane = true;
  int builds = 0;  // how often the scene was built (Restart reloads it)

  static constexpr int kCoinLayer = 8;

  // Builds the scene and runs its first frame (every Start runs in it).
  void Start() {
    engine.RegisterScene(1, [this](Scene& s) { Build(s); });
    engine.LoadScene(1);
    engine.Step(kFlowDt);
  }

  void StepUntil(double time) {
    while (engine.time().time + 1e-9 < time) engine.Step(kFlowDt);
  }
  void StepSeconds(double seconds) { StepUntil(engine.time().time + seconds); }

  GameManager& game() { return *GameManager::instance; }
  SoundManager& sound() { return *SoundManager::instance; }
  UIManager& ui() { return *UIManager::instance; }
  Prefs& prefs() { return engine.prefs(); }
  Scene& scene() { return *engine.scene(); }
  const PlayedSounds& played() { return AudioOf(engine).played(); }
  AudioSource* Source(const char* path) {
    GameObject* o = scene().Find(path);
    return o ? o->GetComponent<AudioSource>() : nullptr;
  }

  Engine engine;

 private:
  static Engine::Options Options(uint64_t seed) {
    Engine::Options o;
    o.seed = seed;
    return o;
  }

  static AudioClipPtr Clip(const char* name) { return MakeToneClip(name, 0.1f, 440.0f, 8000); }

  static AnimationClip ScaleClip(const char* name, float length) {
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    AnimationTrack track;
    track.localScale = {{0.0f, Vec3(1.0f)}, {length, Vec3(1.2f)}};
    clip.tracks.push_back(track);
    return clip;
  }

  void Build(Scene& s) {
    ++builds;
    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = Vec3(0.0f, 20.0f, 0.0f);
    cam->transform()->SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    cam->AddComponent<Camera>();
    s.CreateObject("Confetti", cam->transform())->SetActive(false);
    s.CreateObject("Lens", cam->transform());

    s.CreateObject("Managers")->AddComponent<GameManager>();

    GameObject* audio = s.CreateObject("Audio");
    auto* sound = audio->AddComponent<SoundManager>();
    auto source = [&](const char* name) {
      auto* src = s.CreateObject(name, audio->transform())->AddComponent<AudioSource>();
      src->playOnAwake = false;
      return src;
    };
    sound->sound = source("Effects");
    sound->comboSound = source("Combo");
    sound->natureSound = source("Nature");
    source("Music");  // another source of the scene: the setting reaches it too
    sound->levelCompleteSound = Clip("levelComplete");
    sound->gameoverSound = Clip("gameover");
    sound->comboIncreasingSound = Clip("combo");
    sound->starsSound = Clip("stars");
    sound->coinSound = Clip("coin");
    sound->selectSound = Clip("select");
    sound->endDragOnGridSound = Clip("endDrag");
    sound->colorSpinSound = Clip("colorSpin");
    sound->dustBinSound = Clip("dustBin");
    sound->confettiPopSound = Clip("confettiPop");

    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* hud = s.CreateObject("HUD", canvas->transform());
    hud->AddComponent<RectTransform>()->Stretch();
    auto* ui = hud->AddComponent<UIManager>();
    auto element = [&](const char* name, Vec2 anchor) {
      GameObject* o = s.CreateObject(name, hud->transform());
      auto* rt = o->AddComponent<RectTransform>();
      rt->anchorMin = rt->anchorMax = anchor;
      rt->sizeDelta = Vec2(200.0f, 100.0f);
      return o;
    };
    GameObject* coins = element("CoinText", Vec2(0.8f, 0.9f));
    ui->coinText = coins->AddComponent<Text>();
    ui->coinUpdateAnimation = coins->AddComponent<AnimationPlayer>();
    ui->coinUpdateAnimation->AddClip(ScaleClip(UIManager::kCoinPulseClip, 0.25f));
    GameObject* transition = element("Transition", Vec2(0.5f));
    ui->TransitionAnim = transition->AddComponent<AnimationPlayer>();
    ui->TransitionAnim->AddClip(ScaleClip(UIManager::kTransitionClip, 0.5f));
    ui->soundButtons = {element("SoundOff", Vec2(0.5f)), element("SoundOn", Vec2(0.5f))};
    ui->vibrationButtons = {element("VibrationOff", Vec2(0.5f)),
                            element("VibrationOn", Vec2(0.5f))};
    ui->levelCompletePanel = element("LevelCompletePanel", Vec2(0.5f));
    ui->levelCompletePanel->SetActive(false);
    ui->gameOverPanel = element("GameOverPanel", Vec2(0.5f));
    ui->gameOverPanel->SetActive(false);
    ui->matchPercentText = element("MatchText", Vec2(0.5f))->AddComponent<Text>();
    ui->imageName = element("GuideName", Vec2(0.5f))->AddComponent<Text>();
    ui->guideImage = element("GuideImage", Vec2(0.5f))->AddComponent<UiImage>();
    ui->coinTargetLayer = LayerBit(kCoinLayer);

    // An empty board: it only carries the coin-target marker here.
    GameObject* target = s.CreateObject("CoinTarget");
    target->transform()->localPosition = Vec3(50.0f, 50.0f, 50.0f);
    s.CreateObject("Board")->AddComponent<TileMaker>()->coinTargetTransform = target->transform();

    // A plane on the coin layer under the whole view, and a wall on another layer in
    // front of it that the ray must pass through.
    GameObject* wall = s.CreateObject("Wall");
    wall->transform()->localPosition = Vec3(0.0f, 10.0f, 0.0f);
    wall->AddComponent<BoxCollider>()->size = Vec3(500.0f, 0.1f, 500.0f);
    if (withCoinTargetPlane) {
      GameObject* plane = s.CreateObject("CoinPlane");
      plane->layer = kCoinLayer;
      plane->AddComponent<BoxCollider>()->size = Vec3(500.0f, 0.1f, 500.0f);
    }
  }
};

}  // namespace mp::testing
