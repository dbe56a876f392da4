// A game-like scene for painting tests: the board fixture's scene plus what a painting
// reaches: the paint-ball and coin templates, the emoji manager, the like and dislike
// marks, the match label, the game state with a confetti object and the sound manager.
// Pictures are written as rows of characters, top row first (see board_fixture.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/coin.h"
#include "board/emoji_manager.h"
#include "board/paint_ball.h"
#include "board_fixture.h"
#include "flow/game_manager.h"
#include "flow/sound_manager.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/sdk.h"

namespace mp::testing {

// The template ball has no parent, so this is also its world position. The wave spreads from this
// x and z, at the height of the tiles.
inline constexpr Vec3 kTestBallPosition{0.0f, 1.0f, -6.0f};
inline constexpr Vec3 kTestCoinTarget{0.0f, 5.0f, 8.0f};

// Owns an engine and the objects the tests look into. Fill in the levels, and the palette or emoji
// counts if the defaults don't fit, then call Start, then Equip a number and step the engine until
// the grid unlocks. The object pointers are null before Start and point into the engine's scene
// afterwards, so they must not be used once the harness is gone.
class PaintHarness {
 public:
  explicit PaintHarness(uint64_t seed = 7) : engine(Options(seed)) {
    engine.log().SetSink(nullptr);
    engine.prefs().SetInt("tutorial", 1);  // no tutorial unless a test removes the key
  }
  // Start registers a scene builder that captures this, so a copy's engine would still build into
  // the harness it was copied from.
  PaintHarness(const PaintHarness&) = delete;
  PaintHarness& operator=(const PaintHarness&) = delete;

  // Build reads these four fields while the scene loads, so a test has to set them before Start.
  std::vector<LevelData> levels;
  std::vector<Color> palette = TestPalette();
  int winEmojiCount = 2;
  int loseEmojiCount = 2;

  // Start sets the board after the first frame; Build sets the other pointers.
  TileMaker* board = nullptr;
  UIMergeHandler* grid = nullptr;
  EmojiManager* emoji = nullptr;
  GameObject* ballTemplate = nullptr;
  GameObject* coinTemplate = nullptr;
  GameObject* confetti = nullptr;
  Text* percentText = nullptr;

  // Builds the scene and runs its first frame (the board is built in it).
  TileMaker* Start() {
    engine.RegisterScene(1, [this](Scene& s) { Build(s); });
    engine.LoadScene(1);
    engine.Step(kDt);
    board = TileMaker::instance;
    return board;
  }

  // The number whose palette entry is the wanted region's colour, and one that is not.
  int32_t WantedNumber() const {
    // Needs a colour still to be painted: once the counter equals the length of the order there is
    // no entry to read, and the index is not checked.
    return board->colorOrderByNumberInLevel[static_cast<size_t>(board->colorOrderCounter)];
  }
  int32_t WrongNumber() const {
    // Compares colours, not numbers, because two palette entries may look the same and would both
    // count as right. Needs a palette of at least 20 entries; 0 comes back when entries 1 to 19
    // all match the wanted colour.
    for (int32_t n = 1; n < 20; ++n)
      if (!ApproxEqual(board->colorsByBlockLevel[static_cast<size_t>(n)],
                       board->colorsByBlockLevel[static_cast<size_t>(WantedNumber())]))
        return n;
    return 0;
  }
  // Keeps the order of the board's tile list, which tests rely on when they match wave indices to
  // tiles. Tiles already painted are included.
  std::vector<TileData*> Wanted() const {
    std::vector<TileData*> out;
    for (TileData* t : board->tileDatas)
      if (t->colorNumber == WantedNumber()) out.push_back(t);
    return out;
  }

  // Equips `number` the way the grid does (lock, then the board's painting).
  void Equip(int32_t number) { grid->PaintPixel(number); }

