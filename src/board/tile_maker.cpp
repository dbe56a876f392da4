#include "board/tile_maker.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "board/paint_ball.h"
#include "board/tile_data.h"
#include "flow/progress_limits.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace mp {

namespace {

// "Tile(x,y)", written without the temporaries of string concatenation (65,536 per
// large board).
void AppendNumber(std::string& out, int value) {
  char digits[16];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), value);
  out.append(digits, r.ptr);
}

std::string TileName(int x, int y) {
  std::string name = "Tile(";
  AppendNumber(name, x);
  name += ',';
  AppendNumber(name, y);
  name += ')';
  return name;
}

constexpr const char* kSelectedPatternKey = "selectedPattern";
constexpr const char* kTutorialKey = "tutorial";
constexpr const char* kLevelNumberKey = "levelNumber";

// A broken generator must not keep the number draw going for ever: after this many draws
// the colours still without a number take the lowest free numbers. A fair generator
// numbers 19 colours in about 67 draws on average.
constexpr int kMaxNumberDraws = 100000;

bool HasImage(const std::shared_ptr<const Image>& image) {
  return image && image->width() > 0 && image->height() > 0;
}

std::string LevelLabel(int index, const LevelData& level) {
  return "Level " + std::to_string(index) + " \"" + level.elementName + "\"";
}

}  // namespace

// ---- pure helpers ----------------------------------------------------------------------

float TileMaker::GridOrigin(int size) {
  return static_cast<float>(-(size / 2)) + (size % 2 == 0 ? 0.5f : 0.0f);
}

std::vector<Color> TileMaker::DistinctColors(const Image& picture, Color spaceColor, size_t limit) {
  std::vector<Color> colors;
  bool havePrevious = false;
  Color32 previous{};
  for (int x = 0; x < picture.width(); ++x)
    for (int y = 0; y < picture.height(); ++y) {
      // Neighbouring pixels mostly repeat: a repeat is already known (background or listed).
      const Color32 raw = picture.GetPixel32(x, y);
      if (havePrevious && raw == previous) continue;
      havePrevious = true;
      previous = raw;
      Color c = ToColor(raw);
      if (ApproxEqual(c, spaceColor) || Contains(colors, c)) continue;
      colors.push_back(c);
      if (colors.size() >= limit) return colors;
    }
  return colors;
}

std::string TileMaker::FindLevelProblem(const LevelData& level, Color spaceColor) {
  if (!HasImage(level.levelPatterns)) return "it has no picture";
  if (!HasImage(level.levelColorOrders)) return "it has no colour-order image";
  std::vector<Color> colors = DistinctColors(*level.levelPatterns, spaceColor, kMaxColors + 1);
  if (colors.empty()) return "its picture has no pixel outside the background colour";
  if (colors.size() > static_cast<size_t>(kMaxColors))
    return "its picture has more than " + std::to_string(kMaxColors) +
           " colours (numbers run from 1 to 19)";
  const Image& order = *level.levelColorOrders;
  for (int x = 0; x < order.width(); ++x)
    if (Contains(colors, order.GetPixel(x, 0))) return "";
  return "the bottom row of its colour-order image names none of the picture's colours";
}

std::string TileMaker::FindTutorialProblem(size_t colorCount, const std::vector<int32_t>& numbers,
                                           const std::vector<int32_t>& order, size_t paletteSize) {
  if (numbers.size() != colorCount)
    return "the tutorial has " + std::to_string(numbers.size()) + " numbers for a picture of " +
           std::to_string(colorCount) + " colours";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] < 1 || numbers[i] > kMaxColors)
      return "tutorial number " + std::to_string(numbers[i]) + " is outside 1..19";
    if (std::find(numbers.begin(), numbers.begin() + static_cast<long>(i), numbers[i]) !=
        numbers.begin() + static_cast<long>(i))
      return "tutorial number " + std::to_string(numbers[i]) + " is given twice";
  }
  if (order.empty()) return "the tutorial's colour order is empty";
  for (int32_t n : order)
    if (n < 0 || static_cast<size_t>(n) >= paletteSize)
      return "tutorial order entry " + std::to_string(n) + " is not a palette index";
  for (int32_t n : numbers)
    if (std::find(order.begin(), order.end(), n) == order.end())
      return "the tutorial's colour order never asks for number " + std::to_string(n);
  return "";
}

