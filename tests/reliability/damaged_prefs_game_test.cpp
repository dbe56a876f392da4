// The real game started headless on a damaged preferences file: it never crashes, sets the
// file aside with one log line naming it, starts with defaults and saves a good file; values
// stored as integers stay integers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "reliability_fixture.h"

namespace mp::reliability {
namespace {

using nlohmann::json;

// The preferences file the game left, as JSON (null when it is not valid JSON).
json SavedPrefs(const std::string& path) {
  return json::parse(Slurp(path), nullptr, /*allow_exceptions=*/false);
}

TEST(GameOnDamagedPrefs, ADamagedFileIsSetAsideWithOneLineAndTheGameStartsWithDefaults) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  static const char kRandom[] = "\x89PNG\x00\xff\xfe{\"\x01\x7f garbage \xc3\x28";
  std::string huge = "{\"coinCount\": 1";
  huge += std::string(5000, '0') + "}";
  const Case cases[] = {
      {"truncated", R"({"coinCount": 250, "selectedPattern": 2, "AiNa)"},
      {"random bytes", std::string(kRandom, sizeof kRandom - 1)},
      {"a string where a number was", R"({"coinCount": 250, "levelNumber": [3]})"},
      {"a huge value", huge},
      {"a fraction", R"({"coinCount": 12.5})"},
      {"not an object", R"(["coinCount", 250])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string path = dir / "prefs.json";
    Put(path, c.bytes);
    const GameRun run =
        RunGame({"--prefs", path, "--frames", "60", "--content", kRoot + "/content"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // One line names the file and where it went; the damaged bytes are kept as they were.
    const std::string line = "Preferences not loaded: " + path + ": ";
    size_t at = run.out.find(line);
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(line, at + 1), std::string::npos) << "reported twice";
    EXPECT_NE(run.out.find("set aside as " + path + ".damaged"), std::string::npos) << run.out;
    EXPECT_EQ(Slurp(path + ".damaged"), c.bytes);
    // Defaults: a new player with no coins on level 0, saved as a good file.
    EXPECT_NE(run.out.find("SDK level started 1"), std::string::npos) << run.out;
    const json saved = SavedPrefs(path);
    ASSERT_TRUE(saved.is_object()) << Slurp(path);
    EXPECT_EQ(saved.value("coinCount", -1), 0);
    EXPECT_EQ(saved.value("selectedPattern", -1), 0);
  }
}

TEST(GameOnDamagedPrefs, AnUnknownKeyIsKeptAndIntegersStayIntegersThroughARun) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  Put(path, R"({"coinCount": 250, "selectedPattern": 1, "levelNumber": 2, "AiName": "Mia Rose",)"
            R"( "fromANewerVersion": 7, "noteFromANewerVersion": "hello"})");
  const GameRun run = RunGame({"--prefs", path, "--frames", "60", "--content", kRoot + "/content"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.find("Preferences not"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(path + ".damaged"));
  const json saved = SavedPrefs(path);
  ASSERT_TRUE(saved.is_object()) << Slurp(path);
  EXPECT_EQ(saved["fromANewerVersion"], 7);
  EXPECT_EQ(saved["noteFromANewerVersion"], "hello");
  EXPECT_EQ(saved["AiName"], "Mia Rose");
  for (const char* key : {"coinCount", "selectedPattern", "levelNumber", "fromANewerVersion"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(saved.contains(key));
    EXPECT_TRUE(saved[key].is_number_integer()) << saved[key].dump();
  }
  EXPECT_EQ(saved["coinCount"], 250);
  EXPECT_EQ(saved["selectedPattern"], 1);
}

}  // namespace
}  // namespace mp::reliability
