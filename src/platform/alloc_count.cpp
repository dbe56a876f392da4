#include "platform/alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define MP_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MP_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef MP_COUNT_ALLOCATIONS
#define MP_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<uint64_t> g_allocations{0};
}

namespace mp {
uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
bool AllocationsCounted() { return MP_COUNT_ALLOCATIONS != 0; }
}  // namespace mp

#if MP_COUNT_ALLOCATIONS
// The plain forms only: the aligned and no-throw forms of the standard library reach these
// or pair with their own deletes, so every block is freed by the allocator that made it.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
