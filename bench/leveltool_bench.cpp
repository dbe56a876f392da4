// The level tool's import of a picture at the board's largest size (256 x 256, tens of
// thousands of colours): background, median cut to 19 colours, colour order, guide
// picture. The goal is well under a second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "leveltool/level_import.h"
#include "platform/image.h"

namespace {

// Smooth gradients with a ring and grain: nearly every pixel a colour of its own.
mp::Image LargePicture(int side) {
  std::vector<mp::Color32> pixels(static_cast<size_t>(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double u = static_cast<double>(x) / side, v = static_cast<double>(y) / side;
      const double ring = std::sin(std::hypot(u - 0.5, v - 0.5) * 30.0);
      const int grain = static_cast<int>((static_cast<unsigned>(x * 7919 + y * 104729) % 9u)) - 4;
      auto byte = [](double c) {
        return static_cast<uint8_t>(std::fmax(0.0, std::fmin(255.0, c)));
      };
      pixels[static_cast<size_t>(y) * side + x] =
          mp::Color32{byte(255 * u + grain), byte(200 * v + 40 * ring + grain),
                      byte(120 + 100 * ring + grain), 255};
    }
  return mp::Image(side, side, std::move(pixels));
}

void BM_ImportLargestPicture(benchmark::State& state) {
  const mp::Image picture = LargePicture(static_cast<int>(state.range(0)));
  mp::ImportOptions options;
  options.background = {mp::BackgroundChoice::Kind::kNone, {}};
  const std::vector<mp::Color> palette;
  for (auto _ : state) {
    mp::ImportedLevel level;
    std::string error;
    bool ok =
        mp::BuildLevel(picture, "large.png", options, mp::Color::Clear(), palette, level, error);
    if (!ok) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(level.picture.pixels().data());
  }
}
BENCHMARK(BM_ImportLargestPicture)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
