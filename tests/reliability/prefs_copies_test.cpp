// The preferences file as the real game writes it: a played level writes it a handful of
// times and a kill right after the level keeps everything the level reached; a second copy
// of the game on the same file is refused plainly, or plays without saving when asked.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/prefs.h"
#include "reliability_fixture.h"

namespace mp::reliability {
namespace {

// Runs `mergepaint --headless ARGS` in a child process whose standard output and input are
// pipes; returns the child's pid, the output's read end and the input's write end.
pid_t StartGame(const std::vector<std::string>& args, int& readEnd, int& writeEnd) {
  int fds[2], in[2];
  if (::pipe(fds) != 0 || ::pipe(in) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::dup2(in[0], STDIN_FILENO);
    for (int fd : {fds[0], fds[1], in[0], in[1]}) ::close(fd);
    std::vector<std::string> all = {"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    ::_exit(RunHeadless(all));
  }
  ::close(fds[1]);
  ::close(in[0]);
  readEnd = fds[0];
  writeEnd = in[1];
  return child;
}

// Reads the child's output until a line starting with `prefix` arrives (true), the output
// ends or `seconds` pass; meanwhile counts the files renamed to `name` in the watched folder.
bool WaitForLine(int out, int watch, const std::string& name, const std::string& prefix,
                 double seconds, std::string& line, int& renames) {
  std::string pending;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd fds[2] = {{out, POLLIN, 0}, {watch, POLLIN, 0}};
    if (::poll(fds, 2, 100) < 0) return false;
    if (fds[1].revents & POLLIN) {
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = ::read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((e->mask & IN_MOVED_TO) && e->len > 0 && name == e->name) ++renames;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char chunk[4096];
      const ssize_t n = ::read(out, chunk, sizeof chunk);
      if (n <= 0) return false;
      pending.append(chunk, static_cast<size_t>(n));
      for (size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
        line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return true;
      }
    }
  }
  return false;
}

TEST(PrefsOneLevel, ALevelWritesAHandfulOfTimesAndAKillRightAfterItKeepsWhatItReached) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  const int watch = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO), 0);
  int out = -1, in = -1;
  // The bot plays the tutorial level and goes on into the next; it is killed the moment it
  // reports the first level's end.
  const pid_t child = StartGame(
      {"--bot", "--levels", "2", "--seed", "1", "--prefs", path, "--content", kRoot + "/content"},
      out, in);
  ASSERT_GT(child, 0);
  std::string line;
  int writes = 0;
  const bool ended = WaitForLine(out, watch, "prefs.json", "{\"bot\":\"level\"", 120, line, writes);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out);
  ::close(in);
  ::close(watch);
  ASSERT_TRUE(ended) << "the bot did not report the level's end";

  // Written at the start, once a second at most while coins land, at the level's end and
  // the rank's change: the level wrote its file 28 times when every frame's change was
  // saved at once.
  EXPECT_GE(writes, 3);
  EXPECT_LE(writes, 10) << "preference file writes during the tutorial level";

  const nlohmann::json report = nlohmann::json::parse(line);
  PrefMap stored;
  std::string problem;
  ASSERT_TRUE(ParsePrefsJson(Slurp(path), stored, problem)) << problem;
  auto number = [&](const char* key) {
    const auto it = stored.find(key);
    return it != stored.end() && std::holds_alternative<int32_t>(it->second)
               ? std::get<int32_t>(it->second)
               : -1;
  };
  EXPECT_EQ(number("levelNumber"), 2) << "the finished level is kept";
  EXPECT_EQ(number("selectedPattern"), 1);
  EXPECT_EQ(number("tutorial"), 1);
  EXPECT_EQ(number("PlayerRank"), report["rank"].get<int32_t>()) << "the rank is kept";
  EXPECT_EQ(number("coinCount"), report["coins"].get<int32_t>()) << "the level's coins are kept";
}

TEST(PrefsTwoCopies, ASecondCopyIsRefusedPlainlyOrPlaysWithoutSavingAndTheFileAlwaysParses) {
  ScratchDir dir;
  const std::string path = dir / "prefs.json";
  const std::string content = kRoot + "/content";
  int out = -1, in = -1;
  // The first copy plays 3 frames, then reads its script from a pipe: it answers "prefs"
  // and then waits, holding the file, for lines that never come.
  const pid_t first = StartGame(
      {"--seed", "1", "--prefs", path, "--content", content, "--frames", "3", "--script", "-"}, out,
      in);
  ASSERT_GT(first, 0);
  ASSERT_EQ(::write(in, "prefs\n", 6), 6);
  std::string line;
  int renames = 0;
  ASSERT_TRUE(WaitForLine(out, -1, "", "{\"", 60, line, renames)) << "the first copy is not up";
  ASSERT_TRUE(fs::exists(path)) << "the first copy saved nothing";
  const std::string before = Slurp(path);

  GameRun second = RunGame({"--prefs", path, "--content", content, "--frames", "10"});
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_NE(second.err.find("mergepaint: the game is already open: " + path +
                            " is in use by another copy of the game (process " +
                            std::to_string(first) + ")"),
            std::string::npos)
      << second.err;

  GameRun reader = RunGame({"--prefs", path, "--content", content, "--frames", "3", "--no-save"},
                           "pref probe 5\nframes 2\n");
  EXPECT_EQ(reader.exitCode, 0) << reader.err;
  EXPECT_NE(reader.out.find("preferences: --no-save, nothing is written"), std::string::npos);
  EXPECT_EQ(Slurp(path), before) << "a copy run with --no-save writes nothing";

  ::kill(first, SIGKILL);
  int status = 0;
  ::waitpid(first, &status, 0);
  ::close(out);
  ::close(in);
  PrefMap values;
  std::string problem;
  EXPECT_TRUE(ParsePrefsJson(Slurp(path), values, problem)) << problem;

  // With the first copy gone the lock is free again.
  FilePrefsBackend after(path);
  std::string error;
  EXPECT_TRUE(after.Lock(error)) << error;
}

}  // namespace
}  // namespace mp::reliability
