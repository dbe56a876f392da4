/*
 * Checks a log that cleans each line before handing it to a sink and storing it, an SDK whose
 * readiness follows game time, and a vibration switch. The SDK writes its own lines into the log
 * it is given, so its tests read the log's history to see what was reported. Each test builds its
 * own objects, so nothing carries over from one to the next. For the SDK the order matters: the
 * mode and the listener are set first, a tick supplies the current time, Initialize starts the
 * wait, and later ticks may end it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/sdk.h"
#include "platform/utf8.h"

namespace mp {
namespace {

TEST(Log, LinesGoVerbatimToTheSinkAndIntoTheHistory) {
  Log log;
  std::vector<std::string> printed;
  // The view is copied into a string because the lines are compared long after Write has returned.
  log.SetSink([&](std::string_view line) { printed.emplace_back(line); });
  log.Write("Right Color Filled");
  // The parts are joined with nothing between them, so the spaces in the result come from the
  // texts themselves.
  log.Writef("coins ", 12, " of ", 3.5, '!');
  log.Write("Right Color Filled");

  const std::vector<std::string> expected{"Right Color Filled", "coins 12 of 3.5!",
                                          "Right Color Filled"};
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(log.History(), expected);
  EXPECT_TRUE(log.Contains("Color"));
  EXPECT_FALSE(log.Contains("colour"));
  // Both copies of the repeated line count, so equal lines are not merged, and the text need only
  // be a part of a line.
  EXPECT_EQ(log.Count("Right Color"), 2);
  EXPECT_EQ(log.Count("coins 12"), 1);
  EXPECT_EQ(log.Count("absent"), 0);

  log.Clear();
  EXPECT_TRUE(log.History().empty());
  EXPECT_FALSE(log.Contains("Color"));
  log.SetSink(nullptr);  // silenced output still records
  log.Write("quiet");
  // Still the three lines from before: "quiet" went into the history but not to the sink that was
  // replaced.
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_TRUE(log.Contains("quiet"));
}

TEST(Log, RawBytesAndControlCharactersReachNeitherTheSinkNorTheHistory) {
  Log log;
  std::vector<std::string> printed;
  log.SetSink([&](std::string_view line) { printed.emplace_back(line); });
  // Malformed bytes and control characters turn into a backslash, an x and two hex digits, byte by
  // byte. The tab and well-formed multi-byte characters pass unchanged, as the first row shows.
  const struct {
    std::string written, shown;
  } cases[] = {
      {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8\tok",
       "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8\tok"},
      {"bad \xff\xfe name", "bad \\xff\\xfe name"},
      {"cut \xe2\x9c", "cut \\xe2\\x9c"},
      {"overlong \xc0\xaf slash", "overlong \\xc0\\xaf slash"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
      {"bell\a, escape\x1b[31m, newline\n, NUL" + std::string(1, '\0') + ".",
       "bell\\x07, escape\\x1b[31m, newline\\x0a, NUL\\x00."},
      {"C1 \xc2\x9b control", "C1 \\xc2\\x9b control"},
  };
  for (const auto& c : cases) log.Write(c.written);
  // One sink call for each Write, even for the row with a newline in it, since the newline is
  // escaped and does not split the line.
  ASSERT_EQ(printed.size(), std::size(cases));
  for (size_t i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(printed[i], cases[i].shown) << i;
    EXPECT_EQ(log.History()[i], cases[i].shown) << i;
    // A backslash is not escaped itself, so text that was escaped before comes out the same.
    EXPECT_EQ(EscapeText(cases[i].shown), cases[i].shown) << "escaping twice changes more";
  }
  EXPECT_TRUE(IsValidUtf8(cases[0].written));
  EXPECT_FALSE(IsValidUtf8(cases[1].written));
  // Counts code points, not bytes: the 17 bytes hold c, a, f, é, a space, the check mark, a space,
  // the emoji, a tab, o and k.
  EXPECT_EQ(Utf8Length(cases[0].written), 11u);
}

TEST(Log, HistoryKeepsTheNewestLinesUpToItsCap) {
  struct Case {
    size_t cap;
    int lines;
    int longest;   // characters added to a line, up to this many (the ring's buffer grows)
    bool empties;  // every seventh line empty
  };
  const Case cases[] = {{100, 1000, 0, false},
                        {Log::kDefaultHistoryCap, 30000, 0, false},
                        {1, 5, 0, false},
                        {100, 1000, 300, true},
                        {3, 50, 5000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", up to " << c.longest << " more");
    const auto text = [&](int i) {
      if (c.empties && i % 7 == 3) return std::string();
      return "<" + std::to_string(i) + ">" +
             std::string(static_cast<size_t>((i * 37) % (c.longest + 1)), 'x');
    };
    Log log(c.cap);
    log.SetSink(nullptr);
    for (int i = 0; i < c.lines; ++i) log.Write(text(i));
    const auto& kept = log.History();
    ASSERT_GE(kept.size(), c.cap);
    // The history may run over its cap by an eighth: cap 100 allows 100 to 112 lines, while caps 1
    // and 3 round the extra down to 0 and must hold exactly.
    ASSERT_LE(kept.size(), c.cap + c.cap / 8);
    // The kept lines are the newest ones, in order.
    const int first = c.lines - static_cast<int>(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], text(first + static_cast<int>(i)));
    EXPECT_EQ(kept.back(), text(c.lines - 1));
    EXPECT_FALSE(log.Contains("<0>"));
  }
}

TEST(PublisherSdk, BecomesReadyPerModeAndCallsTheListenerOnce) {
  struct Case {
    const char* what;
    PublisherSdk::ReadyMode mode;
    double delay;
    double initAt;              // game time of the last Tick before Initialize
    std::vector<double> ticks;  // after Initialize
    int readyAfterTick;         // -1: ready inside Initialize; -2: never
  };
  using M = PublisherSdk::ReadyMode;
  // The delay runs from the time of the last tick before Initialize. In the 2 s row that is 0.5,
  // so 2.4 is too early and 2.5, tick index 2, is the first one ready. A delay of 0 still needs
  // one tick, even at an unchanged time.
  const Case cases[] = {
      {"immediate", M::Immediate, 0, 0, {0.1, 0.2}, -1},
      {"delayed 2 s", M::Delayed, 2.0, 0.5, {1.0, 2.4, 2.5, 3.0, 9.0}, 2},
      {"delayed 0 s waits for the next tick", M::Delayed, 0, 1.0, {1.0, 1.1}, 0},
      {"never", M::Never, 0, 0, {1, 10, 1000}, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    log.SetSink(nullptr);
    PublisherSdk sdk(log);
    sdk.Configure(c.mode, c.delay);
    int calls = 0;
    sdk.SetReadyListener([&] { ++calls; });
    sdk.Tick(0);
    sdk.Tick(c.initAt);
    EXPECT_FALSE(sdk.IsReady());
    sdk.Initialize();
    sdk.Initialize();  // a second start does nothing
    EXPECT_EQ(sdk.IsReady(), c.readyAfterTick == -1);
    EXPECT_EQ(calls, c.readyAfterTick == -1 ? 1 : 0);
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      sdk.Tick(c.ticks[i]);
      // For -1 every tick expects ready; for -2 neither side of the condition holds, so none does.
      const bool shouldBeReady = c.readyAfterTick == -1 ||
                                 (c.readyAfterTick >= 0 && static_cast<int>(i) >= c.readyAfterTick);
      EXPECT_EQ(sdk.IsReady(), shouldBeReady) << "after tick at " << c.ticks[i];
      EXPECT_EQ(calls, shouldBeReady ? 1 : 0) << "after tick at " << c.ticks[i];
    }
    EXPECT_EQ(log.Count("SDK ready"), c.readyAfterTick == -2 ? 0 : 1);
  }
}

// Ticks before Initialize only move the clock: 5 s is well past the 1 s delay, yet the wait has
// not begun.
TEST(PublisherSdk, DelayedSdkIsNotReadyBeforeItIsInitialised) {
  Log log;
  log.SetSink(nullptr);
  PublisherSdk sdk(log);
  sdk.Configure(PublisherSdk::ReadyMode::Delayed, 1.0);
  int calls = 0;
  sdk.SetReadyListener([&] { ++calls; });
  sdk.Tick(5.0);
  EXPECT_FALSE(sdk.IsReady());
  sdk.Initialize();  // at game time 5: ready from 6 on
  sdk.Tick(5.9);
  EXPECT_FALSE(sdk.IsReady());
  sdk.Tick(6.0);
  EXPECT_TRUE(sdk.IsReady());
  EXPECT_EQ(calls, 1);
}

TEST(PublisherSdk, ReportsAreLoggedAsPlainLinesAndKept) {
  Log log;
  log.SetSink(nullptr);
  PublisherSdk sdk(log);
  sdk.ReportLevelStarted(1);
  sdk.ReportLevelCompleted(1);
  sdk.ReportLevelStarted(12345678901LL, "bonus");
  // An extra that is given but empty still adds its separating space, so the line ends in a blank.
  // Leaving the extra out adds nothing.
  sdk.ReportLevelCompleted(-2, "");

  const std::vector<std::string> expected{"SDK level started 1", "SDK level completed 1",
                                          "SDK level started 12345678901 bonus",
                                          "SDK level completed -2 "};
  EXPECT_EQ(log.History(), expected);
  const auto& reports = sdk.Reports();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].kind, PublisherSdk::Report::Started);
  EXPECT_EQ(reports[1].kind, PublisherSdk::Report::Completed);
  EXPECT_EQ(reports[2].level, 12345678901LL);
  EXPECT_EQ(reports[2].extra, std::optional<std::string>("bonus"));
  EXPECT_FALSE(reports[0].extra.has_value());
}

// Calls made while the switch is off are dropped, not saved up: one before, two ignored, one after
// gives a count of 2.
TEST(Haptics, VibratesOnlyWhileTheSwitchIsOn) {
  Haptics haptics;
  EXPECT_TRUE(haptics.Enabled());
  haptics.Vibrate();
  haptics.SetEnabled(false);
  EXPECT_FALSE(haptics.Enabled());
  haptics.Vibrate();
  haptics.Vibrate();
  EXPECT_EQ(haptics.VibrateCount(), 1);
  haptics.SetEnabled(true);
  haptics.Vibrate();
  EXPECT_EQ(haptics.VibrateCount(), 2);
}

}  // namespace
}  // namespace mp
