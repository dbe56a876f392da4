// The heads-up display: the coin counter with its pulse, the mode, sound and vibration buttons,
// the guide panel, the level-complete, game-over and match panels, the screen transition,
// and the two things it needs in the world: the plane behind the counter that the
// coin-target ray hits and the confetti under the main camera.
#include <string>

#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "platform/animation.h"
#include "platform/button.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/scene_parts.h"

namespace mp {

namespace {

constexpr int kCoinTargetLayer = 8;        // only the coin-target plane is on it
constexpr float kCoinTargetHeight = 8.0f;  // the plane: between the board and the camera
constexpr Color kPanelColor{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color kButtonOn{0.42f, 0.78f, 0.46f, 1.0f};
constexpr Color kButtonOff{0.72f, 0.72f, 0.76f, 1.0f};
constexpr Color kCoinColor{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Color kTransitionColor{0.96f, 0.93f, 0.88f, 1.0f};
constexpr int kTransitionSortingOrder = 100;  // in front of every other canvas
// The coin counter stays in view over the leaderboard (order 60, its player row 61): the
// rank reward's coins fly into it.
constexpr int kCoinCounterSortingOrder = 65;

UiImage* AddImage(GameObject* o, Color color, bool raycastTarget) {
  auto* image = o->AddComponent<UiImage>();
  image->color = color;
  image->raycastTarget = raycastTarget;
  return image;
}

// A round-ish button with a caption; a click calls `action` on the running GameManager.
GameObject* SettingButton(Scene& scene, const char* name, Transform* parent, Vec2 position,
                          Color color, const char* caption, void (GameManager::*action)()) {
  GameObject* o = UiObject(scene, name, parent, Vec2(0.5f), position, Vec2(110.0f, 110.0f));
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = AddImage(o, color, true);
  button->onClick = [action] {
    if (GameManager::instance) (GameManager::instance->*action)();
  };
  UiText(scene, "Label", o->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(110.0f, 110.0f), 30.0f)
      ->text = caption;
  return o;
}

// A centred panel, hidden until the end of a level shows it.
GameObject* EndPanel(Scene& scene, const char* name, Transform* parent, const char* title) {
  GameObject* panel =
      UiObject(scene, name, parent, Vec2(0.5f), Vec2(0.0f, 250.0f), Vec2(760.0f, 300.0f));
  AddImage(panel, kPanelColor, true);
  UiText(scene, "Title", panel->transform(), Vec2(0.5f), Vec2(0.0f, 40.0f), Vec2(700.0f, 120.0f),
         80.0f)
      ->text = title;
  panel->SetActive(false);
  return panel;
}

AnimationClip CoinPulseClip() {
  AnimationClip clip;
  clip.name = UIManager::kCoinPulseClip;
  clip.length = 0.25f;
  AnimationTrack track;
  track.localScale = {{0.0f, Vec3(1.0f)}, {0.1f, Vec3(1.3f)}, {0.25f, Vec3(1.0f)}};
  clip.tracks.push_back(track);
  return clip;
}

// "Out" covers the screen in 0.5 s before the reload; "In" (the default) uncovers it as a
// new scene starts.
void AddTransitionClips(AnimationPlayer& player) {
  Color clear = kTransitionColor;
  clear.a = 0.0f;
  AnimationClip out;
  out.name = UIManager::kTransitionClip;
  out.length = 0.5f;
  AnimationTrack cover;
  cover.color = {{0.0f, clear}, {0.5f, kTransitionColor}};
  out.tracks.push_back(cover);
  player.AddClip(out);
  AnimationClip in;
  in.name = "In";
  in.length = 0.4f;
  AnimationTrack uncover;
  uncover.color = {{0.0f, kTransitionColor}, {0.4f, clear}};
  in.tracks.push_back(uncover);
  player.AddClip(in);
  player.defaultClip = "In";
}

// Confetti bursts shown by the level-end show; the main camera's first child.
void BuildConfetti(Scene& scene, Camera* camera) {
  if (!camera) return;
  GameObject* confetti = scene.CreateObject("Confetti", camera->gameObject()->transform());
  confetti->transform()->SetAsFirstSibling();
  confetti->transform()->localPosition = Vec3(0.0f, 0.0f, 8.0f);  // in front of the lens
  const Color colors[] = {{0.95f, 0.35f, 0.40f, 1.0f},
                          {0.30f, 0.70f, 0.95f, 1.0f},
                          {1.0f, 0.82f, 0.25f, 1.0f},
                          {0.45f, 0.85f, 0.45f, 1.0f}};
  for (const Color& c : colors) {
    auto* burst = confetti->AddComponent<ParticleSystem>();
    burst->burstCount = 40;
    burst->startSpeed = 6.0f;
    burst->startLifetime = 1.6f;
    burst->startSize = 0.15f;
    burst->gravity = 4.0f;
    burst->startColor = c;
  }
  confetti->SetActive(false);
}

}  // namespace

void BuildHudPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* hud = scene.CreateObject("HUD", parts.canvas);
  hud->AddComponent<RectTransform>()->Stretch();
  auto* ui = hud->AddComponent<UIManager>();

  // Coin counter, top right.
  GameObject* coins = UiObject(scene, "Coins", hud->transform(), Vec2(1.0f, 1.0f),
                               Vec2(-170.0f, -90.0f), Vec2(280.0f, 100.0f));
  coins->AddComponent<Canvas>()->sortingOrder = kCoinCounterSortingOrder;
  AddImage(coins, kPanelColor, false);
  GameObject* coinIcon = UiObject(scene, "CoinIcon", coins->transform(), Vec2(0.0f, 0.5f),
                                  Vec2(55.0f, 0.0f), Vec2(70.0f, 70.0f));
  AddImage(coinIcon, kCoinColor, false);
  parts.coinIcon = coinIcon->transform();
  ui->coinText = UiText(scene, "CoinText", coins->transform(), Vec2(0.5f), Vec2(35.0f, 0.0f),
                        Vec2(180.0f, 90.0f), 60.0f);
  auto* pulse = ui->coinText->gameObject()->AddComponent<AnimationPlayer>();
  pulse->AddClip(CoinPulseClip());
  ui->coinUpdateAnimation = pulse;

  // Settings, under the counter (low enough that the mode button, the row's leftmost, clears
  // the opponent's panel in the top centre): of each pair only the button of the stored
  // setting shows.
  GameObject* settings = UiObject(scene, "Settings", hud->transform(), Vec2(1.0f, 1.0f),
                                  Vec2(-170.0f, -245.0f), Vec2(260.0f, 120.0f));
  Transform* s = settings->transform();
  ui->soundButtons = {SettingButton(scene, "SoundOff", s, Vec2(-65.0f, 0.0f), kButtonOff, "Muted",
                                    &GameManager::ToggleSound),
                      SettingButton(scene, "SoundOn", s, Vec2(-65.0f, 0.0f), kButtonOn, "Sound",
                                    &GameManager::ToggleSound)};
  ui->vibrationButtons = {SettingButton(scene, "VibrationOff", s, Vec2(65.0f, 0.0f), kButtonOff,
                                        "Still", &GameManager::ToggleVibration),
                          SettingButton(scene, "VibrationOn", s, Vec2(65.0f, 0.0f), kButtonOn,
                                        "Buzz", &GameManager::ToggleVibration)};
  // The play mode, left of the pair: the caption names the mode being played (or chosen).
  ui->modeButtons = {SettingButton(scene, "ModeGrid", s, Vec2(-195.0f, 0.0f), kButtonOn, "Grid",
                                   &GameManager::ToggleMode),
                     SettingButton(scene, "ModeStacks", s, Vec2(-195.0f, 0.0f), kButtonOn, "Stacks",
                                   &GameManager::ToggleMode)};

  // Guide panel, top left: the picture's name and its guide picture.
  GameObject* guide = UiObject(scene, "GuidePanel", hud->transform(), Vec2(0.0f, 1.0f),
                               Vec2(130.0f, -120.0f), Vec2(200.0f, 200.0f));
  ui->imageName = UiText(scene, "GuideName", guide->transform(), Vec2(0.5f, 0.0f),
                         Vec2(0.0f, -20.0f), Vec2(240.0f, 50.0f), 36.0f);
  ui->guideImage = AddImage(UiObject(scene, "GuideImage", guide->transform(), Vec2(0.5f, 0.5f),
                                     Vec2(0.0f, 15.0f), Vec2(160.0f, 160.0f)),
                            Color::White(), false);

  // End of the level.
  ui->levelCompletePanel = EndPanel(scene, "LevelCompletePanel", hud->transform(), "Well done!");
  GameObject* gameOver = EndPanel(scene, "GameOverPanel", hud->transform(), "Game over");
  GameObject* retry = UiObject(scene, "RetryButton", gameOver->transform(), Vec2(0.5f, 0.0f),
                               Vec2(0.0f, 70.0f), Vec2(300.0f, 90.0f));
  retry->AddComponent<Button>()->targetGraphic = AddImage(retry, kButtonOn, true);
  retry->GetComponent<Button>()->onClick = [] {
    if (GameManager::instance) GameManager::instance->Restart();
  };
  UiText(scene, "Label", retry->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 90.0f), 48.0f)
      ->text = "Retry";
  ui->gameOverPanel = gameOver;
  // The match panel: the percentage label's parent, shown by the completion check.
  GameObject* match = UiObject(scene, "MatchPanel", hud->transform(), Vec2(0.5f, 1.0f),
                               Vec2(0.0f, -330.0f), Vec2(520.0f, 140.0f));
  AddImage(match, kPanelColor, false);
  ui->matchPercentText = UiText(scene, "MatchPercentText", match->transform(), Vec2(0.5f),
                                Vec2(0.0f), Vec2(500.0f, 120.0f), 80.0f);
  match->SetActive(false);

  // The transition: a full-screen cover on a canvas of its own in front of everything;
  // it lets pointer rays through.
  GameObject* transition = scene.CreateObject("Transition", hud->transform());
  transition->AddComponent<RectTransform>()->Stretch();
  transition->AddComponent<Canvas>()->sortingOrder = kTransitionSortingOrder;
  Color clear = kTransitionColor;
  clear.a = 0.0f;
  AddImage(transition, clear, false);
  auto* fade = transition->AddComponent<AnimationPlayer>();
  AddTransitionClips(*fade);
  ui->TransitionAnim = fade;

  // The coin-target ray's only target: a thin plane high over the board on a layer of its
  // own, so wherever the counter sits on screen some point of the plane lies behind it.
  GameObject* plane = scene.CreateObject("CoinTargetPlane");
  plane->layer = kCoinTargetLayer;
  plane->transform()->localPosition = Vec3(0.0f, kCoinTargetHeight, 0.0f);
  plane->AddComponent<BoxCollider>()->size = Vec3(400.0f, 0.1f, 400.0f);
  ui->coinTargetLayer = LayerBit(kCoinTargetLayer);

  BuildConfetti(scene, parts.camera);

  parts.uiManager = ui;
}

}  // namespace mp
