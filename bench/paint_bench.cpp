// Painting one colour of a 256 x 256 board whose wanted region is the whole board (65,536
// tiles: one paint-ball flight and one coin per tile, many in flight at once), then the
// completion wave, in the real game scene on the headless engine at 1/60 s per frame.
// Each simulated frame (Engine::Step) is timed on the wall clock and on the thread's CPU
// clock (the *_cpu_* counters: a loaded machine's wall clock adds the time other work ran
// on the core); the counters give the mean and the worst frame of the painting and of the
// completion wave, and the peak resident size of the process during the run (the balls in
// flight at once and their coins: a ball whose flight is over flies again), and the
// resident growth of the board's build per tile.
// Goals: mean <= 0.3 ms, worst <= 1.5 ms, peak <= 80 MB, at most 500 bytes per tile.
// Run alone for a clean peak: mp_bench --benchmark_filter=Paint
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// Resident-size peak of this process in MB (VmHWM), and a reset of it (Linux).
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}
// Resident size of this process now, in bytes (VmRSS).
double ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  return 0.0;
}
void ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// CPU time of the calling thread, in ms: unlike the wall clock it leaves out the time
// other processes of a shared machine ran on this core.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct FrameTimes {
  double sumMs = 0.0;
  double worstMs = 0.0;
  double cpuSumMs = 0.0;
  double cpuWorstMs = 0.0;
  int cpuWorstFrame = 0;  // which frame it was (0: the equip's)
  int frames = 0;
  void Add(double ms, double cpuMs) {
    sumMs += ms;
    worstMs = std::max(worstMs, ms);
    cpuSumMs += cpuMs;
    if (cpuMs > cpuWorstMs) {
      cpuWorstMs = cpuMs;
      cpuWorstFrame = frames;
    }
    ++frames;
  }
  double mean() const { return frames ? sumMs / frames : 0.0; }
  double cpuMean() const { return frames ? cpuSumMs / frames : 0.0; }
};

// Steps frames until `done` holds (at most `maxFrames`), timing each one.
// `firstExtraMs` and `firstExtraCpuMs` are work done in the first frame before its step
// (see the equip below).
template <class Done>
FrameTimes StepTimed(Engine& engine, Done done, int maxFrames, double firstExtraMs = 0.0,
                     double firstExtraCpuMs = 0.0) {
  FrameTimes times;
  while (!done() && times.frames < maxFrames) {
    const double cpuStart = ThreadCpuMs();
    auto start = std::chrono::steady_clock::now();
    engine.Step(kDt);
    auto end = std::chrono::steady_clock::now();
    const double cpu = ThreadCpuMs() - cpuStart;
    const bool first = times.frames == 0;
    times.Add(std::chrono::duration<double, std::milli>(end - start).count() +
                  (first ? firstExtraMs : 0.0),
              cpu + (first ? firstExtraCpuMs : 0.0));
  }
  return times;
}

