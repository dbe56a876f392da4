// The headless host's flags and its exit codes.
#include "../../hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace mp {
namespace {

namespace fs = std::filesystem;

// Seed 0 is a real value and has to differ from no seed at all, which is why the option is an
// optional. The single dash after --script is accepted as a value, not taken for another flag.
TEST(HeadlessFlags, EveryFlagSetsItsOption) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArgs(
      {"--headless", "--dt", "0.02", "--seed", "0", "--prefs", "p.json", "--content",
       "tests/fixtures/x", "--frames", "5", "--script", "-", "--screen", "720x1280"},
      o, error))
      << error;
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.seed, std::optional<uint64_t>(0));
  EXPECT_EQ(o.prefsPath, "p.json");
  EXPECT_EQ(o.contentDir, "tests/fixtures/x");
  EXPECT_EQ(o.frames, std::optional<int64_t>(5));
  EXPECT_FALSE(o.seconds);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.screen, Vec2(720, 1280));
  EXPECT_FALSE(o.help);
}

// A value may follow its flag as the next argument or after an equals sign, and the two forms
// count as the same flag: "--seed 1 --seed=3" ends with 3. Frames and seconds exclude each other,
// so the later one clears the earlier.
TEST(HeadlessFlags, DefaultsAndTheLastOfRepeatedFlagsWin) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(ParseHeadlessArgs({"--headless"}, o, error)) << error;
  EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
  EXPECT_FALSE(o.seed);
  EXPECT_TRUE(o.contentDir.empty()) << "no --content: the content folder is found";
  EXPECT_EQ(o.screen, Vec2(1080, 1920));
  EXPECT_FALSE(o.frames || o.seconds);
  EXPECT_TRUE(o.script.empty());

  ASSERT_TRUE(
      ParseHeadlessArgs({"--seed", "1", "--seed=3", "--frames", "5", "--seconds", "2.5"}, o, error))
      << error;
  EXPECT_EQ(o.seed, std::optional<uint64_t>(3));
  EXPECT_FALSE(o.frames) << "--seconds replaces an earlier --frames";
  EXPECT_EQ(o.seconds, std::optional<double>(2.5));
}

// Limits differ by flag: a step of 0 is refused because time has to advance, while frames and
// seconds refuse only values below 0. "-1" after a flag is read as its value, so the message names
// the bad number instead of an unknown flag. "0x10" is a width of 0, not a hexadecimal number.
TEST(HeadlessFlags, ABadFlagIsNamedWithTheProblem) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--dt", "0"}, "--dt 0: must be a number of seconds above 0"},
      {{"--dt", "fast"}, "--dt fast: must be a number"},
      {{"--seed", "-1"}, "--seed -1: must be a whole number >= 0"},
      {{"--seed", "12x"}, "--seed 12x: must be a whole number >= 0"},
      {{"--frames"}, "--frames needs a value (N)"},
      {{"--frames", "-2"}, "--frames -2: must be a whole number >= 0"},
      {{"--seconds", "-1"}, "--seconds -1: must be a number of seconds >= 0"},
      {{"--screen", "1080"}, "--screen 1080: must be WIDTHxHEIGHT"},
      {{"--screen", "0x10"}, "--screen 0x10: must be WIDTHxHEIGHT"},
      {{"--script="}, "--script: needs a file name"},
      {{"--bogus"}, "unknown flag --bogus"},
      {{"--help=yes"}, "--help takes no value"},
      {{"stray"}, "unexpected argument \"stray\""},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    HeadlessOptions o;
    std::string error;
    EXPECT_FALSE(ParseHeadlessArgs(args, o, error));
    // Only the start of the message is compared, so further help may follow it.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
  }
}

// Exit code 2 stands for a run that could not begin, whether through a bad flag or an unreadable
// script. Code 1 is kept for a script that ran and failed, as a later test checks.
TEST(HeadlessFlags, BadFlagsExitWithTwoAndHelpListsEveryFlag) {
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(RunHeadless({"--headless", "--bogus"}, in, out, err), 2);
  EXPECT_NE(err.str().find("mergepaint: unknown flag --bogus"), std::string::npos) << err.str();
  EXPECT_EQ(RunHeadless({"--headless", "--script", "no/such/script.txt"}, in, out, err), 2);
  EXPECT_NE(err.str().find("cannot read script no/such/script.txt"), std::string::npos);

  // Earlier output is cleared so that the flags can only be found in the help text itself.
  out.str("");
  EXPECT_EQ(RunHeadless({"--headless", "--help"}, in, out, err), 0);
  for (const char* flag : {"--dt S", "--seed N", "--prefs FILE", "--content DIR", "--frames N",
                           "--seconds S", "--script FILE", "--screen WxH"})
    EXPECT_NE(out.str().find(flag), std::string::npos) << flag;
}

