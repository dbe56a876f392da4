// The board's painting of one colour (the paint wave) and the level's completion (the
// completion wave, the match percentage and the showcase).
//
// Both waves take tiles in growing rings. The rule they keep is that of a scan of every
// remaining tile per radius step (strictly-less-than distance, tiles of one scan in list
// order); RingWave gives exactly those scans from a list ordered by distance once per wave
// (bucket by bucket, as the wave reaches them), so a wave costs what its tiles cost, not tiles
// times radius steps.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "board/coin.h"
#include "board/copy_pool.h"
#include "board/emoji_manager.h"
#include "board/paint_ball.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/camera_fit_board.h"
#include "flow/game_manager.h"
#include "flow/progress_limits.h"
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

// Lets go of the routines that have completed at the front of the list, from `first` on
// (their frames are freed; a freed entry counts as done, so waiting for the whole list
// is still waiting for the rest). One wave's routines all take the same time, so they end
// in launch order: a frame looks at the few that may have ended, not at every routine in
// flight (thousands on a large board, each frame a read of its own). The freed front is
// dropped from the list once it is half of it.
void ReleaseFinished(std::vector<Task>& tasks, size_t& first) {
  while (first < tasks.size() && tasks[first].done()) tasks[first++].Reset();
  if (first > 0 && first * 2 >= tasks.size()) {
    tasks.erase(tasks.begin(), tasks.begin() + static_cast<std::ptrdiff_t>(first));
    first = 0;
  }
}

// A tile's transform, read inline (the tiles of a large board are read by the ten thousand).
const Transform* TileTransform(const TileData* tile) { return tile->gameObject()->transform(); }

void DistancesFrom(const std::vector<TileData*>& tiles, Vec3 center,
                   std::vector<float>& distances) {
  // A board's tiles lie all over memory: reading them one by one waits on the memory for
  // each. Asking ahead for the tile (two steps of kAhead) and then for its object (one
  // step) keeps many reads in flight; the arithmetic is the same as without.
  constexpr size_t kAhead = 24;
  const size_t n = tiles.size();
  distances.resize(n);
  ParentChainCache chain;  // the tiles share their parents
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(tiles[i + 2 * kAhead]);
    if (i + kAhead < n) TileTransform(tiles[i + kAhead])->Prefetch();
    distances[i] = Distance(chain.PositionOf(*TileTransform(tiles[i])), center);
  }
}

}  // namespace

// About the most tweens a painting runs at once: each tile runs its ball's flight, its hop,
// its two colour holds, its label's shrink and its coin's flight (tween-seconds a tile)
// over the span from its launch to its coin's arrival; the wave's radius grows by
// kWaveSpeed x frame time every other frame; the busiest stretch is the most tiles within
// the radius the wave crosses in one span. Counted over every tile (a colour's region is
// some of them) by whole units of distance from the board's centre, where paintings start.
// The room is taken untouched, in the build, so the pool does not grow by copying every
// list in a painting's busiest frames; the growth only writes the new slots.
void TileMaker::ReservePaintTweens() {
  if (!scene() || placesXZ_.empty()) return;
  constexpr float kTweenSeconds = PaintBallMoveToTarget::kFlightDuration + TileData::kJumpDuration +
                                  2.0f * TileData::kColorHoldDuration +
                                  TileData::kLabelShrinkDuration +
                                  CoinMoveToTarget::kFlightDuration;
  constexpr float kSpan = PaintBallMoveToTarget::kFlightDuration + TileData::kJumpDuration +
                          CoinMoveToTarget::kPauseMilliseconds / 1000.0f +
                          CoinMoveToTarget::kFlightDuration;
  constexpr size_t kMaxUnits = size_t{1} << 16;
  const auto width = static_cast<size_t>(std::ceil(0.5f * kWaveSpeed * kSpan)) + 1;
  const Vec3 center = transform()->position();
  std::vector<uint32_t> perUnit;
  for (size_t i = 0; i < placesXZ_.size(); ++i) {
    float d = Distance(PlaceOf(i), center);
    if (!(d >= 0.0f)) d = 0.0f;
    const size_t unit = d < static_cast<float>(kMaxUnits) ? static_cast<size_t>(d) : kMaxUnits;
    if (unit >= perUnit.size()) perUnit.resize(unit + 1, 0);
    ++perUnit[unit];
  }
  size_t window = 0, busiest = 0;
  for (size_t u = 0; u < perUnit.size(); ++u) {
    window += perUnit[u];
    if (u >= width) window -= perUnit[u - width];
    busiest = std::max(busiest, window);
  }
  Tweens& tweens = scene()->tweens();
  const size_t most = static_cast<size_t>(kTweenSeconds / kSpan * static_cast<float>(busiest)) + 1;
  tweens.ReserveRoom(tweens.activeCount() +
                     static_cast<int>(std::min<size_t>(most, INT32_MAX / 2)));
}

