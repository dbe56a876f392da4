// Cooperative routines: C++20 coroutines that run on the main thread and suspend at waits.
//
//   Task Foo() { co_await NextFrame(); co_await Seconds(0.5f); co_await tween; co_await Bar(); }
//
// Rules:
// - A Task starts eagerly: calling Foo() runs its body up to the first wait before it
//   returns. `component->StartRoutine(Foo())` then hands the running routine to the
//   component, which owns it (it is destroyed with the component or its scene).
// - A Task is move-only and owns its coroutine frame; destroying a Task that has not
//   finished stops the routine where it waits (its locals are destroyed, its waits are
//   withdrawn). Nothing is resumed after its owner is gone.
// - Waits: NextFrame() resumes in the next frame's routine phase; Seconds(s) and
//   Milliseconds(ms) resume in the routine phase of the first frame whose game time is at
//   least the start time plus the delay; EndOfFrame() resumes after this frame's tweens;
//   `co_await task` resumes as soon as that task completes (at once if it already has);
//   `co_await WhenAll(tasks)` resumes when every task of the list has completed.
// - All time-based waits use the game time read once at the start of the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/coro.h"
#include "platform/pool.h"

namespace mp {

namespace detail {

// Intrusive doubly-linked node: a suspended routine waiting for something. The node
// lives inside the awaiter, which lives in the suspended coroutine's frame, so
// destroying the frame unlinks the wait (no dangling handle is ever resumed).
struct WaitNode {
  WaitNode* prev = nullptr;
  WaitNode* next = nullptr;
  coro::coroutine_handle<> handle;
  double due = 0.0;  // timer waits: game time at which to resume
  uint32_t tag = 0;  // free for the list's owner (e.g. the awaited tween's id)
  bool linked() const { return prev != nullptr; }
  void Unlink() {
    if (!prev) return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
  }
  WaitNode() = default;
  WaitNode(const WaitNode&) = delete;
  WaitNode& operator=(const WaitNode&) = delete;
  ~WaitNode() { Unlink(); }
};

// Circular list with a sentinel head; O(1) push and unlink, no allocation.
class WaitList {
 public:
  WaitList() { head_.prev = head_.next = &head_; }
  WaitList(const WaitList&) = delete;
  WaitList& operator=(const WaitList&) = delete;
  ~WaitList() {
    while (!empty()) head_.next->Unlink();
    head_.prev = head_.next = nullptr;
  }
  bool empty() const { return head_.next == &head_; }
  WaitNode* front() const { return empty() ? nullptr : head_.next; }
  WaitNode* sentinel() { return &head_; }
  void PushBack(WaitNode* n) {
    n->Unlink();
    n->prev = head_.prev;
    n->next = &head_;
    head_.prev->next = n;
    head_.prev = n;
  }
  // Moves every node of `other` to the end of this list.
  void Splice(WaitList& other);

 private:
  WaitNode head_;
};

// What a finished task wakes: the routine awaiting it, or a WhenAll counter.
struct Waiter {
  void (*wake)(Waiter*) = nullptr;
};

}  // namespace detail

class [[nodiscard]] Task {
 public:
  struct promise_type {
    // Routine frames come from the engine's size-class pool (pool.h): a game starts a few
    // routines for every painted tile, and a freed frame is reused by the next one.
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

