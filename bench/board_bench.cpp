// Board construction: the first frame of a game scene whose board builds an N x N picture
// (one tile copy per pixel, numbering, palette, colour order, highlight). The scene is
// loaded and torn down outside the timed part, so only the construction frame counts.
// Goal: 256 x 256 (65,536 tiles) in under 50 ms, cost growing linearly with the tiles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_game.h"
#include "board/tile_maker.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/visuals.h"
#include "scenes/game_scene.h"

namespace mp {
namespace {

// A picture of six colours in diagonal stripes with a background border, so the scan
// meets background, repeats and every colour.
std::shared_ptr<const Image> StripedPicture(int size) {
  auto image = std::make_shared<Image>(size, size, Color32{});
  for (int y = 1; y < size - 1; ++y)
    for (int x = 1; x < size - 1; ++x) {
      int band = ((x + y) / 3) % 6;
      image->SetPixel32(x, y,
                        Color32{static_cast<uint8_t>(30 + band * 35), 120,
                                static_cast<uint8_t>(220 - band * 30), 255});
    }
  return image;
}

void BM_BoardConstruction(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  LevelData level;
  level.elementName = "Stripes";
  level.cameraFOVs = 60;
  level.levelPatterns = StripedPicture(size);
  std::vector<Color32> order;
  for (int band = 0; band < 6; ++band)
    order.push_back(Color32{static_cast<uint8_t>(30 + band * 35), 120,
                            static_cast<uint8_t>(220 - band * 30), 255});
  level.levelColorOrders = std::make_shared<Image>(6, 1, order);

  const GameContent content = bench::ContentOf(level);
  const std::unique_ptr<Engine> owner = bench::GameEngine(content);
  Engine& engine = *owner;
  size_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine.LoadScene(1);  // tears the previous board down, builds the scene (not started)
    state.ResumeTiming();
    engine.Step(1.0f / 60.0f);  // the frame in which the board is built
    state.PauseTiming();
    tiles = TileMaker::instance->tileDatas.size();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tiles));
}
BENCHMARK(BM_BoardConstruction)->Arg(32)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mp