// ---- RingWave ----------------------------------------------------------------------------

namespace {

// The order key of a distance: -0, negatives and NaN count as 0 (they go first).
float OrderKey(float distance) { return distance > 0.0f ? distance : 0.0f; }

}  // namespace

void TileMaker::RingWave::Reset(const std::vector<float>& distances) {
  // Buckets of equal width over 0..the largest finite key (infinity joins the last), about
  // two entries a bucket. The bucket of a key never decreases as the key grows, so
  // bucket by bucket, each sorted, is the order of the whole list.
  const size_t n = distances.size();
  const size_t buckets = std::max<size_t>(1, n / 2);
  float largest = 0.0f;
  for (float d : distances) {
    const float k = OrderKey(d);
    if (k > largest && k <= std::numeric_limits<float>::max()) largest = k;
  }
  const float scale = largest > 0.0f ? static_cast<float>(buckets) / largest : 0.0f;
  auto bucketOf = [&](float d) -> size_t {
    const float k = OrderKey(d);
    if (!(k <= largest)) return buckets - 1;  // infinity
    return std::min(buckets - 1, static_cast<size_t>(k * scale));
  };
  // Each key's bucket is worked out twice (to count, then to place) rather than kept in a
  // list of its own: on a large board that list is a quarter megabyte written once.
  bucketEnd_.assign(buckets, 0);
  for (size_t i = 0; i < n; ++i) ++bucketEnd_[bucketOf(distances[i])];
  uint32_t total = 0;
  for (uint32_t& end : bucketEnd_) {
    total += end;
    end = total;
  }
  // Placed from the back, so each bucket keeps list order.
  entries_.resize(n);
  for (size_t i = n; i-- > 0;)
    entries_[--bucketEnd_[bucketOf(distances[i])]] = Entry(distances[i], static_cast<uint32_t>(i));
  // bucketEnd_[b] is now where bucket b starts: shift to ends.
  for (size_t b = 0; b + 1 < buckets; ++b) bucketEnd_[b] = bucketEnd_[b + 1];
  bucketEnd_[buckets - 1] = static_cast<uint32_t>(n);
  nextBucket_ = 0;
  sortedEnd_ = 0;
  next_ = 0;
}

void TileMaker::RingWave::Reserve(size_t n) {
  entries_.reserve(n);
  bucketEnd_.reserve(std::max<size_t>(1, n / 2));
}

bool TileMaker::RingWave::SortNextBucket() {
  if (nextBucket_ >= bucketEnd_.size()) return false;
  const size_t end = bucketEnd_[nextBucket_++];
  std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(sortedEnd_),
            entries_.begin() + static_cast<std::ptrdiff_t>(end),
            [](const Entry& a, const Entry& b) {
              const float ka = OrderKey(a.distance), kb = OrderKey(b.distance);
              return ka < kb || (ka == kb && a.index < b.index);
            });
  sortedEnd_ = end;
  return true;
}

