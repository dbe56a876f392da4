// The grid layout from content: the shipped layout.json is the built-in layout, and a
// layout that could not play the tutorial or drive the grid is refused with its reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "scenes/content.h"

namespace mp {
namespace {

TEST(GridLayoutContent, TheShippedLayoutIsTheBuiltInOneAndHasNoProblem) {
  // The log gets no sink, but its history is still read below: loading the shipped content must
  // leave no entry there, even when LoadContent succeeds.
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  ASSERT_TRUE(LoadContent(std::string(MP_SOURCE_DIR) + "/content", log, content, error)) << error;
  EXPECT_TRUE(log.History().empty());
  const GridLayout& shipped = content.gridLayout;
  GridLayout builtIn = DefaultGridLayout();
  // An empty string is how FindLayoutProblem reports an acceptable layout; the test below relies
  // on the opposite, a text that names the problem.
  EXPECT_EQ(FindLayoutProblem(shipped), "");
  // Stops the test on a size mismatch, because the loop indexes both lists by the shipped count.
  ASSERT_EQ(shipped.cells.size(), builtIn.cells.size());
  for (size_t i = 0; i < shipped.cells.size(); ++i) {
    EXPECT_EQ(shipped.cells[i].name, builtIn.cells[i].name);
    EXPECT_EQ(shipped.cells[i].type, builtIn.cells[i].type);
    EXPECT_EQ(shipped.cells[i].position, builtIn.cells[i].position) << i;
  }
  ASSERT_EQ(shipped.areas.size(), 1u);
  EXPECT_EQ(shipped.areas[0].tag, "MergeBack");
  EXPECT_EQ(shipped.areas[0].position, builtIn.areas[0].position);
  EXPECT_EQ(shipped.areas[0].size, builtIn.areas[0].size);
  ASSERT_EQ(shipped.buyButtons.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(shipped.buyButtons[i].colorNumber, builtIn.buyButtons[i].colorNumber);
  EXPECT_EQ(shipped.buttonActiveOrder, builtIn.buttonActiveOrder);
  // One hand for each of the six tutorial steps. The ends of a hand are compared as place names,
  // so their order in the list matters as well.
  ASSERT_EQ(shipped.tutorialHands.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(shipped.tutorialHands[i].from, builtIn.tutorialHands[i].from);
    EXPECT_EQ(shipped.tutorialHands[i].to, builtIn.tutorialHands[i].to);
  }
}

// Every case starts from the built-in layout, which has no problem of its own, and breaks one
// thing, so the reported reason can only come from that change.
TEST(GridLayoutContent, ALayoutThatCannotDriveTheGridIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    // Edits the layout in place. The lambdas in the table capture nothing, so they convert to this
    // plain function pointer.
    void (*spoil)(GridLayout&);
    // A fragment that the problem text must contain, not the whole message, so the rest of the
    // wording may change freely.
    const char* reason;
  };
  // Several values sit just past a limit: with nine cells, 0 to 8, "cell 9" names no place; with
  // three buttons, 0 to 2, entry 3 points at none; and 20 is one above the highest number, 19.
  const Case cases[] = {
      {"eight cells with MergeBack", [](GridLayout& l) { l.cells.pop_back(); }, "ninth cell"},
      {"a bad cell type", [](GridLayout& l) { l.cells[2].type = 3; }, "cell 2"},
      {"a buy number beyond 19", [](GridLayout& l) { l.buyButtons[1].colorNumber = 20; },
       "buy button 1"},
      {"five hands", [](GridLayout& l) { l.tutorialHands.pop_back(); }, "6 steps"},
      {"a hand at no place", [](GridLayout& l) { l.tutorialHands[4].to = "cell 9"; },
       "tutorial hand 4"},
      {"step 3 without a button", [](GridLayout& l) { l.buttonActiveOrder[3] = 3; },
       "tutorial step 3"},
      {"an unknown tag", [](GridLayout& l) { l.areas[0].tag = "UIGrid"; }, "MergeBack or Gift"},
      {"cells of no size", [](GridLayout& l) { l.cellSize = Vec2(0.0f, 150.0f); },
       "\"cellSize\" of each side must be 10 to 2000 canvas units"},
      {"an area of no size", [](GridLayout& l) { l.areas[0].size = Vec2(340.0f, 0.0f); },
       "area \"MergeBack\": each side of its size must be"},
      {"a cell off the canvas", [](GridLayout& l) { l.cells[3].position = Vec2(60.0f, 5000.0f); },
       "cell 3 lies off the canvas"},
      {"a buy button off the canvas",
       [](GridLayout& l) { l.buyButtons[2].position = Vec2(-900.0f, 0.0f); },
       "buy button 2 lies off the canvas"},
      {"too many cells",
       [](GridLayout& l) {
         // The built-in layout has 9 cells, so 60 more give the 69 that the reason quotes, above
         // the limit of 64.
         for (int i = 0; i < 60; ++i)
           l.cells.push_back({"More" + std::to_string(i), 0, 0, Vec2(0)});
       },
       "69 cells; at most 64 fit the grid"},
      {"a cell starting past 19", [](GridLayout& l) { l.cells[0].number = 2147483647; },
       "cell 0 holds 2147483647"},
      {"a buy button with a negative stock",
       [](GridLayout& l) { l.buyButtons[0].availableCount = -1; },
       "buy button 0 has an \"availableCount\" outside 0..9999"},
  };
  for (const Case& c : cases) {
    // A new copy for each case, so one case's damage doesn't carry over into the next.
    GridLayout layout = DefaultGridLayout();
    c.spoil(layout);
    std::string problem = FindLayoutProblem(layout);
    // This also fails when the layout is wrongly accepted: the problem is then empty and no reason
    // can be found in it. The case name and the actual text are printed to tell the rows apart.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
  }
}

}  // namespace
}  // namespace mp
