// A scene owns its game objects, their routines' scheduler and its tweens. Loading a scene
// (Engine::LoadScene) replaces the whole scene at the end of a frame: every object,
// routine, tween and timed call of the old scene is gone; only the preferences survive.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class Camera;
class Engine;
class Tweens;

class CloneMap {
 public:
  // The copy of `original` if it lies in the copied tree, else `original` itself.
  void* Map(const void* original) const;
  // The copy of `original`, or null when it is not in the map.
  void* Find(const void* original) const;
  void Add(const void* original, void* copy) { pairs_.push_back({original, copy}); }
  void Clear() { pairs_.clear(); }
  // Adds every pair of `other` after those held.
  void Append(const CloneMap& other) {
    pairs_.insert(pairs_.end(), other.pairs_.begin(), other.pairs_.end());
  }

 private:
  struct Pair {
    const void* original;
    void* copy;
  };
  std::vector<Pair> pairs_;
};

class Scene {
 public:
  Scene(Engine& engine, int buildIndex);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();  // stops every routine and tween first, then calls OnDestroy and frees objects

  Engine& engine() const { return engine_; }
  int buildIndex() const { return buildIndex_; }
  Routines& routines() { return routines_; }
  Tweens& tweens() { return *tweens_; }

  // A new empty object (shown, identity placement) under `parent` (null: a root).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // A copy of the object tree `original` under `parent`, keeping the original's local
  // placement; components and fields are copied, references inside the copied tree point
  // into the copy, references outside it stay. The copy has the original's name.
  GameObject* Instantiate(const GameObject& original, Transform* parent);
  // As above, placed at a world position and rotation.
  GameObject* Instantiate(const GameObject& original, Vec3 worldPosition, Quat worldRotation,
                          Transform* parent);
  // Room for `more` objects beyond those the scene holds, so making them grows no list of
  // the scene's (the objects and components come from the engine's pools). Each call asks
  // for the whole room needed from now on (it does not add to an earlier call's).
  void ReserveObjects(size_t more) { objects_.reserve(objects_.size() + more); }
  // The objects of `original`'s tree: what one copy adds to the scene.
  static size_t ObjectsInTree(const GameObject& original);
  // A copy of the object alone, without its children: its components' references into
  // the original's children are null in the copy (other references as in Instantiate).
  // CopyChildren(original, copy) makes them later (an object whose children are made on
  // demand, GameObject::SetChildrenOnDemand). A copy of an object without children is a
  // copy like Instantiate's.
  GameObject* InstantiateAlone(const GameObject& original, Transform* parent);
  // Copies every child of `source` (with its subtree) under `target`, after target's own
  // children, and completes target as a whole copy of source would be: a reference of
  // target's components that is null where the same reference of source's components
  // names something in the copied children now names its copy. `target` is a copy of
  // `source` made by InstantiateAlone (the same kinds of components, in the same order).
  void CopyChildren(const GameObject& source, GameObject& target);
  // Up to `copies` copies of `original` may show from now on, beyond those showing now: a
  // renderer keeps entries ahead for the particle systems and trails of that many copies
  // (counted in the original's tree), so the frames that first show them allocate nothing.
  // The calls of one frame add up; a later frame's call replaces them.
  void ExpectShown(const GameObject& original, size_t copies);
  struct ShownRoom {
    size_t particleSystems = 0;
    size_t trails = 0;
    int64_t askedInFrame = -1;  // the engine's frame count when last asked; -1: never
  };
  const ShownRoom& shownRoom() const { return shownRoom_; }
  // Marks the object and its subtree destroyed (OnDisable/OnDestroy run, routines stop at
  // once); the memory is freed at the end of the frame, so pointers stay readable until then.
  void Destroy(GameObject* object);

  // Object at "root/child/…" by names (first match at each level), or null.
  GameObject* Find(std::string_view path) const;
  const TransformList& roots() const { return roots_; }
  // Every object, in creation order (destroyed ones are gone after the frame's end).
  std::vector<GameObject*> AllObjects() const;

  // Every active-and-enabled component of a kind, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
      if (o->destroyed() || !o->activeInHierarchy()) continue;
      for (const auto& c : o->components())
        if (T* t = CastTo<T>(c); t && t->enabled()) out.push_back(t);
    }
    return out;
  }
  // The first enabled camera on a shown object tagged "MainCamera", or null.
  Camera* mainCamera() const;

  // ---- engine side -------------------------------------------------------------------
  // Delivers Awake to every component built so far, then OnEnable to the shown ones. From
  // then on new components and copies are woken as they are made.
  void Begin();
  bool begun() const { return begun_; }
  void RunStarts();       // Start for components queued since the last call
  void RunUpdates();      // Update for every active-and-enabled component that has one
  void FlushDestroyed();  // frees objects destroyed this frame

  // Called by components and objects.
  void QueueStart(Component* c);
  void RegisterUpdate(Component* c);
  // Timed calls (Component::Invoke); due calls run in the routine phase.
  void AddTimedCall(Component* owner, std::function<void()> fn, double due, double repeat);
  void CancelTimedCalls(const Component* owner);
  bool HasTimedCalls(const Component* owner) const;
  void RunTimedCalls(double now);
  TransformList& rootList() { return roots_; }

 private:
  GameObject* CopyTree(const GameObject& original, Transform* parent, CloneMap& map,
                       std::vector<GameObject*>& made, bool withChildren = true);
  // Points the references of the copies in `made` into the copied tree (Instantiate's pass).
  void FixReferences(const std::vector<GameObject*>& made, const CloneMap& map);
  void WakeCopies(std::vector<GameObject*>& made);
  void Wake(const std::vector<GameObject*>& made);
  void DestroyRecursive(GameObject* o);

  struct TimedCall {
    Component* owner;
    std::function<void()> fn;
    double due;
    double repeat;  // < 0: once
    bool cancelled;
  };

  Engine& engine_;
  int buildIndex_;
  bool begun_ = false;
  bool tearingDown_ = false;
  Routines routines_;
  std::unique_ptr<Tweens> tweens_;
  GameObject* NewObject(std::string name);
  // Adds a new object to the scene under `parent` (null: a root).
  GameObject* Link(GameObject* o, Transform* parent);
  // The same without noting a change of the structure (the caller notes it once).
  GameObject* LinkQuietly(GameObject* o, Transform* parent);
  void FreeObject(GameObject* o);
  std::vector<GameObject*> objects_;  // owned; freed at the end of the frame they die in
  TransformList roots_;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> updaters_;
  bool updatersDirty_ = false;  // some updater was destroyed: compact before the next pass
  std::vector<TimedCall> timedCalls_;
  bool destroyedThisFrame_ = false;
  ShownRoom shownRoom_;
};

}  // namespace mp
