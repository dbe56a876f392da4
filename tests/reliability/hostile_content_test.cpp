// Content that is not what it claims: a folder, a FIFO or a device where a picture belongs,
// PNGs whose header asks for more than the game allows (or whose data inflates past it),
// more levels than are played, a levels.json with a syntax error. Each is refused before
// any work, named with the level and the file, and the rest of the folder is played.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/log.h"
#include "reliability_fixture.h"
#include "scenes/content.h"
#include "scenes/content_reader.h"
#include "tests/platform/png_bytes.h"

namespace mp::reliability {
namespace {

// Each test builds a good content folder in a scratch directory, spoils one part of it and loads
// it, mostly by calling LoadContent directly and once by running the whole game. Three outcomes
// are told apart: a bad level is dropped, a bad layout is replaced by the built-in one, and an
// unreadable JSON file fails the load. The first two return true with a single log line, the last
// returns false with the reason in error. Messages are compared closely, so a change of wording in
// the loader must be made here too.
const std::string kThreeColours = kRoot + "/tests/fixtures/content/three_colours";

// A copy of the three-colour folder with a second level, "Bad", whose images are
// levels/bad.png, levels/bad_order.png and levels/bad_guide.png (copies of the good ones
// until a case replaces one).
void MakeFolder(const ScratchDir& dir) {
  fs::copy(kThreeColours, dir.path(), fs::copy_options::recursive);
  for (const char* f : {"flag.png", "flag_order.png", "flag_guide.png"}) {
    std::string bad = f;
    // Swaps the four letters of "flag" only, so flag_order.png becomes bad_order.png and the
    // suffix survives.
    bad.replace(0, 4, "bad");
    fs::copy_file(dir / ("levels/" + std::string(f)), dir / ("levels/" + bad));
  }
  // Flag is level 0 and Bad is level 1, which is the index the expected messages carry. The good
  // level comes first, so a load that gave up at the bad one would still have read it; the count
  // and the log line are what show the skip.
  Put(dir / "levels.json", R"({"levels": [
    {"elementName": "Flag", "picture": "levels/flag.png", "colorOrder": "levels/flag_order.png",
     "cameraFOV": 56, "guideName": "Flag", "guidePicture": "levels/flag_guide.png"},
    {"elementName": "Bad", "picture": "levels/bad.png", "colorOrder": "levels/bad_order.png",
     "cameraFOV": 56, "guideName": "Bad", "guidePicture": "levels/bad_guide.png"}]})");
}

