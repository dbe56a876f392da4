// What the program is loading, for the last-resort error handler. A LoadingNote lives for
// as long as something is read or built ("the content folder content/"); when an exception
// leaves its scope the note's text is kept, so the handler that finally catches it can say
// what was being loaded ("stopped by an unexpected error while loading the content folder
// content/: std::bad_alloc") instead of the bare error. One record per thread.
#pragma once

#include <string>

namespace mp {

class LoadingNote {
 public:
  explicit LoadingNote(std::string what);
  ~LoadingNote();
  LoadingNote(const LoadingNote&) = delete;
  LoadingNote& operator=(const LoadingNote&) = delete;

  // The innermost note that an exception has left since the last Clear(); "" when none.
  static const std::string& Failed();
  // Forgets Failed(): call where an exception is caught and dealt with.
  static void Clear();

 private:
  std::string what_;
  int uncaught_;
};

}  // namespace mp
