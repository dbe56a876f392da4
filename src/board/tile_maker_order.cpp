// The board's colour order and the tutorial's steps.
#include <cmath>
#include <cstring>
#include <string>

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/sound_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/visuals.h"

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
  // Tiles already painted in an earlier entry of the same number are highlighted again.
  // Each wanted tile shows its label and fades as SetAsTargetColor would make it, all in
  // one fade. The numbers are read from the board's list (kept since the build), so only
  // the wanted tiles are read.
  HighlightFade* fade = nullptr;
  for (HighlightFade& f : fades_)
    if (!f.running) {
      fade = &f;
      break;
    }
  if (!fade) fade = &fades_.emplace_back();
  fade->tiles.clear();
  fade->from.clear();
  fade->to.clear();
  auto highlight = [this, fade](size_t i) {
    TileData* tile = tileDatas[i];
    tile->ShowTargetLabel();
    if (!tile->tileRenderer) return;
    if (fade->tiles.empty()) fade->sharedTo = tile->highlightColor;
    if (fade->to.empty() && !(tile->highlightColor == fade->sharedTo))
      fade->to.assign(fade->tiles.size(), fade->sharedTo);  // the tiles differ: one each
    fade->tiles.push_back(static_cast<uint32_t>(i));
    if (!fade->to.empty()) fade->to.push_back(tile->highlightColor);
  };
  if (numbers_.size() == tileDatas.size()) {
    for (size_t i = 0; i < tileDatas.size(); ++i)
      if (numbers_[i] == n && tileDatas[i]) highlight(i);
  } else {
    for (size_t i = 0; i < tileDatas.size(); ++i)
      if (tileDatas[i] && tileDatas[i]->colorNumber == n) highlight(i);
  }
  if (!fade->tiles.empty()) StartHighlightFade(*fade);
  // A number no tile carries still becomes the grid's target.
  if (uiMergeHandler) uiMergeHandler->ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(n);
  if (SoundManager::instance) SoundManager::instance->ResetComboPitch();
}

void TileMaker::StartHighlightFade(HighlightFade& fade) {
  fade.running = true;
  // The eased progress 0..1 (from 0 to 1 the tween hands its eased time on unchanged);
  // the fade's place among the tweens is that of the first per-tile fade it stands for.
  const size_t index = static_cast<size_t>(&fade - fades_.data());
  tween::Value(
      0.0f, 1.0f, TileData::kHighlightDuration,
      [this, index](float e) { ApplyHighlightFade(fades_[index], e); }, gameObject())
      .OnComplete([this, index] { fades_[index].running = false; });
}

void TileMaker::ApplyHighlightFade(HighlightFade& fade, float e) {
  const size_t n = fade.tiles.size();
  if (fade.from.size() != n) {  // the first step: a colour tween reads its start here
    fade.from.resize(n);
    for (size_t i = 0; i < n; ++i)
      fade.from[i] = tileDatas[fade.tiles[i]]->tileRenderer->material.GetColor(Material::kColor);
  }
  for (size_t i = 0; i < n; ++i) {
    const Color from = fade.from[i];
    const Color to = fade.to.empty() ? fade.sharedTo : fade.to[i];
    // A fade to the colour it starts from writes only its ends, as a colour tween does.
    const bool hold = std::memcmp(&from, &to, sizeof from) == 0;
    if (hold && e != 0.0f && e != 1.0f) continue;
    const float k = 1.0f - e;
    tileDatas[fade.tiles[i]]->tileRenderer->material.SetColor(
        Material::kColor, Color{from.r * k + to.r * e, from.g * k + to.g * e, from.b * k + to.b * e,
                                from.a * k + to.a * e});
  }
}

void TileMaker::ShowLabels(bool shown) {
  labelsShown_ = shown;
  // Hiding numbers no tile has made yet changes nothing (those made later are made hidden):
  // a large board's first frame does not read every tile for it.
  if (!shown && !childrenMade_) return;
  for (TileData* tile : tileDatas)
    if (tile) tile->ShowLabel(shown);
}

void TileMaker::NoteSpareParts(TileData* tile) {
  if (std::isfinite(burstSeconds_)) spareParts_.push_back(tile);
}

TileData* TileMaker::TakeSpareParts() {
  if (spareHead_ == spareParts_.size()) return nullptr;
  // Noted in the order their labels went, a quarter second after their bursts began: the
  // first one noted is the first done.
  TileData* from = spareParts_[spareHead_];
  if (!from->PartsDone(engine().time().time, burstSeconds_)) {
    if (!from->gameObject()->childrenOnDemand()) return nullptr;  // not done yet
    from = nullptr;  // its children went elsewhere: noted twice (painted twice)
  }
  ++spareHead_;
  if (spareHead_ == spareParts_.size()) {
    spareParts_.clear();
    spareHead_ = 0;
  } else if (spareHead_ * 2 >= spareParts_.size()) {  // drop the taken front now and then
    spareParts_.erase(spareParts_.begin(),
                      spareParts_.begin() + static_cast<std::ptrdiff_t>(spareHead_));
    spareHead_ = 0;
  }
  return from ? from : TakeSpareParts();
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
