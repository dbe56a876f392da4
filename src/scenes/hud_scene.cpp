// The heads-up display: the coin counter with its pulse, the mode, sound and vibration buttons
// (and the recording's download where the host keeps one), the guide panel, the
// level-complete, game-over and match panels, the screen transition, and the two things it
// needs in the world: the plane behind the counter that the coin-target ray hits and the
// confetti under the main camera.
#include <functional>
#include <string>
#include <utility>

#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "platform/animation.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/drawn_sprites.h"
#include "scenes/save_note.h"
#include "scenes/scene_parts.h"

namespace mp {

namespace {

constexpr int kCoinTargetLayer = 8;        // only the coin-target plane is on it
constexpr float kCoinTargetHeight = 8.0f;  // the plane: between the board and the camera
constexpr Color kPanelColor{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color kButtonOn{0.42f, 0.78f, 0.46f, 1.0f};
constexpr Color kButtonOff{0.72f, 0.72f, 0.76f, 1.0f};
constexpr Color kButtonAction{0.45f, 0.68f, 0.95f, 1.0f};  // a button that does, not a switch
constexpr Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};        // opaque
constexpr Color kLoseColor{0.92f, 0.36f, 0.36f, 1.0f};
constexpr Color kSparkleColor{1.0f, 0.8f, 0.25f, 1.0f};
// The level-end cards' centre above the screen's bottom: over the place of the grid, which
// has slid away, below the picture.
constexpr float kEndPanelY = 410.0f;
constexpr float kMatchPanelY = 150.0f;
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

// A round button; a click calls `onClick`. With an icon it shows the icon (drawn with its
// own badge), else a rounded face of `color` with the caption.
GameObject* RoundButton(Scene& scene, const char* name, Transform* parent, Vec2 position,
                        Color color, const char* caption, std::function<void()> onClick,
                        const UiSprite& icon = {}) {
  GameObject* o = UiObject(scene, name, parent, Vec2(0.5f), position, Vec2(110.0f, 110.0f));
  auto* button = o->AddComponent<Button>();
  UiImage* face = AddImage(o, icon.empty() ? color : Color::White(), true);
  face->sprite = icon.empty() ? DrawnPanel(Vec2(110.0f), 55.0f) : icon;
  button->targetGraphic = face;
  button->onClick = std::move(onClick);
  if (icon.empty())
    UiText(scene, "Label", o->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(110.0f, 110.0f), 30.0f)
        ->text = caption;
  return o;
}

// A settings button: a click calls `action` on the running GameManager.
GameObject* SettingButton(Scene& scene, const char* name, Transform* parent, Vec2 position,
                          Color color, const char* caption, void (GameManager::*action)(),
                          const UiSprite& icon = {}) {
  return RoundButton(
      scene, name, parent, position, color, caption,
      [action] {
        if (GameManager::instance) (GameManager::instance->*action)();
      },
      icon);
}

// Where the host keeps a recording of the run to hand over (the browser): a button left of
// the mode button downloads it, and a line under the row says how that went.
void AddRecordingButton(Scene& scene, Transform* settings) {
  if (!scene.engine().services().saveRecording) return;
  Text* line = UiText(scene, "RecordingNote", settings, Vec2(0.5f, 0.0f), Vec2(-350.0f, -14.0f),
                      Vec2(700.0f, 30.0f), 22.0f);
  line->alignment = Text::Align::Right;
  line->color = Color{0.25f, 0.24f, 0.32f, 1.0f};
  auto* note = line->gameObject()->AddComponent<SaveNote>();
  note->text = line;
  RoundButton(scene, "Recording", settings, Vec2(-325.0f, 0.0f), kButtonAction, "Replay", [note] {
    HostServices& services = note->engine().services();
    std::string where;
    const bool saved = services.saveRecording && services.saveRecording(where);
    note->Show(saved, where);
  });
}

// An opaque card low on the screen, where the grid was before it slid away, so the finished
// picture above stays in view; a band of `accent` under the title, with three sparkles for
// a win. Hidden until the end of a level shows it.
GameObject* EndPanel(Scene& scene, const char* name, Transform* parent, const char* title,
                     Color accent, bool won) {
  const Vec2 size(760.0f, 300.0f);
  GameObject* panel = UiObject(scene, name, parent, Vec2(0.5f, 0.0f), Vec2(0.0f, kEndPanelY), size);
  AddImage(panel, kCardColor, true)->sprite = DrawnPanel(size, 48.0f);
  GameObject* band = UiObject(scene, "Band", panel->transform(), Vec2(0.5f), Vec2(0.0f, 60.0f),
                              Vec2(640.0f, 120.0f));
  AddImage(band, accent, false)->sprite = DrawnPanel(Vec2(640.0f, 120.0f), 60.0f);
  Text* caption = UiText(scene, "Title", band->transform(), Vec2(0.5f), Vec2(0.0f, 4.0f),
                         Vec2(620.0f, 120.0f), 76.0f);
  caption->text = title;
  caption->color = Color::White();
  if (won)
    for (int i = 0; i < 3; ++i) {
      GameObject* star = UiObject(
          scene, ("Sparkle" + std::to_string(i)).c_str(), panel->transform(), Vec2(0.5f),
          Vec2(-110.0f + 110.0f * i, i == 1 ? -62.0f : -52.0f), Vec2(i == 1 ? 96.0f : 72.0f));
      AddImage(star, kSparkleColor, false)->sprite = DrawnSparkle();
      Pulse(star, 1.2f, 0.4f + 0.1f * static_cast<float>(i));
    }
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
  // Eight bright colours in pieces of three sizes; the small ones fly further and the big
  // ones drift down slower, so the shower spreads and tumbles as it falls.
  const Color colors[] = {{0.96f, 0.33f, 0.42f, 1.0f}, {0.30f, 0.70f, 0.98f, 1.0f},
                          {1.0f, 0.82f, 0.22f, 1.0f},  {0.42f, 0.86f, 0.46f, 1.0f},
                          {0.70f, 0.45f, 0.96f, 1.0f}, {1.0f, 0.56f, 0.22f, 1.0f},
                          {0.25f, 0.85f, 0.82f, 1.0f}, {1.0f, 0.50f, 0.78f, 1.0f}};
  int i = 0;
  for (const Color& c : colors) {
    auto* burst = confetti->AddComponent<ParticleSystem>();
    const int kind = i++ % 3;
    burst->burstCount = 24;
    burst->startSpeed = 5.0f + 1.5f * static_cast<float>(2 - kind);
    burst->startLifetime = 1.8f + 0.3f * static_cast<float>(kind);
    burst->startSize = 0.12f + 0.05f * static_cast<float>(kind);
    burst->gravity = 4.5f - 1.0f * static_cast<float>(kind);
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
  AddImage(coins, kPanelColor, false)->sprite = DrawnPanel(Vec2(280.0f, 100.0f), 50.0f);
  GameObject* coinIcon = UiObject(scene, "CoinIcon", coins->transform(), Vec2(0.0f, 0.5f),
                                  Vec2(55.0f, 0.0f), Vec2(84.0f, 84.0f));
  AddImage(coinIcon, Color::White(), false)->sprite = DrawnCoin();
  Turn(coinIcon, 0.8f);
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
                                    &GameManager::ToggleSound, DrawnSoundIcon(false)),
                      SettingButton(scene, "SoundOn", s, Vec2(-65.0f, 0.0f), kButtonOn, "Sound",
                                    &GameManager::ToggleSound, DrawnSoundIcon(true))};
  ui->vibrationButtons = {
      SettingButton(scene, "VibrationOff", s, Vec2(65.0f, 0.0f), kButtonOff, "Still",
                    &GameManager::ToggleVibration, DrawnVibrationIcon(false)),
      SettingButton(scene, "VibrationOn", s, Vec2(65.0f, 0.0f), kButtonOn, "Buzz",
                    &GameManager::ToggleVibration, DrawnVibrationIcon(true))};
  // The play mode, left of the pair: the caption names the mode being played, or chosen
  // for the next match.
  ui->modeButtons = {SettingButton(scene, "ModeGrid", s, Vec2(-195.0f, 0.0f), kButtonOn, "Grid",
                                   &GameManager::ToggleMode),
                     SettingButton(scene, "ModeStacks", s, Vec2(-195.0f, 0.0f), kButtonOn, "Stacks",
                                   &GameManager::ToggleMode)};
  AddRecordingButton(scene, s);

