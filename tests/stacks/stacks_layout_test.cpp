// Where the stacks' row goes when no screen layout names its place: the part of the screen
// below the board, or beside it when that holds a clearly larger row.
#include <gtest/gtest.h>

#include "stacks/stacks_layout.h"

namespace mp {
namespace {

TEST(StacksLayoutFreeRect, BelowTheBoardUnlessASideHoldsAClearlyLargerRowOrNothingIsFree) {
  struct Case {
    const char* name;
    Vec2 screen;
    Rect board;
    Rect want;
  } cases[] = {
      // A portrait phone: the board in the upper part, the row under it.
      {"portrait", Vec2(1000.0f, 2000.0f), Rect{Vec2(100.0f, 800.0f), Vec2(900.0f, 1600.0f)},
       Rect{Vec2(20.0f, 20.0f), Vec2(980.0f, 780.0f)}},
      // A wide window with the board filling its height on the left: the part right of it.
      {"landscape", Vec2(2000.0f, 1000.0f), Rect{Vec2(100.0f, 30.0f), Vec2(1000.0f, 900.0f)},
       Rect{Vec2(1020.0f, 30.0f), Vec2(1980.0f, 900.0f)}},
      // The board over the whole screen: the bottom tenth, over the board's edge.
      {"full", Vec2(1000.0f, 1000.0f), Rect{Vec2(0.0f), Vec2(1000.0f)},
       Rect{Vec2(20.0f, 20.0f), Vec2(980.0f, 100.0f)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect r = StacksLayout::FreeRect(c.screen, c.board, 4.0f);
    EXPECT_NEAR(r.min.x, c.want.min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, c.want.min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, c.want.max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, c.want.max.y, 1e-3f);
  }
}

}  // namespace
}  // namespace mp
