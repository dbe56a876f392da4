// Importing into a content folder: the fixture pictures become levels the game loads, the
// old levels.json entries stay as they were, bad pictures are refused with the reason.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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
  // Each test gets its own copy, so imports and deliberately broken files do not touch the source
  // tree.
  void SetUp() override {
    // The process id keeps two test runs at the same time (two checkouts) apart.
    dir_ = fs::temp_directory_path() /
           ("mp_leveltool_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was killed may have left a folder of the same name, and its files would mix with
    // the new copy.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(kRoot + "/content", dir_ / "content", fs::copy_options::recursive);
  }
  // Runs after a failed ASSERT too, so failing tests do not leave their folders behind.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Content() const { return (dir_ / "content").string(); }
  std::string Read(const std::string& path) const {
    std::string text, error;
    // ASSERT cannot be used in a function that returns a value. A failed read is recorded as a
    // test failure and the test goes on with whatever text holds.
    EXPECT_TRUE(ReadFile(path, text, error)) << error;
    return text;
  }
  fs::path dir_;
};

// Needs no content folder, hence TEST and not TEST_F.
TEST(LevelToolFixtures, TheFixturePicturesAreWhatTheirCodeDraws) {
  const struct {
    const char* file;
    Image image;
  } fixtures[] = {{"photo.png", MakePhotoPicture()}, {"fox.png", MakeSpritePicture()}};
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.file);
    // Looks at whether the variable is set, not at its value. The write comes before the load, so
    // a writing run then compares the files it has just made.
    if (std::getenv("MP_WRITE_LEVELTOOL_FIXTURES")) {
      std::string error;
      ASSERT_TRUE(SavePng(f.image, kFixtures + f.file, error)) << error;
    }
    ImageResult stored = LoadPng(kFixtures + f.file);
    ASSERT_TRUE(stored.image) << stored.error;
    EXPECT_EQ(stored.image->width(), f.image.width());
    // Equal widths and equal pixel lists settle the height as well. Comparing inside EXPECT_TRUE
    // keeps a failure from printing both pixel arrays.
    EXPECT_TRUE(stored.image->pixels() == f.image.pixels());
  }
}

// Imports both pictures into one folder, loads it with the game's own LoadContent, then compares
// levels.json before and after.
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
  // The order of imports matters below: the photo must be the last entry but one and the fox the
  // last.
  for (const auto& i : imports) {
    ImportOptions options;
    options.name = i.name;
    options.order = i.order;
    ImportResult result;
    std::string error;
    ASSERT_TRUE(ImportPicture(kFixtures + i.file, Content(), options, result, error)) << error;
  }
  EXPECT_TRUE(fs::exists(dir_ / "content/levels/fox_order.png"));
  EXPECT_FALSE(fs::exists(dir_ / "content/levels/fox_guide.png"));  // the picture, enlarged

  Log log;
  log.SetSink({});
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(Content(), log, content, error)) << error;
  // The loader may succeed and still log something, so an empty history is asked for as well.
  EXPECT_TRUE(log.History().empty()) << log.History().front();
  // Checked with ASSERT because the next lines index from the end of the list.
  ASSERT_EQ(content.levels.size(), old["levels"].size() + 2);
  const LevelData& photo = content.levels[content.levels.size() - 2];
  const LevelData& fox = content.levels.back();
  EXPECT_EQ(photo.elementName, "Sunny Hills");
  EXPECT_EQ(photo.levelPatterns->width(), 96);
  // maxColors was left at its default, and the photo comes out with 19 colours.
  EXPECT_EQ(TileMaker::DistinctColors(*photo.levelPatterns, content.spaceColor).size(), 19u);
  EXPECT_EQ(fox.guideName, "Fox");
  // No guide file was written for the fox, so the loader has to supply the guide, and it must
  // equal the picture enlarged by the same scale.
  const int scale = GuideScale(fox.levelPatterns->width(), fox.levelPatterns->height());
  ASSERT_TRUE(fox.guideSprites.Picture());
  EXPECT_TRUE(fox.guideSprites.Picture()->pixels() == Enlarged(*fox.levelPatterns, scale).pixels());
  EXPECT_EQ(TileMaker::DistinctColors(*fox.levelPatterns, content.spaceColor).size(), 5u);
  EXPECT_EQ(FindContentProblem(fox, content.spaceColor, content.palette), "");

  // The old entries are untouched, and the file only grows at the end of the list.
  const std::string after = Read(levelsPath);
  const nlohmann::json now = nlohmann::json::parse(after);
  // Compares parsed entries; the text comparison below also covers spacing and key order.
  for (size_t k = 0; k < old["levels"].size(); ++k) EXPECT_EQ(now["levels"][k], old["levels"][k]);
  // Finds the last closing brace indented by four spaces and steps past its 5 characters, to the
  // end of the last old entry. What follows may change, since a comma and the new entries go
  // there. The search depends on that indentation in levels.json.
  const size_t lastEntryEnd = before.rfind("    }") + 5;
  EXPECT_EQ(after.compare(0, lastEntryEnd, before, 0, lastEntryEnd), 0)
      << "the old text is not kept as it was";
  EXPECT_EQ(now["levels"].back()["cameraFOV"], FieldOfViewToFit(16, 16));
  // A finished import leaves no temporary file beside the list.
  EXPECT_FALSE(fs::exists(levelsPath + ".tmp"));
}

