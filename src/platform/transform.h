// Placement of a game object: local position, rotation and scale relative to its parent,
// the ordered children, and world-space access. World values are computed from the
// parent chain on demand (no cache), so a change of a parent moves its children at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/inline_vector.h"
#include "platform/math.h"

namespace mp {

class GameObject;
class Transform;

// Children of a transform, or the roots of a scene, in order.
using TransformList = InlineVector<Transform*, 2>;

class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // Local placement (relative to the parent). Plain fields: tweens write them directly.
  Vec3 localPosition{0.0f};
  Quat localRotation = QuatIdentity();
  Vec3 localScale{1.0f};

  // World placement.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(EulerToQuat(degrees)); }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation = EulerToQuat(degrees); }
  Vec3 lossyScale() const;

  // Asks the memory early for what position() reads of this transform (its local position
  // and its parent link, which may lie on two cache lines): a hint for loops over many
  // objects that changes nothing. Always inlined (a call that only hints may be dropped).
  __attribute__((always_inline)) void Prefetch() const {
    __builtin_prefetch(&localPosition);
    __builtin_prefetch(&parent_);
  }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;  // rotation only

  // Hierarchy. SetParent keeps the world placement when worldPositionStays, else the
  // local values. A null parent makes the object a root of its scene. Children are
  // ordered; the sibling index is the position among the parent's children (or roots).
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
  const TransformList& children() const { return children_; }
  // Room for `more` children beyond those it has, so adding them grows no list (each call
  // asks for the whole room needed from now on).
  void ReserveChildren(size_t more) { children_.reserve(children_.size() + more); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Counts changes of the object structure of every scene: objects made, copied or destroyed,
  // parents, sibling order, components added. A cache of a hierarchy walk (the UI layout)
  // stays valid while the count is unchanged.
  static uint64_t StructureVersion() { return structureVersion_.load(std::memory_order_relaxed); }
  static void NoteStructureChange() { structureVersion_.fetch_add(1, std::memory_order_relaxed); }
  // Child found by name path relative to this transform ("holder/label"), or null. Each
  // object it looks into makes its children first if they are made on demand
  // (GameObject::SetChildrenOnDemand).
  Transform* Find(const char* path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

 private:
  friend class GameObject;
  friend class Scene;
  TransformList& SiblingList();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  TransformList children_;
  inline static std::atomic<uint64_t> structureVersion_{0};
};

// World positions of many objects under the same parents, the same values as position()
// gives (to the bit), without walking the parent chain for every object when each
// transform on the chain only moves (no rotation, no scale: a board's tiles under their
// holders). Remembers the chain of the last parent asked for; valid while no transform of
// that chain changes (use it within one pass over the objects).
class ParentChainCache {
 public:
  Vec3 PositionOf(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return t.localPosition;
    if (parent != parent_) Remember(parent);
    if (depth_ == 0) return parent->TransformPoint(t.localPosition);  // not a plain move
    Vec3 p = t.localPosition;
    for (int i = 0; i < depth_; ++i) p = p + offsets_[i];  // as TransformPoint adds them
    return p;
  }

 private:
  static constexpr int kMaxDepth = 8;
  void Remember(const Transform* parent);
  const Transform* parent_ = nullptr;
  int depth_ = 0;  // 0: walk the chain (a rotation or scale on it, or too deep)
  Vec3 offsets_[kMaxDepth];
};

}  // namespace mp