Color32 TileMaker::GetPixelColor(int patternNumber, int x, int y) const {
  // The picture holds exact 8-bit colours, so reading the pixel as a colour and rounding
  // it back to 8 bits gives these very bytes.
  return levelDatas[static_cast<size_t>(patternNumber)].levelPatterns->GetPixel32(x, y);
}

// ---- lifecycle -------------------------------------------------------------------------

void TileMaker::Awake() { instance = this; }

void TileMaker::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void TileMaker::Start() {
  Engine& e = engine();
  Prefs& prefs = e.prefs();

  // 1. The selected level (kept playable: see SelectPlayableLevel).
  if (!prefs.HasKey(kSelectedPatternKey)) prefs.SetInt(kSelectedPatternKey, 0);
  selectedPattern = prefs.GetInt(kSelectedPatternKey);
  if (!SelectPlayableLevel()) return;
  const LevelData& level = levelDatas[static_cast<size_t>(selectedPattern)];

  // 2. The tutorial runs on level 0 until the player has finished it once.
  if (!prefs.HasKey(kTutorialKey) && selectedPattern == 0) {
    size_t colorCount = DistinctColors(*level.levelPatterns, SpaceColor).size();
    std::string problem = FindTutorialProblem(colorCount, randomColorNeedCount,
                                              colorOrderByNumberInLevel, colorsByBlockLevel.size());
    if (problem.empty())
      tutorialActivated = true;
    else
      LogLine(LevelLabel(0, level) + ": " + problem + "; playing it without the tutorial");
  }

  // 3. The camera's field of view for this level.
  mainCamera = scene()->mainCamera();
  if (mainCamera) mainCamera->fieldOfView = static_cast<float>(level.cameraFOVs);

  // 4. The guide panel.
  if (UIManager::instance) UIManager::instance->SetGuideUI(level.guideName, level.guideSprites);

  // 5. The grid.
  uiMergeHandler = UIMergeHandler::instance;

  // 6. Palette entries that the picture will not use end up in an unpredictable order.
  if (colorsByBlockLevel.size() < static_cast<size_t>(kMinPaletteSize)) {
    LogLine("The palette has " + std::to_string(colorsByBlockLevel.size()) +
            " colours; at least 20 are needed, the rest are white");
    colorsByBlockLevel.resize(kMinPaletteSize, Color::White());
  }
  ShufflePalette();

  // 7. Fresh tables for this picture.
  const Image& picture = *level.levelPatterns;
  const int width = picture.width();
  const int height = picture.height();
  colorsInPainting.clear();
  tileDatas.clear();
  tileDatas.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  placesXZ_.clear();
  placesXZ_.reserve(tileDatas.capacity());
  placesY_.clear();
  dimensions = {width, height};
  // Room in the scene's object list, taken while the list is short, for every object the
  // board may add in its life: each tile whole (its children made on demand too), and for
  // a painting at most one ball and one coin per tile (PaintRoutine asks for the same).
  // A large board's list then never grows by a copy of itself, in the build or in the
  // middle of a painting; the room is only touched as objects come.
  if (plainBlock) {
    size_t perTile = Scene::ObjectsInTree(*plainBlock);
    if (paintBallParticle) {
      perTile += Scene::ObjectsInTree(*paintBallParticle);
      const auto* ball = paintBallParticle->GetComponent<PaintBallMoveToTarget>();
      if (ball && ball->coin) perTile += Scene::ObjectsInTree(*ball->coin);
    }
    scene()->ReserveObjects(tileDatas.capacity() * perTile);
  }

  // 8. Grid origin: the picture is centred on the world origin.
  const float x0 = GridOrigin(width);
  const float z0 = GridOrigin(height);

  // 9. One tile per non-background pixel, column by column from the left, each column from
  // the bottom row up; the first pixel of a colour fixes the colour's index.
  // Each copy goes to the world position (X0 + x, -0.5, Z0 + y) with no rotation, under
  // the template's parent. The parent's placement is the same for every copy, so the local
  // placement is worked out once: the local position is affine in (x, y) and the local
  // rotation is constant (with the parent at the origin, local and world coincide).
  Transform* tileParent = plainBlock ? plainBlock->transform()->parent() : nullptr;
  auto toLocal = [tileParent](Vec3 world) {
    return tileParent ? tileParent->InverseTransformPoint(world) : world;
  };
  const Vec3 local0 = toLocal(Vec3(x0, -0.5f, z0));
  const Vec3 localStepX = toLocal(Vec3(x0 + 1.0f, -0.5f, z0)) - local0;
  const Vec3 localStepY = toLocal(Vec3(x0, -0.5f, z0 + 1.0f)) - local0;
  const Quat localRotation = tileParent ? glm::inverse(tileParent->rotation()) : QuatIdentity();
  Scene& s = *scene();
  ParentChainCache chain;  // the tiles' places, as the board's scans would read them
  const bool onDemand = plainBlock && plainBlock->transform()->childCount() > 0;
  // A pixel like the one before it has its colour's index already (or is background).
  bool havePrevious = false;
  Color32 previous{};
  int previousIndex = -1;  // -1: background
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const Color32 raw = GetPixelColor(selectedPattern, x, y);
      int index = previousIndex;
      if (!havePrevious || !(raw == previous)) {
        Color c = ToColor(raw);
        index = -1;
        if (!ApproxEqual(c, SpaceColor)) {
          index = IndexOf(colorsInPainting, c);
          if (index < 0) {
            index = static_cast<int>(colorsInPainting.size());
            colorsInPainting.push_back(c);
          }
        }
        havePrevious = true;
        previous = raw;
        previousIndex = index;
      }
      if (index < 0 || !plainBlock) continue;
      // The tile alone: its label and burst are made when something needs them.
      GameObject* copy = s.InstantiateAlone(*plainBlock, tileParent);
      copy->SetChildrenOnDemand(onDemand);
      copy->transform()->localPosition =
          local0 + localStepX * static_cast<float>(x) + localStepY * static_cast<float>(y);
      copy->transform()->localRotation = localRotation;
      // Named by its pixel so driver scripts can reach each tile: "Tile(3,0)".
      copy->name = TileName(x, y);
      TileData* tile = copy->GetComponent<TileData>();
      if (!tile) continue;
      tile->colorIndex = index;
      copy->SetActive(true);
      tileDatas.push_back(tile);
      AddPlace(chain.PositionOf(*copy->transform()));
    }
  }
  RecordPlacesChain(tileParent);
  ReservePaintTweens();

  // 10. Numbers: random distinct numbers 1..19, or the tutorial's fixed ones and order.
  if (!tutorialActivated) {
    colorOrderByNumberInLevel.clear();
    DrawNumbers();
  }

  // 11. Palette remap: each picture number takes its colour.
  for (int32_t n : randomColorNeedCount) {
    auto first = std::find(randomColorNeedCount.begin(), randomColorNeedCount.end(), n);
    size_t j = static_cast<size_t>(first - randomColorNeedCount.begin());
    colorsByBlockLevel[static_cast<size_t>(n)] = colorsInPainting[j];
  }

  // 12. Every tile shows its number.
  numbers_.clear();
  numbers_.reserve(tileDatas.size());
  painted_.assign(tileDatas.size(), 0);
  bool numbersFit = true;
  for (TileData* tile : tileDatas) {
    size_t i = static_cast<size_t>(tile->colorIndex);
    tile->SetColorNumber(randomColorNeedCount[i], colorsInPainting[i]);
    numbersFit = numbersFit && randomColorNeedCount[i] >= 0 && randomColorNeedCount[i] <= 255;
    numbers_.push_back(static_cast<uint8_t>(randomColorNeedCount[i]));
  }
  if (!numbersFit) numbers_.clear();  // the board's scans then read the tiles

  // 13. Number 0 (empty) is white.
  colorsByBlockLevel[0] = Color::White();

  // 14. The grid recolours its cells from the final palette.
  if (uiMergeHandler) uiMergeHandler->UpdateAllGridColorAtStart();

  // 15. The colour order (the tutorial keeps its own).
  if (!tutorialActivated) ReadColorOrder(level);

  // 16. The buy buttons appear.
  if (uiMergeHandler && uiMergeHandler->buyButtonsParent)
    uiMergeHandler->buyButtonsParent->SetActive(true);

  // 17. Room to note every tile's children as spare, and how long a tile's burst lasts
  // (the longest of the template's particle systems: its emission and its particles'
  // life; one that loops never ends, and its tiles keep their children).
  spareParts_.clear();
  spareHead_ = 0;
  spareParts_.reserve(tileDatas.size());
  burstSeconds_ = 0.0;
  if (plainBlock) {
    std::vector<const Transform*> open(plainBlock->transform()->children().begin(),
                                       plainBlock->transform()->children().end());
    while (!open.empty()) {
      const Transform* t = open.back();
      open.pop_back();
      for (const Component* c : t->gameObject()->components())
        if (const auto* ps = CastTo<ParticleSystem>(c))
          burstSeconds_ =
              std::max(burstSeconds_, ps->loop ? HUGE_VAL
                                               : static_cast<double>(ps->duration) +
                                                     static_cast<double>(ps->startLifetime));
      open.insert(open.end(), t->children().begin(), t->children().end());
    }
  }

  // 18. The first wanted colour. The fade's lists have room for the whole board from
  // now on (room that is never written costs no memory), so a later highlight, in a
  // frame of play, allocates nothing.
  if (fades_.empty()) fades_.emplace_back();
  fades_.front().tiles.reserve(tileDatas.size());
  fades_.front().from.reserve(tileDatas.size());
  HighlightNextNeededColor();

  // 19. The tutorial: every control closed now, step 0 a second later, once nothing
  // covers the board.
  if (tutorialActivated) {
    if (uiMergeHandler) uiMergeHandler->DisableButtonAndTutorial();
    Invoke([this] { StartRoutine(OpenTutorialWhenSeen()); }, kTutorialDelay);
  }

  // 20. Report the level start.
  if (!prefs.HasKey(kLevelNumberKey)) prefs.SetInt(kLevelNumberKey, 1);
  if (const int32_t stored = prefs.GetInt(kLevelNumberKey); stored != ClampLevelNumber(stored))
    prefs.SetInt(kLevelNumberKey, ClampLevelNumber(stored));
  e.sdk().ReportLevelStarted(static_cast<int64_t>(prefs.GetInt(kLevelNumberKey)));
}