TEST_F(LevelFiles, ABadPictureOrATakenNameIsRefusedAndLevelsJsonIsLeftAlone) {
  const std::string levelsPath = Content() + "/levels.json";
  const std::string before = Read(levelsPath);
  const std::string garbage = (dir_ / "garbage.png").string();
  {
    // Closed before the import runs, so that the buffered text is really in the file.
    std::FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is no picture", f);
    std::fclose(f);
  }
  // The first two pictures cannot be read. The third is fine, but the name Heart leads to
  // levels/heart.png, which the content folder already has.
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
    // Compared after each case as bytes, so even a rewrite with the same meaning would fail.
    EXPECT_EQ(Read(levelsPath), before);
  }
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // Folders and special files get a marker in place of bytes, so a folder left behind shows up
  // too. The type is tested first, so ReadFile is not called on a folder or a pipe.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string text, error;
    if (e.is_regular_file() && ReadFile(e.path().string(), text, error))
      files[e.path().string()] = text;
    else
      files[e.path().string()] = "(not a file)";
  }
  return files;
}

// Each case damages the list if it needs to, takes a snapshot, runs an import that must fail, and
// takes another. The two must match: no file added, changed or removed.
TEST_F(LevelFiles, ABadNameOrSourceIsRefusedAndAFailedImportLeavesTheFolderAsItWas) {
  const std::string pictures = (dir_ / "pictures").string();
  fs::create_directories(pictures);
  const std::string fifo = (dir_ / "pipe.png").string();
  // Opening a FIFO for reading normally waits for a writer, and there is none here. The import
  // must refuse it without such an open, or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string fox = kFixtures + "fox.png";
  const std::string levelsPath = Content() + "/levels.json";
  struct Case {
    const char* what;
    std::string picture;
    std::string name;
    // A plain function pointer, so the lambdas below can capture nothing and get the path as an
    // argument.
    void (*spoil)(const std::string& levelsPath);  // before the import; undone after
    std::string want;
  };
  // The bytes ff and fe cannot occur in UTF-8, and the message must show them escaped. The long
  // name has 65 characters, one over the limit. The broken list is 12 characters long, so the
  // parser stops at column 13, just past its end.
  const Case cases[] = {
      {"a name that is not UTF-8", fox, "Fox \xff\xfe", nullptr,
       "the level's name \"Fox \\xff\\xfe\" is not valid UTF-8; give another with --name"},
      {"a name with a line break", fox, "Fox\nTwo", nullptr,
       "the level's name \"Fox\\x0aTwo\" holds a control character"},
      {"a name too long", fox, std::string(65, 'a'), nullptr,
       "the level's name is 65 characters; at most 64 fit the screen"},
      {"a folder as the picture", pictures, "", nullptr,
       pictures + ": a folder, not a regular file"},
      {"a FIFO as the picture", fifo, "Pipe", nullptr,
       fifo + ": a FIFO (named pipe), not a regular file"},
      {"a levels.json that does not parse, found after the PNGs are written", fox, "Fox",
       [](const std::string& p) {
         std::FILE* f = std::fopen(p.c_str(), "wb");
         std::fputs("{\"levels\": [", f);
         std::fclose(f);
       },
       levelsPath + ": line 1, column 13: syntax error"},
      {"a levels.json that is a folder", fox, "Fox",
       [](const std::string& p) {
         // The file has to go first, because a folder cannot be created under a name that is
         // taken.
         fs::remove(p);
         fs::create_directory(p);
       },
       levelsPath + ": a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Saved before the list is damaged, for the repair at the end of the loop.
    const std::string original = Read(levelsPath);
    if (c.spoil) c.spoil(levelsPath);
    // Taken after the damage, so that the test's own change does not count as something the import
    // did.
    const auto before = Snapshot(dir_ / "content");
    ImportOptions options;
    options.name = c.name;
    ImportResult result;
    std::string error;
    EXPECT_FALSE(ImportPicture(c.picture, Content(), options, result, error));
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
    const auto after = Snapshot(dir_ / "content");
    std::vector<std::string> changed;
    // This pass finds new and changed files, the next one finds those that are gone. The count
    // test comes first because at() throws for an unknown path.
    for (const auto& [path, bytes] : after)
      if (!before.count(path) || before.at(path) != bytes) changed.push_back(path);
    for (const auto& [path, bytes] : before)
      if (!after.count(path)) changed.push_back(path + " (gone)");
    EXPECT_TRUE(changed.empty()) << "the import left behind: " << changed.front();
    // remove_all copes with both a file and a folder. In the last case levels.json is a folder,
    // and fopen could not write over it. The list is then restored for the next case.
    fs::remove_all(levelsPath);
    std::FILE* f = std::fopen(levelsPath.c_str(), "wb");
    std::fputs(original.c_str(), f);
    std::fclose(f);
  }
}

// A missing levels.json is no error for AppendLevelEntry: it creates a list with the one entry.
TEST_F(LevelFiles, AFolderWithoutALevelListStartsOne) {
  fs::remove(dir_ / "content/levels.json");
  LevelEntry entry{"Fox", "levels/fox.png",      "levels/fox_order.png", 60,
                   "Fox", "levels/fox_guide.png"};
  std::string error;
  ASSERT_TRUE(AppendLevelEntry(Content() + "/levels.json", entry, error)) << error;
  const nlohmann::json now = nlohmann::json::parse(Read(Content() + "/levels.json"));
  ASSERT_EQ(now["levels"].size(), 1u);
  EXPECT_EQ(now["levels"][0]["guidePicture"], "levels/fox_guide.png");
  // The stem is in lower case, the space becomes an underscore and the final mark is dropped. A
  // name with nothing usable in it falls back to "level".
  EXPECT_EQ(LevelFileStem("Red Fox!"), "red_fox");
  EXPECT_EQ(LevelFileStem("???"), "level");
}

// Uses one good import and one broken shipped level to show that a bad entry is reported by itself
// and shifts the play index of the levels after it.
TEST_F(LevelFiles, ValidateNamesTheBrokenEntryAndTheBotFinishesAnImportedLevel) {
  ImportOptions options;
  options.name = "Fox";
  ImportResult result;
  std::string error;
  ASSERT_TRUE(ImportPicture(kFixtures + "fox.png", Content(), options, result, error)) << error;
  // Break level 1: its picture is no PNG any more.
  nlohmann::json levels = nlohmann::json::parse(Read(Content() + "/levels.json"));
  // The path comes from the list itself, so the test does not depend on which level is second.
  const std::string broken = Content() + "/" + levels["levels"][1]["picture"].get<std::string>();
  std::FILE* f = std::fopen(broken.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("no picture", f);
  std::fclose(f);

  std::vector<LevelCheck> checks;
  ASSERT_TRUE(CheckLevels(Content(), checks, error)) << error;
  // The broken entry still gets its own check, so positions in checks match positions in
  // levels.json.
  ASSERT_EQ(checks.size(), levels["levels"].size());
  EXPECT_EQ(checks[0].problem, "");
  EXPECT_EQ(checks[0].playIndex, 0);
  EXPECT_NE(checks[1].problem.find(broken + ": not a PNG file"), std::string::npos)
      << checks[1].problem;
  // A level that cannot be loaded has no place in the game's list.
  EXPECT_EQ(checks[1].playIndex, -1);
  const LevelCheck& fox = checks.back();
  EXPECT_EQ(fox.name, "Fox");
  EXPECT_EQ(fox.problem, "");
  // The fox is at position size - 1 in the file and moves down by one. With 10 entries it would be
  // entry 9 and play index 8.
  EXPECT_EQ(fox.playIndex, static_cast<int>(checks.size()) - 2)
      << "one level before it is left out";
  EXPECT_EQ(fox.colors, 5);

  // Takes the play index, not the position in the file. available is tested first, since without
  // it the other results say nothing about the level.
  BotRun run = RunBot(Content(), fox.playIndex);
  ASSERT_TRUE(run.available) << run.detail;
  EXPECT_TRUE(run.completed) << run.detail;
  EXPECT_EQ(run.match, 100);
  // The game's own report must name the same index, which shows that the bot finished this level
  // and not another.
  EXPECT_NE(run.detail.find("\"selectedPattern\":" + std::to_string(fox.playIndex)),
            std::string::npos)
      << run.detail;
}

}  // namespace
}  // namespace mp