  // The program's version, small under the settings.
  if (!parts.version.empty()) {
    Text* version = UiText(scene, "Version", s, Vec2(0.5f, 0.0f), Vec2(65.0f, -14.0f),
                           Vec2(120.0f, 26.0f), 20.0f);
    version->text = "v" + parts.version;
    version->color = Color{0.25f, 0.24f, 0.32f, 0.55f};  // dark, faint: read when looked for
  }

  // Guide panel, top left: the picture's name and its guide picture.
  GameObject* guide = UiObject(scene, "GuidePanel", hud->transform(), Vec2(0.0f, 1.0f),
                               Vec2(130.0f, -120.0f), Vec2(200.0f, 200.0f));
  ui->imageName = UiText(scene, "GuideName", guide->transform(), Vec2(0.5f, 0.0f),
                         Vec2(0.0f, -20.0f), Vec2(240.0f, 50.0f), 36.0f);
  ui->guideImage = AddImage(UiObject(scene, "GuideImage", guide->transform(), Vec2(0.5f, 0.5f),
                                     Vec2(0.0f, 15.0f), Vec2(160.0f, 160.0f)),
                            Color::White(), false);

  // End of the level.
  ui->levelCompletePanel =
      EndPanel(scene, "LevelCompletePanel", hud->transform(), "Well done!", kButtonOn, true);
  GameObject* gameOver =
      EndPanel(scene, "GameOverPanel", hud->transform(), "Game over", kLoseColor, false);
  GameObject* retry = UiObject(scene, "RetryButton", gameOver->transform(), Vec2(0.5f, 0.0f),
                               Vec2(0.0f, 70.0f), Vec2(300.0f, 90.0f));
  UiImage* retryFace = AddImage(retry, kButtonOn, true);
  retryFace->sprite = DrawnPanel(Vec2(300.0f, 90.0f), 40.0f);
  retry->AddComponent<Button>()->targetGraphic = retryFace;
  retry->GetComponent<Button>()->onClick = [] {
    if (GameManager::instance) GameManager::instance->Restart();
  };
  UiText(scene, "Label", retry->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(300.0f, 90.0f), 48.0f)
      ->text = "Retry";
  ui->gameOverPanel = gameOver;
  // The match panel: the percentage label's parent, shown by the completion check.
  // Under the result card, below the finished picture.
  GameObject* match = UiObject(scene, "MatchPanel", hud->transform(), Vec2(0.5f, 0.0f),
                               Vec2(0.0f, kMatchPanelY), Vec2(520.0f, 140.0f));
  AddImage(match, kCardColor, false)->sprite = DrawnPanel(Vec2(520.0f, 140.0f), 56.0f);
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