void TileMaker::AddPlace(Vec3 p) {
  // Most boards stand in one plane: one height for all, until a tile stands elsewhere.
  if (placesXZ_.empty()) placesCommonY_ = p.y;
  if (placesY_.empty() && std::memcmp(&p.y, &placesCommonY_, sizeof p.y) != 0)
    placesY_.assign(placesXZ_.size(), placesCommonY_);
  if (!placesY_.empty()) placesY_.push_back(p.y);
  placesXZ_.push_back(Vec2(p.x, p.z));
}

void TileMaker::RecordPlacesChain(const Transform* tileParent) {
  static std::atomic<uint64_t> builds{0};
  buildId_ = ++builds;
  placesChain_.clear();
  for (const Transform* t = tileParent; t; t = t->parent())
    placesChain_.push_back(ChainLink{t, t->localPosition, t->localRotation, t->localScale});
}

bool TileMaker::TilesAtRest() const {
  const size_t n = tileDatas.size();
  if (tilesMoving_ != 0 || placesXZ_.size() != n || numbers_.size() != n || painted_.size() != n)
    return false;
  // The transforms above the tiles, compared bit for bit: the same values give the same
  // world places.
  const Transform* t = placesChain_.empty() ? nullptr : placesChain_.front().transform;
  for (const ChainLink& link : placesChain_) {
    if (t != link.transform ||
        std::memcmp(&t->localPosition, &link.localPosition, sizeof(Vec3)) != 0 ||
        std::memcmp(&t->localRotation, &link.localRotation, sizeof(Quat)) != 0 ||
        std::memcmp(&t->localScale, &link.localScale, sizeof(Vec3)) != 0)
      return false;
    t = t->parent();
  }
  return t == nullptr;
}