    detail::Waiter* waiter = nullptr;
    bool done = false;
    Task get_return_object() {
      return Task(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
        promise_type& p = h.promise();
        p.done = true;
        if (detail::Waiter* w = std::exchange(p.waiter, nullptr)) w->wake(w);
        // The waker may have destroyed this frame: touch nothing after this line.
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  // A task with no routine (default-constructed or moved from) counts as done.
  bool done() const { return !handle_ || handle_.promise().done; }
  bool valid() const { return static_cast<bool>(handle_); }
  // Stops the routine (if still running) and frees its frame.
  void Reset() {
    if (handle_) {
      handle_.promise().waiter = nullptr;
      handle_.destroy();
      handle_ = nullptr;
    }
  }

  // `co_await task`: resumes the caller when the task completes.
  struct Awaiter : detail::Waiter {
    Task* task;
    coro::coroutine_handle<> caller;
    explicit Awaiter(Task* t) : task(t) {}
    Awaiter(const Awaiter&) = delete;
    ~Awaiter() {
      if (task->handle_ && task->handle_.promise().waiter == this)
        task->handle_.promise().waiter = nullptr;
    }
    bool await_ready() const noexcept { return task->done(); }
    void await_suspend(coro::coroutine_handle<> h) noexcept {
      caller = h;
      wake = [](detail::Waiter* w) { static_cast<Awaiter*>(w)->caller.resume(); };
      task->handle_.promise().waiter = this;
    }
    void await_resume() noexcept {}
  };
  Awaiter operator co_await() & { return Awaiter(this); }
  Awaiter operator co_await() && { return Awaiter(this); }

 private:
  friend struct WhenAllAwaiter;
  explicit Task(coro::coroutine_handle<promise_type> h) : handle_(h) {}
  coro::coroutine_handle<promise_type> handle_;
};

// `co_await WhenAll(tasks)`: resumes when every task of the list has completed (at once if
// all have). The list must outlive the wait; it must not change while awaited.
struct WhenAllAwaiter {
  struct Slot : detail::Waiter {
    WhenAllAwaiter* owner = nullptr;
  };
  std::vector<Task>* tasks;
  Slot slot;  // what every awaited task wakes (one for all: waiting allocates nothing)
  bool suspended = false;
  int remaining = 0;
  coro::coroutine_handle<> caller;

  explicit WhenAllAwaiter(std::vector<Task>& list) : tasks(&list) {}
  WhenAllAwaiter(const WhenAllAwaiter&) = delete;
  ~WhenAllAwaiter();
  bool await_ready() const noexcept;
  void await_suspend(coro::coroutine_handle<> h);
  void await_resume() noexcept {}
};
inline WhenAllAwaiter WhenAll(std::vector<Task>& tasks) { return WhenAllAwaiter(tasks); }

// The scheduler of one scene's waits. The engine resumes its lists in the frame phases
// named above; awaiters find the scheduler of the running scene through Current().
class Routines {
 public:
  // Room for the timers of a busy frame (a painting's coins) and for the routines stopped
  // between two resume points, made with the scene.
  Routines() {
    dueScratch_.reserve(1024);
    graveyard_.reserve(kGraveyardRoom);
    dying_.reserve(kGraveyardRoom);
  }
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  static Routines* Current() { return current_; }
  static void SetCurrent(Routines* r) { current_ = r; }

  void WaitNextFrame(detail::WaitNode* n) { nextFrame_.PushBack(n); }
  void WaitEndOfFrame(detail::WaitNode* n) { endOfFrame_.PushBack(n); }
  // Timer waits: resumed in the first frame at or after their time, the ones due in one
  // frame in the order they were registered.
  void WaitUntil(detail::WaitNode* n, double due);
  void WaitSeconds(detail::WaitNode* n, double seconds);
  // Resumes the routine soon, never from inside the caller: at the next resume point
  // (after the current frame phase). Tweens wake the routines awaiting them this way, so
  // a routine is only ever resumed from a scheduler loop.
  void WakeSoon(detail::WaitNode* n) { ready_.PushBack(n); }
  double now() const { return now_; }
  void SetNow(double t) { now_ = t; }

  // Stopped routines are parked here and destroyed at the next resume point, never while
  // they may be on the call stack (a routine may destroy its own object).
  void Bury(Task task);
  void FlushGraveyard() {
    if (!graveyard_.empty()) FlushGraveyardSlow();
  }

  // Frame phases (called by Engine::Step).
  // Opens a frame: the waits registered so far are the ones this frame may resume. A
  // next-frame or timer wait registered from here on (pointer events, updates, any phase)
  // first resumes in the next frame, even a 0 s wait.
  void BeginFrame();
  void ResumeFrameWaits();  // next-frame waits registered before BeginFrame, then due timers
  void ResumeReady();       // routines woken with WakeSoon (after tweens and each phase)
  void ResumeEndOfFrame();  // end-of-frame waits registered before this call
  // Stops everything (scene unload): every waiting routine is withdrawn.
  void Clear();

 private:
  void Drain(detail::WaitList& list);
  void FlushGraveyardSlow();
  static inline Routines* current_ = nullptr;  // resumes every node of `list`, burying between

  // Waits of one length come due in the order they were made, so each length has its own
  // list and a frame looks only at the heads of the lists (a board's worth of coins all
  // pausing for a second costs nothing per frame until they are due). Waits of other
  // lengths, past kTimerLists lengths, and waits for a given time share one list that is
  // read whole.
  struct TimerList {
    double seconds = 0.0;
    detail::WaitList list;
  };
  static constexpr size_t kTimerLists = 16;
  detail::WaitList nextFrame_;
  detail::WaitList thisFrame_;  // the next-frame waits BeginFrame took for this frame
  detail::WaitList endOfFrame_;
  TimerList timerLists_[kTimerLists];  // in place: a scene's first wait of a length allocates
  size_t timerListCount_ = 0;          // nothing
  detail::WaitList timers_;
  std::vector<detail::WaitNode*> dueScratch_;
  uint32_t timerSeq_ = 0;  // registration order of timer waits (kept in WaitNode::tag)
  uint32_t frameSeq_ = 0;  // timerSeq_ at BeginFrame: timer waits from here on are this frame's
  detail::WaitList ready_;
  // Stopped routines; FlushGraveyardSlow swaps the two lists, so both keep their room.
  static constexpr size_t kGraveyardRoom = 32;
  std::vector<Task> graveyard_;
  std::vector<Task> dying_;
  bool flushing_ = false;
  double now_ = 0.0;
};

struct NextFrame {
  detail::WaitNode node;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) {
    node.handle = h;
    Routines::Current()->WaitNextFrame(&node);
  }
  void await_resume() noexcept {}
};

struct EndOfFrame {
  detail::WaitNode node;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) {
    node.handle = h;
    Routines::Current()->WaitEndOfFrame(&node);
  }
  void await_resume() noexcept {}
};

// Waits game time. Always suspends (even for 0 s): it resumes on a later frame.
struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  detail::WaitNode node;
  bool await_ready() const noexcept { return false; }
  void await_suspend(coro::coroutine_handle<> h) {
    node.handle = h;
    Routines::Current()->WaitSeconds(&node, seconds);
  }
  void await_resume() noexcept {}
};

inline Seconds Milliseconds(int ms) { return Seconds(ms / 1000.0); }

}  // namespace mp
