// Fuzzes the preferences file reader: any bytes either parse into integers and strings or
// are refused with a problem; what parses writes back to text that reads the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mp::PrefMap values;
  std::string problem;
  if (!mp::ParsePrefsJson(text, values, problem)) {
    if (problem.empty()) __builtin_trap();  // a refusal always says why
    return 0;
  }
  // Text that is not valid UTF-8 is written with replacement characters, so the first write
  // may differ from the input; from then on writing and reading are exact inverses.
  const std::string once = mp::PrefsToJson(values);
  mp::PrefMap back;
  if (!mp::ParsePrefsJson(once, back, problem)) __builtin_trap();
  if (mp::PrefsToJson(back) != once) __builtin_trap();
  return 0;
}
