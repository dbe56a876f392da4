// Keeping a finished picture: the headless session's save service writes the gallery's PNG
// and time-lapse GIF into the pictures folder, where they decode; a save the host ends later
// (the browser's share sheet) shows "Sharing..." until the host's line. Where the host keeps
// the run's recording, the settings offer it. The level end saves the picture just finished
// (a scripted level played to its end) the same way, and offers nothing after a lost level
// or where the host keeps no files.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/driver.h"
#include "hosts/session/app_session.h"
#include "hosts/session/pictures_folder.h"
#include "platform/button.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "scenes/gallery.h"
#include "scenes/level_end_keep.h"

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

// The three-colour flag played by the driver (seed 1): red 16, gold 8 and sea 9, asked for
// in that order; the fixture script paints the red (5 tiles) with 6, a red of the palette
// that is not the picture's, and the gold (4) and the sea (5) right.
const std::string kFlagContent =
    std::string(MP_SOURCE_DIR) + "/tests/fixtures/content/three_colours";
const std::string kWrongRedScript =
    std::string(MP_SOURCE_DIR) + "/tests/fixtures/replay/wrong_colour_and_merges.txt";
constexpr const char* kKeep = "Canvas/Ranking/Leaderboard/Keep";
constexpr const char* kKeepButtons = "Canvas/Ranking/Leaderboard/Keep/Buttons";

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = Slurp(path);
  return {bytes.begin(), bytes.end()};
}

Color32 Hex(const char* rgb) {
  const unsigned long v = std::strtoul(rgb, nullptr, 16);
  return Color32{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                 static_cast<uint8_t>(v), 255};
}

// How many of `pixels` RGBA pixels are exactly `c`.
int CountPixels(const uint8_t* rgba, int pixels, Color32 c) {
  int n = 0;
  for (int i = 0; i < pixels; ++i, rgba += 4)
    n += rgba[0] == c.r && rgba[1] == c.g && rgba[2] == c.b && rgba[3] == 255 ? 1 : 0;
  return n;
}

// A headless session on the flag, driven like a script.
struct FlagGame {
  AppSession session;
  std::ostringstream out, err;
  std::unique_ptr<Driver> driver;

  FlagGame(bool hostKeepsFiles, PrefMap prefs = {}) {
    AppOptions options;
    options.contentDir = kFlagContent;
    options.seed = 1;
    AppSession::Setup setup;
    setup.prefs = std::make_unique<MemoryPrefsBackend>(std::move(prefs));
    setup.logSink = [](std::string_view) {};
    setup.keepPictures = hostKeepsFiles;
    std::string error;
    EXPECT_TRUE(session.Start(options, std::move(setup), error)) << error;
    driver = std::make_unique<Driver>(session.engine(), 1.0f / 60, out, err);
  }
  Driver::Result Run(const std::string& script) { return driver->RunScript(script); }
  GameObject* Find(const char* path) { return session.engine().scene()->Find(path); }
  // The leaderboard's climb skipped with a tap, then frames until the next-match button
  // shows (at most 10 s of game time).
  bool ReachNextMatch() {
    if (Run("seconds 1.5\ntap Canvas/Ranking/Leaderboard") != Driver::Result::Continue)
      return false;
    GameObject* next = Find("Canvas/Ranking/Leaderboard/NextMatchButton");
    for (int frame = 0; frame < 600 && next && !next->activeInHierarchy(); ++frame)
      driver->StepFrames(1);
    driver->StepFrames(1);  // the keep buttons come in the frame after
    return next && next->activeInHierarchy();
  }
};

