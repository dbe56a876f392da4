// What the window does before its first drawn frame, part by part (one core, release):
// the label font's atlas (a distance field per glyph), the content folder's reading and
// checks with the scenes' registration, the loader scene's build and first frame, and the
// synthesis of the game's sounds (made on first use; measured in a fresh process only, so
// run this benchmark alone: mp_bench --benchmark_filter=StartUp).
// Goal for the whole: under 250 ms from the program's start to the first drawn frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "scenes/sounds.h"
#ifdef MP_BENCH_RENDER
#include "render/font_atlas.h"
#endif

namespace mp {
namespace {

#ifdef MP_BENCH_RENDER
void BM_StartUpFontAtlas(benchmark::State& state) {
  const std::string path = FindFontFile(DefaultFontCandidates(MP_SOURCE_DIR "/content"));
  if (path.empty()) {
    state.SkipWithError("no label font installed");
    return;
  }
  for (auto _ : state) {
    FontAtlas atlas;
    std::string error;
    if (!atlas.LoadFile(path, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(atlas.pixels().data());
  }
}
BENCHMARK(BM_StartUpFontAtlas)->Unit(benchmark::kMillisecond);
#endif

void BM_StartUpSounds(benchmark::State& state) {
  double firstMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BuiltInSounds().ambient.get());
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (firstMs == 0.0) firstMs = ms;
  }
  state.counters["first_call_ms"] = firstMs;  // the synthesis (later calls find the clips)
}
BENCHMARK(BM_StartUpSounds)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpScenesAndFirstFrame(benchmark::State& state) {
  double registerMs = 0.0, firstFrameMs = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Engine::Options options;
    options.seed = 1;
    Engine engine(std::move(options));
    engine.log().SetSink(nullptr);
    engine.input().SetScreenSize(Vec2(540.0f, 960.0f));
    InstallUiSystem(engine);
    SceneOptions scenes;
    scenes.contentDir = MP_SOURCE_DIR "/content";
    std::string error;
    if (!RegisterScenes(engine, scenes, error)) state.SkipWithError(error.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    engine.LoadScene(0);
    engine.Step(1.0f / 60.0f);
    const auto t2 = std::chrono::steady_clock::now();
    registerMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
    firstFrameMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["register_ms"] = registerMs / n;
  state.counters["first_frame_ms"] = firstFrameMs / n;
}
BENCHMARK(BM_StartUpScenesAndFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mp
