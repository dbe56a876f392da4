// The merge grid: the target-number label and the buy buttons' container (the cells, the
// buy buttons and the tutorial hands join with the grid itself).
#include "merge_grid/ui_merge_handler.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/scene_parts.h"

namespace mp {

void BuildGridPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* grid = UiObject(scene, "MergeGrid", parts.canvas, Vec2(0.5f, 0.0f),
                              Vec2(0.0f, 340.0f), Vec2(1000.0f, 640.0f));
  auto* mergeHandler = grid->AddComponent<UIMergeHandler>();
  mergeHandler->targetNumberText =
      UiText(scene, "TargetNumber", grid->transform(), Vec2(0.5f, 1.0f), Vec2(0.0f, -20.0f),
             Vec2(200.0f, 120.0f), 90.0f);
  GameObject* buyButtons = UiObject(scene, "BuyButtons", grid->transform(), Vec2(0.5f, 0.0f),
                                    Vec2(0.0f, 60.0f), Vec2(1000.0f, 160.0f));
  buyButtons->SetActive(false);  // the board shows it when its set-up ends
  mergeHandler->buyButtonsParent = buyButtons;

  parts.mergeHandler = mergeHandler;
}

}  // namespace mp
