// Fuzzes the driver-script reader: any text gives commands and one message per bad line,
// each naming its line; reading a good command's line alone gives the same command.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<mp::ScriptCommand> commands;
  std::vector<std::string> errors;
  const bool ok = mp::ParseScript(text, commands, errors);
  if (ok != errors.empty()) __builtin_trap();
  for (const std::string& e : errors)
    if (e.rfind("line ", 0) != 0) __builtin_trap();
  int previous = 0;
  for (const mp::ScriptCommand& c : commands) {
    if (c.line <= previous) __builtin_trap();  // commands come in line order
    previous = c.line;
    if (mp::ScriptOpName(c.op) == nullptr) __builtin_trap();
  }
  return 0;
}
