// The game state of the game scene and the counters and settings kept in the preferences.
//
// GameManager fixes the frame-rate target, loads the coin count and the sound and vibration
// settings (writing their defaults on a first launch), keeps the game state that lets a
// level end only once, draws the rank change the leaderboard shows after the level, adds
// coins and reloads the game scene for the next match. The setting buttons of the
// heads-up display are bound to ToggleSound, ToggleVibration and ToggleMode.
//
// Start-up order: the defaults of "coinCount", "volume" and "vibration" are written in
// Awake. The engine runs Awake for every object of a newly built scene before any Start,
// so SoundManager::Start and UIManager::Start always read stored values, never an absent
// key (which would read as 0 and show sound and vibration off on the first launch).
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/task.h"

namespace mp {

class GameObject;
class UIManager;

enum class GameState : int32_t { HomeScreen = 0, Running = 1, LevelComplete = 2, GameOver = 3 };

class GameManager : public ComponentOf<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";

  static constexpr int kTargetFrameRate = 120;
  static constexpr int kGameSceneIndex = 1;     // build index reloaded by Restart
  static constexpr double kRestartDelay = 0.5;  // seconds of "Out" before the reload
  static constexpr int kWinRankMin = 100;       // LevelComplete: Range(100, 160)
  static constexpr int kWinRankEnd = 160;       //   (upper end excluded)
  static constexpr int kLossRankMin = -100;     // GameOver: Range(-100, -160) runs
  static constexpr int kLossRankEnd = -160;     //   downwards, -160 excluded

  // The game-state object of the running scene; set in Awake, cleared when it goes.
  inline static GameManager* instance = nullptr;

  GameState gameState = GameState::Running;  // Running from start-up on
  int32_t coinCount = 0;                     // mirrors "coinCount"
  int32_t updatePlayerRank = 0;              // drawn when the level ends; 0 until then
  UIManager* uiManager = nullptr;            // the shared UIManager, taken at start-up
  GameObject* confettiObj = nullptr;         // the main camera's first child, at start-up

  // coinCount += count, stored, shown on the counter; the coin sound when playSound.
  void AddCoin(int32_t count, bool playSound);
  // Ends a running level as won: rank change 100..159, the level-complete panel.
  void LevelComplete();
  // Ends a running level as lost: rank change -159..-100, the game-over panel and sound.
  void GameOver();
  // Back to Running from any state.
  void StartTheGame();
  // Plays "Out" on the transition, waits 0.5 s and reloads the game scene.
  void Restart();
  // "volume" becomes 1 when it was 0, else 0; every source follows; buttons updated.
  void ToggleSound();
  // "vibration" becomes 1 when it was 0, else 0; the haptics switch follows.
  void ToggleVibration();
  // Switches the stored play mode ("blockStacks", flow/play_mode.h) between the grid and
  // the stacks; buttons updated. The scene is built for one mode, so the switch shows from
  // the next match, or at once (the level reloads, as Restart does) while the level is
  // running and nothing has been painted on it yet: nothing is lost then.
  void ToggleMode();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Task RestartRoutine();
  bool restarting_ = false;  // a reload is on its way; a second one would start again
};

}  // namespace mp