  // Steps until the grid is unlocked; returns the frames stepped (-1 past `maxSeconds`).
  int StepUntilControls(double maxSeconds = 60.0) {
    // The limit is in engine time, so a slow machine does not shorten it.
    const double end = now() + maxSeconds;
    int frames = 0;
    // An unlocked grid returns 0 without stepping, so a result above 0 also proves that the
    // controls had been locked.
    while (!grid->canControl) {
      if (now() > end) return -1;
      engine.Step(kDt);
      ++frames;
    }
    return frames;
  }
  // Paints every remaining colour right, one after the other.
  void PaintEverythingRight() {
    // The counter is read again on each pass because painting advances it. A number that no tile
    // carries is passed over with the grid unlocked; that gives 0 frames, not -1, and the loop
    // goes on to the next colour.
    while (static_cast<size_t>(board->colorOrderCounter) <
           board->colorOrderByNumberInLevel.size()) {
      Equip(WantedNumber());
      if (StepUntilControls() < 0) return;
    }
  }

  // Every paint-ball copy made so far (not the template), in creation order.
  std::vector<PaintBallMoveToTarget*> Balls() {
    return Copies<PaintBallMoveToTarget>(ballTemplate);
  }
  std::vector<CoinMoveToTarget*> Coins() { return Copies<CoinMoveToTarget>(coinTemplate); }

  template <class T>
  std::vector<T*> Copies(GameObject* original) {
    // Copies are recognised by sharing the original's name, so renaming a copy would drop it from
    // the result. Hidden copies are listed too, and one that flies again still counts once.
    std::vector<T*> out;
    for (GameObject* o : engine.scene()->AllObjects())
      if (o != original && o->name == original->name)
        if (T* c = o->GetComponent<T>()) out.push_back(c);
    return out;
  }

  // The whole line must match; a line that merely contains the text is not counted.
  int CountLog(const std::string& line) {
    int n = 0;
    for (const std::string_view l : engine.log().History()) n += l == line ? 1 : 0;
    return n;
  }
  int CountSound(const std::string& clip) {
    int n = 0;
    for (const PlayedSound& p : AudioOf(engine).played()) n += p.clip == clip ? 1 : 0;
    return n;
  }
  // Looks at each emoji's own active flag, so the parent's zero scale does not matter. Returns
  // null when none is shown; if several were, the last one found would win, with the lose list
  // searched after the win list.
  GameObject* ShownEmoji() const {
    GameObject* shown = nullptr;
    for (auto* list : {&emoji->winEmojis, &emoji->loseEmojis})
      for (GameObject* o : *list)
        if (o->activeSelf()) shown = o;
    return shown;
  }
  bool IsWinEmoji(GameObject* o) const {
    return std::find(emoji->winEmojis.begin(), emoji->winEmojis.end(), o) != emoji->winEmojis.end();
  }

  // Stops at the first frame at or past the given time. The small tolerance keeps rounding in the
  // summed frame times from costing an extra frame.
  void StepUntil(double time) {
    while (engine.time().time + 1e-9 < time) engine.Step(kDt);
  }
  void StepSeconds(double seconds) { StepUntil(engine.time().time + seconds); }
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  double now() { return engine.time().time; }

  // Declared last, so it is destroyed first, while the fields its scene builder refers to still
  // exist.
  Engine engine;

