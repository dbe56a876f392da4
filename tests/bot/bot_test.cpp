// The bot plays the real game in-process through the headless host, by pointer only: every
// shipped level from fresh preferences, wrong numbers when told to miss, the same game for the
// same seed, and its flags.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/bot.h"
#include "hosts/headless/headless_host.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
const std::string kRoot = MP_SOURCE_DIR;

struct BotRun {
  int exitCode = 0;
  std::string out, err;
  std::vector<json> levels;  // the {"bot":"level",...} lines
  json prefs;                // the preferences file afterwards
  int Count(const std::string& line) const {
    int n = 0;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) n += l == line;
    return n;
  }
};

// Runs `mergepaint --headless --bot --seed 1 --prefs <fresh file> <args>`; `prefs` is the
// file's text before the run (empty: no file).
BotRun RunBot(const std::vector<std::string>& args, const std::string& prefs = "") {
  static int runs = 0;
  const fs::path dir = fs::temp_directory_path() /
                       ("mp_bot_test_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string prefsPath = (dir / "prefs.json").string();
  if (!prefs.empty()) std::ofstream(prefsPath) << prefs;
  std::vector<std::string> all = {"--headless", "--bot", "--seed", "1", "--prefs", prefsPath};
  all.insert(all.end(), args.begin(), args.end());
  std::istringstream in;
  std::ostringstream out, err;
  BotRun run;
  run.exitCode = RunHeadless(all, in, out, err);
  run.out = out.str();
  run.err = err.str();
  std::istringstream lines(run.out);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("{\"bot\":\"level\"", 0) == 0) run.levels.push_back(json::parse(l));
  std::ifstream file(prefsPath);
  if (file) run.prefs = json::parse(file, nullptr, false);
  fs::remove_all(dir);
  return run;
}

size_t ShippedLevelCount() {
  std::ifstream file(kRoot + "/content/levels.json");
  return json::parse(file)["levels"].size();
}

// Every shipped level, in play order, wrapping round to the first: over a hundred boards up
// to 32 x 32, so it runs with the extended tests; the default ones play the sample below.
TEST(ExtendedBot, PlaysEveryShippedLevelFromTheTutorialOnToTheEndAtAFullMatchAndStoresTheProgress) {
  const size_t count = ShippedLevelCount();
  const size_t played = count + 1;  // one more: the list wraps around to the first level
  const BotRun run = RunBot({"--content", kRoot + "/content", "--levels", std::to_string(played)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.levels.size(), played) << run.out;
  EXPECT_EQ(run.Count("Level Complete...."), static_cast<int>(played));
  EXPECT_EQ(run.Count("Gameover...."), 0);

  int previousCoins = 0;
  int previousRank = 20000;
  for (size_t i = 0; i < played; ++i) {
    const json& level = run.levels[i];
    SCOPED_TRACE(level.dump());
    EXPECT_EQ(level["selectedPattern"], static_cast<int>(i % count));
    EXPECT_EQ(level["levelNumber"], static_cast<int>(i + 1));
    EXPECT_EQ(level["match"], 100);
    EXPECT_GT(level["coins"].get<int>(), previousCoins);  // every tile paid a coin
    EXPECT_LT(level["rank"].get<int>(), previousRank);    // every win climbs
    EXPECT_GT(level["frames"].get<int>(), 0);
    previousCoins = level["coins"];
    previousRank = level["rank"];
  }
  ASSERT_TRUE(run.prefs.is_object()) << "no preferences file";
  EXPECT_EQ(run.prefs["selectedPattern"], static_cast<int>(played % count));
  EXPECT_EQ(run.prefs["levelNumber"], static_cast<int>(played + 1));
  EXPECT_EQ(run.prefs["PlayerRank"], previousRank);
  EXPECT_EQ(run.prefs["coinCount"], previousCoins);
  EXPECT_EQ(run.prefs["tutorial"], 1);
}

// A sample from each part of the curve: the first drawn level after the hand-drawn ones, one
// from the middle and the last (32 x 32, 19 colours), each to a full match.
TEST(Bot, PlaysASampleFromEachPartOfTheLevelCurveToAFullMatch) {
  const int count = static_cast<int>(ShippedLevelCount());
  ASSERT_GE(count, 100);
  for (const int level : {12, count / 2, count - 1}) {
    SCOPED_TRACE(level);
    const BotRun run =
        RunBot({"--content", kRoot + "/content", "--levels", "1"},
               "{\"tutorial\": 1, \"selectedPattern\": " + std::to_string(level) + "}");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.levels.size(), 1u) << run.out;
    EXPECT_EQ(run.levels[0]["selectedPattern"], level);
    EXPECT_EQ(run.levels[0]["match"], 100);
    EXPECT_EQ(run.Count("Level Complete...."), 1);
    EXPECT_EQ(run.prefs["selectedPattern"], (level + 1) % count);
  }
}

// The first `levels` shipped levels in the block stacks, from a new install's stacks
// tutorial on (or `level` alone, past the tutorial, when it is set).
void ExpectTheStacksAtAFullMatch(size_t levels, const std::string& seed, int level = -1) {
  const size_t count = ShippedLevelCount();
  const size_t first = level < 0 ? 0 : static_cast<size_t>(level);
  const std::string prefs =
      level < 0 ? "" : "{\"tutorial\": 1, \"selectedPattern\": " + std::to_string(level) + "}";
  const BotRun run = RunBot({"--content", kRoot + "/content", "--mode", "stacks", "--levels",
                             std::to_string(levels), "--seed", seed},
                            prefs);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.levels.size(), levels) << run.out;
  for (size_t i = 0; i < levels; ++i) {
    SCOPED_TRACE(run.levels[i].dump());
    EXPECT_EQ(run.levels[i]["selectedPattern"], static_cast<int>((first + i) % count));
    EXPECT_EQ(run.levels[i]["match"], 100);
  }
  EXPECT_EQ(run.Count("Gameover...."), 0);
  ASSERT_TRUE(run.prefs.is_object()) << "no preferences file";
  EXPECT_EQ(run.prefs["blockStacks"], 1);
  EXPECT_EQ(run.prefs["tutorial"], 1);
  EXPECT_EQ(run.prefs["selectedPattern"], static_cast<int>((first + levels) % count));
}

