/*
 * Turns driver script text into ScriptCommand values, checking each line against one table of
 * commands. ParseScript cuts the text into lines and hands each to ParseScriptLine, which strips
 * the comment, finds the command's rule and reads its arguments in the order the rule lists. Words
 * are taken off the front of a shrinking view of the line, so each step starts where the last one
 * stopped. Adding a command means adding a row to the table; a new kind of argument also needs its
 * own case in ParseScriptLine.
 */
#include "script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace mp {

namespace {

// What one argument of a command must be.
enum class Arg {
  Word,     // one word
  OptWord,  // one word or nothing (last only)
  Count,    // a whole number >= 0 (stored in `count`)
  Int32,    // a 32-bit integer (stored in `count`)
  Seconds,  // a number >= 0 (stored in `x`)
  X,        // a number (stored in `x`)
  Y,        // a number (stored in `y`)
  Scale,    // a number > 0 (stored in `z`)
  Steps,    // a number (stored in `z`)
  Text,     // the rest of the line, not empty unless quoted ("") (last only)
  OptText,  // the rest of the line, may be empty (last only)
};

// `args` drives the parsing and `usage` only the messages, so the two must be kept in step by
// hand. `usage` is "" for a command without arguments, never null, because its first character is
// read.
struct CommandRule {
  const char* name;
  ScriptOp op;
  std::vector<Arg> args;
  const char* usage;  // argument names for messages
};

// Built on the first call and shared afterwards, so pointers to its rows stay good. Names and ops
// must both be unique, as the table is searched by either.
const std::vector<CommandRule>& Commands() {
  static const std::vector<CommandRule> table = {
      {"frames", ScriptOp::Frames, {Arg::Count}, "N"},
      {"seconds", ScriptOp::Seconds, {Arg::Seconds}, "S"},
      {"down", ScriptOp::Down, {Arg::X, Arg::Y}, "X Y"},
      {"move", ScriptOp::Move, {Arg::X, Arg::Y}, "X Y"},
      {"up", ScriptOp::Up, {Arg::X, Arg::Y}, "X Y"},
      {"tap", ScriptOp::Tap, {Arg::Word}, "PATH"},
      {"drag", ScriptOp::Drag, {Arg::Word, Arg::Word}, "PATH PATH"},
      {"dump", ScriptOp::Dump, {Arg::OptWord}, "[PATH]"},
      {"prefs", ScriptOp::Prefs, {}, ""},
      {"pref", ScriptOp::Pref, {Arg::Word, Arg::Int32}, "KEY INT"},
      {"pref-str", ScriptOp::PrefStr, {Arg::Word, Arg::OptText}, "KEY TEXT"},
      {"expect", ScriptOp::Expect, {Arg::Word, Arg::Word, Arg::Text}, "PATH FIELD VALUE"},
      {"expect-log", ScriptOp::ExpectLog, {Arg::Text}, "TEXT"},
      {"expect-pref", ScriptOp::ExpectPref, {Arg::Word, Arg::Text}, "KEY VALUE"},
      {"screenshot", ScriptOp::Screenshot, {Arg::Text}, "FILE"},
      {"layout", ScriptOp::Layout, {}, ""},
      {"pinch", ScriptOp::Pinch, {Arg::X, Arg::Y, Arg::Scale}, "X Y SCALE"},
      {"wheel", ScriptOp::Wheel, {Arg::X, Arg::Y, Arg::Steps}, "X Y STEPS"},
      {"double-tap", ScriptOp::DoubleTap, {Arg::X, Arg::Y}, "X Y"},
      {"quit", ScriptOp::Quit, {}, ""},
  };
  return table;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Cuts the line at a '#' that begins a word outside quotes.
std::string_view StripComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // Steps over the escaped character, so \" does not end the quoted part. With `expect-log "a
      // # b" # note` only the second # starts a comment.
      if (c == '\\' && i + 1 < line.size()) {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '#' && (i == 0 || IsSpace(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Takes the next word off `rest` (leading spaces skipped). False with `error` for an
// unclosed quote; true with `found` false when nothing is left.
bool NextWord(std::string_view& rest, std::string& word, bool& found, std::string& error) {
  rest = Trim(rest);
  word.clear();
  found = !rest.empty();
  if (!found) return true;
  // A quote counts only at the start of a word; further in, it is an ordinary character.
  if (rest.front() != '"') {
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    word.assign(rest.substr(0, end));
    rest.remove_prefix(end);
    return true;
  }
  for (size_t i = 1; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '"' || rest[i + 1] == '\\')) {
      word.push_back(rest[++i]);
    } else if (c == '"') {
      if (i + 1 < rest.size() && !IsSpace(rest[i + 1])) {
        error = "text right after a closing quote";
        return false;
      }
      // An empty "" also ends here, with `found` true and an empty word, which sets it apart from
      // a missing argument.
      rest.remove_prefix(i + 1);
      return true;
    } else {
      word.push_back(c);
    }
  }
  error = "a quote is not closed";
  return false;
}

// The whole word must be a number: "1.5x" fails on the end check, "1e999" on errno, "inf" and
// "nan" on isfinite. `out` may be changed even on failure.
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it, so an old value would look like a
  // failure.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

// Base 10 only, so "0x10" and "1e3" are refused. `out` is kept as it was on failure.
bool ParseInt(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (end != s.c_str() + s.size() || errno != 0) return false;
  out = v;
  return true;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

const char* ScriptOpName(ScriptOp op) {
  for (const CommandRule& rule : Commands())
    if (rule.op == op) return rule.name;
  return "?";
}

// Has three results: false with `error`, true with `isCommand` false for a blank or comment line,
// and true with `out` filled. `out` is assigned only after the whole line has passed.
bool ParseScriptLine(std::string_view text, int lineNumber, ScriptCommand& out, bool& isCommand,
                     std::string& error) {
  isCommand = false;
  const std::string where = "line " + std::to_string(lineNumber) + ": ";
  std::string_view rest = StripComment(text);
  std::string name;
  bool found = false;
  if (!NextWord(rest, name, found, error)) {
    error = where + error;
    return false;
  }
  if (!found) return true;

  const CommandRule* rule = nullptr;
  for (const CommandRule& s : Commands())
    if (name == s.name) rule = &s;
  if (!rule) {
    error = where + "unknown command " + Quoted(name);
    return false;
  }
  const std::string usage =
      std::string(rule->name) + (*rule->usage ? std::string(" ") + rule->usage : "");
  auto fail = [&](const std::string& problem) {
    error = where + rule->name + ": " + problem + " (usage: " + usage + ")";
    return false;
  };

  ScriptCommand cmd;
  cmd.op = rule->op;
  cmd.line = lineNumber;
  for (Arg kind : rule->args) {
    std::string word;
    if (kind == Arg::Text || kind == Arg::OptText) {
      // The rest of the line is one argument: `expect-log a b` yields "a b". Quotes are needed
      // only to keep outer spaces, a # that begins a word, or an empty text.
      std::string_view tail = Trim(rest);
      const bool quoted = !tail.empty() && tail.front() == '"';
      if (quoted) {
        std::string problem;
        if (!NextWord(tail, word, found, problem)) return fail(problem);
        if (!Trim(tail).empty()) return fail("text after the quoted argument");
      } else {
        word.assign(tail);
      }
      // Marks the line as used up, so the check for extra arguments below finds nothing.
      rest = {};
      if (kind == Arg::Text && !quoted && word.empty()) return fail("missing argument");
      cmd.args.push_back(word);
      continue;
    }
    std::string problem;
    if (!NextWord(rest, word, found, problem)) return fail(problem);
    if (!found) {
      // Nothing is added to `args`, so a `dump` without a path has an empty list.
      if (kind == Arg::OptWord) continue;
      return fail("missing argument");
    }
    switch (kind) {
      case Arg::Count:
        if (!ParseInt(word, cmd.count) || cmd.count < 0)
          return fail("N must be a whole number >= 0, got " + Quoted(word));
        break;
      case Arg::Int32:
        // The word is read as 64 bits first, so 2147483648 parses and is then refused by the range
        // check.
        if (!ParseInt(word, cmd.count) || cmd.count < std::numeric_limits<int32_t>::min() ||
            cmd.count > std::numeric_limits<int32_t>::max())
          return fail("INT must be a 32-bit whole number, got " + Quoted(word));
        break;
      case Arg::Seconds:
        if (!ParseDouble(word, cmd.x) || cmd.x < 0)
          return fail("S must be a number >= 0, got " + Quoted(word));
        break;
      case Arg::X:
        if (!ParseDouble(word, cmd.x)) return fail("X must be a number, got " + Quoted(word));
        break;
      case Arg::Y:
        if (!ParseDouble(word, cmd.y)) return fail("Y must be a number, got " + Quoted(word));
        break;
      case Arg::Scale:
        if (!ParseDouble(word, cmd.z) || cmd.z <= 0)
          return fail("SCALE must be a number > 0, got " + Quoted(word));
        break;
      case Arg::Steps:
        if (!ParseDouble(word, cmd.z)) return fail("STEPS must be a number, got " + Quoted(word));
        break;
      default:
        break;
    }
    // Numbers are kept as text too, so positions in `args` match the rule: `pref KEY 5` gives
    // "KEY" and "5", with `count` 5.
    cmd.args.push_back(word);
  }
  std::string extra;
  std::string problem;
  // Whatever the rule did not take is an error, so `quit now` is refused.
  if (!NextWord(rest, extra, found, problem)) return fail(problem);
  if (found) return fail("unexpected argument " + Quoted(extra));
  out = std::move(cmd);
  isCommand = true;
  return true;
}

// Goes on after a bad line so that all errors are gathered in one run. Both vectors are appended
// to, not cleared, and on false `out` still holds the commands that parsed.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out,
                 std::vector<std::string>& errors) {
  bool ok = true;
  int lineNumber = 0;
  // Editors on some systems start a UTF-8 file with a byte-order mark; it is no command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a final newline the rest is the last line; with one, no empty line follows it.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Blank and comment lines count too, so the numbers match those in an editor.
    ++lineNumber;
    ScriptCommand cmd;
    bool isCommand = false;
    std::string error;
    if (!ParseScriptLine(line, lineNumber, cmd, isCommand, error)) {
      errors.push_back(error);
      ok = false;
    } else if (isCommand) {
      out.push_back(std::move(cmd));
    }
  }
  return ok;
}

}  // namespace mp
