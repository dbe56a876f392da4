// The board's painting of one colour (the paint wave) and the level's completion (the
// completion wave, the match percentage and the showcase).
//
// Both waves take tiles in growing rings. The rule they keep is that of a scan of every
// remaining tile per radius step (strictly-less-than distance, tiles of one scan in list
// order); RingWave gives exactly those scans from a list sorted by distance once per wave,
// so a wave costs what its tiles cost, not tiles times radius steps.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "board/emoji_manager.h"
#include "board/paint_ball.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "flow/sound_manager.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sdk.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {

namespace {

constexpr const char* kSelectedPatternKey = "selectedPattern";
constexpr const char* kLevelNumberKey = "levelNumber";
constexpr int32_t kPaletteWrap = 20;  // numbers 20 and up reuse palette entries 0..19

// Confetti shown (GameManager::confettiObj) and its pop sound.
void ShowConfetti() {
  if (GameManager* game = GameManager::instance; game && game->confettiObj)
    game->confettiObj->SetActive(true);
  if (SoundManager::instance) SoundManager::instance->PlayConfettiPopSound();
}

void PlayLevelCompleteSound() {
  if (SoundManager::instance) SoundManager::instance->PlayLevelCompleteSound();
}

void EndLevelAsWon() {
  if (GameManager::instance) GameManager::instance->LevelComplete();
}

// Lets go of the routines that have completed (their frames are freed). Waiting for the
// rest is the same as waiting for all, and a wave keeps only what is still in flight.
void ReleaseFinished(std::vector<Task>& tasks) {
  tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const Task& t) { return t.done(); }),
              tasks.end());
}

std::vector<float> DistancesFrom(const std::vector<TileData*>& tiles, Vec3 center) {
  // A board's tiles lie all over memory: reading them one by one waits on the memory for
  // each. Asking ahead for the tile (two steps of kAhead) and then for its object (one
  // step) keeps many reads in flight; the arithmetic is the same as without.
  constexpr size_t kAhead = 8;
  const size_t n = tiles.size();
  std::vector<float> distances(n);
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(tiles[i + 2 * kAhead]);
    if (i + kAhead < n) __builtin_prefetch(tiles[i + kAhead]->transform());
    distances[i] = Distance(tiles[i]->transform()->position(), center);
  }
  return distances;
}

}  // namespace

// ---- RingWave ----------------------------------------------------------------------------

void TileMaker::RingWave::Reset(const std::vector<float>& distances) {
  // Ordered by distance, then by index. Distances are never negative, so their bit patterns
  // order like the numbers: a stable radix sort over the 32 bits (four passes of 8) from
  // entries in index order gives that order in linear time (a whole 256 x 256 board sorts
  // in well under a millisecond, where a comparison sort took several).
  const size_t n = distances.size();
  sorted_.resize(n);
  std::vector<Entry> scratch(n);
  std::vector<uint32_t> keys(n), keyScratch(n);
  for (size_t i = 0; i < n; ++i) {
    float d = distances[i] > 0.0f ? distances[i] : 0.0f;  // -0 and NaN go first
    if (!(d == d)) d = 0.0f;
    std::memcpy(&keys[i], &d, sizeof(d));
    sorted_[i] = Entry{distances[i], static_cast<uint32_t>(i)};
  }
  for (int shift = 0; shift < 32; shift += 8) {
    size_t counts[257] = {};
    for (size_t i = 0; i < n; ++i) ++counts[((keys[i] >> shift) & 0xFFu) + 1];
    // A byte that all keys share leaves the order as it is (common in the high bytes: a
    // board's distances span few exponents).
    if (std::find(counts + 1, counts + 257, n) != counts + 257) continue;
    for (size_t b = 1; b < 257; ++b) counts[b] += counts[b - 1];
    for (size_t i = 0; i < n; ++i) {
      const size_t at = counts[(keys[i] >> shift) & 0xFFu]++;
      scratch[at] = sorted_[i];
      keyScratch[at] = keys[i];
    }
    sorted_.swap(scratch);
    keys.swap(keyScratch);
  }
  next_ = 0;
}

void TileMaker::RingWave::TakeWithin(float radius, std::vector<uint32_t>& batch) {
  // The remaining tiles are exactly those at or beyond the last radius that took some, so
  // one scan's tiles are the next run of the sorted list.
  const size_t first = batch.size();
  while (next_ < sorted_.size() && sorted_[next_].distance < radius)
    batch.push_back(sorted_[next_++].index);
  std::sort(batch.begin() + static_cast<std::ptrdiff_t>(first), batch.end());
}

