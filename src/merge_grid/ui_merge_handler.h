// The merge grid of the game scene. For now it holds what the board reaches at start-up:
// the target-number label, the buy buttons and their container, and the tutorial hands.
// The cells, drag and drop, the feedback marks, the buttons' purchases and the tutorial
// steps join with the merge-grid issue (#5).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace mp {

class Button;
class GameObject;
class Text;

class UIMergeHandler : public ComponentOf<UIMergeHandler> {
 public:
  static constexpr const char* kTypeName = "UIMergeHandler";

  // The grid of the running scene; set in Awake, cleared when it goes.
  inline static UIMergeHandler* instance = nullptr;

  GameObject* buyButtonsParent = nullptr;       // shown by the board when its set-up ends
  Text* targetNumberText = nullptr;             // shows the number wanted next
  std::vector<Button*> buyButtons;              // the buy buttons the tutorial opens one by one
  std::vector<GameObject*> handWithAnimations;  // the tutorial hand of each step 0..5

  // Recolours every cell from the board's final palette. The grid has no cells yet, so
  // there is nothing to recolour until the cells arrive.
  void UpdateAllGridColorAtStart();
  // Shows `num` as the number wanted next. (The like and dislike marks that this also
  // shrinks away arrive with the grid's feedback.)
  void ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(int32_t num);
  // Makes every buy button non-interactable, then hides every tutorial hand.
  void DisableButtonAndTutorial();

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
