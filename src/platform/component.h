// A behaviour or piece of data attached to a game object. The scene owns objects, objects
// own their components (std::unique_ptr); references between components are plain
// pointers that stay valid for the life of the scene.
//
// Lifecycle hooks, called by the engine (see Engine::Step for the frame order):
//   Awake      once, when the component is created: for a newly built scene, for every
//              object (shown or not) before any Start; for a copy made during play,
//              inside Instantiate. Managers set their shared `instance` here.
//   OnEnable   each time the component becomes active and enabled (after Awake).
//   Start      once, before the first frame in which the component is active and enabled.
//   Update     every frame while active and enabled (only components that override it).
//   OnDisable  each time it stops being active and enabled (also before destruction).
//   OnDestroy  once, when its object is destroyed or its scene unloaded.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/fields.h"
#include "platform/pool.h"
#include "platform/task.h"

namespace mp {

class Engine;
class GameObject;
class Scene;
class Transform;

// Maps objects, transforms and components of a template tree to their copies.
class CloneMap;

class Component {
 public:
  Component() = default;
  // Copying (for template copies) takes only the enabled flag from the base; the engine
  // attaches the copy to its new object.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  // Components come from the engine's size-class pool (see pool.h): a board of tens of
  // thousands of copies costs no system allocation per component, and a reloaded scene
  // reuses the memory of the last one.
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  Scene* scene() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Kind name for dumps and error messages ("TileData").
  virtual const char* TypeName() const = 0;
  // One address per concrete kind (see ComponentOf): an exact-kind test without RTTI.
  virtual const void* TypeKey() const { return nullptr; }
  // Lists every field by name (see fields.h); used for template copies and dumps.
  virtual void VisitFields(FieldVisitor& /*v*/) {}
  // False for kinds whose VisitFields lists no reference: their copies need no fixing
  // (debug builds check the claim at every copy).
  virtual bool VisitsReferences() const { return true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Makes what this component keeps among its object's children, for an object whose
  // children are made on demand (GameObject::SetChildrenOnDemand); called once, when
  // something first looks into them.
  virtual void OnMakeChildren() {}

  // A copy of this component with all its fields (references still pointing at the
  // originals; the engine fixes them through VisitFields).
  virtual std::unique_ptr<Component> Clone() const = 0;

  // Routines owned by this component: they stop when it is destroyed. The task has
  // already run to its first wait (tasks start eagerly).
  void StartRoutine(Task task);
  void StopAllRoutines();
  int runningRoutines() const;

  // Timed calls owned by this component (game time; called in the routine phase of the
  // first frame at or after the due time). Cancelled with the component.
  void Invoke(std::function<void()> fn, double delaySeconds);
  void InvokeRepeating(std::function<void()> fn, double delaySeconds, double repeatSeconds);
  void CancelInvoke();
  bool IsInvoking() const;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool hasUpdate_ = false;      // overrides Update (set by AddComponent / copies)
  bool hasStart_ = true;        // overrides Start; one that does not is started at once
  // The routines it started; made at the first one (most components never start one, and a
  // board holds tens of thousands of components). The list of a component that goes is
  // kept, with its room, for the next component's first routine (up to a few hundred lists
  // per thread), so a new scene's components start their routines without allocating.
  struct OwnedRoutines {
    std::vector<Task> tasks;
    size_t purgeAt = 8;  // finished ones are dropped when the list reaches this size
  };
  struct KeepRoutines {
    void operator()(OwnedRoutines* r) const;
  };
  static std::unique_ptr<OwnedRoutines, KeepRoutines> TakeRoutines();
  static std::vector<OwnedRoutines*>& KeptRoutineLists();
  std::unique_ptr<OwnedRoutines, KeepRoutines> routines_;
};

// Base for concrete components: supplies Clone() from the copy constructor and TypeName().
//   class TileData : public ComponentOf<TileData> { static constexpr const char* kTypeName =
//   "TileData"; ... };
template <class T>
class ComponentOf : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
  const char* TypeName() const override { return T::kTypeName; }
  const void* TypeKey() const override { return &kKey; }
  static inline const char kKey = 0;  // its address names the kind
};

// c as a T, or null: GetComponent's test. A kind built on ComponentOf<T> is recognised by
// its key; a final one needs nothing more (its key matches or it is not a T), any other
// query falls back to dynamic_cast (bases, interfaces, kinds derived further).
template <class T>
T* CastTo(Component* c) {
  if constexpr (std::is_base_of_v<ComponentOf<T>, T>) {
    if (c->TypeKey() == &ComponentOf<T>::kKey) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) return nullptr;
  }
  return dynamic_cast<T*>(c);
}
template <class T>
const T* CastTo(const Component* c) {
  return CastTo<T>(const_cast<Component*>(c));
}

// True when T declares its own Update (so the scene calls it every frame).
template <class T>
constexpr bool kOverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
// True when T declares its own Start (a kind without one needs no start-up pass: the many
// components of a board's copies skip the queue).
template <class T>
constexpr bool kOverridesStart = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;

}  // namespace mp