Task TileMaker::OpenTutorialWhenSeen() {
  while (tutorialCover && tutorialCover->activeInHierarchy()) co_await NextFrame();
  LogLine("Tutorial opens");
  ActivateTutorial();
}

// ---- steps -----------------------------------------------------------------------------

bool TileMaker::SelectPlayableLevel() {
  Prefs& prefs = engine().prefs();
  const int count = static_cast<int>(levelDatas.size());
  if (count == 0) {
    LogLine("The board has no level to play; it stays empty");
    return false;
  }
  if (selectedPattern < 0 || selectedPattern >= count) {
    LogLine("Stored \"selectedPattern\" " + std::to_string(selectedPattern) +
            " is outside the level list (" + std::to_string(count) + " levels); playing level 0");
    selectedPattern = 0;
    prefs.SetInt(kSelectedPatternKey, 0);
  }
  std::string problem =
      FindLevelProblem(levelDatas[static_cast<size_t>(selectedPattern)], SpaceColor);
  if (problem.empty()) return true;
  LogLine(LevelLabel(selectedPattern, levelDatas[static_cast<size_t>(selectedPattern)]) +
          " cannot be played: " + problem);
  // Level 0 first, then any playable level, so the player always gets a board.
  for (int candidate = 0; candidate < count; ++candidate) {
    if (candidate == selectedPattern) continue;
    if (!FindLevelProblem(levelDatas[static_cast<size_t>(candidate)], SpaceColor).empty()) continue;
    LogLine("Playing " + LevelLabel(candidate, levelDatas[static_cast<size_t>(candidate)]) +
            " instead");
    selectedPattern = candidate;
    prefs.SetInt(kSelectedPatternKey, candidate);
    return true;
  }
  LogLine("No level can be played; the board stays empty");
  return false;
}

