// The driver's script language: one command a line, read into Commands before they run.
//
//   frames 120                 # a '#' that begins a word (outside quotes) starts a comment
//   expect "Main Camera" tag MainCamera
//   pref-str AiName "Mia Rose"
//
// Words are separated by spaces or tabs; a word in double quotes may hold spaces, '#'
// and the escapes \" and \\. A trailing TEXT or VALUE argument is the rest of the line
// (trimmed), or one quoted word. docs/driver.md lists every command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

enum class ScriptOp {
  Frames,      // frames N
  Seconds,     // seconds S
  Down,        // down X Y
  Move,        // move X Y
  Up,          // up X Y
  Tap,         // tap PATH
  Drag,        // drag PATH PATH
  Dump,        // dump [PATH]
  Prefs,       // prefs
  Pref,        // pref KEY INT
  PrefStr,     // pref-str KEY TEXT
  Expect,      // expect PATH FIELD VALUE
  ExpectLog,   // expect-log TEXT
  ExpectPref,  // expect-pref KEY VALUE
  Screenshot,  // screenshot FILE
  Layout,      // layout
  Pinch,       // pinch X Y SCALE
  Wheel,       // wheel X Y STEPS
  DoubleTap,   // double-tap X Y
  Quit,        // quit
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Quit;
  int line = 0;                   // 1-based line number in the script
  std::vector<std::string> args;  // the words as written (quotes removed)
  int64_t count = 0;              // frames: N; pref: INT
  double x = 0.0, y = 0.0;        // down/move/up/pinch/wheel/double-tap: the point; seconds: S in x
  double z = 0.0;                 // pinch: SCALE; wheel: STEPS
};

// The command's name as written in scripts ("pref-str").
const char* ScriptOpName(ScriptOp op);

// Reads one line. Returns false with `error` ("line 7: frames: N must be a whole number
// >= 0, got \"ten\"") for a bad line. A blank or comment-only line gives true with
// `isCommand` false.
bool ParseScriptLine(std::string_view text, int lineNumber, ScriptCommand& out, bool& isCommand,
                     std::string& error);

// Reads a whole script (a UTF-8 byte-order mark at its start is skipped). Every bad line
// adds one message to `errors` (in line order); the good lines are still returned. True
// when there was no bad line.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& out,
                 std::vector<std::string>& errors);

}  // namespace mp
