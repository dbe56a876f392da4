// The game's log: plain lines (no level, no prefix), handed to a sink as they are written and
// kept in a capped history for tests and the driver's expect-log. One instance belongs to the
// engine; main thread only.
//
// The history is a ring: the lines' characters sit one after another in one buffer made when
// the log is, and a new line is written over the oldest ones, so writing a line allocates
// nothing (unless the kept lines outgrow the buffer, which then doubles once).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/str_cat.h"

namespace mp {

class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Lines kept by default. Once the history grows past the cap by an eighth, the oldest lines
  // are dropped in one go, so History() holds between cap and cap * 9 / 8 lines after that.
  static constexpr size_t kDefaultHistoryCap = 10000;
  // Characters the ring first makes room for, per line it can hold.
  static constexpr size_t kBytesPerLine = 64;

  explicit Log(size_t historyCap = kDefaultHistoryCap);

  // Hands the line to the sink and keeps it in the history, with raw bytes escaped
  // (platform/utf8.h EscapeText).
  void Write(std::string_view line);
  // Concatenates the arguments as an output stream prints them (platform/str_cat.h), then
  // writes one line.
  template <class... A>
  void Writef(const A&... parts) {
    Write(StrCat(parts...));
  }

  // Replaces where lines go; the default prints each to stdout with a newline and flushes.
  // An empty function silences the output (the history still records).
  void SetSink(Sink sink);

  // The kept lines, oldest first. A view into the log: valid until the next Write or Clear.
  class Lines {
   public:
    class Iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::string_view;
      using difference_type = std::ptrdiff_t;
      using pointer = const std::string_view*;
      using reference = std::string_view;
      Iterator() = default;
      std::string_view operator*() const { return log_->Line(i_); }
      Iterator& operator++() {
        ++i_;
        return *this;
      }
      Iterator operator++(int) {
        Iterator before = *this;
        ++i_;
        return before;
      }
      bool operator==(const Iterator& o) const { return i_ == o.i_; }
      bool operator!=(const Iterator& o) const { return i_ != o.i_; }

     private:
      friend class Lines;
      Iterator(const Log* log, size_t i) : log_(log), i_(i) {}
      const Log* log_ = nullptr;
      size_t i_ = 0;
    };
    using value_type = std::string_view;
    using iterator = Iterator;
    using const_iterator = Iterator;

    size_t size() const { return log_->count_; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_t i) const { return log_->Line(i); }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    Iterator begin() const { return Iterator(log_, 0); }
    Iterator end() const { return Iterator(log_, size()); }
    bool operator==(const std::vector<std::string>& lines) const;

   private:
    friend class Log;
    explicit Lines(const Log* log) : log_(log) {}
    const Log* log_;
  };
  Lines History() const { return Lines(this); }
  // Whether any kept line contains the text.
  bool Contains(std::string_view text) const;
  // How many kept lines contain the text.
  int Count(std::string_view text) const;
  // Forgets the history (the sink is unchanged).
  void Clear();

  // The stdout sink used by default.
  static void PrintToStdout(std::string_view line);

 private:
  // Where a kept line's characters are: `start` counts every character and skipped gap ever
  // written, so the buffer index is start % bytes_; the live lines always lie within one
  // buffer length of characters, so they never overlap.
  struct Slot {
    uint64_t start;
    size_t length;
  };

  void Keep(std::string_view line);  // into the history, trimmed to the cap
  std::string_view Line(size_t i) const;
  void Grow(size_t lineLength);  // a buffer large enough for the kept lines and one more

  size_t cap_;
  Sink sink_;
  std::vector<Slot> slots_;  // a ring of cap + cap / 8 lines; the oldest at first_
  size_t first_ = 0;
  size_t count_ = 0;
  std::unique_ptr<char[]> chars_;
  size_t bytes_ = 0;  // the buffer's length
  uint64_t end_ = 0;  // where the next line's characters go (as Slot::start)
};

}  // namespace mp