void BM_PaintWholeBoard(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  LevelData level;
  level.elementName = "Solid";
  level.cameraFOVs = 60;
  level.levelPatterns = std::make_shared<Image>(size, size, kRed);
  level.levelColorOrders = std::make_shared<Image>(1, 1, kRed);
  const GameContent content = bench::ContentOf(level);
  const std::unique_ptr<Engine> owner = bench::GameEngine(content);
  Engine& engine = *owner;

  FrameTimes paint, wave;
  double peakMb = 0.0;
  size_t tiles = 0;
  double bytesPerTile = 0.0;
  for (auto _ : state) {
    const double before = ResidentBytes();
    engine.LoadScene(1);
    engine.Step(kDt);  // the board is built
    if (TileMaker::instance && !TileMaker::instance->tileDatas.empty())
      bytesPerTile =
          (ResidentBytes() - before) / static_cast<double>(TileMaker::instance->tileDatas.size());
    // The wanted tiles' half-second highlight fade runs its course first, as it does while
    // a player builds the first number.
    for (int i = 0; i < 60; ++i) engine.Step(kDt);
    ResetPeakResident();
    TileMaker* board = TileMaker::instance;
    UIMergeHandler* grid = UIMergeHandler::instance;
    tiles = board->tileDatas.size();
    const int32_t wanted = board->colorOrderByNumberInLevel[0];
    grid->canControl = false;  // as the grid's PaintPixel does
    // The equip happens within a frame of the game (the drop's pointer event): its cost
    // (the region, the distances, the sort) joins the first painting frame.
    const double equipCpuStart = ThreadCpuMs();
    auto equipStart = std::chrono::steady_clock::now();
    board->PaintColorAndAnimatePixel(wanted, Vec3(0.0f));
    const double equipMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - equipStart)
            .count();
    const double equipCpuMs = ThreadCpuMs() - equipCpuStart;
    paint = StepTimed(
        engine, [grid] { return grid->canControl; }, 60 * 600, equipMs, equipCpuMs);
    wave = StepTimed(
        engine,
        [] {
          return GameManager::instance &&
                 GameManager::instance->gameState == GameState::LevelComplete;
        },
        60 * 120);
    peakMb = PeakResidentMb();
    if (board->finalPercentage != 100) state.SkipWithError("the board did not end at 100 %");
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["paint_frames"] = paint.frames;
  state.counters["paint_mean_ms"] = paint.mean();
  state.counters["paint_worst_ms"] = paint.worstMs;
  // The same on the thread's CPU clock (a loaded machine's wall clock adds other work).
  state.counters["paint_cpu_mean_ms"] = paint.cpuMean();
  state.counters["paint_cpu_worst_ms"] = paint.cpuWorstMs;
  state.counters["paint_cpu_worst_frame"] = paint.cpuWorstFrame;
  state.counters["wave_frames"] = wave.frames;
  state.counters["wave_mean_ms"] = wave.mean();
  state.counters["wave_worst_ms"] = wave.worstMs;
  state.counters["peak_rss_mb"] = peakMb;
  state.counters["bytes_per_tile"] = bytesPerTile;  // resident growth of the build, per tile
}
BENCHMARK(BM_PaintWholeBoard)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mp

namespace mp {
namespace {

// The wave's ring batches alone, over the distances of a size x size board from the
// launch point, at 1/60 s per scan: the sorted wave (what the game runs) against the plain
// scan of every remaining tile per radius step (the rule it reproduces). Time per wave.
std::vector<float> BoardDistances(int size) {
  std::vector<float> d;
  const Vec3 center(0.0f, -0.5f, -11.0f);
  const float origin = TileMaker::GridOrigin(size);
  for (int x = 0; x < size; ++x)
    for (int y = 0; y < size; ++y)
      d.push_back(Distance(
          Vec3(origin + static_cast<float>(x), -0.5f, origin + static_cast<float>(y)), center));
  return d;
}

void BM_RingWaveSorted(benchmark::State& state) {
  const std::vector<float> distances = BoardDistances(static_cast<int>(state.range(0)));
  size_t batches = 0;
  for (auto _ : state) {
    TileMaker::RingWave wave;
    wave.Reset(distances);
    std::vector<uint32_t> batch;
    float radius = 0.0f;
    batches = 0;
    while (!wave.empty()) {
      batch.clear();
      wave.TakeGrowing(radius, TileMaker::kWaveSpeed * kDt, batch);
      ++batches;
    }
    benchmark::DoNotOptimize(batch.data());
  }
  state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_RingWaveSorted)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_RingWavePlainScan(benchmark::State& state) {
  const std::vector<float> distances = BoardDistances(static_cast<int>(state.range(0)));
  size_t batches = 0;
  for (auto _ : state) {
    std::vector<uint32_t> remaining(distances.size());
    for (uint32_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    std::vector<uint32_t> batch, rest;
    float radius = 0.0f;
    batches = 0;
    while (!remaining.empty()) {
      batch.clear();
      while (batch.empty()) {
        for (uint32_t i : remaining)
          if (distances[i] < radius) batch.push_back(i);
        radius += TileMaker::kWaveSpeed * kDt;
      }
      rest.clear();
      size_t b = 0;
      for (uint32_t i : remaining)
        if (b < batch.size() && batch[b] == i)
          ++b;
        else
          rest.push_back(i);
      remaining.swap(rest);
      ++batches;
    }
    benchmark::DoNotOptimize(batch.data());
  }
  state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_RingWavePlainScan)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mp
