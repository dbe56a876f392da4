// Importing into a content folder: the fixture pictures become levels the game loads, the
// old levels.json entries stay as they were, bad pictures are refused with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "board/tile_maker.h"
#include "leveltool/level_files.h"
#include "leveltool/level_validate.h"
#include "platform/file.h"
#include "platform/log.h"
#include "scenes/content.h"
#include "tests/leveltool/fixture_pictures.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

const std::string kRoot = MP_SOURCE_DIR;
const std::string kFixtures = kRoot + "/tests/fixtures/leveltool/";

// A copy of the shipped content folder in a fresh temporary folder.
class LevelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mp_leveltool_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(kRoot + "/content", dir_ / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Content() const { return (dir_ / "content").string(); }
  std::string Read(const std::string& path) const {
    std::string text, error;
    EXPECT_TRUE(ReadFile(path, text, error)) << error;
    return text;
  }
  fs::path dir_;
};

TEST(LevelToolFixtures, TheFixturePicturesAreWhatTheirCodeDraws) {
  const struct {
    const char* file;
    Image image;
  } fixtures[] = {{"photo.png", MakePhotoPicture()}, {"fox.png", MakeSpritePicture()}};
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.file);
    if (std::getenv("MP_WRITE_LEVELTOOL_FIXTURES")) {
      std::string error;
      ASSERT_TRUE(SavePng(f.image, kFixtures + f.file, error)) << error;
    }
    ImageResult stored = LoadPng(kFixtures + f.file);
    ASSERT_TRUE(stored.image) << stored.error;
    EXPECT_EQ(stored.image->width(), f.image.width());
    EXPECT_TRUE(stored.image->pixels() == f.image.pixels());
  }
}

TEST_F(LevelFiles, BothFixturePicturesBecomeLevelsTheGameLoadsAfterTheOldOnes) {
  const std::string levelsPath = Content() + "/levels.json";
  const std::string before = Read(levelsPath);
  const nlohmann::json old = nlohmann::json::parse(before);

  const struct {
    const char* file;
    const char* name;
    ColorOrderMode order;
  } imports[] = {{"photo.png", "Sunny Hills", ColorOrderMode::kSize},
                 {"fox.png", "Fox", ColorOrderMode::kHue}};
  for (const auto& i : imports) {
    ImportOptions options;
    options.name = i.name;
    options.order = i.order;
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportPicture(kFixtures + i.file, Content(), options, result, error)) << error;
  }
  EXPECT_TRUE(fs::exists(dir_ / "content/levels/sunny_hills_guide.png"));
  EXPECT_TRUE(fs::exists(dir_ / "content/levels/fox_order.png"));

  Log log;
  log.SetSink({});
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(Content(), log, content, error)) << error;
  EXPECT_TRUE(log.History().empty()) << log.History().front();
  ASSERT_EQ(content.levels.size(), old["levels"].size() + 2);
  const LevelData& photo = content.levels[content.levels.size() - 2];
  const LevelData& fox = content.levels.back();
  EXPECT_EQ(photo.elementName, "Sunny Hills");
  EXPECT_EQ(photo.levelPatterns->width(), 96);
  EXPECT_EQ(TileMaker::DistinctColors(*photo.levelPatterns, content.spaceColor).size(), 19u);
  EXPECT_EQ(fox.guideName, "Fox");
  EXPECT_EQ(TileMaker::DistinctColors(*fox.levelPatterns, content.spaceColor).size(), 5u);
  EXPECT_EQ(FindContentProblem(fox, content.spaceColor, content.palette), "");

  // The old entries are untouched, and the file only grows at the end of the list.
  const std::string after = Read(levelsPath);
  const nlohmann::json now = nlohmann::json::parse(after);
  for (size_t k = 0; k < old["levels"].size(); ++k) EXPECT_EQ(now["levels"][k], old["levels"][k]);
  const size_t lastEntryEnd = before.rfind("    }") + 5;
  EXPECT_EQ(after.compare(0, lastEntryEnd, before, 0, lastEntryEnd), 0)
      << "the old text is not kept as it was";
  EXPECT_EQ(now["levels"].back()["cameraFOV"], FieldOfViewToFit(16, 16));
  EXPECT_FALSE(fs::exists(levelsPath + ".tmp"));
}

