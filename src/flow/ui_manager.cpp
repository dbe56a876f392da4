/*
 * Shows the stored settings, the coin count and the guide on the heads-up display, and keeps the
 * board's coin-target marker behind the coin counter. Start and Update both launch SetCoinTarget,
 * which tries once a frame until its ray hits something. The flag placingCoinTarget_ keeps a
 * second routine from starting while one is running, and coinTargetScreen_ holds the screen size
 * of the last hit, so Update launches another only after a resize.
 */
#include "flow/ui_manager.h"

#include <string>

#include "board/tile_maker.h"
#include "flow/play_mode.h"
#include "platform/animation.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {

namespace {

constexpr const char* kVolumeKey = "volume";
constexpr const char* kVibrationKey = "vibration";

// With stored 1, entry 0 is hidden and entry 1 shown. Null entries and those past the second are
// left alone.
void ShowMatching(std::vector<GameObject*>& pair, int stored) {
  for (size_t index = 0; index < pair.size() && index < 2; ++index)
    if (pair[index]) pair[index]->SetActive(static_cast<int>(index) == stored);
}

}  // namespace

void UIManager::Awake() { instance = this; }

void UIManager::Start() {
  // "volume" and "vibration" are in place by now: GameManager writes them in Awake.
  UpdateSettingButton();
  placingCoinTarget_ = true;
  StartRoutine(SetCoinTarget());
}

void UIManager::Update() {
  if (placingCoinTarget_ || engine().input().screenSize() == coinTargetScreen_) return;
  placingCoinTarget_ = true;
  StartRoutine(SetCoinTarget());
}

void UIManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIManager::UpdateSettingButton() {
  const Prefs& prefs = engine().prefs();
  ShowMatching(soundButtons, prefs.GetInt(kVolumeKey));
  ShowMatching(vibrationButtons, prefs.GetInt(kVibrationKey));
  ShowMatching(modeButtons, prefs.GetInt(kPlayModeKey));
}

void UIManager::UpdateCoinCount(int32_t count) {
  if (coinText) coinText->text = std::to_string(count);
  if (coinUpdateAnimation) coinUpdateAnimation->Play(kCoinPulseClip);
}

void UIManager::SetGuideUI(const std::string& guideText, const UiSprite& guideSprite) {
  if (imageName) imageName->text = guideText;
  if (guideImage) guideImage->sprite = guideSprite;
}

Task UIManager::SetCoinTarget() {
  for (;;) {
    // Waiting at the top of the loop means each `continue` below costs a frame; without it a
    // missing camera or a missed ray would spin forever inside one frame.
    co_await NextFrame();
    ++coinTargetAttempts_;
    Camera* camera = scene()->mainCamera();
    if (!camera || !coinText) continue;
    const Vec2 screenPoint = ScreenCenter(coinText->gameObject()->GetComponent<RectTransform>());
    const Ray ray = camera->ScreenPointToRay(screenPoint, engine().input().screenSize());
    RaycastHit hit;
    if (!Raycast(*scene(), ray, kUnlimited, coinTargetLayer, hit)) continue;
    // Without a board or a marker the hit still counts, and the routine ends.
    TileMaker* board = TileMaker::instance;
    if (board && board->coinTargetTransform) {
      board->coinTargetTransform->SetPosition(hit.point);
      board->coinTargetTransform->gameObject()->SetActive(false);
    }
    // The size is read at the hit and not when the routine began, so a resize during the failed
    // attempts does not cause another run. Clearing the flag afterwards lets Update react to the
    // next resize.
    coinTargetScreen_ = engine().input().screenSize();
    placingCoinTarget_ = false;
    co_return;
  }
}

void UIManager::VisitFields(FieldVisitor& v) {
  v.Ref("coinText", coinText);
  v.Ref("coinUpdateAnimation", coinUpdateAnimation);
  v.Ref("TransitionAnim", TransitionAnim);
  v.Ref("soundButtons", soundButtons);
  v.Ref("vibrationButtons", vibrationButtons);
  v.Ref("modeButtons", modeButtons);
  v.Ref("levelCompletePanel", levelCompletePanel);
  v.Ref("gameOverPanel", gameOverPanel);
  v.Ref("matchPercentText", matchPercentText);
  v.Ref("imageName", imageName);
  v.Ref("guideImage", guideImage);
  v.Value("coinTargetLayer", coinTargetLayer);
}

}  // namespace mp
