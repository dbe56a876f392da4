// The board: the single owner of the picture being painted.
//
// Once, before the first frame of the game scene (Start), it reads the selected level's
// picture and builds one tile (a copy of `plainBlock`) for every pixel that is not
// background, gives every distinct colour a number from 1 to 19, rebuilds the palette that
// maps numbers to colours, reads the order in which the colours will be asked for, then
// highlights the first wanted colour, hands the grid its target number, opens the tutorial
// on a new player's first level and reports the level start to the publisher SDK.
//
// Invariants after Start (what the rest of the game relies on):
// - colorsInPainting and randomColorNeedCount have the same length k <= 19; entry i of both
//   describes the same colour; the k numbers are distinct.
// - every tile: colorIndex indexes colorsInPainting; colorNumber ==
//   randomColorNeedCount[colorIndex]; colorInPainting == targetColor ==
//   colorsInPainting[colorIndex].
// - colorsByBlockLevel[n] == colorsInPainting[i] for every picture number n =
//   randomColorNeedCount[i]; colorsByBlockLevel[0] is opaque white; the other entries hold
//   the scene palette's colours in a shuffled order.
// - colorOrderByNumberInLevel holds palette indices (a number no tile carries can appear).
// - the tiles stand in the plane y = -0.5, one unit apart, centred on the world origin;
//   tileDatas lists them column by column from the left, each column from the bottom up.
//
// Bad data never stops the game: a stored "selectedPattern" outside the level list plays
// level 0 and rewrites the key; a level that cannot be built (no picture, more than 19
// colours, an order naming none of its colours) logs one line and level 0 is played
// instead; tutorial numbers that do not fit the picture log one line and the level is
// played without the tutorial.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/copy_pool.h"
#include "board/level_data.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/ease.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class Camera;
class GameObject;
class Image;
class MeshRenderer;
class TileData;
class Transform;
class UIMergeHandler;

class TileMaker : public ComponentOf<TileMaker> {
 public:
  static constexpr const char* kTypeName = "TileMaker";

  static constexpr int kMaxColors = 19;          // numbers run from 1 to 19 and are distinct
  static constexpr int kMinPaletteSize = 20;     // numbers up to 19 index the palette
  static constexpr double kTutorialDelay = 1.0;  // seconds from start-up to tutorial step 0

  // The board of the running scene; set in Awake (before any Start runs).
  inline static TileMaker* instance = nullptr;

  // ---- the record (scene values, construction values, run-time state) ---------------
  Color SpaceColor;                           // background of the pictures (approximately equal)
  std::vector<Color> colorsInPainting;        // the picture's colours in scan order
  std::vector<Color> colorsByBlockLevel;      // palette: entry n colours the number n (>= 20)
  std::vector<int32_t> dimensions;            // [width, height] of the picture, pixels
  GameObject* plainBlock = nullptr;           // hidden tile template; tiles go under its parent
  std::vector<int32_t> randomColorNeedCount;  // entry i: the number of colorsInPainting[i]
  std::vector<TileData*> tileDatas;           // every tile, in scan order
  GameObject* paintBallParticle = nullptr;    // hidden paint ball; where every wave starts
  Transform* coinTargetTransform = nullptr;   // marker placed behind the coin counter
  UIMergeHandler* uiMergeHandler = nullptr;   // the grid's shared instance, taken at start
  std::vector<int32_t> colorOrderByNumberInLevel;  // numbers in the order they are wanted
  int32_t colorOrderCounter = 0;                   // index of the wanted entry
  Camera* mainCamera = nullptr;                    // the engine's main camera, taken at start
  bool tutorialActivated = false;                  // true for the whole tutorial level
  int32_t selectedPattern = 0;        // index into levelDatas of the level being played
  std::vector<LevelData> levelDatas;  // every level, in play order
  bool paintedAllTiles = false;       // written by the completion check
  int32_t finalPercentage = 0;        // match percentage of the finished picture
  float spinDuration = 0.5f;          // level-end show: spin, seconds (each scale step half)
  int32_t spinCount = 1;              // level-end show: full turns
  float loopDuration = 4.0f;          // level-end show: bobbing period, seconds
  float scaleFactor = 1.2f;           // level-end show: scale reached before the spin
  Ease spinEaseType = Ease::OutQuad;  // level-end show: scale-up and spin
  Ease loopEaseType = Ease::Linear;   // level-end show: bobbing
  int32_t tutorialIndex = 0;          // current tutorial step, 0..5
  // Step 0 waits while this object is shown (the opponent search's panel over the board),
  // so that the player's first painting is seen; null: step 0 opens after kTutorialDelay.
  GameObject* tutorialCover = nullptr;

