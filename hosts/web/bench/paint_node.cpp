// bench/paint_bench.cpp's BM_PaintWholeBoard as a plain program, for the WebAssembly build
// under node, with the same steps: one colour of a SIZE x SIZE one-colour board (65,536
// tiles at 256) is painted, then the completion wave runs, in the real game scene at 1/60 s
// per frame; the wanted tiles' highlight fade ends before the equip, and the equip's own cost
// joins the first painting frame. Prints one line of figures (frames, mean and worst frame
// of each phase in ms) to set against the native benchmark's counters, then the five worst
// frames of the whole run: the phase, the frame's number in it, its time and how much the
// wasm heap grew in it (a grown heap makes the JS views over it anew). With "frames" it
// also prints every frame ("frame PHASE N MS GROWTH_BYTES"): on a loaded machine the least
// of several runs' times for each frame shows the frame's own cost without the preemptions.
// With "warm" a 32 x 32 board is painted first in the same way: the engine compiles a wasm
// function when it is first called and runs it in its baseline tier until it is found hot,
// so a cold run's first frames also time that (which a player meets on the first painting).
//   node --no-experimental-fetch mp_web_paint_bench.js [SIZE [frames] [warm]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "bench/bench_game.h"
#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "scenes/game_scene.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace mp {
namespace {

// The wasm heap's size (0 in a native build of this program, which reads the same otherwise).
size_t HeapBytes() {
#ifdef __EMSCRIPTEN__
  return emscripten_get_heap_size();
#else
  return 0;
#endif
}

constexpr float kDt = 1.0f / 60.0f;
constexpr Color32 kRed{200, 40, 60, 255};

struct Frame {
  const char* phase;
  int index;
  double ms;
  size_t heapGrowth;  // bytes the wasm heap grew by in this frame
};

struct FrameTimes {
  double sumMs = 0.0;
  double worstMs = 0.0;
  int frames = 0;
  void Add(double ms) {
    sumMs += ms;
    worstMs = std::max(worstMs, ms);
    ++frames;
  }
  double mean() const { return frames ? sumMs / frames : 0.0; }
};

// Steps frames until `done` holds (at most `maxFrames`), timing each one into `all` too.
// `firstExtraMs` is work done in the first frame before its step (the equip).
template <class Done>
FrameTimes StepTimed(Engine& engine, Done done, int maxFrames, const char* phase,
                     std::vector<Frame>& all, double firstExtraMs = 0.0,
                     size_t firstExtraGrowth = 0) {
  FrameTimes times;
  while (!done() && times.frames < maxFrames) {
    const size_t heapBefore = HeapBytes();
    const auto start = std::chrono::steady_clock::now();
    engine.Step(kDt);
    const auto end = std::chrono::steady_clock::now();
    const bool first = times.frames == 0;
    const double ms = std::chrono::duration<double, std::milli>(end - start).count() +
                      (first ? firstExtraMs : 0.0);
    all.push_back(
        {phase, times.frames, ms, HeapBytes() - heapBefore + (first ? firstExtraGrowth : 0)});
    times.Add(ms);
  }
  return times;
}

struct Painted {
  size_t tiles = 0;
  FrameTimes paint, wave;
  int finalPercentage = 0;
};

// One colour of a size x size board painted, then its completion wave; every frame into `all`.
Painted PaintBoard(int size, std::vector<Frame>& all) {
  LevelData level;
  level.elementName = "Solid";
  level.cameraFOVs = 60;
  level.levelPatterns = std::make_shared<Image>(size, size, kRed);
  level.levelColorOrders = std::make_shared<Image>(1, 1, kRed);
  const GameContent content = bench::ContentOf(level);
  const std::unique_ptr<Engine> owner = bench::GameEngine(content);
  Engine& engine = *owner;
  engine.LoadScene(1);
  engine.Step(kDt);  // the board is built
  // The wanted tiles' half-second highlight fade runs its course first, as it does while a
  // player builds the first number.
  for (int i = 0; i < 60; ++i) engine.Step(kDt);
  TileMaker* board = TileMaker::instance;
  UIMergeHandler* grid = UIMergeHandler::instance;
  Painted out;
  out.tiles = board->tileDatas.size();
  grid->canControl = false;  // as the grid's PaintPixel does
  // The equip happens within a frame of the game (the drop's pointer event): its cost joins
  // the first painting frame.
  const size_t heapBeforeEquip = HeapBytes();
  const auto equipStart = std::chrono::steady_clock::now();
  board->PaintColorAndAnimatePixel(board->colorOrderByNumberInLevel[0], Vec3(0.0f));
  const double equipMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - equipStart)
          .count();
  const size_t equipGrowth = HeapBytes() - heapBeforeEquip;
  out.paint = StepTimed(
      engine, [grid] { return grid->canControl; }, 60 * 600, "paint", all, equipMs, equipGrowth);
  out.wave = StepTimed(
      engine,
      [] {
        return GameManager::instance &&
               GameManager::instance->gameState == GameState::LevelComplete;
      },
      60 * 120, "wave", all);
  out.finalPercentage = board->finalPercentage;
  return out;
}

int Run(int size, bool listFrames, bool warm) {
  if (warm) {
    // The largest shipped level's size: the code the painting runs has run before, as in a
    // game where a large board comes after earlier levels' paintings.
    std::vector<Frame> ignored;
    if (PaintBoard(32, ignored).finalPercentage != 100) return 1;
  }
  std::vector<Frame> all;
  all.reserve(60 * 60);
  const Painted p = PaintBoard(size, all);
  std::printf(
      "paint bench: tiles=%zu paint_frames=%d paint_mean_ms=%.3f paint_worst_ms=%.3f "
      "wave_frames=%d wave_mean_ms=%.3f wave_worst_ms=%.3f final=%d%% heap_mb=%.0f%s\n",
      p.tiles, p.paint.frames, p.paint.mean(), p.paint.worstMs, p.wave.frames, p.wave.mean(),
      p.wave.worstMs, p.finalPercentage, static_cast<double>(HeapBytes()) / (1 << 20),
      warm ? " (after a 32 x 32 painting)" : "");
  if (listFrames)
    for (const Frame& f : all)
      std::printf("frame %s %d %.4f %zu\n", f.phase, f.index, f.ms, f.heapGrowth);
  std::sort(all.begin(), all.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
  std::printf("worst frames:");
  for (size_t i = 0; i < std::min<size_t>(5, all.size()); ++i)
    std::printf(" %s#%d=%.2fms(+%zuMB)", all[i].phase, all[i].index, all[i].ms,
                all[i].heapGrowth >> 20);
  std::printf("\n");
  return p.finalPercentage == 100 ? 0 : 1;
}

}  // namespace
}  // namespace mp

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 256;
  bool listFrames = false, warm = false, bad = size < 1 || size > 1024;
  for (int i = 2; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "frames")
      listFrames = true;
    else if (word == "warm")
      warm = true;
    else
      bad = true;
  }
  if (bad) {
    std::fprintf(stderr, "usage: mp_web_paint_bench [SIZE 1..1024 [frames] [warm]]\n");
    return 2;
  }
  return mp::Run(size, listFrames, warm);
}
