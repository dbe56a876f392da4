/*
 * Measures where the board and the UI fall on the screen and returns it as one JSON object.
 * LayoutReport lays out the UI first, then takes the board's bounding box from BoardRect and walks
 * each canvas root with CollectUi. That walk shares one map of path counts, so a key is never
 * reused between canvases.
 */
#include "layout_report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {

namespace {

// Pixels to a hundredth, so the line stays short and reads the same on every compiler.
double Round(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

nlohmann::ordered_json RectJson(const Rect& r) {
  return {Round(r.min.x), Round(r.min.y), Round(r.max.x), Round(r.max.y)};
}

bool Draws(const GameObject& o) {
  if (const auto* image = o.GetComponent<UiImage>())
    if (image->enabled() && image->color.a > 0.0f) return true;
  if (const auto* text = o.GetComponent<Text>())
    if (text->enabled() && !text->text.empty() && text->color.a > 0.0f) return true;
  return false;
}

// Depth-first, parent before children. A hidden object ends the walk for its whole subtree, while
// a shown one that draws nothing is left out but its children are still visited.
void CollectUi(const Transform* t, const std::string& path, std::map<std::string, int>& seen,
               nlohmann::ordered_json& ui) {
  const GameObject* o = t->gameObject();
  if (!o->activeSelf() || o->destroyed()) return;
  const auto* rt = o->GetComponent<RectTransform>();
  if (rt && Draws(*o)) {
    const Rect r = ScreenRect(rt);
    if (r.max.x > r.min.x && r.max.y > r.min.y) {
      // Counted only once the element is known to be reported: two drawn elements at "Canvas/Row"
      // become "Canvas/Row" and "Canvas/Row#2", and an empty one between them takes no number.
      const int n = ++seen[path];
      ui[n == 1 ? path : path + "#" + std::to_string(n)] = RectJson(r);
    }
  }
  for (const Transform* child : t->children())
    CollectUi(child, path + "/" + child->gameObject()->name, seen, ui);
}

// Leaves `out` untouched when it returns false.
bool BoardRect(Scene& scene, Rect& out) {
  const Camera* camera = scene.mainCamera();
  const GameObject* tiles = scene.Find("Board/Tiles");
  if (!camera || !tiles || !tiles->activeInHierarchy()) return false;
  const Vec2 screen = scene.engine().input().screenSize();
  bool any = false;
  // Starts inside out, so the first projected corner sets both bounds.
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Transform* child : tiles->transform()->children()) {
    const GameObject* tile = child->gameObject();
    if (!tile->activeSelf() || tile->destroyed()) continue;
    const auto* mesh = tile->GetComponent<MeshRenderer>();
    if (!mesh || !mesh->enabled()) continue;
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of `corner` pick the side on x, y and z: corner 5 is (0.5, -0.5, 0.5).
      const Vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                       (corner & 4) ? 0.5f : -0.5f);
      const Vec3 p = camera->WorldToScreenPoint(child->TransformPoint(local), screen);
      if (p.z <= 0.0f) continue;  // behind the camera
      lo = glm::min(lo, Vec2(p.x, p.y));
      hi = glm::max(hi, Vec2(p.x, p.y));
      any = true;
    }
  }
  if (any) out = Rect{lo, hi};
  return any;
}

}  // namespace

nlohmann::ordered_json LayoutReport(Scene& scene) {
  const Vec2 screen = scene.engine().input().screenSize();
  LayoutUi(scene);
  nlohmann::ordered_json line;
  line["screen"] = {Round(screen.x), Round(screen.y)};
  Rect board;
  // A default-made JSON value is null, so the "board" key is present either way.
  line["board"] = BoardRect(scene, board) ? RectJson(board) : nlohmann::ordered_json();
  nlohmann::ordered_json ui = nlohmann::ordered_json::object();
  std::map<std::string, int> seen;
  for (const Transform* root : scene.roots()) {
    const GameObject* o = root->gameObject();
    if (!o->GetComponent<Canvas>()) continue;
    CollectUi(root, o->name, seen, ui);
  }
  line["ui"] = std::move(ui);
  return line;
}

}  // namespace mp
