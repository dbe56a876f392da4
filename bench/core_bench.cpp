// Routines and template copies of the engine core.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_count.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {
namespace {

constexpr int kRoutines = 100000;

class Host : public ComponentOf<Host> {
 public:
  static constexpr const char* kTypeName = "Host";
};

Task CountFrames(int* counter) {
  while (true) {
    co_await NextFrame();
    ++*counter;
  }
}

// 100,000 routines, each waiting one frame and counting, resumed by the engine per frame.
void BM_RoutinesResumedPerFrame(benchmark::State& state) {
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) { s.CreateObject("host")->AddComponent<Host>(); });
  engine.LoadScene(0);
  Host* host = engine.scene()->Find("host")->GetComponent<Host>();
  std::vector<int> counters(kRoutines, 0);
  for (int i = 0; i < kRoutines; ++i)
    host->StartRoutine(CountFrames(&counters[static_cast<size_t>(i)]));
  engine.Step(1.0f / 60.0f);  // warm up
  uint64_t allocations = 0;
  for (auto _ : state) {
    uint64_t before = bench::AllocationCount();
    engine.Step(1.0f / 60.0f);
    allocations += bench::AllocationCount() - before;
  }
  benchmark::DoNotOptimize(counters.data());
  state.counters["routines"] = kRoutines;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoutinesResumedPerFrame)->Unit(benchmark::kMillisecond);

// The same steps written by hand: each routine is a state machine with a resume function
// (routines differ, so the call is indirect) that counts and asks to be resumed again next
// frame; the scheduler keeps this frame's and next frame's lists.
struct Machine;
using ResumeFn = void (*)(Machine&, std::vector<Machine*>& next);
struct Machine {
  ResumeFn resume = nullptr;
  int state = 0;
  int* counter = nullptr;
};
void CountFramesByHand(Machine& m, std::vector<Machine*>& next) {
  if (m.state == 1) ++*m.counter;
  m.state = 1;
  next.push_back(&m);
}
void BM_HandWrittenStateMachines(benchmark::State& state) {
  std::vector<int> counters(kRoutines, 0);
  std::vector<std::unique_ptr<Machine>> owned;  // on the heap, like coroutine frames
  std::vector<Machine*> current, next;
  current.reserve(kRoutines);
  next.reserve(kRoutines);
  for (int i = 0; i < kRoutines; ++i) {
    owned.push_back(std::make_unique<Machine>());
    owned.back()->resume = &CountFramesByHand;
    owned.back()->counter = &counters[static_cast<size_t>(i)];
    current.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Machine* m : current) m->resume(*m, next);
    current.swap(next);
    next.clear();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counters.data());
}
BENCHMARK(BM_HandWrittenStateMachines)->Unit(benchmark::kMillisecond);

// A tile-like template: object with renderer and a component holding references, and a
// label holder -> intermediate -> label; copied 65,536 times under one parent.
class TileLike : public ComponentOf<TileLike> {
 public:
  static constexpr const char* kTypeName = "TileLike";
  int32_t colorNumber = 0;
  Text* label = nullptr;
  MeshRenderer* body = nullptr;
  std::vector<ParticleSystem*> particles;
  void VisitFields(FieldVisitor& v) override {
    v.Value("colorNumber", colorNumber);
    v.Ref("label", label);
    v.Ref("body", body);
    v.Ref("particles", particles);
  }
};

void BM_CopyTileTemplate65536(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    engine->RegisterScene(0, [](Scene& s) {
      GameObject* tmpl = s.CreateObject("plainBlock");
      tmpl->SetActive(false);
      MeshRenderer* r = tmpl->AddComponent<MeshRenderer>();
      r->material.SetColor(Material::kColor, Color{0.8f, 0.8f, 0.8f, 1});
      r->material.SetColor(Material::kColorDim, Color{0.5f, 0.5f, 0.5f, 1});
      GameObject* holder = s.CreateObject("holder", tmpl->transform());
      GameObject* mid = s.CreateObject("mid", holder->transform());
      Text* label = s.CreateObject("label", mid->transform())->AddComponent<Text>();
      TileLike* t = tmpl->AddComponent<TileLike>();
      t->label = label;
      t->body = r;
      s.CreateObject("tiles");
    });
    engine->LoadScene(0);
    Scene& s = *engine->scene();
    const GameObject& tmpl = *s.Find("plainBlock");
    Transform* parent = s.Find("tiles")->transform();
    state.ResumeTiming();
    for (int i = 0; i < 65536; ++i) {
      GameObject* c =
          s.Instantiate(tmpl, Vec3(static_cast<float>(i % 256), -0.5f, static_cast<float>(i / 256)),
                        QuatIdentity(), parent);
      c->SetActive(true);
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CopyTileTemplate65536)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace mp

BENCHMARK_MAIN();