// The first level from a new install (the stacks tutorial) and a sample of the curve: the
// middle level and the last, a 32 x 32 picture of 19 colours, in the block stacks.
TEST(Bot, InTheBlockStacksPlaysTheTutorialAndASampleOfTheLevelsAtAFullMatch) {
  const int count = static_cast<int>(ShippedLevelCount());
  ExpectTheStacksAtAFullMatch(1, "1");
  for (const int level : {count / 2, count - 1}) {
    SCOPED_TRACE(level);
    ExpectTheStacksAtAFullMatch(1, "1", level);
  }
}

// Every shipped level in play order from the stacks tutorial on, and the twelve hand-drawn
// ones with more seeds.
TEST(ExtendedBot, InTheBlockStacksPlaysEveryShippedLevelAtAFullMatch) {
  ExpectTheStacksAtAFullMatch(ShippedLevelCount(), "1");
  for (const char* seed : {"2", "3", "4"}) {
    SCOPED_TRACE(seed);
    ExpectTheStacksAtAFullMatch(12, seed);
  }
}

// The three-colour fixture, past the tutorial: 14 tiles, one coin each when right.
TEST(Bot, AtAccuracyZeroEveryNumberIsWrongYetEveryLevelEnds) {
  const BotRun run = RunBot({"--content", kRoot + "/tests/fixtures/content/three_colours",
                             "--levels", "2", "--accuracy", "0"},
                            "{\"tutorial\": 1}");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.levels.size(), 2u) << run.out;
  for (const json& level : run.levels) EXPECT_EQ(level["match"], 0) << level.dump();
  EXPECT_EQ(run.Count("Right Color Filled"), 0);
  EXPECT_EQ(run.Count("Level Complete...."), 2);
}

TEST(Bot, TheSameSeedPlaysTheSameGame) {
  const std::vector<std::string> args = {
      "--content", kRoot + "/tests/fixtures/content/three_colours", "--levels", "3", "--accuracy",
      "0.5"};
  BotRun a = RunBot(args, "{\"tutorial\": 1}");
  BotRun b = RunBot(args, "{\"tutorial\": 1}");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(a.levels.size(), 3u);
  ASSERT_EQ(b.levels.size(), 3u);
  int matches = 0;
  for (size_t i = 0; i < 3; ++i) {
    a.levels[i].erase("seconds");  // wall-clock time is the one thing that differs
    b.levels[i].erase("seconds");
    EXPECT_EQ(a.levels[i], b.levels[i]);
    matches += a.levels[i]["match"].get<int>();
  }
  // Half the numbers wrong: the matches are neither all full nor all empty.
  EXPECT_GT(matches, 0);
  EXPECT_LT(matches, 300);
  EXPECT_EQ(a.prefs, b.prefs);
}

TEST(BotFlags, AreReadAndBadValuesAreNamed) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArgs({"--bot", "--levels", "30", "--accuracy=0.25"}, o, error)) << error;
  EXPECT_TRUE(o.bot);
  EXPECT_EQ(o.botLevels, 30);
  EXPECT_DOUBLE_EQ(o.botAccuracy, 0.25);
  EXPECT_FALSE(o.mode.has_value());
  for (auto [name, mode] :
       {std::pair{"grid", PlayMode::Grid}, std::pair{"stacks", PlayMode::Stacks}}) {
    HeadlessOptions withMode;
    ASSERT_TRUE(ParseHeadlessArgs({"--mode", name}, withMode, error)) << error;
    EXPECT_EQ(withMode.mode, mode);
  }

  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--levels", "0"}, "--levels 0: must be a whole number >= 1"},
      {{"--levels", "two"}, "--levels two: must be a whole number >= 1"},
      {{"--accuracy", "1.5"}, "--accuracy 1.5: must be a number from 0 to 1"},
      {{"--accuracy", "-0.1"}, "--accuracy -0.1: must be a number from 0 to 1"},
      {{"--bot=1"}, "--bot takes no value"},
      {{"--mode", "tiles"}, "--mode tiles: must be grid or stacks"},
  };
  for (const auto& [args, message] : bad) {
    HeadlessOptions options;
    EXPECT_FALSE(ParseHeadlessArgs(args, options, error)) << args[0];
    EXPECT_EQ(error, message);
  }
  EXPECT_NE(HeadlessUsage().find("--accuracy P"), std::string::npos);
}

TEST(BotReport, IsOneJsonLineWithTheFieldsInOrder) {
  BotLevelReport r;
  r.selectedPattern = 2;
  r.levelNumber = 3;
  r.match = 100;
  r.coins = 41;
  r.rank = 19762;
  r.frames = 1630;
  r.seconds = 0.5;
  EXPECT_EQ(Bot::ReportLine(r),
            "{\"bot\":\"level\",\"selectedPattern\":2,\"levelNumber\":3,\"match\":100,"
            "\"coins\":41,\"rank\":19762,\"frames\":1630,\"seconds\":0.5}");
}

}  // namespace
}  // namespace mp
