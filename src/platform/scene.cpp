#include "platform/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {

void* CloneMap::Map(const void* original) const {
  for (const Pair& p : pairs_)
    if (p.original == original) return p.copy;
  return const_cast<void*>(original);
}

void* CloneMap::Find(const void* original) const {
  for (const Pair& p : pairs_)
    if (p.original == original) return p.copy;
  return nullptr;
}

namespace {

// Visits every field and does nothing with it.
class IgnoreValues : public FieldVisitor {
 public:
  void Value(const char*, bool&) override {}
  void Value(const char*, int32_t&) override {}
  void Value(const char*, int64_t&) override {}
  void Value(const char*, float&) override {}
  void Value(const char*, double&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, Color&) override {}
  void Value(const char*, Color32&) override {}
  void Value(const char*, Vec2&) override {}
  void Value(const char*, Vec3&) override {}
  void Value(const char*, Quat&) override {}
  void Value(const char*, std::vector<int32_t>&) override {}
  void Value(const char*, std::vector<float>&) override {}
  void Value(const char*, std::vector<Color>&) override {}
  void Value(const char*, std::vector<std::string>&) override {}
};

// Points every reference field of a freshly copied component at the copy of its target
// when the target lies inside the copied tree.
class RemapVisitor final : public IgnoreValues {
 public:
  explicit RemapVisitor(const CloneMap& m) : map_(m) {}
  void Ref(const char*, GameObject*& p) override {
    if (p) p = static_cast<GameObject*>(map_.Map(p));
  }
  void Ref(const char*, Transform*& p) override {
    if (p) p = static_cast<Transform*>(map_.Map(p));
  }
  void RefComponent(const char*, Component*& p) override {
    if (p) p = static_cast<Component*>(map_.Map(p));
  }

 private:
  const CloneMap& map_;
};

// Lists every reference a component holds, in the order it visits them (list entries
// one by one).
class CollectReferences final : public IgnoreValues {
 public:
  std::vector<const void*> refs;
  void Ref(const char*, GameObject*& p) override { refs.push_back(p); }
  void Ref(const char*, Transform*& p) override { refs.push_back(p); }
  void RefComponent(const char*, Component*& p) override { refs.push_back(p); }
};

// Visits a component's references in the order CollectReferences listed those of the
// component it was copied from, and points each null one at the copy of its counterpart
// when the map holds one.
class CompleteReferences final : public IgnoreValues {
 public:
  CompleteReferences(const std::vector<const void*>& from, const CloneMap& m)
      : from_(from), map_(m) {}
  void Ref(const char*, GameObject*& p) override { Fill(reinterpret_cast<void*&>(p)); }
  void Ref(const char*, Transform*& p) override { Fill(reinterpret_cast<void*&>(p)); }
  void RefComponent(const char*, Component*& p) override { Fill(reinterpret_cast<void*&>(p)); }

 private:
  void Fill(void*& p) {
    const void* original = next_ < from_.size() ? from_[next_] : nullptr;
    ++next_;
    if (!p && original) p = map_.Find(original);
  }
  const std::vector<const void*>& from_;
  const CloneMap& map_;
  size_t next_ = 0;
};

// Adds every object, transform and component below `o` to the map with no copy, so that
// references into them become null in a copy of `o` alone.
void MapChildrenToNull(const GameObject& o, CloneMap& map) {
  for (const Transform* child : o.transform()->children()) {
    const GameObject* c = child->gameObject();
    map.Add(c, nullptr);
    map.Add(child, nullptr);
    for (const Component* comp : c->components()) map.Add(comp, nullptr);
    MapChildrenToNull(*c, map);
  }
}

#ifndef NDEBUG
// Notes whether a component lists any reference (the check of VisitsReferences).
class ReferenceProbe final : public IgnoreValues {
 public:
  bool seen = false;
  void Ref(const char*, GameObject*&) override { seen = true; }
  void Ref(const char*, Transform*&) override { seen = true; }
  void RefComponent(const char*, Component*&) override { seen = true; }

 protected:
  void BeginList(const char*, size_t) override { seen = true; }
};
#endif

}  // namespace

Scene::Scene(Engine& engine, int buildIndex)
    : engine_(engine), buildIndex_(buildIndex), tweens_(Tweens::ForScene()) {}

