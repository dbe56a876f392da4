/*
 * Shares a loop's items between waiting threads and the caller. Run publishes a job under the
 * mutex, wakes the helpers, then draws item numbers from the same atomic counter as they do, so no
 * number is handed out twice. Serve is a helper's life: wait for an unseen job, join it while it
 * is open, take items, sign off through busy_.
 */
#include "render/helper_threads.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace mp {

HelperThreads::HelperThreads(int count) {
#ifndef __EMSCRIPTEN__
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Serve(); });
#else
  (void)count;
#endif
}

HelperThreads::~HelperThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void HelperThreads::Run(size_t items, void (*work)(void*, size_t), void* context) {
  if (threads_.empty() || items < 2) {
    for (size_t i = 0; i < items; ++i) work(context, i);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = work;
    context_ = context;
    items_ = items;
    next_.store(0, std::memory_order_relaxed);
    open_ = true;
    ++job_;
  }
  start_.notify_all();
  for (size_t i = next_++; i < items; i = next_++) work(context, i);
  // Every item is taken: the helpers that joined finish theirs; one that wakes later finds
  // the job closed and waits for the next (a busy machine may wake it long after).
  std::unique_lock<std::mutex> lock(mutex_);
  // Closed under the mutex: a helper either joined before this and is counted in busy_, or finds
  // the job shut, so none touches `context` after Run returns.
  open_ = false;
  done_.wait(lock, [this] { return busy_ == 0; });
}

void HelperThreads::Serve() {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    start_.wait(lock, [&] { return stop_ || job_ != seen; });
    if (stop_) return;
    seen = job_;
    if (!open_) continue;
    ++busy_;
    void (*work)(void*, size_t) = work_;
    void* context = context_;
    const size_t items = items_;
    lock.unlock();
    for (size_t i = next_++; i < items; i = next_++) work(context, i);
    lock.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

int HelperThreads::Available(int cap) {
#ifdef __EMSCRIPTEN__
  (void)cap;
  return 0;
#else
  int cpus = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) cpus = CPU_COUNT(&set);
#endif
  // With 8 CPUs and a cap of 3 this gives 3; an unknown count of 0 becomes -1 and clamps to 0.
  return std::clamp(cpus - 1, 0, std::max(cap, 0));
#endif
}

}  // namespace mp
