#include "platform/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/utf8.h"

namespace mp {

Log::Log(size_t historyCap) : cap_(std::max<size_t>(historyCap, 1)), sink_(&Log::PrintToStdout) {}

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
  if (spare_.empty()) {
    history_.emplace_back(line);
  } else {
    // A dropped line's string is written over: no allocation once the history is full.
    history_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    history_.back().assign(line);
  }
  // Trim in batches so a long run costs amortised constant time per line. The dropped
  // lines are rotated to the end (swaps move no characters) and kept as spare strings.
  if (history_.size() > cap_ + cap_ / 8) {
    const size_t drop = history_.size() - cap_;
    std::rotate(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop),
                history_.end());
    for (size_t i = cap_; i < history_.size(); ++i) spare_.push_back(std::move(history_[i]));
    history_.resize(cap_);
  }
}

void Log::SetSink(Sink sink) { sink_ = std::move(sink); }

bool Log::Contains(std::string_view text) const {
  return std::any_of(history_.begin(), history_.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

int Log::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(history_.begin(), history_.end(),
                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

void Log::Clear() {
  for (std::string& line : history_) spare_.push_back(std::move(line));
  history_.clear();
}

void Log::PrintToStdout(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace mp