// The environment belongs to the whole process, so the old values are put back for the tests that
// follow.
TEST(HeadlessFlags, ThePreferencesFileFollowsTheUsersDataFolder) {
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  // The value is copied at once because a later setenv may invalidate the pointer that getenv
  // returned.
  const std::string keepXdg = savedXdg ? savedXdg : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";

  setenv("XDG_DATA_HOME", "/data/me", 1);
  setenv("HOME", "/home/me", 1);
  EXPECT_EQ(DefaultPrefsPath(), "/data/me/mergepaint/prefs.json");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(DefaultPrefsPath(), "/home/me/.local/share/mergepaint/prefs.json");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultPrefsPath(), "/home/me/.local/share/mergepaint/prefs.json");

  // If the variable was not set at the start, nothing is left to do: the last step above has
  // already removed it.
  if (savedXdg) setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
  if (savedHome) setenv("HOME", keepHome.c_str(), 1);
}

// Runs the real game's scenes from the repository root, as the driver scripts do.
TEST(HeadlessRun, AScriptOnStandardInputSetsPreferencesThatReachTheFile) {
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("mp_headless_" + std::to_string(::getpid()));
  // The folder is removed and not created again, so the run itself has to create it in order to
  // save the file.
  fs::remove_all(dir);
  const std::string prefs = (dir / "prefs.json").string();
  std::ostringstream out, err;

  // The invalid last line must do no harm: standard input is handled line by line, and quit ends
  // the run before "bogus" is parsed.
  std::istringstream good("pref-str probe yes\nframes 2\nexpect-pref probe yes\nquit\nbogus\n");
  EXPECT_EQ(RunHeadless({"--headless", "--seed", "1", "--prefs", prefs, "--frames", "1",
                         "--content", std::string(MP_SOURCE_DIR) + "/content", "--script", "-"},
                        good, out, err),
            0)
      << err.str();
  std::ifstream file(prefs);
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"probe\""), std::string::npos) << saved;

  // This second run gets its preferences only from the file, so "got yes" in its failure line
  // proves that the value was saved and loaded again.
  std::istringstream failing("expect-pref probe no\n");
  EXPECT_EQ(RunHeadless({"--headless", "--prefs", prefs, "--frames", "0", "--content",
                         std::string(MP_SOURCE_DIR) + "/content", "--script", "-"},
                        failing, out, err),
            1);
  EXPECT_NE(err.str().find("expect-pref failed: probe: got yes, want no (line 1)"),
            std::string::npos)
      << err.str();
  fs::remove_all(dir);
}

// The board's numbers and its shuffled palette (the unused entries colour merged numbers)
// come from --seed: one seed builds the same board twice, another seed a different one.
TEST(HeadlessRun, TheSameSeedBuildsTheSameBoardPaletteShuffleIncluded) {
  const fs::path dir =
      fs::temp_directory_path() / ("mp_headless_seed_" + std::to_string(::getpid()));
  auto board = [&](const std::string& seed, int run) {
    // Starting every run with an empty folder keeps anything an earlier run saved from influencing
    // the next board.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prefs = (dir / ("prefs" + std::to_string(run) + ".json")).string();
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the host opens it.
    std::ofstream(prefs) << R"({"tutorial": 1, "selectedPattern": 2})";
    std::istringstream script("frames 2\ndump Board\n");
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless({"--headless", "--seed", seed, "--prefs", prefs, "--content",
                           std::string(MP_SOURCE_DIR) + "/content", "--script", "-"},
                          script, out, err),
              0)
        << err.str();
    const std::string text = out.str();
    // The host may print other lines too, so the board's dump is located by its opening text,
    // which relies on name being the first key.
    const size_t at = text.find("{\"name\":\"Board\"");
    EXPECT_NE(at, std::string::npos) << text;
    // An empty result stands for a missing dump. Otherwise the text is cut at the end of its line,
    // or runs to the end of the output if no newline follows.
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  const std::string first = board("7", 0);
  // This makes sure that the palette is part of the compared text. It also rules out that two
  // empty results count as equal boards.
  EXPECT_NE(first.find("\"colorsByBlockLevel\""), std::string::npos) << first;
  EXPECT_EQ(board("7", 1), first);
  EXPECT_NE(board("8", 2), first);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mp
