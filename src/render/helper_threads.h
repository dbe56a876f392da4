// Helper threads that share a loop's items with the calling thread: the draw list walks the
// children of an object with thousands of them (a large board's tiles) on them. The threads
// are made once and wait between jobs, so a job allocates nothing. The browser build has no
// helpers: the calling thread runs every item.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace mp {

class HelperThreads {
 public:
  // `count` helpers besides the calling thread (0: the caller runs everything).
  explicit HelperThreads(int count);
  ~HelperThreads();
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;

  int count() const { return static_cast<int>(threads_.size()); }

  // Calls work(context, i) once for every i in [0, items), on the helpers and the calling
  // thread, items taken in rising order as each thread comes free; returns when all are
  // done. It waits only for the helpers that took part: on a busy machine a helper may wake
  // after the others have taken every item, and then sits this job out. `work` must not
  // throw. One job at a time (the calling thread owns the helpers).
  void Run(size_t items, void (*work)(void* context, size_t item), void* context);

  // How many helpers this process can use: the CPUs it may run on (taskset counts) less the
  // calling thread, at most `cap`; 0 where there are no threads.
  static int Available(int cap);

 private:
  void Serve();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  uint64_t job_ = 0;   // counts jobs; a helper runs each one it has not seen
  int busy_ = 0;       // helpers that joined the current job and are still on it
  bool open_ = false;  // the current job may still have items to take
  bool stop_ = false;
  void (*work_)(void*, size_t) = nullptr;
  void* context_ = nullptr;
  size_t items_ = 0;
  std::atomic<size_t> next_{0};  // the next item to take
};

}  // namespace mp
