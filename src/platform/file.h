// Whole-file reads for the scenes and the hosts. The game itself never touches files: the
// scenes read the content folder through this and hand the game plain values and images.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mp {

// Reads the whole file at `path` into `out` (bytes, unchanged). On failure returns false
// with `error` naming the file and the problem ("content/levels.json: cannot open file").
bool ReadFile(const std::string& path, std::string& out, std::string& error);

// Writes `bytes` as the whole file at `path` (made, or emptied first) and closes it. On
// failure returns false with errno telling why; a partly written file may be left.
bool WriteFile(const std::string& path, std::string_view bytes);

// Reads the whole regular file at `path`, at most `maxBytes` bytes, for content that comes
// from outside (a level author's folder, a picture to import). Anything but a regular file
// (a folder, a FIFO, a device, a socket) is refused without reading or blocking: the path is
// checked before it is opened, opened non-blocking and checked again on the open file.
// Errors name the file and the reason: "levels/cat.png: a folder, not a regular file",
// "levels.json: 52428800 bytes, over the limit of 4194304 bytes".
bool ReadRegularFile(const std::string& path, int64_t maxBytes, std::string& out,
                     std::string& error);

// Whether anything (a file, a folder, ...) is at `path`.
bool PathExists(const std::string& path);

// "dir/name", or `name` alone when `dir` is empty or `name` is already absolute.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace mp
