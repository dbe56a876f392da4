// A save edited by hand to the ends of the 32-bit range: the game plays a level from it and
// every counter stays within its documented limit instead of wrapping (under the sanitizer
// build a wrap would also stop the run with "signed integer overflow").
#include <nlohmann/json.hpp>
#include <string>

#include "flow/progress_limits.h"
#include "reliability_fixture.h"

namespace mp::reliability {
namespace {

const std::string kThreeColours = kRoot + "/tests/fixtures/content/three_colours";

TEST(ProgressLimits, ASaveAtTheIntegerLimitsPlaysALevelAndEveryCounterSaturates) {
  struct Case {
    const char* what;
    const char* save;
    // What is stored after the level: a won level adds coins and lowers the rank by 100 to
    // 159.
    int64_t coinsMin, coinsMax, level, rankMin, rankMax;
  };
  const Case cases[] = {
      {"the top of the range",
       R"({"coinCount": 2147483647, "levelNumber": 2147483647, "PlayerRank": 2147483647,
           "lastRewardedRank": 2147483647, "tutorial": 1})",
       kMaxCoins, kMaxCoins, kMaxLevelNumber, kMaxRank - 159, kMaxRank - 100},
      {"the bottom of the range",
       R"({"coinCount": -2147483648, "levelNumber": -2147483648, "PlayerRank": -2147483648,
           "lastRewardedRank": -2147483648, "tutorial": 1})",
       1, 1000, 1, -kMaxRank, -kMaxRank},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string prefs = dir / "prefs.json";
    Put(prefs, c.save);
    const GameRun run =
        RunGame({"--prefs", prefs, "--content", kThreeColours, "--bot", "--levels", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_NE(run.out.find("\"match\":100"), std::string::npos) << run.out;
    const nlohmann::json saved = nlohmann::json::parse(Slurp(prefs));
    const int64_t coins = saved["coinCount"], level = saved["levelNumber"],
                  rank = saved["PlayerRank"];
    EXPECT_GE(coins, c.coinsMin);
    EXPECT_LE(coins, c.coinsMax);
    EXPECT_EQ(level, c.level);
    EXPECT_GE(rank, c.rankMin);
    EXPECT_LE(rank, c.rankMax);
  }
}

TEST(ProgressLimits, TheClampsHoldTheirEnds) {
  EXPECT_EQ(ClampCoins(int64_t{kMaxCoins} + 5), kMaxCoins);
  EXPECT_EQ(ClampCoins(-3), 0);
  EXPECT_EQ(ClampLevelNumber(int64_t{INT32_MAX} + 1), kMaxLevelNumber);
  EXPECT_EQ(ClampRank(int64_t{INT32_MIN} - 159), -kMaxRank);
  EXPECT_EQ(ClampRank(12345), 12345);
}

}  // namespace
}  // namespace mp::reliability
