// Heap allocations per frame of the whole game as it ships (the content folder, the loader
// and game scenes), played by the bot through the screen on the headless engine at 1/60 s
// a frame. Only each Step's own work counts (the engine's frame hooks bracket it; the bot's
// reading of the screen between frames does not). From a fresh start (the tutorial first)
// the bot plays twelve levels to warm up (the program-wide pools of objects, components
// and routine frames grow), then the next twelve, measured. After each level's opponent is
// found the game idles for two seconds.
//
// Counters (allocations per frame of the measured pass, averaged):
//   allocs_per_idle_frame      the idle seconds: no input, nothing moving but the scene
//   allocs_per_painting_frame  frames while a painting runs, without the drop's own frame
//   allocs_per_painted_tile    the same allocations over the tiles those paintings painted
//   allocs_per_play_frame      every other frame (buying, merging, dragging, level end,
//                              leaderboard), without the frames that build a board
//   allocs_max_play_frame      the worst of those
//   allocs_per_build_and_drop_frame  the frames left out above, the only ones that build a
//                              board or start a painting: the frame that loads a level's
//                              scene (its objects, the leaderboard's hidden rows), the next
//                              one (the board's build in its start-ups), a painting's first
//                              frame (the drop: room for the whole region's balls, coins and
//                              lists) and the frame that finds the picture complete (the
//                              completion wave starts over the whole board: room for its
//                              lists and for the record the level's end stores)
//   warmup_allocs_per_frame    every frame of the warm-up pass, builds and drops too
// Goal: 0 for all of them but the builds and drops. An idle, painting or other play frame
// that allocates stops the benchmark with an error naming the counts.
// BM_GameIdleFrame times one idle frame of the game scene (goal: under 2 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "alloc_count.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "hosts/headless/bot.h"
#include "hosts/headless/driver.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kLevelsPerPass = 12;
constexpr int kIdleFrames = 120;
constexpr const char* kOpponentPanel = "Canvas/Ranking/OpponentInfo/Panel";
constexpr const char* kVersusPanel = "Canvas/Ranking/VSPanel";

