#include "render/draw_list.h"

#include <algorithm>
#include <type_traits>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "render/helper_threads.h"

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

DrawList::DrawList() = default;
DrawList::~DrawList() = default;

void DrawList::Found::Clear() {
  for (int i = 0; i < kSlots; ++i) {
    MeshBatch& b = batches[static_cast<size_t>(i)];
    b.mesh = static_cast<MeshKind>(i % kMeshKindCount);
    b.shader = static_cast<ShaderKind>(i / kMeshKindCount);
    b.instances.clear();
  }
  labels.clear();
  emitters.clear();
  trails.clear();
  ui.clear();
  tints.clear();
  light = DefaultLight();
  firstCamera = nullptr;
}

void DrawList::Found::Append(const Found& later) {
  for (size_t i = 0; i < batches.size(); ++i) {
    const std::vector<MeshInstance>& from = later.batches[i].instances;
    batches[i].instances.insert(batches[i].instances.end(), from.begin(), from.end());
  }
  labels.insert(labels.end(), later.labels.begin(), later.labels.end());
  emitters.insert(emitters.end(), later.emitters.begin(), later.emitters.end());
  trails.insert(trails.end(), later.trails.begin(), later.trails.end());
  ui.insert(ui.end(), later.ui.begin(), later.ui.end());
  tints.insert(tints.end(), later.tints.begin(), later.tints.end());
  if (!light.fromScene && later.light.fromScene) light = later.light;
  if (!firstCamera) firstCamera = later.firstCamera;
}