TEST_F(KeepPictures, TheLevelEndSavesThePictureJustFinishedAndItsTimeLapseAsItWasPainted) {
  FlagGame game(/*hostKeepsFiles=*/true);
  ASSERT_EQ(game.Run(ReadText(kWrongRedScript)), Driver::Result::Quit) << game.err.str();
  // Nothing to tap while the leaderboard climbs.
  ASSERT_TRUE(game.Find(kKeep)->activeInHierarchy());
  EXPECT_FALSE(game.Find(kKeepButtons)->activeSelf());
  ASSERT_TRUE(game.ReachNextMatch()) << game.err.str();
  ASSERT_TRUE(game.Find(kKeepButtons)->activeInHierarchy());
  ASSERT_EQ(game.Run("tap Canvas/Ranking/Leaderboard/Keep/Buttons/SavePng"),
            Driver::Result::Continue)
      << game.err.str();
  const fs::path png = folder_ / kPicturesSubfolder / "Flag.png";
  const std::string saved =
      game.Find("Canvas/Ranking/Leaderboard/Keep/Buttons/Saved")->GetComponent<Text>()->text;
  EXPECT_EQ(saved, "Saved to\n" + png.string());
  ASSERT_EQ(game.Run("tap Canvas/Ranking/Leaderboard/Keep/Buttons/SaveGif"),
            Driver::Result::Continue)
      << game.err.str();
  EXPECT_EQ(game.Find(kKeep)->GetComponent<LevelEndKeep>()->saves, 2);

  // The picture as painted: no tile of the picture's red, the red's 5 tiles in the red they
  // took (as many pixels as the sea's 5), the gold's 4 in gold.
  const Color32 wantedRed = Hex("c8283c"), paintedRed = Hex("e6194b"), gold = Hex("fac846"),
                sea = Hex("2864be");
  const ImageResult decoded = DecodePng(Slurp(png), "Flag.png");
  ASSERT_TRUE(decoded.image) << decoded.error;
  const Image& picture = *decoded.image;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Color32 c = picture.GetPixel32(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  const int pixels = picture.width() * picture.height();
  const int seaPixels = CountPixels(rgba.data(), pixels, sea);
  ASSERT_GT(seaPixels, 0);
  EXPECT_EQ(CountPixels(rgba.data(), pixels, wantedRed), 0);
  EXPECT_EQ(CountPixels(rgba.data(), pixels, paintedRed), seaPixels);
  EXPECT_EQ(CountPixels(rgba.data(), pixels, gold) * 5, seaPixels * 4);

  // The time-lapse: a frame per painting and the closing one, which shows the same colours.
  const std::vector<uint8_t> gifBytes = Slurp(folder_ / kPicturesSubfolder / "Flag-timelapse.gif");
  int* delays = nullptr;
  int width = 0, height = 0, frames = 0, comp = 0;
  stbi_uc* data = stbi_load_gif_from_memory(gifBytes.data(), static_cast<int>(gifBytes.size()),
                                            &delays, &width, &height, &frames, &comp, 4);
  ASSERT_NE(data, nullptr) << "the GIF decodes";
  EXPECT_EQ(frames, 3 + 1);
  EXPECT_EQ(width * height, pixels);
  const uint8_t* closing = data + static_cast<size_t>(frames - 1) * width * height * 4;
  EXPECT_EQ(CountPixels(closing, width * height, wantedRed), 0);
  EXPECT_EQ(CountPixels(closing, width * height, paintedRed), seaPixels);
  EXPECT_EQ(CountPixels(closing, width * height, sea), seaPixels);
  stbi_image_free(data);
  stbi_image_free(delays);
}

TEST_F(KeepPictures, TheGallerysLargeViewShowsItsSaveButtonsOnlyWhereTheHostKeepsFiles) {
  for (const bool hostKeepsFiles : {true, false}) {
    SCOPED_TRACE(hostKeepsFiles ? "keeps files" : "keeps no files");
    FlagGame game(hostKeepsFiles, {{"gallery/Flag", std::string("100 c8283c:c8283c")}});
    ASSERT_EQ(game.Run("frames 3\ntap Canvas/HUD/GalleryButton\ntap "
                       "Canvas/Gallery/Panel/Grid/Thumb0\nexpect Canvas/Gallery/Panel/Large "
                       "activeSelf true"),
              Driver::Result::Continue)
        << game.err.str();
    EXPECT_EQ(game.Find("Canvas/Gallery/Panel/Large/SavePng")->activeSelf(), hostKeepsFiles);
    EXPECT_EQ(game.Find("Canvas/Gallery/Panel/Large/SaveGif")->activeSelf(), hostKeepsFiles);
  }
}

TEST_F(KeepPictures, TheLevelEndOffersNoSaveAfterALostLevelOrWhereTheHostKeepsNoFiles) {
  // The stored record of an earlier win must not be offered after a lost match.
  const PrefMap earlierWin{{"tutorial", 1}, {"gallery/Flag", std::string("100 c8283c:c8283c")}};
  const struct {
    const char* what;
    bool hostKeepsFiles;
    PrefMap prefs;
    std::string play;
  } cases[] = {
      {"a won level on a host that keeps no files", false, {}, ReadText(kWrongRedScript)},
      {"a lost level", true, earlierWin,
       "frames 3\nseconds 4\ntap Canvas/Ranking/OpponentInfo/Panel/GiveUpButton\n"
       "tap Canvas/Ranking/OpponentInfo/GiveUpConfirm/Panel/YesButton\n"
       "expect Managers GameManager.gameState 3\nquit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlagGame game(c.hostKeepsFiles, c.prefs);
    ASSERT_EQ(game.Run(c.play), Driver::Result::Quit) << game.err.str();
    ASSERT_TRUE(game.ReachNextMatch()) << game.err.str();
    EXPECT_TRUE(game.Find(kKeep)->GetComponent<LevelEndKeep>()->offered);
    EXPECT_FALSE(game.Find(kKeepButtons)->activeSelf());
  }
  EXPECT_FALSE(fs::exists(folder_ / kPicturesSubfolder)) << "nothing was written";
}

}  // namespace
}  // namespace mp
