// Reading text word by word, as `>>` into a std::string reads it from a stream: a word is
// a run of characters that are not white space (space, \t, \n, \v, \f, \r), and the white
// space before it is skipped. A plain view over the text, without the stream library (the
// browser build leaves iostreams out); the text must outlive the reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mp {

class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}

  // The next word, or an empty view when only white space is left.
  std::string_view Next();
  // Reads the next word into `word`; false (and `word` untouched) when there is none.
  bool Next(std::string& word);
  // What follows the last word read, white space and all (as std::getline reads the rest
  // of a line after `>>`).
  std::string_view Rest() const { return text_.substr(at_); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// Whether `c` is white space as `>>` skips it in the classic locale.
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace mp
