// Keeping a finished picture: the headless session's save service writes the gallery's PNG
// and time-lapse GIF into the pictures folder, where they decode; a save the host ends later
// (the browser's share sheet) shows "Sharing..." until the host's line. Where the host keeps
// the run's recording, the settings offer it.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/session/app_session.h"
#include "hosts/session/pictures_folder.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/scene.h"
#include "platform/visuals.h"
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

// The three-colour fixture with the flag finished (three paintings), on a session whose
// `prepare` sets the services (as the browser host does before the scenes are built).
bool StartFlag(AppSession& session, std::function<void(HostServices&)> services,
               bool keepRecording = false) {
  AppOptions options;
  options.contentDir = std::string(MP_SOURCE_DIR) + "/tests/fixtures/content/three_colours";
  options.seed = 1;
  AppSession::Setup setup;
  setup.prefs = std::make_unique<MemoryPrefsBackend>(
      PrefMap{{"gallery/Flag", std::string("64 e23a4e:e23a4e f2c230:3cb44b 1e6fb4:1e6fb4")}});
  setup.logSink = [](std::string_view) {};
  setup.keepRecording = keepRecording;
  setup.prepare = [services](Engine& engine, const std::string&) {
    services(engine.services());
    return true;
  };
  std::string error;
  if (!session.Start(options, std::move(setup), error)) return false;
  for (int frame = 0; frame < 3; ++frame) session.engine().Step(1.0f / 60);
  return Gallery::instance != nullptr;
}

std::string TextAt(Engine& engine, const std::string& path) {
  GameObject* o = engine.scene()->Find(path);
  Text* text = o ? o->GetComponent<Text>() : nullptr;
  return text ? text->text : "<no text at " + path + ">";
}

TEST(KeepPicturesLater, AShareShowsSharingUntilTheHostSaysHowItEnded) {
  bool ended = false;
  int saves = 0;
  AppSession session;
  ASSERT_TRUE(StartFlag(session, [&](HostServices& services) {
    services.saveBytes = [&saves](const std::string&, const std::vector<uint8_t>& bytes,
                                  std::string& where) {
      ++saves;
      where = kSaveUnderWay;
      return !bytes.empty();
    };
    services.takeSaveOutcome = [&ended](std::string& line) {
      if (!ended) return false;
      ended = false;
      line = "Shared Flag.png";
      return true;
    };
  }));
  Engine& engine = session.engine();
  const std::string saved = "Canvas/Gallery/Panel/Large/Saved";
  Gallery::instance->Open();
  Gallery::instance->ShowLarge(0);
  Gallery::instance->SaveShown(false);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(TextAt(engine, saved), "Sharing...");
  for (int frame = 0; frame < 5; ++frame) engine.Step(1.0f / 60);
  EXPECT_EQ(TextAt(engine, saved), "Sharing...") << "nothing has ended yet";
  ended = true;
  engine.Step(1.0f / 60);
  EXPECT_EQ(TextAt(engine, saved), "Shared Flag.png");
  // Taken once: a later outcome is not the host's to repeat, and the line stays.
  engine.Step(1.0f / 60);
  EXPECT_EQ(TextAt(engine, saved), "Shared Flag.png");
}

TEST(KeepRecording, TheSettingsOfferTheRecordingOnlyWhereTheHostKeepsOne) {
  {
    AppSession session;
    ASSERT_TRUE(StartFlag(session, [](HostServices&) {}));
    EXPECT_EQ(session.engine().scene()->Find("Canvas/HUD/Settings/Recording"), nullptr);
    EXPECT_EQ(session.RecordingText(), "") << "nothing is recorded without a reason";
  }
  AppSession session;
  int asked = 0;
  ASSERT_TRUE(StartFlag(
      session,
      [&asked](HostServices& services) {
        services.saveRecording = [&asked](std::string& where) {
          ++asked;
          where = "Downloads as run.txt";
          return true;
        };
      },
      true));
  Engine& engine = session.engine();
  GameObject* button = engine.scene()->Find("Canvas/HUD/Settings/Recording");
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->onClick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(TextAt(engine, "Canvas/HUD/Settings/RecordingNote"), "Saved to Downloads as run.txt");

  // What the host hands over is the run so far, in the file's form.
  Recording recording;
  std::string problem;
  ASSERT_TRUE(ParseRecording(session.RecordingText(), recording, problem)) << problem;
  EXPECT_EQ(recording.seed, 1u);
  EXPECT_EQ(recording.endFrame, 3);
  std::string error;
  EXPECT_TRUE(session.Finish(error)) << error;
  EXPECT_NE(session.RecordingText(), "") << "a kept recording stays after the run ends";
}

}  // namespace
}  // namespace mp