Scene::~Scene() {
  tearingDown_ = true;
  // Routines and timed calls first: nothing may run while objects go away.
  timedCalls_.clear();
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->routines_)
        for (Task& t : c->routines_->tasks) t.Reset();
  routines_.Clear();
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    for (auto& c : o->components_) {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    Transform::NoteStructureChange();
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  }
  // The tweens go after the hooks (an OnDisable may kill its object's tweens) and before
  // the objects they point at; nothing advances them in between.
  Tweens::Recycle(std::move(tweens_));
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if (c->routines_) c->routines_->tasks.clear();
  for (GameObject* o : objects_) delete o;
  objects_.clear();
}

GameObject* Scene::NewObject(std::string name) { return new GameObject(this, std::move(name)); }

void Scene::FreeObject(GameObject* o) { delete o; }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
  return Link(NewObject(std::move(name)), parent);
}

GameObject* Scene::Link(GameObject* o, Transform* parent) {
  Transform::NoteStructureChange();
  return LinkQuietly(o, parent);
}

GameObject* Scene::LinkQuietly(GameObject* o, Transform* parent) {
  objects_.push_back(o);
  Transform* t = o->transform();
  t->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(t);
  o->activeInHierarchy_ = parent ? parent->gameObject()->activeInHierarchy() : true;
  return o;
}

namespace {

void CountShown(const GameObject& o, size_t& particleSystems, size_t& trails) {
  for (const Component* c : o.components()) {
    if (CastTo<ParticleSystem>(c)) ++particleSystems;
    if (CastTo<TrailRenderer>(c)) ++trails;
  }
  for (const Transform* child : o.transform()->children())
    CountShown(*child->gameObject(), particleSystems, trails);
}

}  // namespace

void Scene::ExpectShown(const GameObject& original, size_t copies) {
  const int64_t frame = engine_.time().frameCount;
  if (shownRoom_.askedInFrame != frame) shownRoom_ = ShownRoom{0, 0, frame};
  size_t particleSystems = 0, trails = 0;
  CountShown(original, particleSystems, trails);
  shownRoom_.particleSystems += particleSystems * copies;
  shownRoom_.trails += trails * copies;
}

size_t Scene::ObjectsInTree(const GameObject& original) {
  size_t n = 1;
  for (const Transform* child : original.transform()->children())
    n += ObjectsInTree(*child->gameObject());
  return n;
}

GameObject* Scene::CopyTree(const GameObject& original, Transform* parent, CloneMap& map,
                            std::vector<GameObject*>& made, bool withChildren) {
  GameObject* copy = LinkQuietly(new GameObject(this, original.name), parent);
  copy->tag = original.tag;
  copy->layer = original.layer;
  copy->activeSelf_ = original.activeSelf_;
  copy->childrenOnDemand_ = original.childrenOnDemand_;
  copy->activeInHierarchy_ =
      original.activeSelf_ && (parent ? parent->gameObject()->activeInHierarchy() : true);
  Transform* t = copy->transform();
  const Transform* ot = original.transform();
  t->localPosition = ot->localPosition;
  t->localRotation = ot->localRotation;
  t->localScale = ot->localScale;
  map.Add(&original, copy);
  map.Add(ot, t);
  copy->components_.reserve(original.components_.size());
  for (Component* c : original.components_) {
    Component* raw = c->Clone().release();
    raw->gameObject_ = copy;
    raw->hasUpdate_ = c->hasUpdate_;
    raw->hasStart_ = c->hasStart_;
    copy->components_.push_back(raw);
    if (raw->hasUpdate_) RegisterUpdate(raw);
    map.Add(c, raw);
  }
  made.push_back(copy);
  if (withChildren)
    for (const Transform* child : ot->children()) CopyTree(*child->gameObject(), t, map, made);
  return copy;
}

void Scene::Wake(const std::vector<GameObject*>& made) {
  if (!begun_) return;  // Begin() wakes everything of a scene under construction
  for (GameObject* o : made)
    for (auto& c : o->components_) {
      c->awoken_ = true;
      c->Awake();
    }
  for (GameObject* o : made)
    for (auto& c : o->components_) {
      if (c->isActiveAndEnabled() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        QueueStart(c);
      }
    }
}

