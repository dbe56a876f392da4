// Helpers for the reliability tests: a scratch folder removed at the end, whole-file reads
// and writes, and a run of the real game headless in this process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace mp::reliability {

namespace fs = std::filesystem;

inline const std::string kRoot = MP_SOURCE_DIR;

class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("mp_reliability_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// What one headless run of the game printed and returned.
struct GameRun {
  int exitCode = -1;
  std::string out;  // log lines and JSON lines
  std::string err;  // failures
};

// `mergepaint --headless --seed 1 ARGS...` with `script` as its driver script on standard
// input (none when empty).
inline GameRun RunGame(std::vector<std::string> args, const std::string& script = "") {
  std::vector<std::string> all = {"--headless", "--seed", "1"};
  all.insert(all.end(), args.begin(), args.end());
  if (!script.empty()) all.insert(all.end(), {"--script", "-"});
  std::istringstream in(script);
  std::ostringstream out, err;
  GameRun run;
  // Lines logged while the engine starts, before the host points the log at `out`, go to
  // standard output, as they do in the program; they are caught and kept in front.
  testing::internal::CaptureStdout();
  run.exitCode = RunHeadless(all, in, out, err);
  run.out = testing::internal::GetCapturedStdout() + out.str();
  run.err = err.str();
  return run;
}

}  // namespace mp::reliability
