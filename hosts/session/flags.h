// Command-line flags as a table, and the one parser and usage text both programs
// (`mergepaint`, every host, and `mergepaint-level`) use. A flag is `--name` (a switch) or
// `--name VALUE` / `--name=VALUE`; a repeated flag keeps its last value. Each row applies
// its value to the options or names the problem.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace mp {

template <class Options>
struct Flag {
  const char* name;
  const char* value;  // what the value is ("S", "FILE"); null: a switch
  const char* help;
  bool (*apply)(Options& o, const std::string& value, std::string& problem);
};

// Words that are not flags (a command, a level name) are kept in order by a table whose
// options have `std::vector<std::string> words`; without such a member they are refused.
template <class Options>
concept TakesWords = requires(Options o) {
  o.words.push_back(std::string());
};

// Readers for flag values: the whole text must be the number.
inline bool ReadDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}
inline bool ReadInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return end == s.c_str() + s.size() && errno == 0;
}
inline bool ReadUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty() || s[0] == '-' || s[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(s.c_str(), &end, 10);
  return end == s.c_str() + s.size() && errno == 0;
}

// Parses `args` into `out` (left unchanged on failure, with `error` set).
template <class Options>
bool ParseFlags(const std::vector<std::string>& args, const std::vector<Flag<Options>>& table,
                Options& out, std::string& error) {
  Options o = out;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Flag<Options>* flag = nullptr;
    for (const Flag<Options>& f : table)
      if (name == f.name) flag = &f;
    if (!flag) {
      if constexpr (TakesWords<Options>) {
        if (arg.rfind("--", 0) != 0) {
          o.words.push_back(arg);
          continue;
        }
      }
      error =
          arg.rfind("--", 0) == 0 ? "unknown flag " + name : "unexpected argument \"" + arg + "\"";
      return false;
    }
    std::string value;
    if (!flag->value) {
      if (eq != std::string::npos) {
        error = name + " takes no value";
        return false;
      }
    } else if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      error = name + " needs a value (" + flag->value + ")";
      return false;
    }
    std::string problem;
    if (!flag->apply(o, value, problem)) {
      error = name + (value.empty() ? "" : " " + value) + ": " + problem;
      return false;
    }
  }
  out = o;
  return true;
}

// "usage: ..." followed by one line per flag (`firstLine` may hold several lines).
template <class Options>
std::string FlagUsage(const std::string& firstLine, const std::vector<Flag<Options>>& table) {
  std::string text = firstLine + "\n";
  for (const Flag<Options>& f : table) {
    std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
    if (left.size() < 20) left.resize(20, ' ');
    text += left + " " + f.help + "\n";
  }
  return text;
}

}  // namespace mp
