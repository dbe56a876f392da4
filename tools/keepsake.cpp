// keepsake: writes the keepsakes of a level painted right, colour by colour in its order:
// OUT.png (the picture scaled up crisply) and OUT.gif (the painting's time-lapse), and
// prints their sizes. For looking at them and for the sizes a finished level shares.
//
//   keepsake PICTURE.png ORDER.png OUT
//
// Example (one line): build/debug/keepsake content/levels/winter_village.png
//   content/levels/winter_village_order.png /tmp/winter_village
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/image.h"
#include "scenes/picture_export.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: keepsake PICTURE.png ORDER.png OUT\n");
    return 2;
  }
  const mp::ImageResult picture = mp::LoadPng(argv[1]);
  const mp::ImageResult order = mp::LoadPng(argv[2]);
  if (!picture.image || !order.image) {
    std::fprintf(stderr, "keepsake: %s\n", (picture.image ? order : picture).error.c_str());
    return 1;
  }
  std::vector<mp::Painting> paintings;
  for (int x = 0; x < order.image->width(); ++x) {
    const mp::Color32 c = order.image->GetPixel32(x, 0);
    if (c.a != 0) paintings.push_back({c, c});
  }
  const mp::Color32 space{0, 0, 0, 0};
  const std::string out = argv[3];
  const std::vector<uint8_t> png = mp::KeepsakePng(*picture.image, space, paintings);
  const std::vector<uint8_t> gif = mp::KeepsakeGif(*picture.image, space, paintings);
  for (const auto& [bytes, name] : {std::pair{&png, out + ".png"}, std::pair{&gif, out + ".gif"}}) {
    std::ofstream file(name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes->data()),
               static_cast<std::streamsize>(bytes->size()));
    if (bytes->empty() || !file) {
      std::fprintf(stderr, "keepsake: cannot write %s\n", name.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", name.c_str(), bytes->size());
  }
  std::printf("%zu paintings, %d frames\n", paintings.size(),
              static_cast<int>(paintings.size()) + 1);
  return 0;
}
