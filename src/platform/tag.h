// A short name that many objects share: an object's tag ("Untagged", "MainCamera",
// "UIGrid"), a material's shader ("Lit"), the clip and source of a played sound. A Tag
// points into a program-wide table of the names in use, so it costs one pointer, and
// copying or comparing tags costs no string work.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace mp {

class Tag {
 public:
  Tag() : name_(Untagged()) {}
  explicit Tag(std::string_view name) : name_(&Intern(name)) {}
  Tag& operator=(std::string_view name) {
    name_ = &Intern(name);
    return *this;
  }

  const std::string& str() const { return *name_; }
  operator const std::string&() const { return *name_; }

  bool operator==(const Tag& other) const { return name_ == other.name_; }
  bool operator==(std::string_view name) const { return *name_ == name; }
  bool operator==(const char* name) const { return *name_ == name; }
  bool operator==(const std::string& name) const { return *name_ == name; }

 private:
  // The table's entry for `name` (added at first use; entries live as long as the program).
  static const std::string& Intern(std::string_view name);
  static const std::string* Untagged();

  const std::string* name_;
};

std::ostream& operator<<(std::ostream& out, const Tag& tag);

}  // namespace mp
