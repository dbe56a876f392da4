// Where the game's content folder is found, so the program runs from any folder and from
// an install. In order, the first folder holding a levels.json wins:
//   1. --content DIR (when given, the only place looked)
//   2. $MERGEPAINT_CONTENT
//   3. content/ beside the executable (the build folder links the source tree's there)
//   4. the installed data folder: <executable>/../share/mergepaint/content, then the
//      install prefix's share/mergepaint/content
//   5. content/ in the working folder
#pragma once

#include <string>
#include <vector>

namespace mp {

// The places looked, in order, for a --content value (empty: none given) and the
// executable's folder (empty: unknown). Empty entries are left out.
std::vector<std::string> ContentPlaces(const std::string& flagValue, const std::string& exeDir);

// The first place holding levels.json (a --content value is taken as given). False with
// `error` naming every place looked.
bool FindContent(const std::string& flagValue, const std::string& exeDir, std::string& dir,
                 std::string& error);

// The folder of the running program (from /proc/self/exe); empty when unknown.
std::string ExecutableDir();

}  // namespace mp
