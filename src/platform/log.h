// The game's log: plain lines (no level, no prefix), handed to a sink as they are written and
// kept in a capped history for tests and the driver's expect-log. One instance belongs to the
// engine; main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mp {

class Log {
 public:
  using Sink = std::function<void(std::string_view)>;

  // Lines kept by default. Once the history grows past the cap by an eighth, the oldest lines
  // are dropped in one go, so History() holds between cap and cap * 9 / 8 lines after that.
  static constexpr size_t kDefaultHistoryCap = 10000;

  explicit Log(size_t historyCap = kDefaultHistoryCap);

  // Hands the line to the sink and keeps it in the history, with raw bytes escaped
  // (platform/utf8.h EscapeText).
  void Write(std::string_view line);
  // Concatenates the arguments as an ostringstream prints them, then writes one line.
  template <class... A>
  void Writef(A&&... parts) {
    std::ostringstream out;
    (out << ... << std::forward<A>(parts));
    Write(out.str());
  }

  // Replaces where lines go; the default prints each to stdout with a newline and flushes.
  // An empty function silences the output (the history still records).
  void SetSink(Sink sink);

  // The kept lines, oldest first.
  const std::vector<std::string>& History() const { return history_; }
  // Whether any kept line contains the text.
  bool Contains(std::string_view text) const;
  // How many kept lines contain the text.
  int Count(std::string_view text) const;
  // Forgets the history (the sink is unchanged).
  void Clear();

  // The stdout sink used by default.
  static void PrintToStdout(std::string_view line);

 private:
  size_t cap_;
  Sink sink_;
  void Keep(std::string_view line);  // into the history, trimmed to the cap
  std::vector<std::string> history_;
  std::vector<std::string> spare_;  // dropped lines' strings, written over by later lines
};

}  // namespace mp
