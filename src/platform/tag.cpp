#include "platform/tag.h"

#include <ostream>
#include <unordered_set>

namespace mp {

const std::string& Tag::Intern(std::string_view name) {
  // Node-based: an entry never moves, so the pointers tags hold stay valid.
  static std::unordered_set<std::string> table;
  return *table.emplace(name).first;
}

const std::string* Tag::Untagged() {
  static const std::string* untagged = &Intern("Untagged");
  return untagged;
}

std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.str(); }

}  // namespace mp
