// The heads-up display: the guide panel (and, with the game state, the coin counter, the
// setting buttons and the panels).
#include "flow/ui_manager.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/scene_parts.h"

namespace mp {

void BuildHudPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* hud = scene.CreateObject("HUD", parts.canvas);
  hud->AddComponent<RectTransform>()->Stretch();
  auto* ui = hud->AddComponent<UIManager>();
  GameObject* guide = UiObject(scene, "GuidePanel", hud->transform(), Vec2(0.0f, 1.0f),
                               Vec2(130.0f, -120.0f), Vec2(200.0f, 200.0f));
  ui->imageName = UiText(scene, "GuideName", guide->transform(), Vec2(0.5f, 0.0f),
                         Vec2(0.0f, -20.0f), Vec2(240.0f, 50.0f), 36.0f);
  auto* guideImage = UiObject(scene, "GuideImage", guide->transform(), Vec2(0.5f, 0.5f),
                              Vec2(0.0f, 15.0f), Vec2(160.0f, 160.0f))
                         ->AddComponent<UiImage>();
  guideImage->raycastTarget = false;
  ui->guideImage = guideImage;

  parts.uiManager = ui;
}

}  // namespace mp
