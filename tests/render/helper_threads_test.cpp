// Helper threads share a loop's items with the calling thread.
#ifdef MP_HAVE_DESKTOP
#include "render/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace mp {
namespace {

// Counts how often each item of a job runs and how many ran on the calling thread, and checks
// those counts once Run returns. A Tally remembers the thread that constructs it, so it must be
// built on the thread that calls Run. The counters are atomic because several threads may run Work
// at once.
struct Tally {
  std::vector<std::atomic<int>> runs;
  std::atomic<int> onCaller{0};
  std::thread::id caller = std::this_thread::get_id();
  explicit Tally(size_t items) : runs(items) {}
  static void Work(void* context, size_t item) {
    auto* t = static_cast<Tally*>(context);
    t->runs[item].fetch_add(1);
    if (std::this_thread::get_id() == t->caller) t->onCaller.fetch_add(1);
  }
};

TEST(HelperThreads, EveryItemOfEveryJobRunsOnceAndASingleItemStaysOnTheCaller) {
  struct Case {
    int helpers;
    size_t items;
  };
  for (const Case c : {Case{0, 50}, Case{3, 1}, Case{3, 2}, Case{3, 1000}, Case{7, 37}}) {
    HelperThreads helpers(c.helpers);
    for (int job = 0; job < 20; ++job) {  // the helpers wait between jobs and take each one
      Tally tally(c.items);
      // The tally is a local of this loop, so Run must not return while a helper is still working
      // on it.
      helpers.Run(c.items, &Tally::Work, &tally);
      int wrong = 0;
      for (const std::atomic<int>& r : tally.runs) wrong += r.load() == 1 ? 0 : 1;
      EXPECT_EQ(wrong, 0) << c.helpers << " helpers, " << c.items << " items, job " << job;
      // The other cases make no claim about the caller's share, since that depends on scheduling.
      if (c.helpers == 0 || c.items < 2) {
        EXPECT_EQ(tally.onCaller.load(), static_cast<int>(c.items)) << "run on the caller";
      }
    }
  }
}

TEST(HelperThreads, TheHelpersAvailableStayWithinTheCap) {
  EXPECT_EQ(HelperThreads::Available(0), 0);
  EXPECT_GE(HelperThreads::Available(7), 0);
  EXPECT_LE(HelperThreads::Available(7), 7);
  EXPECT_LT(HelperThreads::Available(1000), static_cast<int>(std::thread::hardware_concurrency()))
      << "the calling thread is not counted";
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
