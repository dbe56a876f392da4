/*
 * Lends out copies of one template and takes hidden ones back for reuse. Give queues a copy's
 * index with its ready frame; Take moves due indices into the heap, lends the lowest one still
 * hidden, and instantiates when none is left. Indices stay valid because copies_ only grows until
 * SetOriginal clears it. Frame numbers must not go down, since Take stops at the first entry not
 * yet due.
 */
#include "board/copy_pool.h"

#include <algorithm>
#include <cstddef>
#include <functional>

#include "platform/game_object.h"
#include "platform/scene.h"

namespace mp {

void CopyPool::SetOriginal(const GameObject* original, Transform* parent) {
  original_ = original;
  parent_ = parent;
  copies_.clear();
  waiting_.clear();
  waitingHead_ = 0;
  ready_.clear();
}

void CopyPool::Reserve(size_t n) {
  copies_.reserve(n);
  waiting_.reserve(n);
  ready_.reserve(n);
}

CopyPool::Lease CopyPool::Take(Scene& scene, int64_t frame) {
  if (!original_) return {};
  while (waitingHead_ < waiting_.size() && waiting_[waitingHead_].readyFrame <= frame) {
    ready_.push_back(waiting_[waitingHead_++].index);
    std::push_heap(ready_.begin(), ready_.end(), std::greater<>());
  }
  if (waitingHead_ == waiting_.size()) {
    waiting_.clear();
    // Erasing only once half the list is taken keeps the moving cheap: with 10 entries, the front
    // goes when 5 are taken.
    waitingHead_ = 0;
  } else if (waitingHead_ * 2 >= waiting_.size()) {  // drop the taken front now and then
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(waitingHead_));
    waitingHead_ = 0;
  }
  while (!ready_.empty()) {
    std::pop_heap(ready_.begin(), ready_.end(), std::greater<>());
    const uint32_t index = ready_.back();
    ready_.pop_back();
    GameObject* copy = copies_[index];
    // The skipped index has left the heap and returns only through a later Give.
    if (copy->activeSelf()) continue;  // shown again by someone else: not the pool's now
    // Back to the original's local placement, as a new copy would stand.
    const Transform* from = original_->transform();
    Transform* to = copy->transform();
    to->localPosition = from->localPosition;
    to->localRotation = from->localRotation;
    to->localScale = from->localScale;
    return {copy, index};
  }
  GameObject* copy = scene.Instantiate(*original_, parent_);
  copies_.push_back(copy);
  return {copy, static_cast<uint32_t>(copies_.size() - 1)};
}

void CopyPool::Give(const Lease& lease, int64_t frame) {
  // The pointer must match the copy at that index, which turns away an empty lease.
  if (lease.index >= copies_.size() || copies_[lease.index] != lease.copy) return;
  if (lease.copy->activeSelf()) return;
  // Given back in frame 10, a copy can be taken from frame 12.
  waiting_.push_back({frame + 2, lease.index});
}

}  // namespace mp