 private:
  // Runs inside LoadScene, before the first frame. Templates and targets are created ahead of the
  // components that point to them.
  void Build(Scene& s) {
    GameObject* managers = s.CreateObject("Managers");
    managers->AddComponent<GameManager>();
    auto* sound = managers->AddComponent<SoundManager>();
    sound->sound = managers->AddComponent<AudioSource>();
    sound->comboSound = managers->AddComponent<AudioSource>();
    // The names given to the clips here are what CountSound compares with, such as "coin".
    sound->confettiPopSound = MakeToneClip("confettiPop", 0.1f, 440.0f);
    sound->levelCompleteSound = MakeToneClip("levelComplete", 0.1f, 440.0f);
    sound->coinSound = MakeToneClip("coin", 0.05f, 880.0f);
    sound->comboIncreasingSound = MakeToneClip("combo", 0.05f, 660.0f);

    GameObject* cam = s.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = Vec3(0.0f, 20.0f, -3.0f);
    cam->AddComponent<Camera>();
    confetti = s.CreateObject("Confetti", cam->transform());
    confetti->SetActive(false);

    GameObject* boardObject = s.CreateObject("Board");
    GameObject* tiles = s.CreateObject("Tiles", boardObject->transform());
    GameObject* tileTemplate = BuildTileTemplate(s, tiles->transform());

    GameObject* coinTarget = s.CreateObject("CoinTarget");
    coinTarget->transform()->localPosition = kTestCoinTarget;
    coinTemplate = s.CreateObject("Coin");
    coinTemplate->AddComponent<MeshRenderer>()->mesh = MeshKind::Cylinder;
    coinTemplate->AddComponent<CoinMoveToTarget>()->target = coinTarget->transform();
    coinTemplate->SetActive(false);

    ballTemplate = s.CreateObject("PaintBall");
    ballTemplate->transform()->localPosition = kTestBallPosition;
    auto* mesh = ballTemplate->AddComponent<MeshRenderer>();
    mesh->mesh = MeshKind::Sphere;
    auto* trail = ballTemplate->AddComponent<TrailRenderer>();
    // The sparkles hang below the template, so copying the ball copies them as well and each copy
    // colours its own particles.
    auto* stars =
        s.CreateObject("Sparkles", ballTemplate->transform())->AddComponent<ParticleSystem>();
    auto* flight = ballTemplate->AddComponent<PaintBallMoveToTarget>();
    flight->paintBallMesh = mesh;
    flight->trailRenderer = trail;
    flight->starParticles = {stars};
    // The coin template must already exist here, which is why it is built before the ball.
    flight->coin = coinTemplate;
    ballTemplate->SetActive(false);

    GameObject* hud = s.CreateObject("HUD");
    auto* ui = hud->AddComponent<UIManager>();
    ui->imageName = s.CreateObject("GuideName", hud->transform())->AddComponent<Text>();
    ui->guideImage = s.CreateObject("GuideImage", hud->transform())->AddComponent<UiImage>();
    // The panel is what gets hidden; the text inside keeps its own active flag.
    GameObject* percentPanel = s.CreateObject("PercentPanel", hud->transform());
    percentText = s.CreateObject("MatchPercent", percentPanel->transform())->AddComponent<Text>();
    ui->matchPercentText = percentText;
    percentPanel->SetActive(false);
    ui->levelCompletePanel = s.CreateObject("LevelCompletePanel", hud->transform());
    ui->levelCompletePanel->SetActive(false);

    GameObject* emojiObject = s.CreateObject("Emoji");
    emoji = emojiObject->AddComponent<EmojiManager>();
    GameObject* parent = s.CreateObject("EmojiParent", emojiObject->transform());
    parent->transform()->localScale = Vec3(0.0f);
    emoji->animationParent = parent->transform();
    for (int i = 0; i < winEmojiCount; ++i) {
      emoji->winEmojis.push_back(s.CreateObject("Win" + std::to_string(i), parent->transform()));
      emoji->winEmojis.back()->SetActive(false);
    }
    for (int i = 0; i < loseEmojiCount; ++i) {
      emoji->loseEmojis.push_back(s.CreateObject("Lose" + std::to_string(i), parent->transform()));
      emoji->loseEmojis.back()->SetActive(false);
    }

    GameObject* gridObject = s.CreateObject("Grid");
    grid = gridObject->AddComponent<UIMergeHandler>();
    grid->targetNumberText =
        s.CreateObject("TargetNumber", gridObject->transform())->AddComponent<Text>();
    grid->buyButtonsParent = s.CreateObject("BuyButtons", gridObject->transform());
    // The order matters: index 0 is the mark for a right colour and index 1 the mark for a wrong
    // one.
    for (const char* name : {"Like", "Dislike"}) {
      GameObject* mark = s.CreateObject(name, gridObject->transform());
      mark->SetActive(false);
      grid->likeDislike.push_back(mark->transform());
    }

    // The board is built in the first frame, not when the component is added, so the assignments
    // below still arrive in time.
    auto* maker = boardObject->AddComponent<TileMaker>();
    maker->colorsByBlockLevel = palette;
    maker->plainBlock = tileTemplate;
    maker->paintBallParticle = ballTemplate;
    // The same transform the coin template aims at, so both refer to one target.
    maker->coinTargetTransform = coinTarget->transform();
    maker->levelDatas = levels;
  }
};

}  // namespace mp::testing
