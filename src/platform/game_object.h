// A node of the scene: name, tag, layer, shown flag, a Transform and components.
// Created only through Scene (CreateObject / Instantiate); destroyed through
// Scene::Destroy, which frees it at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/inline_vector.h"
#include "platform/tag.h"
#include "platform/transform.h"

namespace mp {

class Scene;

// An object's components, in the order they were added; the object owns them (most
// objects have one or two, which live inside the object: no allocation).
using ComponentList = InlineVector<Component*, 2>;

class GameObject {
 public:
  GameObject(Scene* scene, std::string&& name);
  GameObject(Scene* scene, const std::string& name);  // a copy's: the name copied once
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  // Objects come from the engine's size-class pool, like components (see pool.h).
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

  std::string name;
  Tag tag;        // "Untagged" unless set
  int layer = 0;  // 0..31; layer 2 is "Ignore Raycast"

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  // The object's own shown flag, and whether it and every ancestor are shown.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object; OnEnable/OnDisable reach every component whose
  // active-and-enabled state changes, in the object's subtree, parents first.
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }

  // Children made on demand: while the mark is set the object's children are not made yet.
  // The first look into them (a path lookup through the object, Transform::Find from it,
  // a dump of it) calls MakeChildren, which clears the mark and lets each component make
  // what it owns (Component::OnMakeChildren), so a board of many alike objects holds only
  // the children something has asked for. The renderer, the UI walk, activation and
  // destruction see only the children already made. Copies keep the mark.
  void SetChildrenOnDemand(bool onDemand) { childrenOnDemand_ = onDemand; }
  bool childrenOnDemand() const { return childrenOnDemand_; }
  // Makes the children now if they are still to be made; nothing otherwise.
  void MakeChildren();

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->hasStart_ = kOverridesStart<T>;
    Attach(std::move(owned), kOverridesUpdate<T>);
    return raw;
  }

  // First component of type T (or derived) on this object, or null.
  template <class T>
  T* GetComponent() const {
    for (Component* c : components_)
      if (T* t = CastTo<T>(c)) return t;
    return nullptr;
  }
  // On this object or the nearest ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const ComponentList& components() const { return components_; }
  // "root/child/grandchild" from the scene root.
  std::string Path() const;
  // The same into `out` (replaced): a kept buffer allocates nothing once it is long enough.
  void PathInto(std::string& out) const;

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c, bool hasUpdate);
  void RefreshActive(bool parentActive);  // recomputes activeInHierarchy in the subtree

  // The flags first: they fill the gap after `layer` (a board holds tens of thousands of
  // objects, so each one's size counts).
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;
  bool childrenOnDemand_ = false;  // see SetChildrenOnDemand
  Scene* scene_;
  Transform transform_;
  ComponentList components_;  // owned: deleted with the object
};

}  // namespace mp
