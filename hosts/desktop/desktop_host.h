// The desktop host: the game in a window (GLFW, OpenGL ES 3.0), with the mouse (and touch,
// which the system hands over as the left button) as the primary pointer and OpenAL for
// sound. `mergepaint` without --headless lands here; flags in desktop_options.h.
#pragma once

#include <string>
#include <vector>

namespace mp {

// Runs the game until the window closes (or, with --screenshot, until the picture is
// written) and returns the exit code: 0 done, 1 no window / bad content / a failed
// script, 2 bad flags.
int RunDesktop(const std::vector<std::string>& args);

}  // namespace mp
