#include "platform/pool.h"

#include <cstdlib>
#include <new>
#include <vector>

// Under AddressSanitizer the pool steps aside, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define MP_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MP_POOL_BYPASS 1
#endif
#endif

namespace mp::pool {

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = kMaxBlock / kGranule;
constexpr std::size_t kChunkBytes = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* bump = nullptr;
  char* end = nullptr;
};

struct Pools {
  SizeClass classes[kClasses];
  std::vector<void*> chunks;  // never returned: the pool is as large as the largest scene
};

Pools& Get() {
  static Pools* pools = new Pools();  // lives to the end of the program
  return *pools;
}

}  // namespace

void* Allocate(std::size_t size) {
  if (size == 0) size = 1;
#ifdef MP_POOL_BYPASS
  if (true) {
#else
  if (size > kMaxBlock) {
#endif
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
  }
  const std::size_t index = (size - 1) / kGranule;
  const std::size_t block = (index + 1) * kGranule;
  SizeClass& c = Get().classes[index];
  if (FreeBlock* b = c.free) {
    c.free = b->next;
    return b;
  }
  if (c.bump == nullptr || c.bump + block > c.end) {
    char* chunk = static_cast<char*>(std::malloc(kChunkBytes));
    if (!chunk) throw std::bad_alloc();
    Get().chunks.push_back(chunk);
    c.bump = chunk;
    c.end = chunk + kChunkBytes;
  }
  void* p = c.bump;
  c.bump += block;
  return p;
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
#ifdef MP_POOL_BYPASS
  if (true) {
#else
  if (size > kMaxBlock) {
#endif
    std::free(p);
    return;
  }
  SizeClass& c = Get().classes[(size - 1) / kGranule];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = c.free;
  c.free = b;
}

}  // namespace mp::pool
