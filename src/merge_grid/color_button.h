// A buy button of the merge grid: offers one fixed number, shown in that number's palette
// colour, with a running count. A click puts the number into the first empty normal cell.
//
// Start-up order: the button tints itself in Start with the board's palette, which the board
// rebuilds in its own Start. The buttons live under the grid's `buyButtonsParent`, which the
// scene builds hidden and the board shows only at the end of its set-up; a hidden component
// does not start, so every button starts (and takes its tint) after the palette is final.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace mp {

class Text;
class UIMergeHandler;
class UiImage;

class ColorButton : public ComponentOf<ColorButton> {
 public:
  static constexpr const char* kTypeName = "ColorButton";

  int32_t availableCount = 0;                // shown on the button; one less per purchase
  int32_t colorNumber = 1;                   // the number put into the grid (a palette index)
  UiImage* buttonColor = nullptr;            // the face, tinted with the number's colour
  Text* availableCountText = nullptr;        // shows availableCount
  std::vector<Text*> colorNumberTexts;       // every label shows colorNumber
  UIMergeHandler* uiMergeHandler = nullptr;  // the grid's shared instance, taken at start

  // The button's click action. Ignored while the grid is locked; a placed number costs one
  // from the count, which may go below zero (the count only labels the button).
  void ClickOnBuy();

  void Start() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