void TileMaker::RingWave::TakeGrowing(float& radius, float step, std::vector<uint32_t>& batch) {
  if (empty()) return;
  const size_t first = batch.size();
  for (;;) {
    TakeWithin(radius, batch);
    const float grown = radius + step;
    const bool stuck = !(grown > radius);  // a scan that could never end: give up this frame
    radius = grown;
    if (batch.size() > first || stuck) return;
  }
}

// ---- painting one colour -------------------------------------------------------------------

int32_t TileMaker::MatchPercentage(int32_t matchTileCount, int32_t totalTileCount) {
  if (totalTileCount <= 0) return 0;
  float ratio = static_cast<float>(matchTileCount) / static_cast<float>(totalTileCount);
  float percent = ratio * 100.0f;
  return static_cast<int32_t>(percent);  // truncation toward zero
}

std::vector<TileData*> TileMaker::WantedTiles() const {
  std::vector<TileData*> region;
  if (colorOrderCounter < 0 ||
      static_cast<size_t>(colorOrderCounter) >= colorOrderByNumberInLevel.size())
    return region;
  const int32_t wanted = colorOrderByNumberInLevel[static_cast<size_t>(colorOrderCounter)];
  for (TileData* tile : tileDatas)
    if (tile && tile->colorNumber == wanted) region.push_back(tile);
  return region;
}

void TileMaker::PaintColorAndAnimatePixel(int32_t colorNumber, Vec3 inputPosition) {
  (void)inputPosition;  // the wave always starts from the template ball
  colorNumber = ((colorNumber % kPaletteWrap) + kPaletteWrap) % kPaletteWrap;
  std::vector<TileData*> sameColoredTiles = WantedTiles();
  if (sameColoredTiles.empty() || !paintBallParticle ||
      static_cast<size_t>(colorNumber) >= colorsByBlockLevel.size()) {
    // Nothing to paint: no colour is wanted any more, or no tile carries the wanted
    // number (or the scene lacks the ball or the palette entry). Nothing is started: no
    // tutorial step closes, no fade circle, emoji, mark or ball shows. The controls come
    // back at once, and a wanted number that no tile carries is passed over (the order
    // moves on to the next entry), so the next equip paints the next wanted colour.
    if (uiMergeHandler) uiMergeHandler->EnableContols();
    if (colorOrderCounter >= 0 &&
        static_cast<size_t>(colorOrderCounter) < colorOrderByNumberInLevel.size())
      NextColorActivator();
    return;
  }
  const Color paint = colorsByBlockLevel[static_cast<size_t>(colorNumber)];

  if (tutorialActivated) OnCompleteTutorialStep(false);
  if (uiMergeHandler) uiMergeHandler->SetFadeColorCircle(ToColor32(paint));

  Vec3 center = paintBallParticle->transform()->position();
  center.y = sameColoredTiles.front()->transform()->position().y;  // measured in the board plane

  const bool hasWon = ApproxEqual(sameColoredTiles.front()->colorInPaiting, paint);
  if (EmojiManager::instance) EmojiManager::instance->ActivateEmoji(hasWon);
  if (uiMergeHandler) uiMergeHandler->EnableLikeDislike(hasWon);

  StartRoutine(PaintRoutine(paint, std::move(sameColoredTiles), center));
}

Task TileMaker::PaintRoutine(Color paintColor, std::vector<TileData*> sameColoredTiles,
                             Vec3 center) {
  std::vector<Task> coloringTasks;  // the balls not yet known to be done, in launch order
  float waveRadius = 0.0f;
  RingWave wave;
  wave.Reset(DistancesFrom(sameColoredTiles, center));
  std::vector<uint32_t> batch;
  GameObject* ballTemplate = paintBallParticle;
  Transform* ballParent = ballTemplate->transform()->parent();

  while (!wave.empty()) {
    co_await NextFrame();
    batch.clear();
    wave.TakeGrowing(waveRadius, kWaveSpeed * engine().time().deltaTime, batch);
    for (uint32_t index : batch) {
      TileData* tile = sameColoredTiles[index];
      tile->targetColor = paintColor;
      GameObject* copy = scene()->Instantiate(*ballTemplate, ballParent);
      copy->SetActive(true);
      if (auto* ball = copy->GetComponent<PaintBallMoveToTarget>())
        coloringTasks.push_back(ball->MoveToTileAndPaintIt(tile));
      else
        coloringTasks.push_back(tile->JumpAndChangeColor());  // a ball without its flight
    }
    ReleaseFinished(coloringTasks);
    co_await Milliseconds(kBatchPauseMilliseconds);
  }
  co_await WhenAll(coloringTasks);

  CheckForLevelComplete();
  if (uiMergeHandler) uiMergeHandler->EnableContols();
  if (EmojiManager::instance) EmojiManager::instance->DeactiveEmoji();
  NextColorActivator();
  if (tutorialActivated) ActivateTutorial();
}

