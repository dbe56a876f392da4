// Tweens side by side: our pool, the tweeny library and a hand-written loop, each moving
// 100,000 floats with ease-out-quad by one frame; creating 100,000 tweens; and the heap
// allocations of a steady-state frame (counted by the program's replaced operator new,
// see alloc_count.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>  // before tweeny.h: it uses the fixed-width types without including it
#include <optional>
#include <vector>

#include <tweeny.h>

#include "alloc_count.h"
#include "platform/tween.h"

namespace mp {
namespace {

constexpr int kTweens = 100000;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrameMs = 16;
// Frames each advance benchmark runs: 2,000 frames are 33 s, shorter than every duration
// below (tweeny counts durations in 16-bit milliseconds), so all tweens keep running.
constexpr int kFrames = 2000;

// Durations from 40 to 60 s, so that the tweens are not in lockstep.
float DurationOf(int i) { return 40.0f + static_cast<float>(i % 2000) * 0.01f; }
float EndOf(int i) { return static_cast<float>(i % 97) + 1.0f; }

void BM_TweenAdvance_Ours(benchmark::State& state) {
  Tweens tweens;
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i)
    tweens.Float(&values[static_cast<size_t>(i)], nullptr, EndOf(i), DurationOf(i))
        .SetEase(Ease::OutQuad);
  tweens.Advance(kFrame);  // the first advance reads the start values
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    tweens.Advance(kFrame);
    allocations += bench::AllocationCount() - before;
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["running"] = tweens.activeCount();
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenAdvance_Ours)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void BM_TweenAdvance_Tweeny(benchmark::State& state) {
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(kTweens);
  std::vector<float> values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    auto ms = static_cast<uint16_t>(DurationOf(i) * 1000.0f);
    tweens.push_back(tweeny::from(0.0f).to(EndOf(i)).during(ms).via(tweeny::easing::quadraticOut));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < tweens.size(); ++i) values[i] = tweens[i].step(kFrameMs);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenAdvance_Tweeny)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

// The floor: plain arrays, the ease written inline, nothing else.
void BM_TweenAdvance_HandWritten(benchmark::State& state) {
  std::vector<float> start(kTweens, 0.0f), end(kTweens), elapsed(kTweens, 0.0f), duration(kTweens),
      values(kTweens, 0.0f);
  for (int i = 0; i < kTweens; ++i) {
    end[static_cast<size_t>(i)] = EndOf(i);
    duration[static_cast<size_t>(i)] = DurationOf(i);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < values.size(); ++i) {
      float e = elapsed[i] += kFrame;
      float t = e < duration[i] ? e / duration[i] : 1.0f;
      values[i] = start[i] + (end[i] - start[i]) * (t * (2.0f - t));
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenAdvance_HandWritten)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

// 100,000 tweens made in a fresh system: the pool grows as it goes, into memory that the
// allocator may have to fetch from the system again (first-touch page faults included).
void BM_TweenCreate_Fresh(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  std::optional<Tweens> tweens;
  for (auto _ : state) {
    state.PauseTiming();
    tweens.reset();
    tweens.emplace();
    state.ResumeTiming();
    for (int i = 0; i < kTweens; ++i)
      tweens->Float(&values[static_cast<size_t>(i)], nullptr, EndOf(i), DurationOf(i))
          .SetEase(Ease::OutQuad);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenCreate_Fresh)->Unit(benchmark::kMillisecond);

// 100,000 tweens made in a system whose pool already holds that many freed slots.
void BM_TweenCreate_Reused(benchmark::State& state) {
  std::vector<float> values(kTweens, 0.0f);
  Tweens tweens;
  tweens.Reserve(kTweens);
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tweens.KillAll();
    tweens.Advance(kFrame);  // frees the slots
    state.ResumeTiming();
    uint64_t before = bench::AllocationCount();
    for (int i = 0; i < kTweens; ++i)
      tweens.Float(&values[static_cast<size_t>(i)], nullptr, EndOf(i), DurationOf(i))
          .SetEase(Ease::OutQuad);
    allocations += bench::AllocationCount() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_100k"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenCreate_Reused)->Unit(benchmark::kMillisecond);

// A steady state with turnover: 100,000 short tweens; every one that completes is
// replaced by a new one from its completion callback (about 1,700 per frame).
void BM_TweenTurnover(benchmark::State& state) {
  struct Rig {
    Tweens tweens;
    std::vector<float> values = std::vector<float>(kTweens, 0.0f);
    void Launch(int i) {
      float* v = &values[static_cast<size_t>(i)];
      tweens.Float(v, nullptr, EndOf(i), 0.5f + static_cast<float>(i % 60) / 60.0f)
          .OnComplete([this, i] { Launch(i); });
    }
  };
  Rig rig;
  for (int i = 0; i < kTweens; ++i) rig.Launch(i);
  for (int f = 0; f < 120; ++f) rig.tweens.Advance(kFrame);  // every tween replaced once
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    rig.tweens.Advance(kFrame);
    allocations += bench::AllocationCount() - before;
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenTurnover)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
}  // namespace mp