TEST(HostileContent, AnImageThatIsNoFileOrTooLargeLeavesItsLevelOutNamingTheLevelAndTheFile) {
  struct Case {
    const char* what;
    const char* file;  // which of the bad level's images is spoilt
    // Returns void because the ASSERT macros used in some of these lambdas need that. A failed
    // ASSERT there leaves the lambda, not the test.
    void (*spoil)(const std::string& path);
    const char* reason;  // after "<path>: "
  };
  const Case cases[] = {
      {"a folder as the picture", "levels/bad.png",
       [](const std::string& p) {
         // The good copy has to go first: a directory cannot be created where a file already
         // stands, and mkfifo and create_symlink fail on an existing path too.
         fs::remove(p);
         fs::create_directory(p);
       },
       "a folder, not a regular file"},
      {"a FIFO as the picture (it would block for ever)", "levels/bad.png",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       "a FIFO (named pipe), not a regular file"},
      {"a device as the order (it never ends)", "levels/bad_order.png",
       [](const std::string& p) {
         fs::remove(p);
         // The expected reason names the device and not the link, so the file's type has to be
         // judged after following symbolic links.
         fs::create_symlink("/dev/zero", p);
       },
       "a character device, not a regular file"},
      {"a header claiming 16383 x 16383", "levels/bad.png",
       [](const std::string& p) { Put(p, png_bytes::HeaderOnly(16383, 16383)); },
       "PNG too large: 16383 x 16383 pixels; a level's picture is at most 256 x 256"},
      {"a board one tile too wide", "levels/bad.png",
       [](const std::string& p) {
         std::string error;
         // This is a complete, valid PNG of 257 x 1, one pixel past the limit of 256, so nothing
         // but its width can get it refused.
         ASSERT_TRUE(SavePng(Image(257, 1, Color32{200, 40, 60, 255}), p, error)) << error;
       },
       "PNG too large: 257 x 1 pixels; a level's picture is at most 256 x 256"},
      {"an order image past its limit", "levels/bad_order.png",
       [](const std::string& p) { Put(p, png_bytes::HeaderOnly(257, 1)); },
       "PNG too large: 257 x 1 pixels; a colour-order image is at most 256 x 256"},
      {"a guide picture past its limit", "levels/bad_guide.png",
       [](const std::string& p) { Put(p, png_bytes::HeaderOnly(16383, 2)); },
       "PNG too large: 16383 x 2 pixels; a guide picture is at most 2048 x 2048"},
      {"image data inflating far past its size", "levels/bad.png",
       [](const std::string& p) { Put(p, png_bytes::InflateBomb()); },
       "truncated or corrupt PNG (its image data inflates to more than 8 x 8 pixels need)"},
      {"a bit depth the format does not have", "levels/bad.png",
       [](const std::string& p) { Put(p, png_bytes::HeaderOnly(4, 4, 3, 2)); },
       "unsupported PNG (bit depth 3 with colour type 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    MakeFolder(dir);
    c.spoil(dir / c.file);
    Log log;
    // With no sink the lines are not printed; they are still kept in History, which the checks
    // read.
    log.SetSink(nullptr);
    GameContent content;
    std::string error;
    ASSERT_TRUE(LoadContent(dir.path().string(), log, content, error)) << error;
    ASSERT_EQ(content.levels.size(), 1u);
    EXPECT_EQ(content.levels[0].elementName, "Flag");
    // Exactly one line: a second message about the same level, or any about the good one, fails
    // here.
    ASSERT_EQ(log.History().size(), 1u);
    EXPECT_EQ(log.History()[0], (dir / "levels.json") + ": level 1 \"Bad\": " + (dir / c.file) +
                                    ": " + c.reason + "; the level is left out");
  }
}

TEST(HostileContent, TheGamePlaysOnPastAFolderAndAFifoWhereLevelsBelong) {
  ScratchDir dir;
  MakeFolder(dir);
  fs::remove(dir / "levels/bad.png");
  fs::create_directory(dir / "levels/bad.png");
  fs::remove(dir / "levels/bad_guide.png");
  // Bad now has two spoilt images, but the check below asks only for the picture's reason.
  ASSERT_EQ(::mkfifo((dir / "levels/bad_guide.png").c_str(), 0600), 0);
  // A third level naming no picture at all.
  std::string levels = Slurp(dir / "levels.json");
  // The last ']' closes the levels array, so the text goes in just before it and opens with a
  // comma to follow Bad. The new entry becomes level 2.
  levels.insert(levels.rfind(']'), R"(, {"elementName": "Empty", "picture": "",
    "colorOrder": "levels/flag_order.png", "cameraFOV": 56, "guideName": "Empty",
    "guidePicture": "levels/flag_guide.png"})");
  Put(dir / "levels.json", levels);
  const GameRun run =
      RunGame({"--prefs", dir / "prefs.json", "--frames", "30", "--content", dir.path().string()},
              "expect-log SDK level started\n");
  // The run has to end by itself with code 0; opening a FIFO for reading normally waits for a
  // writer, and none ever comes here.
  EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("level 1 \"Bad\": " + (dir / "levels/bad.png") +
                         ": a folder, not a regular file; the level is left out"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("level 2 \"Empty\": \"picture\" is empty; it must name a PNG file"),
            std::string::npos)
      << run.out;
}

TEST(HostileContent, LevelsPastTheMostThatArePlayedAreLeftOutInOneLine) {
  ScratchDir dir;
  MakeFolder(dir);
  std::string levels = R"({"levels": [)";
  // The <= makes one level more than the limit: i runs from 0 to 1000, which gives 1001 entries.
  // All of them are good, so only their number can leave one out.
  for (int i = 0; i <= ContentLimits::kMaxLevels; ++i)
    levels += std::string(i ? "," : "") +
              R"({"elementName": "Flag", "picture": "levels/flag.png", "colorOrder":
              "levels/flag_order.png", "cameraFOV": 56, "guideName": "Flag",
              "guidePicture": "levels/flag.png"})";
  Put(dir / "levels.json", levels + "]}");
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(dir.path().string(), log, content, error)) << error;
  EXPECT_EQ(content.levels.size(), static_cast<size_t>(ContentLimits::kMaxLevels));
  // The surplus is reported as a whole, not with a line for each level dropped.
  ASSERT_EQ(log.History().size(), 1u);
  EXPECT_EQ(log.History()[0], (dir / "levels.json") + ": 1001 levels; at most 1000 are played, " +
                                  "the rest are left out");
}