void DrawList::Collect(const Scene& scene) {
  all_.Clear();
  now_ = scene.engine().time().time;
  const Mat4 identity(1.0f);
  for (const Transform* root : scene.roots()) Visit(*root, identity, false, all_, true);

  FinishUi();
  camera_ = scene.mainCamera();
  if (!camera_) camera_ = all_.firstCamera;

  if (camera_) {
    const Vec3 eye = camera_->transform()->position();
    // Far to near: the key is the negated distance, so the sort's ascending order is it.
    auto nearness = [&eye](const MeshInstance& m) { return -glm::distance(Vec3(m.world[3]), eye); };
    for (int m = 0; m < kMeshKindCount; ++m) {
      auto& list = all_.batches[static_cast<size_t>(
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

// parent * local for two matrices whose last rows are (0, 0, 0, 1) (placements: the scene's
// worlds and LocalMatrix): glm's product in its order of additions without the terms that
// multiply by a zero of that row (the same values; a zero may lose its sign).
Mat4 PlacementProduct(const Mat4& parent, const Mat4& local) {
  Mat4 r;
  for (int c = 0; c < 3; ++c)
    r[c] = parent[0] * local[c][0] + parent[1] * local[c][1] + parent[2] * local[c][2];
  r[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
  return r;
}

// The shader of a material: its tag compared by identity, not by its text.
ShaderKind ShaderKindOf(const Tag& shader) {
  static const Tag unlit("Unlit"), transparent("Transparent");
  if (shader == unlit) return ShaderKind::Unlit;
  if (shader == transparent) return ShaderKind::Transparent;
  return ShaderKind::Lit;
}

// c as a T when `kind` (its TypeKey, asked once for all the kinds below) is T's, else null.
template <class T>
const T* As(const Component* c, const void* kind) {
  static_assert(std::is_final_v<T>, "only a final kind is told by its key alone");
  return kind == &ComponentOf<T>::kKey ? static_cast<const T*>(c) : nullptr;
}

// Whether no particle of `ps` can be alive at `now`: a system that neither loops nor emits
// over time shows its first burst only, each particle for startLifetime (particles.h). A
// board's painted tiles keep their played-out bursts shown.
bool PlayedOut(const ParticleSystem& ps, double now) {
  return !ps.loop && ps.emissionRate <= 0.0f && now - ps.playStartTime() >= ps.startLifetime;
}

// Helpers besides the calling thread for a split walk (eight threads in all at most).
constexpr int kMostHelpers = 7;
// Shares per thread: threads that come free early take the shares of slower ones (a helper
// the system stops for a while holds up only the share in its hands).
constexpr size_t kSharesPerThread = 8;

}  // namespace

void DrawList::Visit(const Transform& t, const Mat4& parentWorld, bool underUi, Found& out,
                     bool mayShare) {
  const GameObject* o = t.gameObject();
  if (!o->activeSelf() || o->destroyed()) return;
  const Mat4 world = PlacementProduct(parentWorld, LocalMatrix(t));

  const auto& components = o->components();
  for (const auto& owned : components)
    if (As<Canvas>(owned, owned->TypeKey())) underUi = true;
  UiPlacement placement;
  bool placed = false;
  auto place = [&]() {
    if (!placed) placed = ResolvePlacement(&t, placement);
    return placed;
  };

  for (const auto& owned : components) {
    const Component* c = owned;
    if (!c->enabled()) continue;
    const void* kind = c->TypeKey();
    if (const auto* r = As<MeshRenderer>(c, kind)) {
      const Material& m = r->material;
      const ShaderKind shader = ShaderKindOf(m.shader);
      const int mesh = std::clamp(static_cast<int>(r->mesh), 0, kMeshKindCount - 1);
      const Color color = m.color();
      const Color dim = m.HasColor(Material::kColorDim) ? m.GetColor(Material::kColorDim)
                                                        : DefaultDimColor(color);
      out.batches[static_cast<size_t>(static_cast<int>(shader) * kMeshKindCount + mesh)]
          .instances.push_back({world, ToColor32(color), ToColor32(dim)});
    } else if (const auto* text = As<Text>(c, kind)) {
      if (text->text.empty()) continue;
      if (underUi) {
        if (!place()) continue;
        UiItem item;
        item.text = text;
        item.rect = placement.screenRect();
        item.pixelsPerUnit = placement.scale.y;
        item.color = text->color;
        item.sortingOrder = placement.canvas ? placement.canvas->sortingOrder : 0;
        out.ui.push_back(item);
        continue;
      }
      const float scale = std::max(
          {glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
      const float lineHeight = text->characterSize * scale;
      const auto& str = text->text;
      const float lines = 1.0f + static_cast<float>(std::count(str.begin(), str.end(), '\n'));
      out.labels.push_back(
          {text, Vec3(world[3]), scale, lineHeight,
           Vec2(0.5f * lineHeight * static_cast<float>(str.size()), 0.5f * lineHeight * lines)});
    } else if (const auto* ps = As<ParticleSystem>(c, kind)) {
      if (!underUi) {
        if (!PlayedOut(*ps, now_)) out.emitters.push_back({ps, Vec3(world[3])});
      } else if (place()) {
        UiItem item;
        item.particles = ps;
        item.rect = Rect{placement.pivotScreen, placement.pivotScreen};
        item.pixelsPerUnit = placement.scale.y;
        item.color = ps->startColor;
        item.sortingOrder = placement.canvas ? placement.canvas->sortingOrder : 0;
        out.ui.push_back(item);
      }
    } else if (const auto* trail = As<TrailRenderer>(c, kind)) {
      out.trails.push_back({trail, Vec3(world[3])});
    } else if (const auto* light = As<Light>(c, kind)) {
      if (!out.light.fromScene) {
        const Vec3 d = Vec3(world * Vec4(0, 0, 1, 0));
        if (glm::length(d) > 1e-6f) out.light.direction = glm::normalize(d);
        out.light.color = light->color;
        out.light.intensity = light->intensity;
        out.light.fromScene = true;
      }
    } else if (const auto* cam = As<Camera>(c, kind)) {
      if (!out.firstCamera) out.firstCamera = cam;
    } else if (const auto* image = As<UiImage>(c, kind)) {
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
      out.ui.push_back(item);
    } else if (const auto* button = As<Button>(c, kind)) {
      if (button->targetGraphic && button->transition == Button::Transition::ColorTint)
        out.tints.emplace_back(button->targetGraphic, button->CurrentTint());
    }
  }
  const TransformList& children = t.children();
  // The UI is left to one thread: its placements read the canvases above each element.
  if (mayShare && !underUi && children.size() >= kSplitChildren) {
    VisitShared(children, world, out);
    return;
  }
  for (const Transform* child : children) Visit(*child, world, underUi, out, mayShare);
}

void DrawList::VisitShared(const TransformList& children, const Mat4& world, Found& out) {
  if (!helpers_) helpers_ = std::make_unique<HelperThreads>(HelperThreads::Available(kMostHelpers));
  const size_t n = children.size();
  const size_t count = std::min(n, (static_cast<size_t>(helpers_->count()) + 1) * kSharesPerThread);
  if (helpers_->count() == 0 || count < 2) {
    for (const Transform* child : children) Visit(*child, world, false, out, false);
    return;
  }
  if (shares_.size() < count) shares_.resize(count);
  for (size_t k = 0; k < count; ++k) {
    Share& share = shares_[k];
    const size_t begin = n * k / count, end = n * (k + 1) / count;
    share.first = children.data() + begin;
    share.count = end - begin;
    share.parentWorld = &world;
    share.found.Clear();
  }
  helpers_->Run(count, &DrawList::VisitShare, this);
  for (size_t k = 0; k < count; ++k) out.Append(shares_[k].found);
}

void DrawList::VisitShare(void* list, size_t share) {
  auto* self = static_cast<DrawList*>(list);
  Share& s = self->shares_[share];
  for (size_t i = 0; i < s.count; ++i)
    self->Visit(*s.first[i], *s.parentWorld, false, s.found, false);
}

void DrawList::FinishUi() {
  for (UiItem& item : all_.ui) {
    if (!item.image) continue;
    for (const auto& [graphic, tint] : all_.tints)
      if (graphic == item.image)
        item.color = Color{item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b,
                           item.color.a * tint.a};
  }
  StableSortByKey(all_.ui, orderKeys_, uiScratch_,
                  [](const UiItem& item) { return item.sortingOrder; });
}

int DrawList::nonEmptyBatchCount() const {
  int n = 0;
  for (const MeshBatch& b : all_.batches) n += b.instances.empty() ? 0 : 1;
  return n;
}

int DrawList::instanceCount() const {
  size_t n = 0;
  for (const MeshBatch& b : all_.batches) n += b.instances.size();
  return static_cast<int>(n);
}

}  // namespace mp
