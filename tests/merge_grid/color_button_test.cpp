// The buy buttons: a purchase fills the first empty normal cell and costs one from the
// count, which may go below zero; locked grids and closed buttons ignore clicks.
#include "merge_grid/color_button.h"

#include <gtest/gtest.h>

#include "tests/merge_grid/grid_fixture.h"

namespace mp::testing {
namespace {

// Button i offers number i + 1, and that number is used directly as the index into
// colorsByBlockLevel, so button 0 is checked against entry 1 and entry 0 is not read here.
TEST(BuyButton, TakesTheFinalPaletteColourAndLabelsItsNumberAndCount) {
  GridGame game;
  for (size_t i = 0; i < game.grid->buyButtons.size(); ++i) {
    ColorButton* b = game.BuyButton(i);
    EXPECT_EQ(b->colorNumber, static_cast<int>(i) + 1);
    EXPECT_EQ(b->buttonColor->color,
              game.board->colorsByBlockLevel[static_cast<size_t>(b->colorNumber)]);
    EXPECT_EQ(b->availableCountText->text, std::to_string(b->availableCount));
    for (Text* t : b->colorNumberTexts) EXPECT_EQ(t->text, std::to_string(b->colorNumber));
  }
  // The picture's own numbers have their picture colour (written by the board at start).
  int n = game.board->randomColorNeedCount[0];
  // The three buttons offer only 1 to 3, so a first picture number above 3 has no button to
  // compare. With n = 2 the button is at index 1.
  if (n <= 3) {
    EXPECT_EQ(game.BuyButton(static_cast<size_t>(n - 1))->buttonColor->color,
              game.board->colorsInPainting[0]);
  }
}

// Cell 0 is filled beforehand, so the purchase has to skip it and land in cell 1. Button 1 sells
// number 2, which is why the cell, its colour and the palette entry are all checked against 2.
TEST(BuyButton, APurchaseFillsTheFirstEmptyNormalCellWithStarsAndCostsOne) {
  GridGame game;
  game.Cell(0)->SetGridColorNumber(5, false);
  ColorButton* b = game.BuyButton(1);
  int count = b->availableCount;
  // Drops whatever setup played, so the exact list below holds only the sounds of the tap.
  game.ClearSounds();
  game.Tap(game.ButtonPoint(1));
  EXPECT_EQ(game.Cell(1)->colorNumber, 2);
  EXPECT_EQ(game.Cell(1)->imageToColor->color, game.board->colorsByBlockLevel[2]);
  EXPECT_TRUE(game.Cell(1)->starParticles->gameObject()->activeSelf());
  EXPECT_EQ(game.GridSounds(), (std::vector<std::string>{"stars"}));
  EXPECT_EQ(b->availableCount, count - 1);
  EXPECT_EQ(b->availableCountText->text, std::to_string(count - 1));
}

TEST(BuyButton, ACountOfZeroStillBuysAndShowsMinusOne) {
  GridGame game;
  ColorButton* b = game.BuyButton(2);
  // Sets the field directly instead of buying down to zero. The label is compared only after the
  // tap, when it must show the new count, 0 - 1 = -1.
  b->availableCount = 0;
  game.Tap(game.ButtonPoint(2));
  EXPECT_EQ(game.Cell(0)->colorNumber, 3);
  EXPECT_EQ(b->availableCount, -1);
  EXPECT_EQ(b->availableCountText->text, "-1");
}

TEST(BuyButton, AClickWhileLockedOrOnAClosedButtonChangesNothing) {
  // Each pass builds a fresh game and closes just one of the two gates: first the grid is locked
  // while the button stays open, then the reverse. Either gate alone must stop the click.
  for (bool locked : {true, false}) {
    GridGame game;
    ColorButton* b = game.BuyButton(0);
    int count = b->availableCount;
    if (locked)
      game.grid->canControl = false;
    else
      game.grid->buyButtons[0]->interactable = false;
    game.ClearSounds();
    game.Tap(game.ButtonPoint(0));
    // Cell 0 is the first empty cell, so a purchase that slipped through would show up here.
    EXPECT_EQ(game.Cell(0)->colorNumber, 0) << locked;
    EXPECT_EQ(b->availableCount, count) << locked;
    EXPECT_TRUE(game.GridSounds().empty()) << locked;
  }
}

}  // namespace
}  // namespace mp::testing