  // ---- operations --------------------------------------------------------------------
  // Pixel (x, y) of level `patternNumber`'s picture (y from the bottom) as 8-bit colour.
  Color32 GetPixelColor(int patternNumber, int x, int y) const;

  // World x of column 0 (or z of row 0) for a picture `size` pixels across:
  // -trunc(size / 2), plus 0.5 when size is even (4 -> -1.5, 5 -> -2, 1 -> 0).
  static float GridOrigin(int size);
  // The distinct non-background colours of a picture, in the board's scan order (column
  // by column from the left, each from the bottom). Stops once it has found `limit`.
  static std::vector<Color> DistinctColors(const Image& picture, Color spaceColor,
                                           size_t limit = SIZE_MAX);
  // Why a level cannot be built (no picture or order image, no tile, more than 19 colours,
  // an order that names none of the picture's colours), or "" when it can.
  static std::string FindLevelProblem(const LevelData& level, Color spaceColor);
  // Why the tutorial's fixed numbers and order do not fit a picture of `colorCount`
  // colours and a palette of `paletteSize` entries, or "" when they do: one distinct
  // number in 1..19 per colour, and a non-empty order of palette indices that asks for
  // every one of those numbers.
  static std::string FindTutorialProblem(size_t colorCount, const std::vector<int32_t>& numbers,
                                         const std::vector<int32_t>& order, size_t paletteSize);

  void Awake() override;
  // Builds the board (see the file comment).
  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

  // ---- Colour order and tutorial ----------------------------------------------------
  // The wanted number is colorOrderByNumberInLevel[colorOrderCounter]; the counter only
  // grows, by one per painting, and once it equals the order's length nothing is wanted.
  // The tutorial shows step tutorialIndex (0..5); "tutorial" = 1 is stored once the
  // index passes 5. The board calls these itself (start-up, painting); they are public so
  // that the grid and tests can drive them too.

  // Highlights the tiles of the wanted number (each fades to its highlight colour), shows
  // the number as the grid's target and resets the combo pitch. Nothing once no number
  // is wanted.
  void HighlightNextNeededColor();
  // After a painting: the next entry of the order, highlighted while one is left.
  void NextColorActivator();
  // Whether the tiles show their numbers (the board camera hides them on tiles too small
  // to read); a tile's label made later takes this. True until the camera says otherwise.
  bool labelsShown() const { return labelsShown_; }
  void ShowLabels(bool shown);
  // Tiles whose children another tile may take once they are done (TileData::PartsDone):
  // a painted tile notes itself when its label has shrunk away, and a tile that must make
  // its children takes those of the earliest noted tile that is done, if any.
  void NoteSpareParts(TileData* tile);
  TileData* TakeSpareParts();
  // A tile has made its children (TileData::OnMakeChildren tells the board).
  void NoteChildrenMade() { childrenMade_ = true; }
  // Shows tutorial step tutorialIndex through the grid while it is at most 5.
  void ActivateTutorial();
  // Closes the current step: index + 1, every buy button and hand off, the next step when
  // activateNextStep, and "tutorial" = 1 once the index is past 5.
  void OnCompleteTutorialStep(bool activateNextStep);

 private:
  // Start's steps that need a word of their own.
  bool SelectPlayableLevel();  // false: nothing can be played, the board stays empty
  void ShufflePalette();
  void DrawNumbers();
  void ReadColorOrder(const LevelData& level);
  void LogLine(const std::string& line) const;

  // ---- Painting and completion ------------------------------------------------------
 public:
  static constexpr float kWaveSpeed = 10.0f;          // radius gained per second of frame time
  static constexpr int kBatchPauseMilliseconds = 10;  // between two batches of paint balls
  // Tiles in flight at once that a painting's first frame keeps tweens ahead for.
  static constexpr size_t kTilesAhead = 512;
  static constexpr float kCameraPullBack = 2.0f;      // completion: camera z moves by this
  static constexpr float kCameraMoveDuration = 0.5f;  // seconds
  static constexpr float kBobHeight = 0.2f;           // showcase bob, world units
  static constexpr const char* kMatchSuffix = "% Match";

