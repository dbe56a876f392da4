// The driver's script reader: commands and their arguments, comments, quoting, and bad
// lines reported with their line numbers.
#include "../../hosts/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mp {
namespace {

// One row of the table below: a script line and what it must parse to. Rows that leave out count,
// x or y expect zero there, so the test also catches a parser that fills a number the command does
// not have.
struct GoodLine {
  const char* text;
  ScriptOp op;
  std::vector<std::string> args;
  int64_t count = 0;
  double x = 0.0, y = 0.0;
};

// Runs each row through ParseScriptLine and compares the whole command. Number arguments are
// checked twice, as the text in args and as the parsed value: "move -3 4e2" keeps "4e2" in args
// and gives y = 400.
TEST(DriverScript, EachCommandReadsItsArguments) {
  // The quoting and comment rules show in pairs of rows. A # after a space starts a comment, but
  // the ones in colour#3 and inside quotes stay in the argument. An unquoted last argument keeps
  // its inner double space and loses the trailing one. A missing pref-str value and an explicit ""
  // both give an empty string. For expect-pref the 12 stays text and count remains 0, while pref
  // sets count to -5.
  const std::vector<GoodLine> cases = {
      {"frames 120", ScriptOp::Frames, {"120"}, 120},
      {"  seconds 1.5   # then look", ScriptOp::Seconds, {"1.5"}, 0, 1.5},
      {"down 10 20.5", ScriptOp::Down, {"10", "20.5"}, 0, 10.0, 20.5},
      {"move -3 4e2", ScriptOp::Move, {"-3", "4e2"}, 0, -3.0, 400.0},
      {"up 0 0", ScriptOp::Up, {"0", "0"}},
      {"tap \"Main Camera/Buy Button\"", ScriptOp::Tap, {"Main Camera/Buy Button"}},
      {"drag Grid/Cell0 Grid/Cell1", ScriptOp::Drag, {"Grid/Cell0", "Grid/Cell1"}},
      {"dump", ScriptOp::Dump, {}},
      {"dump Board", ScriptOp::Dump, {"Board"}},
      {"prefs", ScriptOp::Prefs, {}},
      {"pref coinCount -5", ScriptOp::Pref, {"coinCount", "-5"}, -5},
      {"pref-str AiName Mia  Rose ", ScriptOp::PrefStr, {"AiName", "Mia  Rose"}},
      {"pref-str AiName \"\"", ScriptOp::PrefStr, {"AiName", ""}},
      {"pref-str AiName", ScriptOp::PrefStr, {"AiName", ""}},
      {"expect Game Text.text Level 1", ScriptOp::Expect, {"Game", "Text.text", "Level 1"}},
      {"expect Game Text.text \"say \\\"hi\\\" #1\"",
       ScriptOp::Expect,
       {"Game", "Text.text", "say \"hi\" #1"}},
      {"expect Game Text.text \"\"", ScriptOp::Expect, {"Game", "Text.text", ""}},
      {"expect-log colour#3", ScriptOp::ExpectLog, {"colour#3"}},
      {"expect-log SDK level started 1 # the first level",
       ScriptOp::ExpectLog,
       {"SDK level started 1"}},
      {"expect-pref coinCount 12", ScriptOp::ExpectPref, {"coinCount", "12"}},
      {"screenshot shots/board.png", ScriptOp::Screenshot, {"shots/board.png"}},
      {"quit\r", ScriptOp::Quit, {}},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    ScriptCommand cmd;
    // Starts false, so the parser has to set it for the row to pass.
    bool isCommand = false;
    std::string error;
    // A failed ASSERT leaves the whole test, so the rows after it are not run; SCOPED_TRACE tells
    // which line it was.
    ASSERT_TRUE(ParseScriptLine(c.text, 9, cmd, isCommand, error)) << error;
    ASSERT_TRUE(isCommand);
    EXPECT_EQ(cmd.op, c.op);
    // The number passed in must come back in the command, since the parser sees one line and
    // cannot count lines itself.
    EXPECT_EQ(cmd.line, 9);
    EXPECT_EQ(cmd.args, c.args);
    EXPECT_EQ(cmd.count, c.count);
    EXPECT_DOUBLE_EQ(cmd.x, c.x);
    EXPECT_DOUBLE_EQ(cmd.y, c.y);
  }
}

// The return value and isCommand say different things: a line with nothing to do is a success that
// yields no command, not an error.
TEST(DriverScript, BlankAndCommentLinesAreNoCommand) {
  for (const char* text : {"", "   ", "\t", "# a comment", "   # indented comment", "\r"}) {
    SCOPED_TRACE(text);
    ScriptCommand cmd;
    // Starts true, so the parser has to clear it.
    bool isCommand = true;
    std::string error;
    EXPECT_TRUE(ParseScriptLine(text, 1, cmd, isCommand, error)) << error;
    EXPECT_FALSE(isCommand);
  }
}

TEST(DriverScript, ABadLineNamesItsNumberTheCommandAndTheProblem) {
  // Each message is searched for inside the error, so a row may give just the part it is about.
  // 3000000000 is refused because it is above 2147483647, the largest 32-bit int. In the
  // expect-log row the comment is dropped before arguments are counted, which leaves none. An
  // unclosed quote in the first word is reported without a command name.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"jump 3", "line 4: unknown command \"jump\""},
      {"frames", "line 4: frames: missing argument (usage: frames N)"},
      {"frames -1", "line 4: frames: N must be a whole number >= 0, got \"-1\""},
      {"frames ten", "line 4: frames: N must be a whole number >= 0, got \"ten\""},
      {"frames 1.5", "N must be a whole number"},
      {"frames 10 20", "line 4: frames: unexpected argument \"20\""},
      {"seconds -0.5", "line 4: seconds: S must be a number >= 0"},
      {"seconds nan", "S must be a number >= 0"},
      {"down 10", "line 4: down: missing argument (usage: down X Y)"},
      {"move x 3", "line 4: move: X must be a number, got \"x\""},
      {"up 3 y", "Y must be a number, got \"y\""},
      {"pref coins 3000000000", "line 4: pref: INT must be a 32-bit whole number"},
      {"pref coins", "line 4: pref: missing argument"},
      {"expect Game name", "line 4: expect: missing argument (usage: expect PATH FIELD VALUE)"},
      {"expect Game name \"a\" b", "text after the quoted argument"},
      {"tap \"Main Camera", "line 4: tap: a quote is not closed"},
      {"\"frames", "line 4: a quote is not closed"},
      {"tap a b", "unexpected argument \"b\""},
      {"expect-log   # only a comment", "line 4: expect-log: missing argument"},
      {"quit now", "line 4: quit: unexpected argument \"now\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    ScriptCommand cmd;
    bool isCommand = false;
    std::string error;
    EXPECT_FALSE(ParseScriptLine(text, 4, cmd, isCommand, error));
    EXPECT_FALSE(isCommand);
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

TEST(DriverScript, AWholeScriptKeepsLineNumbersAndReportsEveryBadLine) {
  const std::string script =
      "# warm up\n"
      "frames 10\r\n"
      "\n"
      "jump\n"
      "expect Game name Game\n"
      "seconds soon\n"
      "quit";  // no newline at the end
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseScript(script, commands, errors));
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 can match at the start alone, so a result of 0 means that the error
  // begins with this text.
  EXPECT_EQ(errors[0].rfind("line 4: unknown command \"jump\"", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind("line 6: seconds:", 0), 0u) << errors[1];
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].op, ScriptOp::Frames);
  EXPECT_EQ(commands[0].line, 2);
  EXPECT_EQ(commands[1].op, ScriptOp::Expect);
  EXPECT_EQ(commands[1].line, 5);
  EXPECT_EQ(commands[2].op, ScriptOp::Quit);
  EXPECT_EQ(commands[2].line, 7);

  // Emptied so that the sizes below count the second script's results, whatever ParseScript does
  // with entries already there.
  commands.clear();
  errors.clear();
  EXPECT_TRUE(ParseScript("frames 1\nquit\n", commands, errors));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(commands.size(), 2u);
}

TEST(DriverScript, AByteOrderMarkAtTheStartIsSkippedAndOneElsewhereIsAnUnknownCommand) {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: joined, the f of frames would become part of \xBF.
  EXPECT_TRUE(
      ParseScript("\xEF\xBB\xBF"
                  "frames 3\nquit\n",
                  commands, errors));
  // The streamed part runs on failure alone, so front() is not called on an empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].op, ScriptOp::Frames);
  EXPECT_EQ(commands[0].line, 1);

  commands.clear();
  EXPECT_FALSE(
      ParseScript("frames 3\n\xEF\xBB\xBF"
                  "quit\n",
                  commands, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("line 2: unknown command", 0), 0u) << errors[0];
}

}  // namespace
}  // namespace mp
