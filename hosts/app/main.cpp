// The program: `mergepaint --headless ...` runs the headless host (flags in
// hosts/headless/headless_host.h); without --headless it opens the game's window when
// this build has the desktop host.
#include <iostream>
#include <string>
#include <vector>

#include "../headless/headless_host.h"

#if defined(MP_HAVE_DESKTOP) && __has_include("../desktop/desktop_host.h")
#include "../desktop/desktop_host.h"
#define MP_RUN_DESKTOP 1
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool headless = false;
  bool asks = false;  // --help or --version: answered without a window
  for (const std::string& a : args) {
    headless = headless || a == "--headless";
    asks = asks || a == "--help" || a == "--version";
  }
  if (headless) return mp::RunHeadless(args);
#ifdef MP_RUN_DESKTOP
  (void)asks;
  return mp::RunDesktop(args);
#else
  if (asks) return mp::RunHeadless(args);
  std::cerr << "mergepaint: this build has no window (the desktop host was not built); "
               "run it with --headless (see mergepaint --headless --help)\n";
  return 2;
#endif
}
