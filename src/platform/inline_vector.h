// A vector of trivially copyable values that keeps its first N entries inside the object,
// so the many small lists of a scene (children, components, a component's references)
// cost no allocation. Copies copy the entries (a template's lists are copied with it).
// The inline entries and the pointer to a larger block share their bytes (a board holds
// hundreds of thousands of these lists): a list of two pointers takes 24 bytes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace mp {

template <class T, size_t N>
class InlineVector {
  static_assert(std::is_trivially_copyable_v<T>, "InlineVector holds trivially copyable values");

 public:
  InlineVector() = default;
  InlineVector(std::initializer_list<T> values) { Assign(values.begin(), values.size()); }
  InlineVector(const InlineVector& other) { Assign(other.data(), other.size_); }
  InlineVector& operator=(const InlineVector& other) {
    if (this != &other) {
      clear();
      Assign(other.data(), other.size_);
    }
    return *this;
  }
  InlineVector& operator=(std::initializer_list<T> values) {
    clear();
    Assign(values.begin(), values.size());
    return *this;
  }
  ~InlineVector() {
    if (onHeap()) std::free(heap_);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return onHeap() ? heap_ : inline_; }
  const T* data() const { return onHeap() ? heap_ : inline_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& at(size_t i) {
    if (i >= size_) throw std::out_of_range("InlineVector::at");
    return data()[i];
  }
  T& front() { return data()[0]; }
  T& back() { return data()[size_ - 1]; }

  void reserve(size_t n) {
    if (n <= capacity_) return;
    if (n > UINT32_MAX) throw std::bad_alloc();
    T* fresh = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (!fresh) throw std::bad_alloc();
    if (size_) std::memcpy(static_cast<void*>(fresh), data(), size_ * sizeof(T));
    if (onHeap()) std::free(heap_);
    heap_ = fresh;
    capacity_ = static_cast<uint32_t>(n);
  }
  void push_back(T v) {
    if (size_ == capacity_) reserve(size_t{capacity_} * 2);
    data()[size_++] = v;
  }
  T* insert(T* pos, T v) {
    size_t at = static_cast<size_t>(pos - data());
    assert(at <= size_);
    if (size_ == capacity_) reserve(size_t{capacity_} * 2);
    std::memmove(static_cast<void*>(data() + at + 1), data() + at, (size_ - at) * sizeof(T));
    data()[at] = v;
    ++size_;
    return data() + at;
  }
  T* erase(T* pos) {
    size_t at = static_cast<size_t>(pos - data());
    assert(at < size_);
    std::memmove(static_cast<void*>(data() + at), data() + at + 1, (size_ - at - 1) * sizeof(T));
    --size_;
    return data() + at;
  }
  // Removes every entry equal to v (keeps order).
  void remove(T v) {
    uint32_t out = 0;
    for (uint32_t i = 0; i < size_; ++i)
      if (!(data()[i] == v)) data()[out++] = data()[i];
    size_ = out;
  }
  void clear() { size_ = 0; }

 private:
  void Assign(const T* values, size_t n) {
    reserve(n);
    if (n) std::memcpy(static_cast<void*>(data()), values, n * sizeof(T));
    size_ = static_cast<uint32_t>(n);
  }

  bool onHeap() const { return capacity_ > N; }

  union {
    T inline_[N];  // while capacity_ == N
    T* heap_;      // once it has grown (capacity_ > N): a block from malloc
  };
  uint32_t size_ = 0;  // 32 bits are plenty, and keep the list small
  uint32_t capacity_ = N;
};

}  // namespace mp