// ---- completion ----------------------------------------------------------------------------

void TileMaker::CheckForLevelComplete() {
  paintedAllTiles = true;
  for (TileData* tile : tileDatas)
    if (tile && !tile->isPainted) {
      paintedAllTiles = false;
      break;
    }
  if (!paintedAllTiles) return;

  Prefs& prefs = engine().prefs();
  const int32_t next = selectedPattern + 1;
  prefs.SetInt(kSelectedPatternKey,
               static_cast<size_t>(next) < levelDatas.size() && next >= 0 ? next : 0);

  if (uiMergeHandler) uiMergeHandler->OnLevelComplete();
  if (mainCamera) {
    Transform* cam = mainCamera->transform();
    tween::LocalMoveZ(cam, cam->position().z + kCameraPullBack, kCameraMoveDuration);
  }
  StartRoutine(CompletionWave());
}

Task TileMaker::CompletionWave() {
  Text* percentText = UIManager::instance ? UIManager::instance->matchPercentText : nullptr;
  const int32_t totalTileCount = static_cast<int32_t>(tileDatas.size());
  int32_t matchTileCount = 0;
  if (percentText) {
    if (Transform* parent = percentText->transform()->parent())
      parent->gameObject()->SetActive(true);
    percentText->text = std::string("0") + kMatchSuffix;
  }

  std::vector<TileData*> tempTileRef = tileDatas;
  float waveRadius = 0.0f;
  std::vector<Task> coloringTasks;  // the jumps not yet known to be done
  RingWave wave;
  wave.Reset(DistancesFrom(tempTileRef, transform()->position()));
  std::vector<uint32_t> batch;

  while (!wave.empty()) {
    co_await NextFrame();
    waveRadius += kWaveSpeed * engine().time().deltaTime;
    batch.clear();
    wave.TakeWithin(waveRadius, batch);
    for (uint32_t index : batch) {
      TileData* tile = tempTileRef[index];
      if (ApproxEqual(tile->colorInPaiting, tile->targetColor)) {
        ++matchTileCount;
        finalPercentage = MatchPercentage(matchTileCount, totalTileCount);
        if (percentText) percentText->text = std::to_string(finalPercentage) + kMatchSuffix;
      }
      coloringTasks.push_back(tile->Jump());
    }
    ReleaseFinished(coloringTasks);
  }
  co_await WhenAll(coloringTasks);

  OnLevelCompleteShowCaseTheArt();
  Prefs& prefs = engine().prefs();
  prefs.SetInt(kLevelNumberKey, prefs.GetInt(kLevelNumberKey, 0) + 1);
  engine().sdk().ReportLevelCompleted(static_cast<int64_t>(prefs.GetInt(kLevelNumberKey)) - 1);
}

void TileMaker::OnLevelCompleteShowCaseTheArt() {
  const bool celebrate = finalPercentage >= 50;
  if (celebrate) ShowConfetti();
  Transform* board = transform();
  tween::Scale(board, Vec3(scaleFactor), spinDuration * 0.5f)
      .SetEase(spinEaseType)
      .OnComplete([this, board, celebrate] {
        tween::Rotate(board, Vec3(0.0f, 0.0f, static_cast<float>(spinCount) * 360.0f), spinDuration,
                      RotateMode::FastBeyond360)
            .SetEase(spinEaseType)
            .OnComplete([this, board, celebrate] {
              tween::Scale(board, Vec3(1.0f), spinDuration * 0.5f);
              tween::LocalMoveY(board, board->localPosition.y + kBobHeight, loopDuration * 0.5f)
                  .SetEase(loopEaseType)
                  .SetLoops(-1, LoopType::Yoyo);
              if (celebrate) PlayLevelCompleteSound();
              EndLevelAsWon();
            });
      });
}

}  // namespace mp
