// The preferences file against sudden death: a child process saves changing values as fast
// as it can and is killed at random moments; the file left behind is always one complete save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "reliability_fixture.h"

namespace mp::reliability {
namespace {

// The child: loads the file, then saves forever, each save a step further. Every save holds
// the step as an integer and as a long string, so a file torn between two saves is caught
// both by the parser and by the two disagreeing.
[[noreturn]] void SaveForever(const std::string& path) {
  Log log;
  log.SetSink(nullptr);
  Prefs prefs(std::make_unique<FilePrefsBackend>(path), &log);
  int32_t step = prefs.GetInt("step");
  while (true) {
    ++step;
    prefs.SetInt("step", step);
    prefs.SetString("mirror", std::string(static_cast<size_t>(500 + step % 1500), 'x') + "#" +
                                  std::to_string(step));
    prefs.SetInt("coinCount", step * 3);
    prefs.Flush();
  }
}

int32_t MirroredStep(const PrefMap& values) {
  const auto it = values.find("mirror");
  if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return -1;
  const std::string& text = std::get<std::string>(it->second);
  const size_t hash = text.rfind('#');
  return hash == std::string::npos ? -1 : std::stoi(text.substr(hash + 1));
}

// The step in the file, or -1 while it does not parse.
int32_t StoredStep(const std::string& path) {
  PrefMap values;
  std::string problem;
  if (!ParsePrefsJson(Slurp(path), values, problem)) return -1;
  const auto it = values.find("step");
  return it != values.end() && std::holds_alternative<int32_t>(it->second)
             ? std::get<int32_t>(it->second)
             : -1;
}

TEST(PrefsUnderSuddenDeath, AKilledWriterAlwaysLeavesTheOldOrTheNewCompleteFile) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  Put(path, R"({"step": 0, "mirror": "#0", "coinCount": 0})");
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> pause(0, 3000);  // microseconds before the kill
  int32_t lastStep = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(path);
    // Wait until the writer has completed a save of its own (however busy the machine),
    // then let it go on for a random while: the kill lands anywhere in a later save.
    int32_t seen = lastStep;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen <= lastStep && std::chrono::steady_clock::now() < deadline) {
      ::usleep(100);
      seen = std::max(seen, StoredStep(path));
    }
    ::usleep(static_cast<useconds_t>(pause(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped early";
    ASSERT_GT(seen, lastStep) << "the writer saved nothing in 10 s";

    PrefMap values;
    std::string problem;
    ASSERT_TRUE(ParsePrefsJson(Slurp(path), values, problem)) << problem;
    ASSERT_TRUE(std::holds_alternative<int32_t>(values["step"]));
    const int32_t step = std::get<int32_t>(values["step"]);
    EXPECT_EQ(MirroredStep(values), step);
    EXPECT_EQ(std::get<int32_t>(values["coinCount"]), step * 3);
    EXPECT_GE(step, seen) << "a completed save was lost";
    lastStep = step;
    EXPECT_FALSE(fs::exists(path + ".damaged"));
  }
}

// Two writers on one file at once (the lock is what normally stops the second; here both
// write): each save goes through a temporary file of the writer's own, so whatever moment
// both are killed at, the file is one writer's complete save.
TEST(ExtendedPrefsTwoWriters, TwoWritersKilledAtRandomLeaveOneCompleteSave) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  Put(path, R"({"step": 0, "mirror": "#0", "coinCount": 0})");
  std::mt19937 rng(54321);
  std::uniform_int_distribution<int> pause(0, 3000);  // microseconds before the kills
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int32_t before = std::max<int32_t>(0, StoredStep(path));
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) SaveForever(path);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (StoredStep(path) <= before && std::chrono::steady_clock::now() < deadline) ::usleep(100);
    ::usleep(static_cast<useconds_t>(pause(rng)));
    for (pid_t child : children) ASSERT_EQ(::kill(child, SIGKILL), 0);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
    }

    PrefMap values;
    std::string problem;
    ASSERT_TRUE(ParsePrefsJson(Slurp(path), values, problem)) << problem;
    ASSERT_TRUE(std::holds_alternative<int32_t>(values["step"]));
    const int32_t step = std::get<int32_t>(values["step"]);
    EXPECT_EQ(MirroredStep(values), step) << "the file mixes two saves";
    EXPECT_EQ(std::get<int32_t>(values["coinCount"]), step * 3);
    EXPECT_GT(step, before);
    EXPECT_FALSE(fs::exists(path + ".damaged"));
  }
}

}  // namespace
}  // namespace mp::reliability
