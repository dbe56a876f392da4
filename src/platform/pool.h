// Size-class free lists for the many small, equal-sized objects a scene makes (components
// of template copies). Memory stays with the pool when freed, so the next scene load
// reuses it instead of asking the system for fresh pages. Single-threaded, like the
// engine. Blocks over kMaxBlock bytes go to the system allocator.
#pragma once

#include <cstddef>

namespace mp::pool {

inline constexpr std::size_t kMaxBlock = 1024;

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size) noexcept;

}  // namespace mp::pool
