// Physics ray casts: colliders on objects, layers and layer masks, the nearest hit.
//
//   Ray ray = camera->ScreenPointToRay(engine().input().pointerPosition(),
//                                      engine().input().screenSize());
//   RaycastHit hit;
//   if (Raycast(*scene(), ray, 100.0f, dragInputLayer, hit)) place(hit.point + Vec3(0, 1, 0));
//
// Rules:
// - A collider takes its layer from its object's `layer` (0..31). A layer mask has bit n
//   set for every layer n the ray may hit. kDefaultRaycastLayers is every layer except 2
//   ("Ignore Raycast"); an object on a layer outside 0..31 is never hit.
// - Only colliders that are enabled, on a shown object (shown in the hierarchy) and not
//   destroyed take part: a hidden object is not hit.
// - Shapes are solid; a ray that starts inside a collider does not hit that collider (it
//   only hits surfaces it enters from outside). Distances are world units along the ray
//   from its origin; a hit at exactly maxDistance counts. maxDistance may be kUnlimited.
// - Of several hits the nearest wins; at equal distances the collider made first wins.
// - A box follows its object's full placement (position, rotation, scale of every
//   ancestor); a sphere's radius scales by the largest axis of the object's world scale.
//
// There is no simulation: colliders exist for ray casts only. The cost is one pass over
// the scene's components per cast (the game casts at most one ray per frame).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/visuals.h"  // Ray

namespace mp {

class Collider;

// Layers with a meaning to the engine; scenes may use the other numbers freely.
inline constexpr int kDefaultLayer = 0;
inline constexpr int kIgnoreRaycastLayer = 2;  // skipped by kDefaultRaycastLayers
inline constexpr int kUILayer = 5;

// The mask that holds exactly `layer` (0 for a layer outside 0..31).
constexpr int32_t LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? static_cast<int32_t>(uint32_t{1} << layer) : 0;
}
inline constexpr int32_t kAllLayers = -1;  // every bit set
inline constexpr int32_t kDefaultRaycastLayers = ~LayerBit(kIgnoreRaycastLayer);

// True when `mask` lets a ray hit an object on `layer`.
constexpr bool MaskHasLayer(int32_t mask, int layer) { return (mask & LayerBit(layer)) != 0; }

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Vec3 point{0.0f};    // world position where the ray enters the collider
  Vec3 normal{0.0f};   // unit surface normal there, facing the ray's origin side
  float distance = 0;  // world units from the ray's origin to `point`
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Transform* transform() const;
};

// Casts `ray` into `scene` and reports the nearest hit within maxDistance on a layer of
// `layerMask`. Returns false (leaving `hit` untouched) when nothing is hit, maxDistance is
// negative or the ray has no direction. The ray's direction need not be unit length.
bool Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit);

// Base of the collider shapes.
class Collider : public Component {
 public:
  // Local offset of the shape's centre from the object's origin.
  Vec3 center{0.0f};

  // Distance along `ray` (unit direction, world space) to where it enters this shape, or
  // false when it misses or starts inside. `normal` is the unit world normal there.
  virtual bool IntersectRay(const Ray& ray, float& distance, Vec3& normal) const = 0;

  // Colliders register with their engine when woken, so a ray cast looks at the colliders
  // only, never at every object of the scene (a board has tens of thousands of tiles).
  void Awake() override;
  void OnDestroy() override;
  ~Collider() override;
  void VisitFields(FieldVisitor& v) override;
};

// A box of `size` (local units) around `center`; the object's scale scales it.
class BoxCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  Vec3 size{1.0f};

  bool IntersectRay(const Ray& ray, float& distance, Vec3& normal) const override;
  void VisitFields(FieldVisitor& v) override;
  const char* TypeName() const override { return kTypeName; }
  std::unique_ptr<Component> Clone() const override { return std::make_unique<BoxCollider>(*this); }
};

// A sphere of `radius` (local units) around `center`.
class SphereCollider : public Collider {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  float radius = 0.5f;

  bool IntersectRay(const Ray& ray, float& distance, Vec3& normal) const override;
  void VisitFields(FieldVisitor& v) override;
  const char* TypeName() const override { return kTypeName; }
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<SphereCollider>(*this);
  }
};

}  // namespace mp
