// Recordings (--record) and replays (--replay): the file keeps every input exactly and
// refuses damage; a scripted level with merges and a wrong colour, and a bot's level
// without --seed, replay headless to the same log and the same stored preferences; a
// replay of other content or of a damaged file is refused before anything is written.
#include "hosts/session/recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/engine.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
// Strings at namespace scope in one source file are initialised from top to bottom, so `kRoot` has
// to stay above `kFlag`, which is built from it.
const std::string kRoot = MP_SOURCE_DIR;
const std::string kFlag = kRoot + "/tests/fixtures/content/three_colours";

// Each frame starts as a copy of the one before and changes a few fields, which lets the writer's
// habit of naming only changes be tested. Between them the three frames give every input field a
// value other than its starting one.
Recording Sample() {
  Recording r;
  // This is 2^64 - 1, which would be lost if the seed passed through a signed 64-bit number or a
  // double.
  r.seed = 18446744073709551615ull;  // the largest seed survives too
  r.content = "0123456789abcdef";
  r.prefs = R"({"coinCount":3,"tutorial":1})";
  RecordedFrame first;
  first.frame = 1;
  first.dt = 1.0f / 60;
  first.screen = {1080.0f, 1920.0f};
  RecordedFrame press = first;
  press.frame = 40;
  press.input.position = {540.25f, 0.1f};
  press.input.held = true;
  RecordedFrame pinch = press;
  pinch.frame = 41;
  pinch.dt = 0.033333335f;
  pinch.input.secondPosition = {600.5f, 700.0f};
  pinch.input.secondHeld = true;
  pinch.input.wheel = -2.0f;
  pinch.input.zoom = 1.1f;
  pinch.input.zoomAt = {3.0f, 4.0f};
  r.frames = {first, press, pinch};
  // One value is a number and the other is text with a space in it, so the file's form must keep
  // both kinds, and the space, intact.
  r.prefSets = {{1, {{"tutorial", 1}}}, {41, {{"AiName", std::string("Mia Rose")}}}};
  // Frame 0 stands for the time before the first step. Frame 60 has no entry in `frames`, so a
  // date does not depend on an input being recorded with it.
  r.days = {{0, "2026-12-24"}, {60, "2026-12-25"}};
  // The last input is at frame 41, so the length of the run cannot be told from the list and is
  // stored apart.
  r.endFrame = 90;
  return r;
}

// Floats are compared with EXPECT_EQ and not with a tolerance. That works because the text carries
// nine significant digits (0.1f is written as 0.100000001), enough to bring any 32-bit float back
// unchanged.
TEST(RecordingFile, EveryInputComesBackExactly) {
  const Recording r = Sample();
  Recording back;
  std::string problem;
  ASSERT_TRUE(ParseRecording(RecordingToText(r), back, problem)) << problem;
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.content, r.content);
  EXPECT_EQ(back.prefs, r.prefs);
  EXPECT_EQ(back.endFrame, 90);
  // The sizes are asserted, not just expected, because the lines below index into the lists.
  ASSERT_EQ(back.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const RecordedFrame &a = r.frames[i], &b = back.frames[i];
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.dt, b.dt);  // bit for bit: the replay steps the same times
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(a.input.position, b.input.position);
    EXPECT_EQ(a.input.held, b.input.held);
    EXPECT_EQ(a.input.secondPosition, b.input.secondPosition);
    EXPECT_EQ(a.input.secondHeld, b.input.secondHeld);
    EXPECT_EQ(a.input.wheel, b.input.wheel);
    EXPECT_EQ(a.input.zoom, b.input.zoom);
    EXPECT_EQ(a.input.zoomAt, b.input.zoomAt);
  }
  ASSERT_EQ(back.prefSets.size(), 2u);
  EXPECT_EQ(back.prefSets[1].frame, 41);
  EXPECT_EQ(back.prefSets[1].values, r.prefSets[1].values);
  ASSERT_EQ(back.days.size(), 2u);
  EXPECT_EQ(back.days[1].frame, 60);
  EXPECT_EQ(back.days[1].date, "2026-12-25");
  // Only what changed is written: the press names the pointer alone.
  EXPECT_NE(RecordingToText(r).find("\nframe 40 pointer 540.25 0.100000001 1\n"), std::string::npos)
      << RecordingToText(r);
}

