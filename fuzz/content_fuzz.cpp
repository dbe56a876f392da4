// Fuzzes the content reader. The first byte picks which file of a good content folder the
// rest replaces (levels.json, palette.json, tuning.json or layout.json); LoadContent must
// then either load something playable or fail with an error naming a file, and never crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "scenes/content.h"

namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"levels.json", "palette.json", "tuning.json", "layout.json"};

// A copy of the seed folder (MP_FUZZ_CONTENT, else tests/fixtures/content/three_colours from
// the working folder) in a temporary folder, made once per run.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const char* seed = std::getenv("MP_FUZZ_CONTENT");
    const fs::path from = seed ? seed : "tests/fixtures/content/three_colours";
    std::string pattern = (fs::temp_directory_path() / "mp-content-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    const fs::path to = pattern;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to;
  }();
  return folder;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fs::path& dir = WorkFolder();
  static std::string originals[4];
  static bool read = false;
  if (!read) {
    for (int i = 0; i < 4; ++i) originals[i] = Slurp(dir / kFiles[i]);
    read = true;
  }
  const int which = data[0] % 4;
  Put(dir / kFiles[which], std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  mp::Log log(64);
  log.SetSink(nullptr);
  mp::GameContent content;
  std::string error;
  const bool ok = mp::LoadContent(dir.string(), log, content, error);
  if (ok && (content.levels.empty() || !error.empty())) __builtin_trap();
  if (!ok && error.find(dir.string()) != 0) __builtin_trap();  // names the file

  Put(dir / kFiles[which], originals[which]);
  return 0;
}
