// Keeping a finished picture: the headless session's save service writes the gallery's PNG
// and time-lapse GIF into the pictures folder, where they decode.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/session/app_session.h"
#include "hosts/session/pictures_folder.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "scenes/gallery.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeepPictures : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("mp-pictures-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    setenv("XDG_PICTURES_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(KeepPictures, TheGallerySavesADecodablePngAndGifOfAFinishedPictureInThePicturesFolder) {
  AppSession session;
  AppOptions options;
  options.contentDir = std::string(MP_SOURCE_DIR) + "/tests/fixtures/content/three_colours";
  options.seed = 1;
  AppSession::Setup setup;
  // The flag finished with one wrong colour: three paintings.
  setup.prefs = std::make_unique<MemoryPrefsBackend>(
      PrefMap{{"gallery/Flag", std::string("64 e23a4e:e23a4e f2c230:3cb44b 1e6fb4:1e6fb4")}});
  setup.logSink = [](std::string_view) {};
  setup.keepPictures = true;  // as the headless and desktop hosts
  std::string error;
  ASSERT_TRUE(session.Start(options, std::move(setup), error)) << error;
  for (int frame = 0; frame < 3; ++frame) session.engine().Step(1.0f / 60);
  ASSERT_NE(Gallery::instance, nullptr) << "the game scene is running";

  std::string where;
  ASSERT_TRUE(Gallery::instance->SaveLevel(0, false, where)) << where;
  const fs::path png = folder_ / kPicturesSubfolder / "Flag.png";
  EXPECT_EQ(where, png.string());
  const std::vector<uint8_t> pngBytes = Slurp(png);
  const ImageResult decoded = DecodePng(pngBytes, "Flag.png");
  ASSERT_TRUE(decoded.image) << decoded.error;
  EXPECT_GT(decoded.image->width(), 1);

  ASSERT_TRUE(Gallery::instance->SaveLevel(0, true, where)) << where;
  const fs::path gif = folder_ / kPicturesSubfolder / "Flag-timelapse.gif";
  EXPECT_EQ(where, gif.string());
  const std::vector<uint8_t> gifBytes = Slurp(gif);
  int* delays = nullptr;
  int width = 0, height = 0, frames = 0, comp = 0;
  stbi_uc* data = stbi_load_gif_from_memory(gifBytes.data(), static_cast<int>(gifBytes.size()),
                                            &delays, &width, &height, &frames, &comp, 4);
  ASSERT_NE(data, nullptr) << "the GIF decodes";
  stbi_image_free(data);
  stbi_image_free(delays);
  EXPECT_EQ(frames, 3 + 1) << "a frame per painting and the closing one";
  EXPECT_EQ(width, decoded.image->width()) << "the same crisp scale as the PNG";

  // No leftovers: only the two pictures are in the folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / kPicturesSubfolder))
    ++files;
  EXPECT_EQ(files, 2);

  // An unfinished level is not saved, and a name with a folder in it is refused.
  EXPECT_FALSE(Gallery::instance->SaveLevel(1, false, where));
  EXPECT_FALSE(SaveToPictures("../escape.png", {1, 2, 3}, where));
  EXPECT_FALSE(fs::exists(folder_ / "escape.png"));
}

}  // namespace
}  // namespace mp