TEST(RecordingFile, DamageAndUnknownVersionsAreRefusedWithTheReason) {
  const std::string good = RecordingToText(Sample());
  // Everything before the closing check line. The search runs from the back so that the last match
  // is taken.
  const std::string body = good.substr(0, good.rfind("check "));
  // Adds a check line that fits the altered text. Without it each edited case would stop at the
  // check sum and never reach the rule it is meant to test.
  auto signedText = [](std::string b) { return b + RecordingCheckLine(b); };
  std::string flipped = good;
  // "pointer " is eight characters, so offset 9 is the second digit: 540.25 becomes 560.25. The
  // line still reads well, which leaves the check sum as the only thing that can notice.
  flipped[good.find("pointer 540.25") + 9] = '6';
  std::string withoutEnd = body;
  // With one argument, erase removes everything from that position to the end of the text.
  withoutEnd.erase(withoutEnd.find("end 90\n"));
  std::string reordered = body;
  // Frame 41 becomes 39 and so follows frame 40. Both names are eight characters long.
  reordered.replace(reordered.find("frame 41"), 8, "frame 39");
  // Works on its own copy of `body`, so the lines added for one case do not appear in the next.
  auto beforeEnd = [&body](const std::string& line) {
    std::string b = body;
    return b.insert(b.find("end 90\n"), line);
  };
  const struct {
    const char* what;
    std::string text;
    const char* problem;
  } cases[] = {
      {"not a recording", "hello\n", "not a recording"},
      {"cut off", good.substr(0, good.size() / 2), "no check sum at the end"},
      {"a changed digit", flipped, "the check sum does not match"},
      {"a newer version", signedText("mergepaint recording 2" + body.substr(body.find('\n'))),
       "line 1: version 2 (this game reads version 1)"},
      {"an unknown field", signedText(body + "frame 95 jump 1\n"), "line"},
      {"frames out of order", signedText(reordered), "comes after frame 40"},
      {"no end line", signedText(withoutEnd), "no end line"},
      {"a date that is not one", signedText(beforeEnd("today 70 yesterday\n")), "YYYY-MM-DD"},
      {"dates out of order", signedText(beforeEnd("today 10 2026-12-26\n")),
       "comes after today 60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recording r;
    std::string problem;
    // `problem` only has to contain the expected words, so the parser may add the line number or
    // other detail around them.
    EXPECT_FALSE(ParseRecording(c.text, r, problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// The game reads the host's calendar through a recorder, which notes each new date with the
// frame it was read in; a replay gives the game those dates, whatever the day it runs, and
// gives the host its calendar back when it ends.
TEST(RecordingDates, AReplayReadsTheRecordedDatesFrameByFrame) {
  // The calendar below reads this variable by reference, so changing it moves the host's day
  // without replacing the service.
  std::string hostDay = "2026-12-24";
  Recording recorded;
  {
    Engine engine;
    // The calendar has to be in place before the recorder is built, since the recorder stands
    // between it and the game.
    engine.services().today = [&hostDay] { return hostDay; };
    Recording start;
    start.content = "0123456789abcdef";
    Recorder recorder(engine, start);
    EXPECT_EQ(engine.services().today(), "2026-12-24");  // while the first scene is built
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    hostDay = "2026-12-25";  // midnight passes
    // This is the fourth step, so the new date read after it is noted at frame 4.
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.services().today(), "2026-12-25");
    // Reading the same date again must not add a second line; the count of two below depends on
    // it.
    EXPECT_EQ(engine.services().today(), "2026-12-25");
    std::string problem;
    // The text is taken while the recorder is still at work, and parsed into a variable that
    // outlives this engine.
    ASSERT_TRUE(ParseRecording(recorder.Text(), recorded, problem)) << problem;
  }
  ASSERT_EQ(recorded.days.size(), 2u) << "one line per new date";
  EXPECT_EQ(recorded.days[0].frame, 0);
  EXPECT_EQ(recorded.days[1].frame, 4);
  EXPECT_EQ(recorded.endFrame, 4);

  Engine engine;
  // A day far from both recorded ones, so a date that leaked through from the host could not pass
  // for a recorded one.
  engine.services().today = [] { return std::string("1999-01-01"); };
  {
    Replayer replayer(engine, recorded);
    EXPECT_EQ(engine.services().today(), "2026-12-24");
    // Three steps lead to frame 3, still before the change noted at frame 4, so the first date
    // holds. One more step brings the second.
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(engine.services().today(), "2026-12-24");
    engine.Step(1.0f / 60);
    EXPECT_EQ(engine.services().today(), "2026-12-25");
  }
  EXPECT_EQ(engine.services().today(), "1999-01-01");

  // A run recorded without a calendar replays without one.
  recorded.days.clear();
  // The engine has its own calendar again here, so the replayer must take it away: an empty
  // function tells the game there is none, as in the recorded run.
  Replayer replayer(engine, recorded);
  EXPECT_FALSE(engine.services().today);
}

// ---- whole runs ---------------------------------------------------------------------------

class RecordedRun : public ::testing::Test {
 protected:
  // The process id separates test processes and the test's name separates the tests within one, so
  // files called a.json or run.rec never meet.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mp_recording_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode makes the comparison byte for byte. A file that cannot be opened reads as an empty
  // string, so a comparison of two files needs another check that they hold something.
  static std::string Read(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  struct Run {
    int code = 0;
    std::string out, err;
  };
  // Runs the host inside the test process with empty standard input and collects both outputs, so
  // the exit code and messages can be checked without starting a program.
  static Run Headless(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::istringstream in;
    std::ostringstream out, err;
    Run run;
    run.code = RunHeadless(all, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }
  // The game's log: every line but the recorder's and the replayer's own and the bot's
  // report (which carries wall-clock seconds).
  static std::string GameLines(const std::string& out) {
    // rfind with position 0 matches only at the start of a line, so a game line that has one of
    // these words further in is kept.
    std::istringstream lines(out);
    std::string kept;
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("Recorded ", 0) != 0 && l.rfind("Replaying ", 0) != 0 &&
          l.rfind("{\"bot\"", 0) != 0)
        kept += l + "\n";
    return kept;
  }
  fs::path dir_;
};

TEST_F(RecordedRun, AScriptedLevelWithMergesAndAWrongColourReplaysToTheSameLogAndPrefs) {
  const Run recorded = Headless(
      {"--seed", "1", "--prefs", Path("a.json"), "--content", kFlag, "--script",
       kRoot + "/tests/fixtures/replay/wrong_colour_and_merges.txt", "--record", Path("run.rec")});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("Recorded "), std::string::npos);
  // Neither seed nor script is given, and b.json does not exist yet: the seed, the inputs and the
  // starting preferences must all come from the recording.
  const Run replayed =
      Headless({"--prefs", Path("b.json"), "--content", kFlag, "--replay", Path("run.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  EXPECT_NE(replayed.out.find("Replaying " + Path("run.rec")), std::string::npos);
  // Guards the comparison below, which two runs that both ended early could pass as well.
  EXPECT_NE(GameLines(recorded.out).find("Level Complete...."), std::string::npos);
  EXPECT_EQ(GameLines(replayed.out), GameLines(recorded.out));
  EXPECT_EQ(Read(Path("b.json")), Read(Path("a.json")));
  // 9 is the gold's 4 tiles and the sea's 5. It also shows that the preferences files compared
  // above are not both empty.
  EXPECT_NE(Read(Path("a.json")).find("\"coinCount\":9"), std::string::npos)
      << "the red (5 tiles) was painted wrong";
}

TEST_F(RecordedRun, WithoutASeedTheDrawnSeedIsRecordedAndABotsLevelReplaysTheSame) {
  // The recorded run starts from stored preferences while b.json starts out missing, so the replay
  // matches only if the recording carries them.
  std::ofstream(Path("a.json")) << R"({"tutorial": 1})";
  const Run recorded = Headless({"--bot", "--levels", "1", "--accuracy", "0.5", "--prefs",
                                 Path("a.json"), "--content", kFlag, "--record", Path("run.rec")});
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const std::string text = Read(Path("run.rec"));
  // A run without the flag must store the seed it drew. A zero here would mean that the unset
  // value was written instead.
  EXPECT_EQ(text.find("seed 0\n"), std::string::npos);
  const Run replayed =
      Headless({"--prefs", Path("b.json"), "--content", kFlag, "--replay", Path("run.rec")});
  ASSERT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_EQ(GameLines(replayed.out), GameLines(recorded.out));
  EXPECT_EQ(Read(Path("b.json")), Read(Path("a.json")));
}

TEST_F(RecordedRun, OtherContentOrADamagedFileIsRefusedAndNoPreferencesAreWritten) {
  ASSERT_EQ(Headless({"--seed", "1", "--prefs", Path("a.json"), "--content", kFlag, "--frames",
                      "30", "--record", Path("run.rec")})
                .code,
            0);
  std::string damaged = Read(Path("run.rec"));
  // "frame " is six characters, so this replaces the frame number: frame 1 becomes frame 7, still
  // a well-formed line that only the check sum gives away.
  damaged[damaged.find("frame 1 dt") + 6] = '7';
  std::ofstream(Path("damaged.rec")) << damaged;
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"other content",
       {"--content", kRoot + "/content", "--replay", Path("run.rec")},
       "cannot replay " + Path("run.rec") + ": it was recorded with other content"},
      {"a damaged file",
       {"--content", kFlag, "--replay", Path("damaged.rec")},
       "cannot replay " + Path("damaged.rec") + ": damaged: the check sum does not match"},
      {"no file",
       {"--content", kFlag, "--replay", Path("none.rec")},
       "cannot replay " + Path("none.rec")},
      {"with a script",
       {"--content", kFlag, "--replay", Path("run.rec"), "--frames", "3"},
       "--replay plays the recording alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases name the same preferences file, so if one of them wrote it, the check after each
    // run would fail from that case on.
    std::vector<std::string> args = {"--prefs", Path("b.json")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Run run = Headless(args);
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("b.json")));
  }
}

}  // namespace
}  // namespace mp
