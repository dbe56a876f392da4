// The heads-up display of the game scene: the coin counter with its pulse, the sound and
// vibration setting buttons in the stored state, the guide panel (the level's picture name
// and guide picture, filled by the board), the panels and the match text that the end of
// a level shows, and the screen transition played before the scene reloads. At start-up
// it also finds the point of the 3D world behind the coin counter and moves the board's
// coin-target marker there, so that coins can fly towards the counter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class AnimationPlayer;
class GameObject;
class Text;
class UiImage;
struct UiSprite;

class UIManager : public ComponentOf<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";
  static constexpr const char* kCoinPulseClip = "CoinTextScale";
  static constexpr const char* kTransitionClip = "Out";

  // The display of the running scene; set in Awake, cleared when it goes.
  inline static UIManager* instance = nullptr;

  Text* coinText = nullptr;                        // the coin counter
  AnimationPlayer* coinUpdateAnimation = nullptr;  // has "CoinTextScale"
  AnimationPlayer* TransitionAnim = nullptr;       // has "Out", played before a reload
  std::vector<GameObject*> soundButtons;           // [0] shown while off, [1] while on
  std::vector<GameObject*> vibrationButtons;       // [0] shown while off, [1] while on
  std::vector<GameObject*> modeButtons;            // [0] shown for the grid, [1] the stacks
  GameObject* levelCompletePanel = nullptr;        // shown by GameManager::LevelComplete
  GameObject* gameOverPanel = nullptr;             // shown by GameManager::GameOver
  Text* matchPercentText = nullptr;                // its parent is the percentage panel
  Text* imageName = nullptr;                       // the picture's name in the guide panel
  UiImage* guideImage = nullptr;                   // the guide picture in the guide panel
  int32_t coinTargetLayer = 0;                     // layer mask the coin-target ray may hit

  // Shows, of each pair, the button whose index equals the stored setting ("volume",
  // "vibration", "blockStacks"); a stored value other than 0 or 1 hides both buttons of
  // its pair.
  void UpdateSettingButton();
  // Shows `count` in decimal and plays the counter's pulse.
  void UpdateCoinCount(int32_t count);
  // Fills the guide panel: the name label's text and the guide image's sprite.
  void SetGuideUI(const std::string& guideText, const UiSprite& guideSprite);

  void Awake() override;
  // The setting buttons, then the coin-target routine.
  void Start() override;
  // A screen of another shape (a resized window) moves the counter's screen point and may
  // refit the camera: the marker is placed again as at start-up.
  void Update() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

  // Coin-target attempts made so far (one per frame until a hit); for tests.
  int32_t coinTargetAttempts() const { return coinTargetAttempts_; }

 private:
  // Each frame: a ray from the main camera through the counter's screen point against
  // coinTargetLayer; on the first hit the marker moves there, is hidden, and it ends.
  Task SetCoinTarget();
  int32_t coinTargetAttempts_ = 0;
  bool placingCoinTarget_ = false;
  Vec2 coinTargetScreen_{0.0f};  // the screen size of the last hit
};

}  // namespace mp
