// Whole-file reads for the scenes and the hosts. The game itself never touches files: the
// scenes read the content folder through this and hand the game plain values and images.
#pragma once

#include <string>

namespace mp {

// Reads the whole file at `path` into `out` (bytes, unchanged). On failure returns false
// with `error` naming the file and the problem ("content/levels.json: cannot open file").
bool ReadFile(const std::string& path, std::string& out, std::string& error);

// "dir/name", or `name` alone when `dir` is empty or `name` is already absolute.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace mp