// The shipped game on an engine with in-memory preferences, the log kept but not printed.
std::unique_ptr<Engine> ShippedGame(benchmark::State& state) {
  Engine::Options options;
  options.seed = 1;
  auto engine = std::make_unique<Engine>(std::move(options));
  engine->log().SetSink(nullptr);
  engine->input().SetScreenSize(Vec2(1080.0f, 1920.0f));
  InstallUiSystem(*engine);
  SceneOptions scenes;
  scenes.contentDir = MP_SOURCE_DIR "/content";
  std::string error;
  if (!RegisterScenes(*engine, scenes, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  engine->LoadScene(0);
  return engine;
}

bool Shown(Engine& engine, const char* path) {
  const GameObject* o = engine.scene() ? engine.scene()->Find(path) : nullptr;
  return o && o->activeInHierarchy();
}

// Steps until the current match's opponent is found (at most a minute of game time).
bool WaitForOpponent(Engine& engine) {
  for (int i = 0; i < 3600; ++i) {
    if (Shown(engine, kOpponentPanel) && !Shown(engine, kVersusPanel)) return true;
    engine.Step(kDt);
  }
  return false;
}

size_t PaintedTiles() {
  const TileMaker* board = TileMaker::instance;
  if (!board) return 0;
  return static_cast<size_t>(std::count_if(board->tileDatas.begin(), board->tileDatas.end(),
                                           [](const TileData* t) { return t->isPainted; }));
}

// What the frame hooks gather: each frame's allocations, sorted by what the frame was.
struct FrameCensus {
  enum class Phase { Play, Idle };
  Phase phase = Phase::Play;
  uint64_t atBegin = 0;
  Engine* engine = nullptr;
  int64_t loadedInFrame = -2;  // the frame the last scene was loaded in (scene-loaded hook)
  const TileMaker* boardAtBegin = nullptr;
  bool lockedAtBegin = false;
  bool completeAtBegin = false;
  size_t paintedAtBegin = 0;

  uint64_t idleAllocs = 0, idleFrames = 0;
  uint64_t paintAllocs = 0, paintFrames = 0, paintedTiles = 0;
  uint64_t playAllocs = 0, playFrames = 0, playWorst = 0;
  uint64_t skippedFrames = 0, skippedAllocs = 0;  // builds and drops

  static bool Complete() { return TileMaker::instance && TileMaker::instance->paintedAllTiles; }
  static bool Locked() { return UIMergeHandler::instance && !UIMergeHandler::instance->canControl; }

  void Begin() {
    boardAtBegin = TileMaker::instance;
    completeAtBegin = Complete();
    lockedAtBegin = Locked();
    paintedAtBegin = lockedAtBegin ? PaintedTiles() : 0;
    atBegin = bench::AllocationCount();
  }
  void End() {
    const uint64_t allocs = bench::AllocationCount() - atBegin;
    // A level's scene is loaded at the end of a frame (which builds the scene's objects) and
    // its board is built in the next one's start-ups: those two frames. The new board may
    // sit where the old one was, so the frame of the load is kept rather than the board's
    // address compared alone; and a load just before the count began (the warm-up's last
    // level ends by loading the next) still marks the first counted frame as the build.
    const int64_t frame = engine->time().frameCount;
    const bool newBoard =
        TileMaker::instance != boardAtBegin || frame == loadedInFrame || frame == loadedInFrame + 1;
    const bool locked = Locked();
    // The frame that finds the picture complete starts the completion wave over the
    // whole board (it reserves for it, as a painting's first frame does).
    const bool waveStarted = !newBoard && Complete() && !completeAtBegin;
    if (newBoard || (locked && !lockedAtBegin) || waveStarted) {
      ++skippedFrames;  // a board was built, a painting or the completion wave started
      skippedAllocs += allocs;
    } else if (phase == Phase::Idle) {
      idleAllocs += allocs;
      ++idleFrames;
    } else if (lockedAtBegin) {
      paintAllocs += allocs;
      ++paintFrames;
      paintedTiles += PaintedTiles() - std::min(PaintedTiles(), paintedAtBegin);
    } else {
      playAllocs += allocs;
      ++playFrames;
      playWorst = std::max(playWorst, allocs);
    }
  }
};

double PerUnit(uint64_t allocs, uint64_t units) {
  return units ? static_cast<double>(allocs) / static_cast<double>(units) : 0.0;
}

void BM_GameFrameAllocations(benchmark::State& state) {
  FrameCensus census;
  uint64_t warmupAllocs = 0, warmupFrames = 0;
  for (auto _ : state) {
    census = FrameCensus{};
    std::unique_ptr<Engine> engine = ShippedGame(state);
    if (!engine) return;
    std::ostringstream out, err;
    Driver driver(*engine, kDt, out, err);
    BotOptions options;
    options.seed = 1;
    Bot bot(*engine, driver, options, out, err);
    census.engine = engine.get();
    engine->SetSceneLoadedHook(
        [&census, &engine](Scene&) { census.loadedInFrame = engine->time().frameCount; });
    const uint64_t startAllocs = bench::AllocationCount();
    const int64_t startFrame = engine->time().frameCount;
    for (int level = 0; level < 2 * kLevelsPerPass; ++level) {
      if (level == kLevelsPerPass) {
        warmupAllocs = bench::AllocationCount() - startAllocs;
        warmupFrames = static_cast<uint64_t>(engine->time().frameCount - startFrame);
        engine->SetFrameHooks([&census] { census.Begin(); }, [&census] { census.End(); });
      }
      if (!WaitForOpponent(*engine)) {
        state.SkipWithError("the opponent was never found");
        return;
      }
      census.phase = FrameCensus::Phase::Idle;
      for (int i = 0; i < kIdleFrames; ++i) engine->Step(kDt);
      census.phase = FrameCensus::Phase::Play;
      BotLevelReport report;
      if (!bot.PlayLevel(report)) {
        state.SkipWithError(("the bot could not finish a level: " + err.str()).c_str());
        return;
      }
    }
    engine->SetFrameHooks(nullptr, nullptr);
  }
  if (census.idleAllocs || census.paintAllocs || census.playAllocs) {
    const std::string what = "idle frames allocated " + std::to_string(census.idleAllocs) +
                             " times, painting frames " + std::to_string(census.paintAllocs) +
                             " times, other play frames " + std::to_string(census.playAllocs) +
                             " times (goal: 0)";
    state.SkipWithError(what.c_str());
  }
  state.counters["allocs_per_idle_frame"] = PerUnit(census.idleAllocs, census.idleFrames);
  state.counters["allocs_per_painting_frame"] = PerUnit(census.paintAllocs, census.paintFrames);
  state.counters["allocs_per_painted_tile"] = PerUnit(census.paintAllocs, census.paintedTiles);
  state.counters["allocs_per_play_frame"] = PerUnit(census.playAllocs, census.playFrames);
  state.counters["allocs_max_play_frame"] = static_cast<double>(census.playWorst);
  state.counters["warmup_allocs_per_frame"] = PerUnit(warmupAllocs, warmupFrames);
  state.counters["painted_tiles"] = static_cast<double>(census.paintedTiles);
  state.counters["painting_frames"] = static_cast<double>(census.paintFrames);
  state.counters["build_and_drop_frames"] = static_cast<double>(census.skippedFrames);
  state.counters["allocs_per_build_and_drop_frame"] =
      PerUnit(census.skippedAllocs, census.skippedFrames);
  state.counters["frames"] = static_cast<double>(census.idleFrames + census.paintFrames +
                                                 census.playFrames + census.skippedFrames);
}
BENCHMARK(BM_GameFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// One idle frame of the game scene (the first level's opponent found, no input).
void BM_GameIdleFrame(benchmark::State& state) {
  std::unique_ptr<Engine> engine = ShippedGame(state);
  if (!engine || !WaitForOpponent(*engine)) {
    state.SkipWithError("the game did not reach its first match");
    return;
  }
  for (int i = 0; i < 60; ++i) engine->Step(kDt);
  for (auto _ : state) engine->Step(kDt);
}
BENCHMARK(BM_GameIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mp
