#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/utf8.h"

namespace mp {

Log::Log(size_t historyCap)
    : cap_(std::max<size_t>(historyCap, 1)),
      sink_(&Log::PrintToStdout),
      slots_(cap_ + cap_ / 8),
      chars_(new char[(cap_ + cap_ / 8) * kBytesPerLine]),  // left unwritten until used
      bytes_((cap_ + cap_ / 8) * kBytesPerLine) {}

void Log::Write(std::string_view line) {
  // Lines quote file names and file contents: malformed UTF-8 and control characters are
  // written as \xNN, so a line never carries raw bytes to a terminal or a log file.
  if (NeedsEscape(line)) {
    const std::string escaped = EscapeText(line);
    if (sink_) sink_(escaped);
    Keep(escaped);
  } else {
    if (sink_) sink_(line);
    Keep(line);
  }
}

void Log::Keep(std::string_view line) {
  // Full: drop down to the cap in one go (the lines kept are the same as a history that
  // trims in batches).
  if (count_ == slots_.size()) {
    const size_t drop = count_ + 1 - cap_;
    first_ = (first_ + drop) % slots_.size();
    count_ -= drop;
  }
  if (count_ == 0) end_ = 0;
  // A line never wraps around the buffer's end: it starts over at the front instead.
  uint64_t start = end_;
  if (start % bytes_ + line.size() > bytes_) start += bytes_ - start % bytes_;
  const uint64_t oldest = count_ ? slots_[first_].start : start;
  if (start + line.size() - oldest > bytes_) {
    Grow(line.size());
    start = end_;
  }
  if (!line.empty()) std::memcpy(chars_.get() + start % bytes_, line.data(), line.size());
  slots_[(first_ + count_) % slots_.size()] = Slot{start, line.size()};
  ++count_;
  end_ = start + line.size();
}

void Log::Grow(size_t lineLength) {
  size_t live = 0;
  for (size_t i = 0; i < count_; ++i) live += slots_[(first_ + i) % slots_.size()].length;
  const size_t bytes = std::max(2 * bytes_, 2 * (live + lineLength));
  std::unique_ptr<char[]> chars(new char[bytes]);
  uint64_t at = 0;
  for (size_t i = 0; i < count_; ++i) {
    Slot& s = slots_[(first_ + i) % slots_.size()];
    if (s.length) std::memcpy(chars.get() + at, chars_.get() + s.start % bytes_, s.length);
    s.start = at;
    at += s.length;
  }
  chars_ = std::move(chars);
  bytes_ = bytes;
  end_ = at;
}

std::string_view Log::Line(size_t i) const {
  const Slot& s = slots_[(first_ + i) % slots_.size()];
  return std::string_view(chars_.get() + s.start % bytes_, s.length);
}

bool Log::Lines::operator==(const std::vector<std::string>& lines) const {
  return size() == lines.size() && std::equal(begin(), end(), lines.begin());
}

void Log::SetSink(Sink sink) { sink_ = std::move(sink); }

bool Log::Contains(std::string_view text) const {
  const Lines lines = History();
  return std::any_of(lines.begin(), lines.end(),
                     [&](std::string_view l) { return l.find(text) != std::string_view::npos; });
}

int Log::Count(std::string_view text) const {
  const Lines lines = History();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](std::string_view l) {
    return l.find(text) != std::string_view::npos;
  }));
}

void Log::Clear() {
  first_ = 0;
  count_ = 0;
  end_ = 0;
}

void Log::PrintToStdout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace mp
