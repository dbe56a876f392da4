#include "render/draw_list.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace mp {

namespace {

// A stable sort by a key computed once per item, through kept lists (a library stable sort
// asks for a fresh buffer every call): the keys with the items' first positions break ties.
template <class T, class Key, class KeyOf>
void StableSortByKey(std::vector<T>& items, std::vector<std::pair<Key, uint32_t>>& keys,
                     std::vector<T>& scratch, KeyOf keyOf) {
  if (items.size() < 2) return;
  keys.clear();
  for (size_t i = 0; i < items.size(); ++i)
    keys.emplace_back(keyOf(items[i]), static_cast<uint32_t>(i));
  std::sort(keys.begin(), keys.end());
  scratch.clear();
  for (const auto& k : keys) scratch.push_back(items[k.second]);
  items.swap(scratch);
}

}  // namespace

ShaderKind ShaderKindFromName(std::string_view name) {
  if (name == "Unlit") return ShaderKind::Unlit;
  if (name == "Transparent") return ShaderKind::Transparent;
  return ShaderKind::Lit;
}

Color DefaultDimColor(Color c) { return Color{c.r * 0.7f, c.g * 0.7f, c.b * 0.72f, c.a}; }

LightInfo DrawList::DefaultLight() {
  LightInfo l;
  l.direction = glm::normalize(EulerToQuat(Vec3(50.0f, -30.0f, 0.0f)) * Vec3(0, 0, 1));
  return l;
}

void DrawList::Collect(const Scene& scene) {
  for (int i = 0; i < kSlots; ++i) {
    MeshBatch& b = batches_[static_cast<size_t>(i)];
    b.mesh = static_cast<MeshKind>(i % kMeshKindCount);
    b.shader = static_cast<ShaderKind>(i / kMeshKindCount);
    b.instances.clear();
  }
  labels_.clear();
  emitters_.clear();
  trails_.clear();
  ui_.clear();
  tints_.clear();
  light_ = DefaultLight();
  firstCamera_ = nullptr;

  const Mat4 identity(1.0f);
  for (const Transform* root : scene.roots()) Visit(*root, identity, false);

  FinishUi();
  camera_ = scene.mainCamera();
  if (!camera_) camera_ = firstCamera_;

  if (camera_) {
    const Vec3 eye = camera_->transform()->position();
    // Far to near: the key is the negated distance, so the sort's ascending order is it.
    auto nearness = [&eye](const MeshInstance& m) { return -glm::distance(Vec3(m.world[3]), eye); };
    for (int m = 0; m < kMeshKindCount; ++m) {
      auto& list = batches_[static_cast<size_t>(
                                static_cast<int>(ShaderKind::Transparent) * kMeshKindCount + m)]
                       .instances;
      StableSortByKey(list, depthKeys_, meshScratch_, nearness);
    }
  }
}

namespace {

// TRS (platform/math.h) without its two general products: the rotation's columns scaled,
// and the position (the same matrix; a large board has tens of thousands of these a frame).
Mat4 LocalMatrix(const Transform& t) {
  const glm::mat3 r = glm::mat3_cast(t.localRotation);
  const Vec3 s = t.localScale;
  return Mat4(Vec4(r[0] * s.x, 0.0f), Vec4(r[1] * s.y, 0.0f), Vec4(r[2] * s.z, 0.0f),
              Vec4(t.localPosition, 1.0f));
}

// The shader of a material: its tag compared by identity, not by its text.
ShaderKind ShaderKindOf(const Tag& shader) {
  static const Tag unlit("Unlit"), transparent("Transparent");
  if (shader == unlit) return ShaderKind::Unlit;
  if (shader == transparent) return ShaderKind::Transparent;
  return ShaderKind::Lit;
}

}  // namespace

