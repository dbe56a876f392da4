// Bad content against the real game: a bad level is left out with one line naming the file
// and the problem and the next good one is played; nothing playable stops the start with the
// reason; a grid layout without the cells the game needs is refused for the built-in one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/image.h"
#include "platform/log.h"
#include "reliability_fixture.h"
#include "scenes/content.h"

namespace mp::reliability {
namespace {

using nlohmann::json;

const std::string kFixtures = kRoot + "/tests/fixtures/reliability/";

// The JSON line a "dump PATH" printed (null when there is none).
json DumpedObject(const std::string& out, const std::string& path) {
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("{\"name\"", 0) != 0) continue;
    json j = json::parse(line, nullptr, false);
    if (j.is_object() && j.value("path", "") == path) return j;
  }
  return nullptr;
}

TEST(BadLevels, EachBadLevelIsNamedOnceAndTheStoredLevelPlaysTheNextGoodOne) {
  const std::string dir = kFixtures + "skip_bad_levels";
  // levels.json: Heart, Confetti (bad), Mushroom, No order (bad), Missing picture (bad), Fish.
  struct Case {
    int storedPattern;
    const char* picture;  // the good level that must be on the board
  };
  const Case cases[] = {{0, "heart"}, {1, "mushroom"}, {2, "fish"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    ScratchDir scratch;
    const std::string prefs = scratch / "prefs.json";
    Put(prefs, "{\"selectedPattern\": " + std::to_string(c.storedPattern) + "}");
    const GameRun run = RunGame({"--prefs", prefs, "--frames", "60", "--content", dir},
                                "dump Board\nexpect-log SDK level started\n");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const std::string file = dir + "/levels.json: ";
    for (const char* problem :
         {"level 1 \"Confetti\": its picture has more than 19 colours",
          "level 3 \"No order\": the bottom row of its colour-order image names none",
          "level 4 \"Missing picture\": "}) {
      const std::string line = file + problem;
      EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    EXPECT_NE(run.out.find("levels/missing.png: cannot open file (No such file or directory); the "
                           "level is left out"),
              std::string::npos);

    const json board = DumpedObject(run.out, "Board");
    ASSERT_TRUE(board.is_object()) << run.out;
    const json& maker = board["components"][0];
    ASSERT_EQ(maker.value("type", ""), "TileMaker");
    EXPECT_EQ(maker["selectedPattern"], c.storedPattern);
    ImageResult picture = LoadPng(dir + "/levels/" + c.picture + ".png");
    ASSERT_TRUE(picture.image) << picture.error;
    EXPECT_EQ(maker["dimensions"], json::array({picture.image->width(), picture.image->height()}));
  }
}

TEST(BadLevels, WithNoPlayableLevelTheGameRefusesToStartSayingWhy) {
  const std::string dir = kFixtures + "nothing_playable";
  ScratchDir scratch;
  const GameRun run =
      RunGame({"--prefs", scratch / "prefs.json", "--frames", "60", "--content", dir});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("mergepaint: " + dir + "/levels.json: no playable level"),
            std::string::npos)
      << run.err;
  // Each level's own reason came first, one line each.
  for (const char* problem : {"level 0 \"Confetti\": its picture has more than 19 colours",
                              "level 1 \"No order\": ", "level 2 \"Missing picture\": ",
                              "level 3 \"Bad view\": \"cameraFOV\" must be a whole number"})
    EXPECT_NE(run.out.find(dir + "/levels.json: " + problem), std::string::npos) << problem;
  EXPECT_EQ(run.out.find("SDK level started"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch / "prefs.json")) << "nothing was played, nothing is saved";
}

TEST(GridLayoutCells, ALayoutWithoutTheCellsTheGameNeedsIsNamedAndTheBuiltInOneIsUsed) {
  struct Case {
    const char* what;
    void (*spoil)(GridLayout&);
    const char* problem;
  };
  const Case cases[] = {
      {"no Equip cell", [](GridLayout& l) { l.cells.back().type = 0; }, "0 Equip cells"},
      {"two Equip cells", [](GridLayout& l) { l.cells[6].type = 1; }, "2 Equip cells"},
      {"no Normal cell",
       [](GridLayout& l) {
         for (GridCellLayout& c : l.cells)
           if (c.type == 0) c.type = 2;
       },
       "no Normal cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridLayout layout = DefaultGridLayout();
    ASSERT_EQ(FindLayoutProblem(layout), "");
    c.spoil(layout);
    EXPECT_NE(FindLayoutProblem(layout).find(c.problem), std::string::npos)
        << FindLayoutProblem(layout);
  }

  // The same through the real game: a content folder whose layout.json has no Equip cell.
  ScratchDir scratch;
  const fs::path content = scratch.path() / "content";
  fs::copy(kRoot + "/content", content, fs::copy_options::recursive);
  fs::copy_file(kFixtures + "no_equip_cell/layout.json", content / "layout.json",
                fs::copy_options::overwrite_existing);
  const GameRun run =
      RunGame({"--prefs", scratch / "prefs.json", "--frames", "60", "--content", content.string()},
              "dump Canvas/MergeGrid/Cells/Equip\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find((content / "layout.json").string() +
                         ": 0 Equip cells; the grid paints from exactly one; the built-in grid "
                         "layout is used"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(DumpedObject(run.out, "Canvas/MergeGrid/Cells/Equip").is_object()) << run.out;
}

}  // namespace
}  // namespace mp::reliability
