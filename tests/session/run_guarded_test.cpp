// The last-resort handler every program runs under: an exception that gets that far names
// what was being loaded and ends the run with exit code 1, in one printable line.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>

#include "hosts/session/app_session.h"
#include "platform/loading.h"

namespace mp {
namespace {

// Each case throws out of a body run by RunGuarded, then checks the exit code and the exact line
// written to the stream. A last call checks that a body returning normally keeps its own code and
// writes nothing.
TEST(RunGuarded, AnEscapedErrorNamesTheInnermostLoadItLeftAndNothingElse) {
  struct Case {
    const char* what;
    void (*body)();
    const char* line;
  };
  const Case cases[] = {
      {"memory running out inside two loads",
       [] {
         // Unwinding destroys file before folder, so the inner note goes first, and the outer one
         // must not replace its name.
         LoadingNote folder("the content folder c/");
         LoadingNote file("c/levels.json");
         throw std::bad_alloc();
       },
       "mergepaint: stopped by an unexpected error while loading c/levels.json: out of memory\n"},
      {"an error outside any load",
       [] {
         { LoadingNote done("the preferences p.json"); }
         // The note's scope has closed normally before the throw, so the line must name no load.
         throw std::runtime_error("boom");
       },
       "mergepaint: stopped by an unexpected error: boom\n"},
      {"raw bytes in the error and the load",
       [] {
         // The single byte 0xff must come out as the four printable characters \xff.
         LoadingNote file("levels/\xff.png");
         throw std::runtime_error("bad \x1b[2J byte");
       },
       "mergepaint: stopped by an unexpected error while loading levels/\\xff.png: "
       "bad \\x1b[2J byte\n"},
      {"something that is no std::exception", [] { throw 42; },
       "mergepaint: stopped by an unexpected error: an error of unknown kind\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(RunGuarded("mergepaint", err,
                         [&] {
                           c.body();
                           return 0;
                         }),
              1)
        << c.what;
    EXPECT_EQ(err.str(), c.line) << c.what;
    // Failed() is read without a note object, after the call has returned; a name kept from the
    // first case could turn up in the second, which expects none.
    EXPECT_EQ(LoadingNote::Failed(), "") << "the handler forgets the load it named";
  }
  std::ostringstream quiet;
  EXPECT_EQ(RunGuarded("mergepaint", quiet, [] { return 7; }), 7);
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
}  // namespace mp
