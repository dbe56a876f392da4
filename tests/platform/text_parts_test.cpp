// The stream-free text helpers print and read as the stream library does, so log lines and
// parsed files stay the same where they replaced it.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/str_cat.h"
#include "platform/words.h"

namespace mp {
namespace {

// Uses a fresh stream with default formatting, which prints bools as 0 or 1 and floating-point
// values with six significant digits, so 123456789.0 becomes 1.23457e+08.
template <class T>
std::string Streamed(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

TEST(StrCat, EachPartIsPrintedAsAnOutputStreamPrintsIt) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each pair holds the StrCat() result first and the expected text second. Streaming every part
  // separately gives an expectation that does not depend on how StrCat() joins its parts.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {StrCat(true, false), Streamed(true) + Streamed(false)},
      {StrCat('x', static_cast<unsigned char>('y'), static_cast<signed char>('z')),
       Streamed('x') + Streamed(static_cast<unsigned char>('y')) +
           Streamed(static_cast<signed char>('z'))},
      {StrCat(0, -7, std::numeric_limits<int64_t>::min(), std::numeric_limits<uint64_t>::max()),
       Streamed(0) + Streamed(-7) + Streamed(std::numeric_limits<int64_t>::min()) +
           Streamed(std::numeric_limits<uint64_t>::max())},
      {StrCat(size_t{44100}, static_cast<uint16_t>(65535)),
       Streamed(size_t{44100}) + Streamed(static_cast<uint16_t>(65535))},
      {StrCat(0.1f, 1.0, -0.0, 123456789.0, 1e-7, 2.5e20f, inf, -inf),
       Streamed(0.1f) + Streamed(1.0) + Streamed(-0.0) + Streamed(123456789.0) + Streamed(1e-7) +
           Streamed(2.5e20f) + Streamed(inf) + Streamed(-inf)},
      {StrCat("clip ", std::string("pop"), std::string_view(" at "), 3), "clip pop at 3"},
  };
  for (const auto& [made, streamed] : cases) EXPECT_EQ(made, streamed);
}

TEST(Words, ReadsTheWordsThatTheStreamReadsAndLeavesTheSameRest) {
  for (const std::string text : {"", "   ", "seed 42", "  frame\t7  dt 0.016\r", "set 3 {\"a\": 1}",
                                 "one\v\ftwo\nthree ", "x"}) {
    std::istringstream in(text);
    Words words(text);
    std::string streamed, read;
    std::vector<std::string> fromStream, fromWords;
    // Stopping after two words leaves text to compare: in the case starting with "set 3" the rest
    // begins with the space before the brace, since extraction stops at whitespace without
    // consuming it.
    for (int i = 0; i < 2 && in >> streamed; ++i) fromStream.push_back(streamed);
    for (int i = 0; i < 2 && words.Next(read); ++i) fromWords.push_back(read);
    EXPECT_EQ(fromWords, fromStream) << "\"" << text << "\"";
    // These iterators read the stream's buffer directly, so whitespace is kept and reading works
    // even after a failed extraction.
    const std::string rest{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(std::string(words.Rest()), rest) << "\"" << text << "\"";
  }
  Words none("  \n");
  // A failed Next() must not touch its output, so the caller's old text has to survive.
  std::string kept = "kept";
  EXPECT_FALSE(none.Next(kept));
  EXPECT_EQ(kept, "kept");
  EXPECT_TRUE(none.Next().empty());
}

}  // namespace
}  // namespace mp
