#include "platform/tag.h"

#include <deque>
#include <ostream>
#include <unordered_map>

namespace mp {

const std::string& Tag::Intern(std::string_view name) {
  // The names live in a deque (an entry never moves, so the pointers tags hold stay valid);
  // the index is keyed by views of them, so looking up a known name builds no string.
  static std::deque<std::string> names;
  static std::unordered_map<std::string_view, const std::string*> index;
  if (auto found = index.find(name); found != index.end()) return *found->second;
  const std::string& added = names.emplace_back(name);
  index.emplace(added, &added);
  return added;
}

const std::string* Tag::Untagged() {
  static const std::string* untagged = &Intern("Untagged");
  return untagged;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.str(); }

}  // namespace mp