void TileMaker::RingWave::TakeWithin(float radius, std::vector<uint32_t>& batch) {
  // The remaining tiles are exactly those at or beyond the last radius that took some, so
  // one scan's tiles are the next run of the ordered list.
  const size_t first = batch.size();
  while (next_ < entries_.size()) {
    if (next_ == sortedEnd_ && !SortNextBucket()) break;
    if (next_ == sortedEnd_) continue;  // an empty bucket
    if (!(entries_[next_].distance < radius)) break;
    batch.push_back(entries_[next_++].index);
  }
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

bool TileMaker::RingWave::FirstScan(const std::vector<float>& distances, float& radius, float step,
                                    std::vector<uint32_t>& batch, float& scanned) {
  // With every distance finite and at least 0 the ordered list is by distance, so a scan
  // at radius r takes exactly the distances below r, in list order.
  float nearest = std::numeric_limits<float>::infinity();
  for (float d : distances) {
    if (!(d >= 0.0f && d <= std::numeric_limits<float>::max())) return false;
    nearest = std::min(nearest, d);
  }
  if (distances.empty()) {
    scanned = radius;
    return true;
  }
  // TakeGrowing's radius steps, each scan taking something once the nearest is inside.
  bool took = false;
  for (;;) {
    scanned = radius;
    took = nearest < radius;
    const float grown = radius + step;
    const bool stuck = !(grown > radius);
    radius = grown;
    if (took || stuck) break;
  }
  if (!took) return true;
  for (size_t i = 0; i < distances.size(); ++i)
    if (distances[i] < scanned) batch.push_back(static_cast<uint32_t>(i));
  return true;
}

// ---- painting one colour -------------------------------------------------------------------

int32_t TileMaker::MatchPercentage(int32_t matchTileCount, int32_t totalTileCount) {
  if (totalTileCount <= 0) return 0;
  float ratio = static_cast<float>(matchTileCount) / static_cast<float>(totalTileCount);
  float percent = ratio * 100.0f;
  return static_cast<int32_t>(percent);  // truncation toward zero
}

bool TileMaker::FindWantedRegion(Vec3 from, std::vector<uint32_t>& region,
                                 std::vector<float>& distances, Vec3& center) const {
  region.clear();
  distances.clear();
  if (colorOrderCounter < 0 ||
      static_cast<size_t>(colorOrderCounter) >= colorOrderByNumberInLevel.size())
    return false;
  const int32_t wanted = colorOrderByNumberInLevel[static_cast<size_t>(colorOrderCounter)];
  const size_t n = tileDatas.size();
  // With every tile at rest the numbers and places come from the board's flat lists;
  // otherwise (a painting under way, the board moved) from the tiles themselves.
  const bool atRest = TilesAtRest();
  auto isWanted = [&](size_t i) {
    return tileDatas[i] && (atRest ? numbers_[i] : tileDatas[i]->colorNumber) == wanted;
  };
  size_t first = 0;
  while (first < n && !isWanted(first)) ++first;
  if (first == n) return false;
  center = from;
  center.y = atRest ? PlaceOf(first).y : tileDatas[first]->transform()->position().y;
  // Room for every tile that may be wanted, taken at once: a whole board's region does
  // not grow by copies through a dozen sizes (the room past the region is never touched).
  region.reserve(n - first);
  distances.reserve(n - first);
  if (atRest) {
    for (size_t i = first; i < n; ++i) {
      if (numbers_[i] != wanted || !tileDatas[i]) continue;
      region.push_back(static_cast<uint32_t>(i));
      distances.push_back(Distance(PlaceOf(i), center));
    }
    return true;
  }
  // As in DistancesFrom: ask ahead for the tiles and their objects.
  constexpr size_t kAhead = 24;
  ParentChainCache chain;  // the tiles share their parents
  for (size_t i = first; i < n; ++i) {
    if (i + 2 * kAhead < n) __builtin_prefetch(tileDatas[i + 2 * kAhead]);
    if (i + kAhead < n && tileDatas[i + kAhead]) TileTransform(tileDatas[i + kAhead])->Prefetch();
    if (!isWanted(i)) continue;
    region.push_back(static_cast<uint32_t>(i));
    distances.push_back(Distance(chain.PositionOf(*TileTransform(tileDatas[i])), center));
  }
  return true;
}

void TileMaker::PaintColorAndAnimatePixel(int32_t colorNumber, Vec3 inputPosition) {
  (void)inputPosition;  // the wave always starts from the template ball
  colorNumber = ((colorNumber % kPaletteWrap) + kPaletteWrap) % kPaletteWrap;
  // The region and its distances from the ball (the wave's centre) in one pass: the wave
  // needs both, and a large board is read once.
  std::vector<uint32_t> sameColoredTiles;  // indices into tileDatas
  std::vector<float> distances;
  Vec3 center(0.0f);
  const bool found = paintBallParticle &&
                     static_cast<size_t>(colorNumber) < colorsByBlockLevel.size() &&
                     FindWantedRegion(paintBallParticle->transform()->position(), sameColoredTiles,
                                      distances, center);
  if (!found) {
    // Nothing to paint: no colour is wanted any more, or no tile carries the wanted
    // number (or the scene lacks the ball or the palette entry). Nothing is started: no
    // tutorial step closes, no fade circle, emoji, mark or ball shows. The controls come
    // back at once, and a wanted number that no tile carries is passed over (the order
    // moves on to the next entry), so the next equip paints the next wanted colour.
    if (uiMergeHandler) uiMergeHandler->EnableControls();
    if (colorOrderCounter >= 0 &&
        static_cast<size_t>(colorOrderCounter) < colorOrderByNumberInLevel.size())
      NextColorActivator();
    return;
  }
  const Color paint = colorsByBlockLevel[static_cast<size_t>(colorNumber)];
  ++paintingsStarted_;

  if (tutorialActivated) OnCompleteTutorialStep(false);
  if (uiMergeHandler) uiMergeHandler->SetFadeColorCircle(ToColor32(paint));

  const TileData* front = tileDatas[sameColoredTiles.front()];
  const bool hasWon = ApproxEqual(front->colorInPainting, paint);
  {
    const Color32 wanted = ToColor32(front->colorInPainting);
    const Color32 painted = ToColor32(paint);
    char entry[16];
    std::snprintf(entry, sizeof entry, "%02x%02x%02x:%02x%02x%02x", wanted.r, wanted.g, wanted.b,
                  painted.r, painted.g, painted.b);
    if (!paintingRecord_.empty()) paintingRecord_ += ' ';
    paintingRecord_ += entry;
  }
  if (EmojiManager::instance) EmojiManager::instance->ActivateEmoji(hasWon);
  if (uiMergeHandler) uiMergeHandler->EnableLikeDislike(hasWon);

  StartRoutine(PaintRoutine(paint, std::move(sameColoredTiles), std::move(distances)));
}

Task TileMaker::PaintRoutine(Color paintColor, std::vector<uint32_t> sameColoredTiles,
                             std::vector<float> distances) {
  ++tilesMoving_;  // the region's tiles hop from their first ball's landing to the end
  std::vector<Task> coloringTasks;  // the balls not yet known to be done, in launch order
  struct Flight {
    CopyPool::Lease ball;
    uint32_t tile;  // index into tileDatas
  };
  std::vector<Flight> balls;  // the ball and tile of each of those tasks
  size_t firstRunning = 0;    // coloringTasks before it are done and freed
  float waveRadius = 0.0f;
  RingWave wave;
  std::vector<uint32_t> batch;
  GameObject* ballTemplate = paintBallParticle;
  Transform* ballParent = ballTemplate->transform()->parent();
  balls.reserve(sameColoredTiles.size());  // room for every ball now, none while painting
  if (ballOriginal_ != ballTemplate) {
    ballPool_.SetOriginal(ballTemplate, ballParent);
    ballOriginal_ = ballTemplate;
  }
  // As ReleaseFinished, and a ball whose flight is over (it has hidden itself, with its
  // coin) goes back to the pool to fly again later; its tile, painted now, is noted so (the
  // level's painted check then reads the board's list, not the tile).
  const bool notePainted = painted_.size() == tileDatas.size();
  auto releaseFinished = [&] {
    const int64_t frame = engine().time().frameCount;
    while (firstRunning < coloringTasks.size() && coloringTasks[firstRunning].done()) {
      coloringTasks[firstRunning].Reset();
      const Flight& flight = balls[firstRunning];
      ballPool_.Give(flight.ball, frame);
      if (notePainted && tileDatas[flight.tile] && tileDatas[flight.tile]->isPainted)
        painted_[flight.tile] = 1;
      ++firstRunning;
    }
    if (firstRunning > 0 && firstRunning * 2 >= coloringTasks.size()) {
      const auto freed = static_cast<std::ptrdiff_t>(firstRunning);
      coloringTasks.erase(coloringTasks.begin(), coloringTasks.begin() + freed);
      balls.erase(balls.begin(), balls.begin() + freed);
      firstRunning = 0;
    }
  };
  // Room for the whole region now, in the frame that starts the painting, so the frames
  // that take its tiles and launch its balls allocate nothing.
  coloringTasks.reserve(sameColoredTiles.size());
  batch.reserve(sameColoredTiles.size());
  wave.Reserve(sameColoredTiles.size());
  ballPool_.Reserve(sameColoredTiles.size());
  // And room in the scene for the objects the painting may make: at most one ball and one
  // coin per tile (a ball's first flight copies its coin, and so does a flight whose last
  // coin still flies), and the tiles' children.
  {
    const size_t n = sameColoredTiles.size();
    size_t objects = n * Scene::ObjectsInTree(*ballTemplate);
    size_t ballChildren = n;
    const auto* ball = ballTemplate->GetComponent<PaintBallMoveToTarget>();
    if (ball && ball->coin) {
      objects += n * Scene::ObjectsInTree(*ball->coin);
      Transform* coinParent = ball->coin->transform()->parent();
      if (coinParent == ballParent)
        ballChildren += n;
      else if (coinParent)
        coinParent->ReserveChildren(n);
    }
    // The tiles' own children (the label and the burst), made when a tile is painted if
    // the build left them to be made on demand (the region's first tile stands for all).
    if (const TileData* front = tileDatas[sameColoredTiles.front()];
        plainBlock && front->gameObject()->childrenOnDemand())
      objects += n * (Scene::ObjectsInTree(*plainBlock) - 1);
    scene()->ReserveObjects(objects);
    if (ballParent) ballParent->ReserveChildren(ballChildren);
    // A renderer keeps entries ahead for their sparks and trails, and the tiles' bursts.
    scene()->ExpectShown(*ballTemplate, n);
    if (ball && ball->coin) scene()->ExpectShown(*ball->coin, n);
    // (A tile makes its burst when first needed: the template's tree counts it.)
    if (plainBlock) scene()->ExpectShown(*plainBlock, n);
    // And the tweens of the tiles in flight at once: a tile's ball flies a path, the tile
    // hops and fades (two completion calls), its coin flies a path; three routines wait.
    // Up to kTilesAhead tiles; the longest path is the coin's, through its wobble points
    // at resolution 10 (a system handed from an earlier scene already has the room).
    const size_t ahead = std::min(n, kTilesAhead);
    constexpr size_t kCoinPathPoints = CoinMoveToTarget::kInnerPoints + 2;
    Tweens& tweens = scene()->tweens();
    tweens.Reserve(tweens.activeCount() + static_cast<int>(ahead * 6));
    tweens.ReserveSide(ahead * 2, ahead * 3, ahead * 2, (kCoinPathPoints - 1) * (10 + 12) + 1);
  }

  // The region is never empty here. Its distances were measured in the frame of the equip;
  // the first batch is read from the list in the next frame, and the wave is ordered after
  // it, in the frame between the first two batches (the painting's lightest), so none of
  // the three frames carries two of these costs.
  bool ordered = false;
  bool firstScanned = false;
  float firstRadius = 0.0f;  // the radius of the scan that took the first batch
  while (!ordered || !wave.empty()) {
    co_await NextFrame();
    batch.clear();
    const float step = kWaveSpeed * engine().time().deltaTime;
    if (!ordered && !firstScanned)
      firstScanned = RingWave::FirstScan(distances, waveRadius, step, batch, firstRadius);
    if (!ordered && !firstScanned) {
      wave.Reset(distances);
      ordered = true;
    }
    if (ordered) wave.TakeGrowing(waveRadius, step, batch);
    for (uint32_t index : batch) {
      const uint32_t board = sameColoredTiles[index];
      TileData* tile = tileDatas[board];
      tile->targetColor = paintColor;
      const CopyPool::Lease lease = ballPool_.Take(*scene(), engine().time().frameCount);
      GameObject* copy = lease.copy;
      copy->SetActive(true);
      if (auto* ball = copy->GetComponent<PaintBallMoveToTarget>())
        coloringTasks.push_back(ball->MoveToTileAndPaintIt(tile));
      else
        coloringTasks.push_back(tile->JumpAndChangeColor());  // a ball without its flight
      balls.push_back(Flight{lease, board});
    }
    releaseFinished();
    co_await Milliseconds(kBatchPauseMilliseconds);
    if (!ordered) {
      wave.Reset(distances);
      batch.clear();
      wave.TakeWithin(firstRadius, batch);  // the first batch, taken already
      ordered = true;
    }
  }
  co_await WhenAll(coloringTasks);
  releaseFinished();
  --tilesMoving_;  // every hop has landed

  CheckForLevelComplete();
  if (uiMergeHandler) uiMergeHandler->EnableControls();
  if (EmojiManager::instance) EmojiManager::instance->DeactivateEmoji();
  NextColorActivator();
  if (tutorialActivated) ActivateTutorial();
}

// ---- completion ----------------------------------------------------------------------------

void TileMaker::CheckForLevelComplete() {
  // At the level's end every tile is read. The board's list says which tiles were seen
  // painted (a tile never turns unpainted); only the others are read, asked for ahead as
  // in DistancesFrom, and noted once painted.
  paintedAllTiles = true;
  constexpr size_t kAhead = 32;
  const size_t n = tileDatas.size();
  const bool noted = painted_.size() == n;
  for (size_t i = 0; i < n; ++i) {
    if (noted && painted_[i]) continue;
    if (i + kAhead < n && tileDatas[i + kAhead] && !(noted && painted_[i + kAhead]))
      __builtin_prefetch(&tileDatas[i + kAhead]->isPainted);
    const TileData* tile = tileDatas[i];
    if (tile && !tile->isPainted) {
      paintedAllTiles = false;
      break;
    }
    if (noted && tile) painted_[i] = 1;
  }
  if (!paintedAllTiles) return;

  Prefs& prefs = engine().prefs();
  const int32_t next = selectedPattern + 1;
  prefs.SetInt(kSelectedPatternKey,
               static_cast<size_t>(next) < levelDatas.size() && next >= 0 ? next : 0);

  if (uiMergeHandler) uiMergeHandler->OnLevelComplete();
  if (BoardCamera::instance) {
    // The board camera frames the picture (at its showcase scale) in the room the grid left.
    BoardCamera::instance->showcaseScale = scaleFactor;
    BoardCamera::instance->FrameLevelEnd(kCameraMoveDuration);
  } else if (mainCamera) {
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
  std::vector<Task> coloringTasks;  // the jumps not yet known to be done, in launch order
  size_t firstRunning = 0;          // coloringTasks before it are done and freed
  RingWave wave;
  std::vector<uint32_t> batch;

  // The tiles are measured in the wave's first frame rather than in the frame that found
  // the level complete (which already read every tile): nothing moves the board or a tile
  // in between (every hop has landed, the showcase starts after the wave), so the
  // distances are the same, and neither frame carries both costs.
  bool measured = tempTileRef.empty();  // an empty board has no wave
  // Room for the whole board now, in the frame that finds the picture complete, so the
  // wave's frames allocate nothing; and for the record the level's end stores.
  std::vector<float> distances;
  distances.reserve(tempTileRef.size());
  coloringTasks.reserve(tempTileRef.size());
  batch.reserve(tempTileRef.size());
  wave.Reserve(tempTileRef.size());
  const std::string* levelName =
      selectedPattern >= 0 && static_cast<size_t>(selectedPattern) < levelDatas.size()
          ? &levelDatas[static_cast<size_t>(selectedPattern)].elementName
          : nullptr;
  std::string recordKey, recordText;
  if (levelName) {
    recordKey.reserve(sizeof("galleryDate/") + levelName->size());
    recordText.reserve(sizeof("100 ") + paintingRecord_.size());
    // A level finished for the first time adds its two keys to the store.
    engine().prefs().ReserveNewKeys(2, recordKey.capacity(), recordText.capacity());
  }
  while (!measured || !wave.empty()) {
    co_await NextFrame();
    if (!measured) {
      // At rest, the places are the board's own list (the same values as the tiles').
      if (TilesAtRest() && tempTileRef.size() == placesXZ_.size()) {
        const Vec3 center = transform()->position();
        distances.resize(placesXZ_.size());
        for (size_t i = 0; i < placesXZ_.size(); ++i) distances[i] = Distance(PlaceOf(i), center);
      } else {
        DistancesFrom(tempTileRef, transform()->position(), distances);
      }
      wave.Reset(distances);
      measured = true;
      ++tilesMoving_;  // the wave's hops
    }
    waveRadius += kWaveSpeed * engine().time().deltaTime;
    batch.clear();
    wave.TakeWithin(waveRadius, batch);
    for (uint32_t index : batch) {
      TileData* tile = tempTileRef[index];
      if (ApproxEqual(tile->colorInPainting, tile->targetColor)) {
        ++matchTileCount;
        finalPercentage = MatchPercentage(matchTileCount, totalTileCount);
        if (percentText) percentText->text = std::to_string(finalPercentage) + kMatchSuffix;
      }
      coloringTasks.push_back(tile->Jump());
    }
    ReleaseFinished(coloringTasks, firstRunning);
  }
  co_await WhenAll(coloringTasks);
  if (measured && !tempTileRef.empty()) --tilesMoving_;

  OnLevelCompleteShowCaseTheArt();
  Prefs& prefs = engine().prefs();
  if (levelName) {
    recordKey.assign("gallery/").append(*levelName);
    recordText.assign(std::to_string(finalPercentage)).append(" ").append(paintingRecord_);
    prefs.SetString(recordKey, recordText);
    const HostServices& services = engine().services();
    recordKey.assign("galleryDate/").append(*levelName);
    prefs.SetString(recordKey, services.today ? services.today() : kNoCalendarDate);
  }
  prefs.SetInt(kLevelNumberKey, ClampLevelNumber(int64_t{prefs.GetInt(kLevelNumberKey, 0)} + 1));
  engine().sdk().ReportLevelCompleted(static_cast<int64_t>(prefs.GetInt(kLevelNumberKey)) - 1);
}

void TileMaker::OnLevelCompleteShowCaseTheArt() {
  // The wave has set finalPercentage for good. The steps keep only `this` (a call that
  // small is held inside the tween, not on the heap).
  if (finalPercentage >= 50) ShowConfetti();
  tween::Scale(transform(), Vec3(scaleFactor), spinDuration * 0.5f)
      .SetEase(spinEaseType)
      .OnComplete([this] {
        Transform* board = transform();
        tween::Rotate(board, Vec3(0.0f, 0.0f, static_cast<float>(spinCount) * 360.0f), spinDuration,
                      RotateMode::FastBeyond360)
            .SetEase(spinEaseType)
            .OnComplete([this] {
              Transform* board = transform();
              const bool celebrate = finalPercentage >= 50;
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
