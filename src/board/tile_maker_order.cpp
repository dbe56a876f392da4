// The board's colour order and the tutorial's steps.
#include <string>

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/sound_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace mp {

namespace {

constexpr const char* kTutorialKey = "tutorial";
constexpr int32_t kLastTutorialStep = 5;

}  // namespace

void TileMaker::HighlightNextNeededColor() {
  // Start-up and NextColorActivator call this only while an entry is wanted; the guard
  // keeps a stray call from reading past the order.
  if (colorOrderCounter < 0 ||
      static_cast<size_t>(colorOrderCounter) >= colorOrderByNumberInLevel.size())
    return;
  const int32_t n = colorOrderByNumberInLevel[static_cast<size_t>(colorOrderCounter)];
  // One fade per wanted tile: the tween system grows once to hold them all (on a large
  // board, growing by steps would leave it with up to twice the room it needs).
  if (n >= 0 && static_cast<size_t>(n) < tilesByNumber_.size()) {
    Tweens& tweens = scene()->tweens();
    tweens.Reserve(tweens.activeCount() + tilesByNumber_[static_cast<size_t>(n)]);
  }
  // Tiles already painted in an earlier entry of the same number are highlighted again.
  // The numbers are read from the board's list (kept since the build), so only the wanted
  // tiles are read.
  if (numbers_.size() == tileDatas.size()) {
    for (size_t i = 0; i < tileDatas.size(); ++i)
      if (numbers_[i] == n && tileDatas[i]) tileDatas[i]->SetAsTargetColor();
  } else {
    for (TileData* tile : tileDatas)
      if (tile && tile->colorNumber == n) tile->SetAsTargetColor();
  }
  // A number no tile carries still becomes the grid's target.
  if (uiMergeHandler) uiMergeHandler->ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(n);
  if (SoundManager::instance) SoundManager::instance->ResetComboPitch();
}

void TileMaker::NextColorActivator() {
  ++colorOrderCounter;
  if (static_cast<size_t>(colorOrderCounter) < colorOrderByNumberInLevel.size())
    HighlightNextNeededColor();
}

void TileMaker::ActivateTutorial() {
  // Runs 1 s after start-up too, possibly after the player has already closed a step:
  // it always shows the step of the current index.
  if (tutorialIndex <= kLastTutorialStep && uiMergeHandler)
    uiMergeHandler->ActivateTutorial(tutorialIndex);
}

void TileMaker::OnCompleteTutorialStep(bool activateNextStep) {
  ++tutorialIndex;
  if (uiMergeHandler) uiMergeHandler->DisableButtonAndTutorial();
  if (activateNextStep) ActivateTutorial();
  // Reports after the last step keep rewriting 1; only the key's presence is tested.
  if (tutorialIndex > kLastTutorialStep) engine().prefs().SetInt(kTutorialKey, 1);
}

}  // namespace mp
