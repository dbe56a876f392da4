// bench/paint_bench.cpp's board painting as a plain program, for the WebAssembly build
// under node: one colour of a SIZE x SIZE one-colour board (65,536 tiles at 256) is
// painted, then the completion wave runs, in the real game scene at 1/60 s per frame.
// Prints one line of figures (frames, mean and worst frame of each phase in ms) to set
// against the native benchmark's counters.
//   node --no-experimental-fetch mp_web_paint_bench.js [SIZE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/bench_game.h"
#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "scenes/game_scene.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr Color32 kRed{200, 40, 60, 255};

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

template <class Done>
FrameTimes StepTimed(Engine& engine, Done done, int maxFrames) {
  FrameTimes times;
  while (!done() && times.frames < maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step(kDt);
    const auto end = std::chrono::steady_clock::now();
    times.Add(std::chrono::duration<double, std::milli>(end - start).count());
  }
  return times;
}

int Run(int size) {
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
  engine.Step(kDt);
  TileMaker* board = TileMaker::instance;
  UIMergeHandler* grid = UIMergeHandler::instance;
  const size_t tiles = board->tileDatas.size();
  grid->canControl = false;  // as the grid's PaintPixel does
  board->PaintColorAndAnimatePixel(board->colorOrderByNumberInLevel[0], Vec3(0.0f));
  const FrameTimes paint = StepTimed(
      engine, [grid] { return grid->canControl; }, 60 * 600);
  const FrameTimes wave = StepTimed(
      engine,
      [] {
        return GameManager::instance &&
               GameManager::instance->gameState == GameState::LevelComplete;
      },
      60 * 120);
  std::printf(
      "paint bench: tiles=%zu paint_frames=%d paint_mean_ms=%.3f paint_worst_ms=%.3f "
      "wave_frames=%d wave_mean_ms=%.3f wave_worst_ms=%.3f final=%d%%\n",
      tiles, paint.frames, paint.mean(), paint.worstMs, wave.frames, wave.mean(), wave.worstMs,
      board->finalPercentage);
  return board->finalPercentage == 100 ? 0 : 1;
}

}  // namespace
}  // namespace mp

int main(int argc, char** argv) {
  const int size = argc > 1 ? std::atoi(argv[1]) : 256;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "usage: mp_web_paint_bench [SIZE 1..1024]\n");
    return 2;
  }
  return mp::Run(size);
}
