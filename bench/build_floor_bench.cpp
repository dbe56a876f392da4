// The floor for board construction: an N x N RGBA picture turned into per-tile records in
// flat arrays (colour number by palette lookup, position, colour, label number, flags),
// which is what a board must derive from its picture. The same picture as the board
// construction benchmark's (six colours in diagonal stripes inside a background border).
// Goal: BM_BoardConstruction/256 within 10 times BM_BuildFloor/256 of the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace mp {
namespace {

struct FlatTiles {
  std::vector<float> x, z;
  std::vector<uint8_t> number, state;
  std::vector<uint32_t> colour;
};

void BM_BuildFloor(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int n = w * w;
  std::vector<uint32_t> picture(static_cast<size_t>(n));
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x)
      picture[static_cast<size_t>(y * w + x)] =
          (y == 0 || x == 0 || y == w - 1 || x == w - 1)
              ? 0u
              : (0xff000000u | static_cast<uint32_t>(((x + y) / 3) % 6) * 35u);
  size_t tiles = 0;
  for (auto _ : state) {
    FlatTiles t;
    t.x.reserve(static_cast<size_t>(n));
    t.z.reserve(static_cast<size_t>(n));
    t.number.reserve(static_cast<size_t>(n));
    t.state.reserve(static_cast<size_t>(n));
    t.colour.reserve(static_cast<size_t>(n));
    uint32_t palette[20];
    int colours = 0;
    for (int i = 0; i < n; ++i) {
      const uint32_t c = picture[static_cast<size_t>(i)];
      if ((c >> 24) == 0) continue;
      int k = 0;
      while (k < colours && palette[k] != c) ++k;
      if (k == colours && colours < 20) palette[colours++] = c;
      t.x.push_back(static_cast<float>(i % w));
      t.z.push_back(static_cast<float>(i / w));
      t.number.push_back(static_cast<uint8_t>(k + 1));
      t.state.push_back(0);
      t.colour.push_back(0xffccccccu);
    }
    tiles = t.number.size();
    benchmark::DoNotOptimize(t.number.data());
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_BuildFloor)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mp