TEST_F(LevelFiles, ABadPictureOrATakenNameIsRefusedAndLevelsJsonIsLeftAlone) {
  const std::string levelsPath = Content() + "/levels.json";
  const std::string before = Read(levelsPath);
  const std::string garbage = (dir_ / "garbage.png").string();
  {
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is no picture", f);
    std::fclose(f);
  }
  const struct {
    std::string picture;
    std::string name;
    std::string want;
  } cases[] = {
      {garbage, "", garbage + ": not a PNG file"},
      {(dir_ / "missing.png").string(), "", "missing.png: cannot open file"},
      {kFixtures + "fox.png", "Heart", "levels/heart.png: already exists; pick another --name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    ImportOptions options;
    options.name = c.name;
    ImportResult result;
    std::string error;
    EXPECT_FALSE(ImportPicture(c.picture, Content(), options, result, error));
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
    EXPECT_EQ(Read(levelsPath), before);
  }
}

TEST_F(LevelFiles, AFolderWithoutALevelListStartsOne) {
  fs::remove(dir_ / "content/levels.json");
  LevelEntry entry{"Fox", "levels/fox.png",      "levels/fox_order.png", 60,
                   "Fox", "levels/fox_guide.png"};
  std::string error;
  ASSERT_TRUE(AppendLevelEntry(Content() + "/levels.json", entry, error)) << error;
  const nlohmann::json now = nlohmann::json::parse(Read(Content() + "/levels.json"));
  ASSERT_EQ(now["levels"].size(), 1u);
  EXPECT_EQ(now["levels"][0]["guidePicture"], "levels/fox_guide.png");
  EXPECT_EQ(LevelFileStem("Red Fox!"), "red_fox");
  EXPECT_EQ(LevelFileStem("???"), "level");
}

TEST_F(LevelFiles, ValidateNamesTheBrokenEntryAndTheBotFinishesAnImportedLevel) {
  ImportOptions options;
  options.name = "Fox";
  ImportResult result;
  std::string error;
  ASSERT_TRUE(ImportPicture(kFixtures + "fox.png", Content(), options, result, error)) << error;
  // Break level 1: its picture is no PNG any more.
  nlohmann::json levels = nlohmann::json::parse(Read(Content() + "/levels.json"));
  const std::string broken = Content() + "/" + levels["levels"][1]["picture"].get<std::string>();
  std::FILE* f = std::fopen(broken.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("no picture", f);
  std::fclose(f);

  std::vector<LevelCheck> checks;
  ASSERT_TRUE(CheckLevels(Content(), checks, error)) << error;
  ASSERT_EQ(checks.size(), levels["levels"].size());
  EXPECT_EQ(checks[0].problem, "");
  EXPECT_EQ(checks[0].playIndex, 0);
  EXPECT_NE(checks[1].problem.find(broken + ": not a PNG file"), std::string::npos)
      << checks[1].problem;
  EXPECT_EQ(checks[1].playIndex, -1);
  const LevelCheck& fox = checks.back();
  EXPECT_EQ(fox.name, "Fox");
  EXPECT_EQ(fox.problem, "");
  EXPECT_EQ(fox.playIndex, static_cast<int>(checks.size()) - 2)
      << "one level before it is left out";
  EXPECT_EQ(fox.colors, 5);

  BotRun run = RunBot(Content(), fox.playIndex);
  ASSERT_TRUE(run.available) << run.detail;
  EXPECT_TRUE(run.completed) << run.detail;
  EXPECT_EQ(run.match, 100);
  EXPECT_NE(run.detail.find("\"selectedPattern\":" + std::to_string(fox.playIndex)),
            std::string::npos)
      << run.detail;
}

}  // namespace
}  // namespace mp
