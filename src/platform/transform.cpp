#include "platform/transform.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace mp {

Mat4 Transform::localToWorldMatrix() const {
  Mat4 local = TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
  if (!parent_) return localPosition;
  return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale : localScale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Without rotation or scale (the common case of the parents of many objects: a board's
  // tiles, the copies' roots) the point only moves: the same values as the full formula,
  // at a fraction of its cost.
  Vec3 p = localRotation == QuatIdentity() && localScale == Vec3(1.0f)
               ? local + localPosition
               : localRotation * (local * localScale) + localPosition;
  for (const Transform* t = parent_; t; t = t->parent_)
    p = t->localRotation == QuatIdentity() && t->localScale == Vec3(1.0f)
            ? p + t->localPosition
            : t->localRotation * (p * t->localScale) + t->localPosition;
  return p;
}

namespace {

// The inverse of a rotation, glm::inverse's conjugate / |q|^2, without its divisions when
// |q|^2 is exactly 1 (a division by 1 changes no value): the same quaternion to the bit.
Quat InverseRotation(const Quat& q) {
  const float n = glm::dot(q, q);
  return n == 1.0f ? glm::conjugate(q) : glm::inverse(q);
}

// v / s, 0 where s is 0; a unit scale (the common case) divides nothing.
float Unscale(float v, float s) { return s == 1.0f ? v : s != 0 ? v / s : 0.0f; }

}  // namespace

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Every moving object's world position is set through this (tweens move balls and coins
  // by the thousand), so the divisions that change nothing are left out.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = InverseRotation(localRotation) * (p - localPosition);
  return Vec3(Unscale(p.x, localScale.x), Unscale(p.y, localScale.y), Unscale(p.z, localScale.z));
}

void ParentChainCache::Remember(const Transform* parent) {
  parent_ = parent;
  depth_ = 0;
  int depth = 0;
  for (const Transform* t = parent; t; t = t->parent()) {
    if (!(t->localRotation == QuatIdentity() && t->localScale == Vec3(1.0f)) || depth == kMaxDepth)
      return;  // TransformPoint's full formula somewhere: no shortcut
    offsets_[depth++] = t->localPosition;
  }
  depth_ = depth;
}

Vec3 Transform::TransformDirection(Vec3 local) const { return rotation() * local; }

TransformList& Transform::SiblingList() {
  return parent_ ? parent_->children_ : gameObject_->scene()->rootList();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  assert(parent != this && "Transform::SetParent: an object cannot be its own parent");
  assert((!parent || !parent->IsChildOf(this)) &&
         "Transform::SetParent: the new parent lies below this object");
  if (parent == parent_) return;
  NoteStructureChange();
  Vec3 worldPos{0.0f};
  Quat worldRot = QuatIdentity();
  Vec3 worldScale{1.0f};
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  auto& oldList = SiblingList();
  auto it = std::find(oldList.begin(), oldList.end(), this);
  if (it != oldList.end()) oldList.erase(it);
  parent_ = parent;
  SiblingList().push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
    localScale =
        Vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
             ps.z != 0 ? worldScale.z / ps.z : 0.0f);
  }
  gameObject_->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  NoteStructureChange();
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList().size())); }

Transform* Transform::Find(const char* path) const {
  std::string_view rest(path);
  const Transform* t = this;
  while (!rest.empty() && t) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    const Transform* found = nullptr;
    t->gameObject_->MakeChildren();  // a look into children made on demand makes them
    for (Transform* c : t->children_)
      if (c->gameObject()->name == part) {
        found = c;
        break;
      }
    t = found;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

}  // namespace mp
