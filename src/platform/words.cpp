/*
 * Moves one offset through the text; each read leaves it just past the word, where Rest begins, or
 * at the end.
 */
#include "platform/words.h"

namespace mp {

std::string_view Words::Next() {
  while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  const size_t start = at_;
  while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
  return text_.substr(start, at_ - start);
}

bool Words::Next(std::string& word) {
  const std::string_view next = Next();
  if (next.empty()) return false;
  word.assign(next);
  return true;
}

}  // namespace mp
