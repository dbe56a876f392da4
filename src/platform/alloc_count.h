// Heap allocations of the whole program: the global operator new is replaced (in
// alloc_count.cpp) by one that counts each call, so a benchmark or the window's overlay can
// tell how many allocations a frame made. Under the address sanitizer, which brings its own
// operator new, nothing is counted (AllocationsCounted() is false).
#pragma once

#include <cstdint>

namespace mp {

// Allocations made so far by this program (operator new and new[]; any thread).
uint64_t AllocationCount();
bool AllocationsCounted();

}  // namespace mp
