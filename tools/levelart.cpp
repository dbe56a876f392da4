// levelart: turns level art text files (content/art/*.txt, format in scenes/level_art.h)
// into the level's PNGs: <stem>.png (the picture) and <stem>_order.png (the colour order,
// one row). The guide is the picture enlarged by the art's guide-scale, which the level's
// entry in levels.json gives as "guideScale" (printed here with the files).
//
//   levelart OUTDIR ART.txt...           writes the PNGs into OUTDIR
//   levelart --check OUTDIR ART.txt...   exits 1 unless the PNGs in OUTDIR match the art
//
// Example: build/debug/levelart content/levels content/art/*.txt
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/image.h"
#include "scenes/level_art.h"

namespace {

std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool SameImage(const mp::Image& a, const mp::Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = !args.empty() && args[0] == "--check";
  if (check) args.erase(args.begin());
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: levelart [--check] OUTDIR ART.txt...\n");
    return 2;
  }
  const std::string outDir = args[0];
  int failures = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string text, error;
    mp::LevelArt art;
    if (!mp::ReadFile(args[i], text, error) || !mp::ParseLevelArt(text, args[i], art, error)) {
      std::fprintf(stderr, "levelart: %s\n", error.c_str());
      ++failures;
      continue;
    }
    const std::string stem = mp::JoinPath(outDir, Stem(args[i]));
    const struct {
      std::string path;
      const mp::Image* image;
    } outputs[] = {{stem + ".png", &art.picture}, {stem + "_order.png", &art.order}};
    for (const auto& o : outputs) {
      if (check) {
        mp::ImageResult stored = mp::LoadPng(o.path);
        if (!stored.image || !SameImage(*stored.image, *o.image)) {
          std::fprintf(stderr, "levelart: %s does not match %s\n", o.path.c_str(), args[i].c_str());
          ++failures;
        }
      } else if (!mp::SavePng(*o.image, o.path, error)) {
        std::fprintf(stderr, "levelart: %s\n", error.c_str());
        ++failures;
      } else {
        std::printf("%s\n", o.path.c_str());
      }
    }
    if (!check && art.picture.width() > 0)
      std::printf("\"guideScale\": %d\n", art.guide.width() / art.picture.width());
  }
  return failures == 0 ? 0 : 1;
}
