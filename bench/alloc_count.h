// Counts heap allocations of the whole benchmark program (global operator new is replaced
// once, in alloc_count.cpp). Benchmarks read the counter around a steady-state frame.
#pragma once

#include <cstdint>

namespace mp::bench {

// Allocations made so far by this program.
uint64_t AllocationCount();

}  // namespace mp::bench
