/*
 * Drives a component's enable hooks, coroutine routines and timed calls. Routines live in a list
 * made at the first StartRoutine and taken from a per-thread stock, to which the KeepRoutines
 * deleter returns it when the component dies. Stopped tasks are handed to the scene's Routines for
 * later destruction, because the code asking for the stop may be running inside one of them. Timed
 * calls are held by the scene under this component's pointer.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace mp {

namespace {

constexpr size_t kKeptRoutineLists = 256;
constexpr size_t kKeptRoutineRoom = 64;  // a longer list is not kept

}  // namespace

// Reserving the full limit up front means KeepRoutines' push_back never reallocates. Lists still
// in stock are deleted when the thread ends.
std::vector<Component::OwnedRoutines*>& Component::KeptRoutineLists() {
  thread_local struct Lists {
    std::vector<OwnedRoutines*> lists;
    Lists() { lists.reserve(kKeptRoutineLists); }
    ~Lists() {
      for (OwnedRoutines* r : lists) delete r;
    }
  } kept;
  return kept.lists;
}

// Clearing destroys the tasks at once but keeps the vector's capacity, so the test below looks at
// capacity: a list with room for 65 tasks is freed even though it is now empty.
void Component::KeepRoutines::operator()(OwnedRoutines* r) const {
  r->tasks.clear();
  r->purgeAt = 8;
  std::vector<OwnedRoutines*>& kept = KeptRoutineLists();
  if (kept.size() < kKeptRoutineLists && r->tasks.capacity() <= kKeptRoutineRoom)
    kept.push_back(r);
  else
    delete r;
}

std::unique_ptr<Component::OwnedRoutines, Component::KeepRoutines> Component::TakeRoutines() {
  std::vector<OwnedRoutines*>& kept = KeptRoutineLists();
  if (kept.empty()) return std::unique_ptr<OwnedRoutines, KeepRoutines>(new OwnedRoutines);
  OwnedRoutines* r = kept.back();
  kept.pop_back();
  return std::unique_ptr<OwnedRoutines, KeepRoutines>(r);
}

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }
Engine& Component::engine() const { return gameObject_->scene()->engine(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->destroyed();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before the scene has begun or Awake has run, only the flag changes and no hook is called.
  if (!gameObject_ || !gameObject_->scene()->begun() || !awoken_) return;
  if (enabled && isActiveAndEnabled() && !enabledCalled_) {
    // Set before the hook runs, so a SetEnabled call made inside OnEnable sees the right state and
    // the two hooks stay paired.
    enabledCalled_ = true;
    OnEnable();
    if (!started_) gameObject_->scene()->QueueStart(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::StartRoutine(Task task) {
  // With no current Routines, the task is simply destroyed on return.
  if (task.done()) return;  // finished before its first wait: nothing to keep
  if (!gameObject_ || gameObject_->destroyed() || !gameObject_->activeInHierarchy()) {
    // A routine of a hidden or destroyed object is stopped at the next resume point.
    if (Routines* r = Routines::Current()) r->Bury(std::move(task));
    return;
  }
  if (!routines_) routines_ = TakeRoutines();
  std::vector<Task>& tasks = routines_->tasks;
  // Doubling the threshold keeps purging cheap: if 6 of 8 tasks are still live, the next purge
  // waits for 12; if 3 are, it stays at 8.
  if (tasks.size() >= routines_->purgeAt) {
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const Task& t) { return t.done(); }),
                tasks.end());
    routines_->purgeAt = std::max<size_t>(8, tasks.size() * 2);
  }
  tasks.push_back(std::move(task));
}

void Component::StopAllRoutines() {
  if (!routines_) return;
  // The caller may be one of these routines: park them, destroy at the next resume point.
  Routines* r = gameObject_ ? &gameObject_->scene()->routines() : nullptr;
  for (Task& t : routines_->tasks) {
    if (r)
      r->Bury(std::move(t));
    else
      t.Reset();
  }
  routines_->tasks.clear();
}

int Component::runningRoutines() const {
  if (!routines_) return 0;
  const std::vector<Task>& tasks = routines_->tasks;
  // Finished tasks stay listed until a purge, so the list's size would count too many.
  return static_cast<int>(
      std::count_if(tasks.begin(), tasks.end(), [](const Task& t) { return !t.done(); }));
}

// The component must already belong to an object in a scene, whose routine clock gives the due
// time. The negative interval takes the place of InvokeRepeating's period.
void Component::Invoke(std::function<void()> fn, double delaySeconds) {
  Scene* s = scene();
  s->AddTimedCall(this, std::move(fn), s->routines().now() + delaySeconds, -1.0);
}

void Component::InvokeRepeating(std::function<void()> fn, double delaySeconds,
                                double repeatSeconds) {
  Scene* s = scene();
  s->AddTimedCall(this, std::move(fn), s->routines().now() + delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
  if (Scene* s = scene()) s->CancelTimedCalls(this);
}

bool Component::IsInvoking() const {
  const Scene* s = scene();
  return s && s->HasTimedCalls(this);
}

}  // namespace mp