void Scene::FixReferences(const std::vector<GameObject*>& made, const CloneMap& map) {
  RemapVisitor remap(map);
  for (GameObject* o : made)
    for (Component* c : o->components_) {
      if (c->VisitsReferences()) {
        c->VisitFields(remap);
        continue;
      }
#ifndef NDEBUG
      ReferenceProbe probe;
      c->VisitFields(probe);
      assert(!probe.seen && "a kind that says it visits no reference lists one");
#endif
    }
}

void Scene::WakeCopies(std::vector<GameObject*>& made) {
  // Awake may make copies of its own (which reuse the shared list): wake a list of our own.
  std::vector<GameObject*> wake;
  wake.swap(made);
  Wake(wake);
  wake.swap(made);
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  thread_local CloneMap map;
  thread_local std::vector<GameObject*> made;
  map.Clear();
  made.clear();
  GameObject* copy = CopyTree(original, parent, map, made);
  // One change of the structure for the whole copied tree (no code runs while it is
  // built, so nobody could see the parts).
  Transform::NoteStructureChange();
  FixReferences(made, map);
  WakeCopies(made);
  return copy;
}

GameObject* Scene::InstantiateAlone(const GameObject& original, Transform* parent) {
  thread_local CloneMap map;
  thread_local std::vector<GameObject*> made;
  // The original's children, each mapped to no copy: the same for copy after copy of one
  // original while no hierarchy changes in between (a board copies its tile tens of
  // thousands of times in a row), so they are listed once for such a run.
  thread_local CloneMap children;
  thread_local const GameObject* childrenOf = nullptr;
  thread_local uint64_t childrenVersion = 0;
  if (childrenOf != &original || childrenVersion != Transform::StructureVersion()) {
    children.Clear();
    MapChildrenToNull(original, children);
    childrenOf = &original;
  }
  map.Clear();
  made.clear();
  // The copy's own parts first: most references a copy fixes are to its own components.
  GameObject* copy = CopyTree(original, parent, map, made, false);
  map.Append(children);
  Transform::NoteStructureChange();
  FixReferences(made, map);
  WakeCopies(made);
  childrenVersion = Transform::StructureVersion();
  return copy;
}

void Scene::CopyChildren(const GameObject& source, GameObject& target) {
  thread_local CloneMap map;
  thread_local std::vector<GameObject*> made;
  thread_local CollectReferences collect;
  map.Clear();
  made.clear();
  for (const Transform* child : source.transform()->children())
    CopyTree(*child->gameObject(), target.transform(), map, made);
  if (made.empty()) return;
  Transform::NoteStructureChange();
  FixReferences(made, map);
  // The references the copy alone could not have: those of target's own components.
  const size_t n = std::min(source.components_.size(), target.components_.size());
  for (size_t i = 0; i < n; ++i) {
    Component* from = source.components_[i];
    Component* to = target.components_[i];
    if (from->TypeKey() != to->TypeKey() || !from->VisitsReferences()) continue;
    collect.refs.clear();
    from->VisitFields(collect);  // reads only
    CompleteReferences complete(collect.refs, map);
    to->VisitFields(complete);
  }
  WakeCopies(made);
}

GameObject* Scene::Instantiate(const GameObject& original, Vec3 worldPosition, Quat worldRotation,
                               Transform* parent) {
  GameObject* copy = Instantiate(original, parent);
  copy->transform()->SetPosition(worldPosition);
  copy->transform()->SetRotation(worldRotation);
  return copy;
}

void Scene::DestroyRecursive(GameObject* o) {
  if (o->destroyed_) return;
  Transform::NoteStructureChange();
  for (auto& c : o->components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  o->destroyed_ = true;
  for (auto& c : o->components_) {
    c->StopAllRoutines();
    CancelTimedCalls(c);
    if (c->awoken_) c->OnDestroy();
  }
  if (tweens_) tweens_->KillOwner(o);
  for (size_t i = 0; i < o->transform()->children().size(); ++i)
    DestroyRecursive(o->transform()->children()[i]->gameObject());
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->destroyed_ || tearingDown_) return;
  assert(object->scene() == this && "Scene::Destroy: the object belongs to another scene");
  DestroyRecursive(object);
  destroyedThisFrame_ = true;
  updatersDirty_ = true;
}

