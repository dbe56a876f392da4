#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"

namespace mp {

namespace {

// The woken colliders of one engine, in the order they woke (creation order for a scene).
class ColliderRegistry : public Engine::Service {
 public:
  explicit ColliderRegistry(Engine&) { Live().push_back(this); }
  ~ColliderRegistry() override {
    Live().erase(std::remove(Live().begin(), Live().end(), this), Live().end());
  }
  static std::vector<ColliderRegistry*>& Live() {
    static std::vector<ColliderRegistry*> live;
    return live;
  }
  void Add(Collider* c) { colliders.push_back(c); }
  void Remove(const Collider* c) {
    colliders.erase(std::remove(colliders.begin(), colliders.end(), c), colliders.end());
  }
  std::vector<Collider*> colliders;
};

}  // namespace

void Collider::Awake() { engine().EnsureService<ColliderRegistry>().Add(this); }

void Collider::OnDestroy() {
  if (ColliderRegistry* r = engine().FindService<ColliderRegistry>()) r->Remove(this);
}

Collider::~Collider() {
  for (ColliderRegistry* r : ColliderRegistry::Live()) r->Remove(this);
}

Transform* RaycastHit::transform() const { return gameObject ? gameObject->transform() : nullptr; }

bool Raycast(Scene& scene, const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) {
  if (!(maxDistance >= 0.0f)) return false;  // negative or NaN
  const float length = glm::length(ray.direction);
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  const Ray unit{ray.origin, ray.direction / length};

  bool found = false;
  RaycastHit best;
  // The registry keeps the order the colliders woke in; hidden objects, destroyed objects
  // and disabled colliders are skipped; a strict "nearer" keeps the first-made one on ties.
  const ColliderRegistry* registry = scene.engine().FindService<ColliderRegistry>();
  if (!registry) return false;
  for (Collider* c : registry->colliders) {
    if (c->scene() != &scene || !c->isActiveAndEnabled()) continue;
    if (!MaskHasLayer(layerMask, c->gameObject()->layer)) continue;
    float distance = 0.0f;
    Vec3 normal(0.0f);
    if (!c->IntersectRay(unit, distance, normal) || distance > maxDistance) continue;
    if (found && !(distance < best.distance)) continue;
    found = true;
    best.point = unit.GetPoint(distance);
    best.normal = normal;
    best.distance = distance;
    best.collider = c;
    best.gameObject = c->gameObject();
  }
  if (found) hit = best;
  return found;
}

void Collider::VisitFields(FieldVisitor& v) { v.Value("center", center); }

bool BoxCollider::IntersectRay(const Ray& ray, float& distance, Vec3& normal) const {
  // In the box's local space the shape is an axis-aligned box. An affine map keeps the ray
  // parameter, so the local entry parameter is the world distance along the unit ray.
  const Mat4 toWorld = transform()->localToWorldMatrix();
  const glm::mat3 linear(toWorld);
  if (std::fabs(glm::determinant(linear)) < 1e-12f) return false;  // flattened by a 0 scale
  const Mat4 toLocal = glm::inverse(toWorld);
  const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
  const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
  const Vec3 half = glm::abs(size) * 0.5f;
  const Vec3 lo = center - half;
  const Vec3 hi = center + half;

  float tNear = -kUnlimited;
  float tFar = kUnlimited;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i];
    float t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tNear) {
      tNear = t1;
      axis = i;
    }
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  // Starting inside (tNear < 0 <= tFar) or with the box behind: no hit.
  if (axis < 0 || tNear < 0.0f) return false;

  Vec3 localNormal(0.0f);
  localNormal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  // Normals map by the inverse transpose of the linear part.
  normal = glm::normalize(glm::transpose(glm::inverse(linear)) * localNormal);
  distance = tNear;
  return true;
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Value("size", size);
}

bool SphereCollider::IntersectRay(const Ray& ray, float& distance, Vec3& normal) const {
  const Transform* t = transform();
  const Vec3 c = t->TransformPoint(center);
  const Vec3 scale = glm::abs(t->lossyScale());
  const float r = std::fabs(radius) * std::max(scale.x, std::max(scale.y, scale.z));
  const Vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0.0f) return false;  // starts inside
  const float disc = b * b - cc;
  if (disc < 0.0f) return false;
  const float tHit = -b - std::sqrt(disc);
  if (tHit < 0.0f) return false;  // behind the origin
  const Vec3 out = ray.GetPoint(tHit) - c;
  const float outLength = glm::length(out);
  normal = outLength > 0.0f ? out / outLength : -ray.direction;
  distance = tHit;
  return true;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Value("radius", radius);
}

}  // namespace mp