void TileMaker::ShufflePalette() {
  // The engine's side sequence: the unused entries differ from load to load, come from the
  // run's seed like every other draw, and leave the main sequence (the numbers) as it was.
  Random& shuffle = engine().sideRandom();
  for (size_t i = colorsByBlockLevel.size(); i > 1; --i) {
    size_t j = static_cast<size_t>(shuffle.Range(0, static_cast<int>(i)));
    std::swap(colorsByBlockLevel[i - 1], colorsByBlockLevel[j]);
  }
}

void TileMaker::DrawNumbers() {
  // The i-th distinct draw from the engine's global generator numbers the i-th colour.
  randomColorNeedCount.clear();
  Random& random = engine().random();
  const size_t k = colorsInPainting.size();
  for (int draws = 0; randomColorNeedCount.size() < k && draws < kMaxNumberDraws; ++draws) {
    int32_t n = random.Range(1, kMaxColors + 1);
    if (std::find(randomColorNeedCount.begin(), randomColorNeedCount.end(), n) ==
        randomColorNeedCount.end())
      randomColorNeedCount.push_back(n);
  }
  for (int32_t n = 1; randomColorNeedCount.size() < k && n <= kMaxColors; ++n)
    if (std::find(randomColorNeedCount.begin(), randomColorNeedCount.end(), n) ==
        randomColorNeedCount.end())
      randomColorNeedCount.push_back(n);
}

void TileMaker::ReadColorOrder(const LevelData& level) {
  // Bottom row, left to right, read as colours (no 8-bit rounding); each pixel names the
  // lowest palette index holding its colour, and pixels of no palette colour are skipped.
  const Image& order = *level.levelColorOrders;
  for (int x = 0; x < order.width(); ++x) {
    int index = IndexOf(colorsByBlockLevel, order.GetPixel(x, 0));
    if (index >= 0) colorOrderByNumberInLevel.push_back(index);
  }
}

void TileMaker::LogLine(const std::string& line) const { engine().log().Write(line); }

void TileMaker::VisitFields(FieldVisitor& v) {
  v.Value("SpaceColor", SpaceColor);
  v.Value("colorsInPainting", colorsInPainting);
  v.Value("colorsByBlockLevel", colorsByBlockLevel);
  v.Value("dimensions", dimensions);
  v.Ref("plainBlock", plainBlock);
  v.Value("randomColorNeedCount", randomColorNeedCount);
  v.Ref("tileDatas", tileDatas);
  v.Ref("paintBallParticle", paintBallParticle);
  v.Ref("coinTargetTransform", coinTargetTransform);
  v.Ref("uiMergeHandler", uiMergeHandler);
  v.Value("colorOrderByNumberInLevel", colorOrderByNumberInLevel);
  v.Value("colorOrderCounter", colorOrderCounter);
  v.Ref("mainCamera", mainCamera);
  v.Value("tutorialActivated", tutorialActivated);
  v.Value("selectedPattern", selectedPattern);
  // The level list is shown by the levels' names (its pictures are not fields).
  std::vector<std::string> names;
  names.reserve(levelDatas.size());
  for (const LevelData& level : levelDatas) names.push_back(level.elementName);
  v.Value("levelDatas", names);
  v.Value("paintedAllTiles", paintedAllTiles);
  v.Value("finalPercentage", finalPercentage);
  v.Value("spinDuration", spinDuration);
  v.Value("spinCount", spinCount);
  v.Value("loopDuration", loopDuration);
  v.Value("scaleFactor", scaleFactor);
  v.Value("spinEaseType", spinEaseType);
  v.Value("loopEaseType", loopEaseType);
  v.Value("tutorialIndex", tutorialIndex);
  v.Ref("tutorialCover", tutorialCover);
}

}  // namespace mp