  // Paints the wanted region (the tiles whose number is the current entry of the colour
  // order) with palette entry colorNumber % 20, in a wave of paint balls that spreads from
  // the template ball's position at the board's height; `inputPosition` is not used.
  // Everything up to the first batch's wait happens before it returns: the tutorial step
  // closes, the fade circle flashes, the emoji and the like or dislike mark judge the
  // colour. When every ball is done: the completion check, the controls back, the emoji
  // away, the next wanted colour, and in the tutorial the next tutorial step. The caller
  // has taken the controls away and never waits for it.
  void PaintColorAndAnimatePixel(int32_t colorNumber, Vec3 inputPosition);
  // Fire and forget. Tests that every tile is painted; if so advances "selectedPattern"
  // (wrapping), clears the in-game UI, pulls the camera back and runs the completion wave
  // that counts the match percentage, then the showcase, "levelNumber" + 1 and the
  // level-completed report. Returns at its first wait (at once when a tile is unpainted).
  void CheckForLevelComplete();
  // Grows, spins, shrinks and then bobs the board for ever; confetti and sounds at 50 %
  // or more; ends with GameManager::LevelComplete. Returns after starting the first tween.
  void OnLevelCompleteShowCaseTheArt();

  // Paintings started on this board (PaintColorAndAnimatePixel calls that found a region).
  int32_t paintingsStarted() const { return paintingsStarted_; }

  // Whether every tile stands where the build put it: no painting or completion wave is
  // under way (their hops are what moves tiles, and a hop lands exactly where it took off)
  // and no transform above the tiles has changed since the build (the showcase moves the
  // board). While it holds, the board's scans read the tiles' places from the board's own
  // flat lists instead of from 65,536 objects, and the level-end framing may reuse the area
  // it measured earlier in the same build.
  bool TilesAtRest() const;
  // Differs for every build of every board in the process: what a record of the tiles'
  // resting places is keyed by.
  uint64_t buildId() const { return buildId_; }
  // This match's paintings so far, "wanted:painted" in hex per painting (the picture colour
  // of the region, the colour it took), space between. When the picture is complete it is
  // stored as the preference "gallery/<elementName>": "<match %> <paintings>", and the day
  // as "galleryDate/<elementName>": the host's date, else kNoCalendarDate.
  const std::string& paintingRecord() const { return paintingRecord_; }

  // matchTileCount / totalTileCount * 100 in single precision, truncated toward zero
  // (2 of 3 gives 66, 53 of 100 gives 52). 0 for an empty board.
  static int32_t MatchPercentage(int32_t matchTileCount, int32_t totalTileCount);

  // The rings of one wave over a fixed list of tiles, in the same batches as a scan of
  // the whole remaining list per radius step (a tile is taken when its distance is
  // strictly less than the radius; a batch lists its tiles in list order), at the cost
  // of ordering the list once, bucket by bucket as the wave reaches them. Valid while the tiles not
  // yet taken stay where they were measured (they only move once painted). Per tile: a distance and
  // an index.
  class RingWave {
   public:
    // distances[i] is the straight-line distance of list entry i from the wave centre.
    void Reset(const std::vector<float>& distances);
    // Room for a wave of n tiles, so its Reset allocates nothing (asked for in the frame
    // that starts a painting).
    void Reserve(size_t n);
    size_t remaining() const { return entries_.size() - next_; }
    bool empty() const { return remaining() == 0; }
    // One scan of the painting: repeatedly takes the tiles inside `radius` and grows
    // `radius` by `step`, until a scan took some. Appends their list indices to `batch`
    // in list order. With nothing left it does nothing; a step that cannot grow the
    // radius (zero, negative, lost in rounding) makes one scan and gives up for the frame.
    void TakeGrowing(float& radius, float step, std::vector<uint32_t>& batch);
    // One scan of the completion wave: the tiles inside `radius`, possibly none.
    void TakeWithin(float radius, std::vector<uint32_t>& batch);
    // The first scan of a wave over `distances` before it is ordered, read from the list
    // itself in two passes: the same batch and radius as TakeGrowing after Reset. Sets
    // `scanned` to the radius of the scan that took the batch: after Reset, TakeWithin at
    // that radius takes the same tiles again (to drop them). False, and nothing done, when a
    // distance is negative, infinite or not a number (then Reset first).
    static bool FirstScan(const std::vector<float>& distances, float& radius, float step,
                          std::vector<uint32_t>& batch, float& scanned);

   private:
    struct Entry {
      Entry() {}  // left unset: Reset writes every entry once, over room it does not clear
      Entry(float d, uint32_t i) : distance(d), index(i) {}
      float distance;
      uint32_t index;
    };
    // Sorts the next bucket into place; false when every bucket is.
    bool SortNextBucket();

