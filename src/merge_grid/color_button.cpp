/*
 * Labels and tints a buy button in Start, then turns clicks into numbers placed by the shared
 * UIMergeHandler.
 */
#include "merge_grid/color_button.h"

#include <string>

#include "merge_grid/ui_merge_handler.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace mp {

void ColorButton::Start() {
  uiMergeHandler = UIMergeHandler::instance;
  if (buttonColor && uiMergeHandler) buttonColor->color = uiMergeHandler->GetColor(colorNumber);
  if (availableCountText) availableCountText->text = std::to_string(availableCount);
  for (Text* label : colorNumberTexts)
    if (label) label->text = std::to_string(colorNumber);
}

void ColorButton::ClickOnBuy() {
  // Covers a Start that found no grid instance yet.
  if (!uiMergeHandler) uiMergeHandler = UIMergeHandler::instance;
  if (!uiMergeHandler || !uiMergeHandler->canControl) return;
  // InstantiateColor returns false when no normal cell is empty, and the count then stays as it
  // is.
  if (uiMergeHandler->InstantiateColor(colorNumber)) availableCount -= 1;
  if (availableCountText) availableCountText->text = std::to_string(availableCount);
}

void ColorButton::VisitFields(FieldVisitor& v) {
  v.Value("availableCount", availableCount);
  v.Value("colorNumber", colorNumber);
  v.Ref("buttonColor", buttonColor);
  v.Ref("availableCountText", availableCountText);
  v.Ref("colorNumberTexts", colorNumberTexts);
  v.Ref("uiMergeHandler", uiMergeHandler);
}

}  // namespace mp
