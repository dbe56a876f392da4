#include "merge_grid/ui_merge_handler.h"

#include <string>

#include "platform/button.h"
#include "platform/game_object.h"
#include "platform/visuals.h"

namespace mp {

void UIMergeHandler::UpdateAllGridColorAtStart() {}

void UIMergeHandler::ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(int32_t num) {
  if (targetNumberText) targetNumberText->text = std::to_string(num);
}

void UIMergeHandler::DisableButtonAndTutorial() {
  for (Button* button : buyButtons)
    if (button) button->interactable = false;
  for (GameObject* hand : handWithAnimations)
    if (hand) hand->SetActive(false);
}

void UIMergeHandler::Awake() { instance = this; }

void UIMergeHandler::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIMergeHandler::VisitFields(FieldVisitor& v) {
  v.Ref("buyButtonsParent", buyButtonsParent);
  v.Ref("targetNumberText", targetNumberText);
  v.Ref("buyButtons", buyButtons);
  v.Ref("handWithAnimations", handWithAnimations);
}

}  // namespace mp
