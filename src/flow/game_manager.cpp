#include "flow/game_manager.h"

#include <limits>

#include "board/tile_maker.h"
#include "flow/play_mode.h"
#include "flow/progress_limits.h"
#include "flow/sound_manager.h"
#include "flow/ui_manager.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace mp {

namespace {

constexpr const char* kCoinCountKey = "coinCount";
constexpr const char* kVolumeKey = "volume";
constexpr const char* kVibrationKey = "vibration";

void Show(GameObject* object) {
  if (object) object->SetActive(true);
}

}  // namespace

void GameManager::Awake() {
  instance = this;
  // The defaults go in here, not in Start: every Awake of the new scene runs before any
  // Start, so SoundManager and UIManager read them at their own Start on a first launch.
  Prefs& prefs = engine().prefs();
  // Coins change with every coin that lands: saved at most once a second (a kill loses at
  // most that second's coins). The match's opponent goes with the next save (a new one is
  // drawn if it is lost). Everything else the game stores (the level reached, the rank,
  // rewards, settings) is saved in the frame it changes.
  prefs.Coalesce(kCoinCountKey);
  for (const char* key : {"AiFaceNumber", "AiName", "OpponentRank"})
    prefs.Coalesce(key, std::numeric_limits<double>::infinity());
  if (!prefs.HasKey(kCoinCountKey)) prefs.SetInt(kCoinCountKey, 0);
  if (!prefs.HasKey(kVolumeKey)) prefs.SetInt(kVolumeKey, 1);
  if (!prefs.HasKey(kVibrationKey)) prefs.SetInt(kVibrationKey, 1);
}

void GameManager::Start() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();
  e.time().targetFrameRate = kTargetFrameRate;
  gameState = GameState::Running;
  if (!prefs.HasKey(kCoinCountKey)) prefs.SetInt(kCoinCountKey, 0);
  coinCount = ClampCoins(prefs.GetInt(kCoinCountKey));
  if (!prefs.HasKey(kVolumeKey)) prefs.SetInt(kVolumeKey, 1);
  if (!prefs.HasKey(kVibrationKey)) prefs.SetInt(kVibrationKey, 1);
  e.haptics().SetEnabled(prefs.GetInt(kVibrationKey) != 0);
  uiManager = UIManager::instance;
  AddCoin(0, false);
  Camera* camera = scene()->mainCamera();
  Transform* cameraTransform = camera ? camera->gameObject()->transform() : nullptr;
  confettiObj = cameraTransform && !cameraTransform->children().empty()
                    ? cameraTransform->children()[0]->gameObject()
                    : nullptr;
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::AddCoin(int32_t count, bool playSound) {
  coinCount = ClampCoins(int64_t{coinCount} + count);
  engine().prefs().SetInt(kCoinCountKey, coinCount);
  if (uiManager) uiManager->UpdateCoinCount(coinCount);
  if (playSound && SoundManager::instance) SoundManager::instance->PlayCoinSound();
}

void GameManager::LevelComplete() {
  if (gameState != GameState::Running) return;
  updatePlayerRank = engine().random().Range(kWinRankMin, kWinRankEnd);
  gameState = GameState::LevelComplete;
  engine().log().Write("Level Complete....");
  if (uiManager) Show(uiManager->levelCompletePanel);
}

void GameManager::GameOver() {
  if (gameState != GameState::Running) return;
  updatePlayerRank = engine().random().Range(kLossRankMin, kLossRankEnd);
  gameState = GameState::GameOver;
  engine().log().Write("Gameover....");
  if (UIManager::instance) Show(UIManager::instance->gameOverPanel);
  if (SoundManager::instance) SoundManager::instance->PlayGameOverSound();
}

void GameManager::StartTheGame() { gameState = GameState::Running; }

void GameManager::Restart() {
  if (restarting_) return;
  restarting_ = true;
  StartRoutine(RestartRoutine());
}

Task GameManager::RestartRoutine() {
  if (UIManager::instance && UIManager::instance->TransitionAnim)
    UIManager::instance->TransitionAnim->Play(UIManager::kTransitionClip);
  co_await Seconds(kRestartDelay);
  engine().LoadScene(kGameSceneIndex);
}

void GameManager::ToggleSound() {
  Prefs& prefs = engine().prefs();
  prefs.SetInt(kVolumeKey, prefs.GetInt(kVolumeKey) == 0 ? 1 : 0);
  if (SoundManager::instance) SoundManager::instance->SetSoundVolume(prefs.GetInt(kVolumeKey));
  if (UIManager::instance) UIManager::instance->UpdateSettingButton();
}

void GameManager::ToggleVibration() {
  Prefs& prefs = engine().prefs();
  const int v = prefs.GetInt(kVibrationKey);
  engine().haptics().SetEnabled(v == 0);
  prefs.SetInt(kVibrationKey, v == 0 ? 1 : 0);
  if (UIManager::instance) UIManager::instance->UpdateSettingButton();
}

void GameManager::ToggleMode() {
  Prefs& prefs = engine().prefs();
  const PlayMode mode = StoredPlayMode(prefs, PlayMode::Grid);
  StorePlayMode(prefs, mode == PlayMode::Grid ? PlayMode::Stacks : PlayMode::Grid);
  if (UIManager::instance) UIManager::instance->UpdateSettingButton();
  const TileMaker* board = TileMaker::instance;
  if (gameState == GameState::Running && (!board || board->paintingsStarted() == 0)) Restart();
}

void GameManager::VisitFields(FieldVisitor& v) {
  v.Value("gameState", gameState);
  v.Value("coinCount", coinCount);
  v.Value("updatePlayerRank", updatePlayerRank);
  v.Ref("uiManager", uiManager);
  v.Ref("confettiObj", confettiObj);
}

}  // namespace mp
