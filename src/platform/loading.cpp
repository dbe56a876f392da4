#include "platform/loading.h"

#include <exception>
#include <utility>

namespace mp {

namespace {

thread_local std::string gFailed;

}  // namespace

LoadingNote::LoadingNote(std::string what)
    : what_(std::move(what)), uncaught_(std::uncaught_exceptions()) {}

LoadingNote::~LoadingNote() {
  // Unwinding runs the innermost note first; the outer ones keep what it recorded.
  if (std::uncaught_exceptions() > uncaught_ && gFailed.empty()) {
    try {
      gFailed = std::move(what_);
    } catch (...) {  // out of memory for the note itself: the handler says less
    }
  }
}

const std::string& LoadingNote::Failed() { return gFailed; }

void LoadingNote::Clear() { gFailed.clear(); }

}  // namespace mp
