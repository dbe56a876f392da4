#include "platform/game_object.h"

#include "platform/scene.h"

namespace mp {

GameObject::GameObject(Scene* scene, std::string&& n)
    : name(std::move(n)), scene_(scene), transform_(this) {}

GameObject::GameObject(Scene* scene, const std::string& n)
    : name(n), scene_(scene), transform_(this) {}

GameObject::~GameObject() {
  Transform::NoteStructureChange();
  for (Component* c : components_) delete c;
}

void GameObject::Attach(std::unique_ptr<Component> c, bool hasUpdate) {
  Component* raw = c.release();
  raw->gameObject_ = this;
  raw->hasUpdate_ = hasUpdate;
  components_.push_back(raw);
  Transform::NoteStructureChange();
  if (hasUpdate) scene_->RegisterUpdate(raw);
  if (scene_->begun()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->isActiveAndEnabled() && !raw->enabledCalled_) {
      raw->enabledCalled_ = true;
      raw->OnEnable();
      scene_->QueueStart(raw);
    }
  }
}

void GameObject::MakeChildren() {
  if (!childrenOnDemand_ || destroyed_) return;
  childrenOnDemand_ = false;  // first: a maker that looks into its own object does not recurse
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnMakeChildren();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;  // the subtree keeps its state too
  {
    activeInHierarchy_ = now;
    if (scene_->begun() && !destroyed_) {
      for (Component* comp : components_) {
        if (!comp->awoken_) continue;
        if (now && comp->enabled_ && !comp->enabledCalled_) {
          comp->enabledCalled_ = true;
          comp->OnEnable();
          if (!comp->started_) scene_->QueueStart(comp);
        } else if (!now && comp->enabledCalled_) {
          comp->enabledCalled_ = false;
          comp->OnDisable();
        }
        // A hidden object's routines stop (a routine hiding its own object runs on to its
        // next wait and is then withdrawn).
        if (!now) comp->StopAllRoutines();
      }
    }
  }
  // Children follow (a child list may change in a hook: iterate by index).
  for (size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->gameObject()->RefreshActive(activeInHierarchy_);
}

std::string GameObject::Path() const {
  std::string p;
  PathInto(p);
  return p;
}

void GameObject::PathInto(std::string& out) const {
  size_t length = name.size();
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    length += t->gameObject()->name.size() + 1;
  out.resize(length);
  // Written from the end: this object's name last, each ancestor's before it.
  size_t end = length;
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const std::string& n = t->gameObject()->name;
    end -= n.size();
    n.copy(out.data() + end, n.size());
    if (end > 0) out[--end] = '/';
  }
}

}  // namespace mp