void Scene::FlushDestroyed() {
  if (!destroyedThisFrame_) return;
  destroyedThisFrame_ = false;
  Transform::NoteStructureChange();
  // Detach destroyed subtrees from living parents (or the root list).
  for (auto& o : objects_) {
    if (!o->destroyed_) continue;
    Transform* t = o->transform();
    Transform* p = t->parent_;
    if (p && p->gameObject()->destroyed_) continue;
    (p ? p->children_ : roots_).remove(t);
  }
  pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                      [](Component* c) { return c->gameObject()->destroyed(); }),
                       pendingStarts_.end());
  updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(),
                                 [](Component* c) { return c->gameObject()->destroyed(); }),
                  updaters_.end());
  updatersDirty_ = false;
  routines_.FlushGraveyard();
  size_t kept = 0;
  for (GameObject* o : objects_) {
    if (o->destroyed_)
      FreeObject(o);
    else
      objects_[kept++] = o;
  }
  objects_.resize(kept);
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (Transform* r : roots_) {
    GameObject* o = r->gameObject();
    if (o->destroyed_ || o->name != first) continue;
    if (slash == std::string_view::npos) return o;
    std::string rest(path.substr(slash + 1));
    Transform* t = r->Find(rest.c_str());
    return t ? t->gameObject() : nullptr;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (GameObject* o : objects_)
    if (!o->destroyed_) out.push_back(o);
  return out;
}

Camera* Scene::mainCamera() const {
  for (const auto& o : objects_) {
    if (o->destroyed_ || !o->activeInHierarchy() || o->tag != "MainCamera") continue;
    if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
  }
  return nullptr;
}

void Scene::Begin() {
  assert(!begun_ && "Scene::Begin called twice");
  begun_ = true;
  // Every object of the new scene is created before any start-up: Awake for all (shown or
  // hidden), then OnEnable for the shown ones; Start follows before their first frame.
  std::vector<GameObject*> all = AllObjects();
  for (GameObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i];
      if (c->awoken_) continue;
      c->awoken_ = true;
      c->Awake();
    }
  for (GameObject* o : all)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i];
      if (c->isActiveAndEnabled() && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
        QueueStart(c);
      }
    }
}

void Scene::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  if (!c->hasStart_) {
    // Its Start does nothing: starting it now is the same as in the start-up pass (an
    // Update still waits for the next update pass, and the pass only runs shown ones).
    c->started_ = true;
    return;
  }
  c->startQueued_ = true;
  pendingStarts_.push_back(c);
}

void Scene::RegisterUpdate(Component* c) { updaters_.push_back(c); }

void Scene::RunStarts() {
  // Starts may create objects that queue more starts: those run in this pass too.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;  // re-queued when shown again
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

void Scene::RunUpdates() {
  // Components added during the pass get their first Update next frame.
  size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}

void Scene::AddTimedCall(Component* owner, std::function<void()> fn, double due, double repeat) {
  timedCalls_.push_back(TimedCall{owner, std::move(fn), due, repeat, false});
}

void Scene::CancelTimedCalls(const Component* owner) {
  for (TimedCall& t : timedCalls_)
    if (t.owner == owner) t.cancelled = true;
}

bool Scene::HasTimedCalls(const Component* owner) const {
  for (const TimedCall& t : timedCalls_)
    if (t.owner == owner && !t.cancelled) return true;
  return false;
}

void Scene::RunTimedCalls(double now) {
  // Calls added while running wait for a later frame; each call runs at most once per frame.
  size_t n = timedCalls_.size();
  for (size_t i = 0; i < n; ++i) {
    if (timedCalls_[i].cancelled || timedCalls_[i].due > now + 1e-9) continue;
    std::function<void()> fn = timedCalls_[i].fn;  // the vector may grow during the call
    if (timedCalls_[i].repeat >= 0.0) {
      // Repeating calls keep their cadence: the next due time steps from the last one.
      timedCalls_[i].due += std::max(timedCalls_[i].repeat, 1e-6);
    } else {
      timedCalls_[i].cancelled = true;
    }
    fn();
  }
  timedCalls_.erase(std::remove_if(timedCalls_.begin(), timedCalls_.end(),
                                   [](const TimedCall& t) { return t.cancelled; }),
                    timedCalls_.end());
}

}  // namespace mp