void DrawList::Visit(const Transform& t, const Mat4& parentWorld, bool underUi) {
  const GameObject* o = t.gameObject();
  if (!o->activeSelf() || o->destroyed()) return;
  const Mat4 world = parentWorld * LocalMatrix(t);

  const auto& components = o->components();
  for (const auto& owned : components)
    if (CastTo<Canvas>(owned)) underUi = true;
  UiPlacement placement;
  bool placed = false;
  auto place = [&]() {
    if (!placed) placed = ResolvePlacement(&t, placement);
    return placed;
  };

  for (const auto& owned : components) {
    const Component* c = owned;
    if (!c->enabled()) continue;
    if (const auto* r = CastTo<MeshRenderer>(c)) {
      const Material& m = r->material;
      const ShaderKind shader = ShaderKindOf(m.shader);
      const int mesh = std::clamp(static_cast<int>(r->mesh), 0, kMeshKindCount - 1);
      const Color color = m.color();
      const Color dim = m.HasColor(Material::kColorDim) ? m.GetColor(Material::kColorDim)
                                                        : DefaultDimColor(color);
      batches_[static_cast<size_t>(static_cast<int>(shader) * kMeshKindCount + mesh)]
          .instances.push_back({world, ToColor32(color), ToColor32(dim)});
    } else if (const auto* text = CastTo<Text>(c)) {
      if (text->text.empty()) continue;
      if (underUi) {
        if (!place()) continue;
        UiItem item;
        item.text = text;
        item.rect = placement.screenRect();
        item.pixelsPerUnit = placement.scale.y;
        item.color = text->color;
        item.sortingOrder = placement.canvas ? placement.canvas->sortingOrder : 0;
        ui_.push_back(item);
        continue;
      }
      const float scale = std::max(
          {glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
      labels_.push_back({text, Vec3(world[3]), scale});
    } else if (const auto* ps = CastTo<ParticleSystem>(c)) {
      if (!underUi) {
        emitters_.push_back({ps, Vec3(world[3])});
      } else if (place()) {
        UiItem item;
        item.particles = ps;
        item.rect = Rect{placement.pivotScreen, placement.pivotScreen};
        item.pixelsPerUnit = placement.scale.y;
        item.color = ps->startColor;
        item.sortingOrder = placement.canvas ? placement.canvas->sortingOrder : 0;
        ui_.push_back(item);
      }
    } else if (const auto* trail = CastTo<TrailRenderer>(c)) {
      trails_.push_back({trail, Vec3(world[3])});
    } else if (const auto* light = CastTo<Light>(c)) {
      if (!light_.fromScene) {
        const Vec3 d = Vec3(world * Vec4(0, 0, 1, 0));
        if (glm::length(d) > 1e-6f) light_.direction = glm::normalize(d);
        light_.color = light->color;
        light_.intensity = light->intensity;
        light_.fromScene = true;
      }
    } else if (const auto* cam = CastTo<Camera>(c)) {
      if (!firstCamera_) firstCamera_ = cam;
    } else if (const auto* image = CastTo<UiImage>(c)) {
      if (!underUi || !place()) continue;
      UiItem item;
      item.image = image;
      item.rect = placement.screenRect();
      if (image->type == UiImage::Type::Filled) {
        item.fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
        item.rect.max.x = item.rect.min.x + item.rect.size().x * item.fill;
      }
      item.pixelsPerUnit = placement.scale.y;
      item.color = image->color;
      item.sortingOrder = placement.canvas ? placement.canvas->sortingOrder : 0;
      ui_.push_back(item);
    } else if (const auto* button = CastTo<Button>(c)) {
      if (button->targetGraphic && button->transition == Button::Transition::ColorTint)
        tints_.emplace_back(button->targetGraphic, button->CurrentTint());
    }
  }
  for (const Transform* child : t.children()) Visit(*child, world, underUi);
}

void DrawList::FinishUi() {
  for (UiItem& item : ui_) {
    if (!item.image) continue;
    for (const auto& [graphic, tint] : tints_)
      if (graphic == item.image)
        item.color = Color{item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b,
                           item.color.a * tint.a};
  }
  StableSortByKey(ui_, orderKeys_, uiScratch_,
                  [](const UiItem& item) { return item.sortingOrder; });
}

int DrawList::nonEmptyBatchCount() const {
  int n = 0;
  for (const MeshBatch& b : batches_) n += b.instances.empty() ? 0 : 1;
  return n;
}

int DrawList::instanceCount() const {
  size_t n = 0;
  for (const MeshBatch& b : batches_) n += b.instances.size();
  return static_cast<int>(n);
}

}  // namespace mp
