// The benchmarks read the program's allocation count (platform/alloc_count.h) around the
// work they measure.
#pragma once

#include <cstdint>

#include "platform/alloc_count.h"

namespace mp::bench {

// Allocations made so far by this program.
inline uint64_t AllocationCount() { return mp::AllocationCount(); }

}  // namespace mp::bench
