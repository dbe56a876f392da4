#include "screen_point.h"

#include "platform/canvas.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/visuals.h"

namespace mp {

bool ScreenPointOf(const GameObject* object, Vec2 screen, Vec2& point, std::string& error) {
  // ---- UI elements: the centre of the element's rectangle on the screen. -------------
  if (const auto* rect = object->GetComponent<RectTransform>()) {
    UiPlacement placement;
    if (!ResolvePlacement(rect->transform(), placement)) {
      error = "is a UI element outside any canvas";
      return false;
    }
    point = ScreenCenter(rect);
    return true;
  }

  // ---- 3D objects: the main camera's projection of the world position. ----------------
  const Camera* camera = object->scene() ? object->scene()->mainCamera() : nullptr;
  if (!camera) {
    error = "no main camera (an enabled Camera on a shown object tagged MainCamera)";
    return false;
  }
  const Vec3 p = camera->WorldToScreenPoint(object->transform()->position(), screen);
  if (p.z <= 0.0f) {
    error = "lies behind the main camera";
    return false;
  }
  point = Vec2(p.x, p.y);
  return true;
}

}  // namespace mp
