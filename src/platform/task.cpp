#include "platform/task.h"

#include <algorithm>

namespace mp {

namespace detail {

void WaitList::Splice(WaitList& other) {
  if (other.empty()) return;
  WaitNode* first = other.head_.next;
  WaitNode* last = other.head_.prev;
  other.head_.next = other.head_.prev = &other.head_;
  first->prev = head_.prev;
  last->next = &head_;
  head_.prev->next = first;
  head_.prev = last;
}

}  // namespace detail

WhenAllAwaiter::~WhenAllAwaiter() {
  // Withdraw from tasks still running (the awaiting routine is being destroyed).
  if (!suspended) return;
  for (Task& t : *tasks)
    if (t.handle_ && t.handle_.promise().waiter == &slot) t.handle_.promise().waiter = nullptr;
}

bool WhenAllAwaiter::await_ready() const noexcept {
  for (const Task& t : *tasks)
    if (!t.done()) return false;
  return true;
}

void WhenAllAwaiter::await_suspend(coro::coroutine_handle<> h) {
  caller = h;
  suspended = true;
  remaining = 0;
  slot.owner = this;
  slot.wake = [](detail::Waiter* w) {
    WhenAllAwaiter* self = static_cast<Slot*>(w)->owner;
    if (--self->remaining == 0) self->caller.resume();
  };
  for (Task& t : *tasks) {
    if (t.done()) continue;
    t.handle_.promise().waiter = &slot;
    ++remaining;
  }
}

void Routines::Bury(Task task) {
  if (task.valid()) graveyard_.push_back(std::move(task));
}

void Routines::FlushGraveyardSlow() {
  // Destroying a routine may bury more (its children stop their own routines): loop. A
  // flush asked for from inside one leaves the rest to the outer loop.
  if (flushing_) return;
  flushing_ = true;
  while (!graveyard_.empty()) {
    dying_.swap(graveyard_);
    dying_.clear();
  }
  flushing_ = false;
}

void Routines::Drain(detail::WaitList& list) {
  while (true) {
    FlushGraveyard();  // a routine stopped by the previous one must not run again
    detail::WaitNode* n = list.front();
    if (!n) break;
    n->Unlink();
    n->handle.resume();
  }
  FlushGraveyard();
}

void Routines::WaitUntil(detail::WaitNode* n, double due) {
  n->due = due;
  n->tag = timerSeq_++;
  timers_.PushBack(n);
}

void Routines::WaitSeconds(detail::WaitNode* n, double seconds) {
  n->due = now_ + seconds;
  n->tag = timerSeq_++;
  for (size_t i = 0; i < timerListCount_; ++i)
    if (timerLists_[i].seconds == seconds) {
      timerLists_[i].list.PushBack(n);
      return;
    }
  if (timerListCount_ < kTimerLists) {
    TimerList& t = timerLists_[timerListCount_++];
    t.seconds = seconds;
    t.list.PushBack(n);
    return;
  }
  timers_.PushBack(n);
}

void Routines::BeginFrame() {
  thisFrame_.Splice(nextFrame_);
  frameSeq_ = timerSeq_;
}

void Routines::ResumeFrameWaits() {
  detail::WaitList due;
  due.Splice(thisFrame_);
  // A timer registered in this frame (tag at or after frameSeq_; the numbers wrap) waits
  // for a later frame whatever its time.
  const uint32_t frameSeq = frameSeq_;
  const auto madeThisFrame = [frameSeq](const detail::WaitNode* n) {
    return static_cast<int32_t>(n->tag - frameSeq) >= 0;
  };
  // Timers due now, in the order they were registered. 1e-9 s absorbs the rounding of
  // summed frame times (0.5 s at 60 frames per second is 30 frames, not 31).
  const double until = now_ + 1e-9;
  std::vector<detail::WaitNode*>& ready = dueScratch_;
  ready.clear();
  for (size_t i = 0; i < timerListCount_; ++i)
    while (detail::WaitNode* n = timerLists_[i].list.front()) {
      if (n->due > until || madeThisFrame(n)) break;  // a list is in registration order
      n->Unlink();
      ready.push_back(n);
    }
  for (detail::WaitNode* n = timers_.sentinel()->next; n != timers_.sentinel();) {
    detail::WaitNode* next = n->next;
    if (n->due <= until && !madeThisFrame(n)) {
      n->Unlink();
      ready.push_back(n);
    }
    n = next;
  }
  // Registration order; the numbers wrap, and the waits due in one frame lie close together.
  std::sort(ready.begin(), ready.end(), [](const detail::WaitNode* a, const detail::WaitNode* b) {
    return static_cast<int32_t>(a->tag - b->tag) < 0;
  });
  for (detail::WaitNode* n : ready) due.PushBack(n);
  ready.clear();
  Drain(due);
  ResumeReady();
}

void Routines::ResumeReady() {
  while (!ready_.empty()) {
    detail::WaitList batch;
    batch.Splice(ready_);
    Drain(batch);
  }
}

void Routines::ResumeEndOfFrame() {
  detail::WaitList batch;
  batch.Splice(endOfFrame_);
  Drain(batch);
  ResumeReady();
}

void Routines::Clear() {
  FlushGraveyard();
  while (detail::WaitNode* n = nextFrame_.front()) n->Unlink();
  while (detail::WaitNode* n = thisFrame_.front()) n->Unlink();
  while (detail::WaitNode* n = endOfFrame_.front()) n->Unlink();
  while (detail::WaitNode* n = timers_.front()) n->Unlink();
  for (size_t i = 0; i < timerListCount_; ++i)
    while (detail::WaitNode* n = timerLists_[i].list.front()) n->Unlink();
  while (detail::WaitNode* n = ready_.front()) n->Unlink();
}

}  // namespace mp