TEST(HostileContent, ALayoutWithCellsOfNoSizeOffTheCanvasOrTooManyGivesWayToTheBuiltInOne) {
  const std::string shipped = Slurp(kRoot + "/content/layout.json");
  // Changes the first match of from in the shipped layout and leaves the rest valid, so each case
  // has a single fault. If the shipped file no longer holds that text, the EXPECT reports it,
  // since the case would otherwise load an unspoilt layout.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = shipped;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  // These 60 cells go in front of the shipped ones, hence the comma after each. The shipped layout
  // has 9, which makes the 69 in the message. They are Normal cells, so the number of Equip cells
  // stays as it was.
  std::string manyCells;
  for (int i = 0; i < 60; ++i)
    manyCells +=
        R"({ "name": "More)" + std::to_string(i) + R"(", "type": "Normal", "position": [0, 0] },)";
  // 5000 is a readable position beyond the 960 allowed up or down, while 1e300 is valid JSON but
  // far above the largest float, so it is reported as a malformed cell and not as one off the
  // canvas.
  const struct {
    const char* what;
    std::string layout;
    const char* problem;
  } cases[] = {
      {"cells of no size", replaced(R"("cellSize": [150, 150])", R"("cellSize": [0, 0])"),
       "\"cellSize\" of each side must be 10 to 2000 canvas units"},
      {"a cell far off the canvas", replaced("[60, 120]", "[60, 5000]"),
       "cell 3 lies off the canvas (more than 540 across or 960 up or down from the centre of "
       "its panel)"},
      {"a position no float holds", replaced("[60, 120]", "[60, 1e300]"),
       "cell 3 needs a \"name\", a \"type\" (Normal, Equip or Dustbin) and a \"position\" [x, y]"},
      {"too many cells", replaced(R"("cells": [)", R"("cells": [)" + manyCells),
       "69 cells; at most 64 fit the grid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    MakeFolder(dir);
    Put(dir / "layout.json", c.layout);
    Log log;
    log.SetSink(nullptr);
    GameContent content;
    std::string error;
    ASSERT_TRUE(LoadContent(dir.path().string(), log, content, error)) << error;
    ASSERT_EQ(log.History().size(), 1u);
    // rfind with position 0 tests for a prefix, so the message may go on after the problem; the
    // next check looks for the ending.
    EXPECT_EQ(log.History()[0].rfind((dir / "layout.json") + ": " + c.problem, 0), 0u)
        << log.History()[0];
    EXPECT_NE(log.History()[0].find("; the built-in grid layout is used"), std::string::npos);
    EXPECT_EQ(content.gridLayout.cells.size(), DefaultGridLayout().cells.size());
  }
}

TEST(HostileContent, AContentFileThatCannotBeReadStopsTheLoadNamingItWhereAndWhy) {
  struct Case {
    const char* what;
    const char* file;
    void (*spoil)(const std::string& path);
    const char* error;  // after "<path>: "
  };
  // Columns count from 1. In the second line of the first case the first comma after "Flag" is
  // column 25 and the stray one is 26; in the next case the bad byte follows 13 good ones and is
  // column 14.
  const Case cases[] = {
      {"a syntax error in levels.json", "levels.json",
       [](const std::string& p) { Put(p, "{\"levels\": [\n  {\"elementName\": \"Flag\",,}\n]}"); },
       "line 2, column 26: syntax error while parsing object key - unexpected ','; expected "
       "string literal"},
      {"a byte that is not UTF-8, quoted escaped", "levels.json",
       [](const std::string& p) { Put(p, "{\"levels\": [\"\xff\"]}"); },
       "line 1, column 14: syntax error while parsing value - invalid string: ill-formed UTF-8 "
       "byte; last read: '\"\\xff'"},
      {"a levels.json past its size limit", "levels.json",
       [](const std::string& p) {
         // The JSON text is 14 bytes, so with 4194304 spaces the file has 4194318. Trailing spaces
         // are valid JSON, which leaves the size as the only reason to refuse it.
         Put(p, "{\"levels\": []}" + std::string(ContentLimits::kMaxLevelsJsonBytes, ' '));
       },
       "4194318 bytes, over the limit of 4194304 bytes"},
      {"a folder as palette.json", "palette.json",
       [](const std::string& p) {
         // fs::remove does not fail when the file is absent, so this works whether or not the
         // copied folder has a palette.json.
         fs::remove(p);
         fs::create_directory(p);
       },
       "a folder, not a regular file"},
      {"a FIFO as tuning.json", "tuning.json",
       [](const std::string& p) {
         fs::remove(p);
         ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
       },
       "a FIFO (named pipe), not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    MakeFolder(dir);
    c.spoil(dir / c.file);
    Log log;
    log.SetSink(nullptr);
    GameContent content;
    std::string error;
    EXPECT_FALSE(LoadContent(dir.path().string(), log, content, error));
    EXPECT_EQ(error, (dir / c.file) + ": " + c.error);
    // Holds for the palette and tuning cases as well, where levels.json itself is good: a failed
    // load hands over no levels.
    EXPECT_TRUE(content.levels.empty());
  }
}

}  // namespace
}  // namespace mp::reliability