    // The entries grouped by distance range, each group (bucket) in list order; a bucket is
    // put in its final order (by distance, then index) when the wave first reaches it.
    // Starting a wave costs two passes over the list instead of a whole sort, and the
    // order the wave takes tiles in is the same.
    std::vector<Entry> entries_;
    std::vector<uint32_t> bucketEnd_;  // bucket b ends at entries_[bucketEnd_[b]]
    size_t nextBucket_ = 0;            // the first bucket not yet sorted
    size_t sortedEnd_ = 0;             // entries_[0, sortedEnd_) are in their final order
    size_t next_ = 0;                  // entries_[0, next_) are taken
  };

 private:
  // sameColoredTiles: indices into tileDatas.
  Task PaintRoutine(Color paintColor, std::vector<uint32_t> sameColoredTiles,
                    std::vector<float> distances);
  Task CompletionWave();
  // Step 0 at once, or in the first frame tutorialCover is hidden.
  Task OpenTutorialWhenSeen();
  // The wanted region in board order with each tile's distance from `from` measured in the
  // board plane (`center`: `from` at the height of the region's first tile), in one pass
  // over the board. False (and nothing found) when no colour is wanted or no tile carries
  // the wanted number.
  // The region is a list of indices into tileDatas.
  bool FindWantedRegion(Vec3 from, std::vector<uint32_t>& region, std::vector<float>& distances,
                        Vec3& center) const;
  // Notes the transforms from `tileParent` up as they are now (the build's end).
  void RecordPlacesChain(const Transform* tileParent);

  // The wanted tiles' fade to their highlight colour: the same fade as a colour tween per
  // tile (TileData::SetAsTargetColor), driven by one tween for all of them, so a large
  // region costs one tween, not one each (and while it runs 20 bytes a tile: a place in
  // the board's list and a start colour). Its lists keep their room for the next fade.
  struct HighlightFade {
    std::vector<uint32_t> tiles;  // the faded tiles (with a body), as places in tileDatas
    std::vector<Color> from;      // each tile's colour when the fade starts
    std::vector<Color> to;        // each tile's highlight colour, or empty: all `sharedTo`
    Color sharedTo;
    bool running = false;
  };
  void StartHighlightFade(HighlightFade& fade);
  void ApplyHighlightFade(HighlightFade& fade, float e);
  std::vector<HighlightFade> fades_;  // several may run at once (numbers passed over)
  bool labelsShown_ = true;
  bool childrenMade_ = false;          // some tile of this board has made its children
  std::vector<TileData*> spareParts_;  // noted, in the order noted, from spareHead_ on
  size_t spareHead_ = 0;
  double burstSeconds_ = 0.0;  // how long a painted tile's burst lasts (infinite: loops)

  int32_t paintingsStarted_ = 0;
  std::string paintingRecord_;
  // Paint-ball copies, shown again for later launches once their flight is over: a
  // painting keeps only the balls in flight at once, not one per tile.
  CopyPool ballPool_;
  const GameObject* ballOriginal_ = nullptr;  // the template ballPool_ copies

  // Flat lists of what the board-wide scans read (the wanted region and its distances,
  // the painted check, the completion wave's distances), entry i for tileDatas[i]: a few
  // bytes a tile in a row, where the tile objects lie all over memory. Tiles keep their
  // numbers from the build on; a place holds while TilesAtRest().
  std::vector<Vec2> placesXZ_;  // world x and z as built
  std::vector<float> placesY_;  // world y as built; empty while every tile has placesCommonY_
  float placesCommonY_ = 0.0f;
  std::vector<uint8_t> numbers_;  // colorNumber (empty when a number does not fit a byte)
  Vec3 PlaceOf(size_t i) const {
    return Vec3(placesXZ_[i].x, placesY_.empty() ? placesCommonY_ : placesY_[i], placesXZ_[i].y);
  }
  void AddPlace(Vec3 p);  // the next tile's place
  // Room in the scene's tween pool, taken at the build, for the busiest moment of a
  // painting over the whole board (see tile_maker_paint.cpp).
  void ReservePaintTweens();
  std::vector<uint8_t> painted_;  // 1 once the tile has been seen painted (never reverses)
  struct ChainLink {              // a transform above the tiles as it was at the build
    const Transform* transform;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
  };
  std::vector<ChainLink> placesChain_;  // from the tiles' parent up to the root
  int32_t tilesMoving_ = 0;             // paintings and completion waves under way
  uint64_t buildId_ = 0;
};

}  // namespace mp
