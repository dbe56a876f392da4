// The app session every host runs: frame times cut once, the content folder found from
// anywhere, the frame's order (input, step, sound, drawing) and the shared flags.
#include "hosts/session/app_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "hosts/session/content_places.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

// Steps are in seconds. Up to 0.1 the real time passes through (1/30 stays 1/30), and a longer
// finite one is cut, so 0.25 and 60.0 both give 0.1. Zero, negative, NaN and infinite times give
// 1/60 instead. Infinity belongs to that second group: a plain upper limit would turn it into 0.1.
// NaN needs its own care because every ordered comparison with it is false.
TEST(AppSessionFrameTime, RealFrameTimesAreCutOnceAndOddOnesGetTheDefaultStep) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double elapsed;
    float step;
  } cases[] = {
      {1.0 / 30, 1.0f / 30}, {0.1, 0.1f},      {0.25, 0.1f},     {60.0, 0.1f},
      {-1.0, 1.0f / 60},     {0.0, 1.0f / 60}, {nan, 1.0f / 60}, {inf, 1.0f / 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    EXPECT_FLOAT_EQ(AppSession::FrameTime(c.elapsed), c.step);
  }
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null `value` removes the variable for the scope instead of setting it.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // The old value is copied because the pointer from getenv may no longer hold once setenv or
    // unsetenv runs. `had_` keeps a variable that was set to nothing apart from one that was not
    // set.
    if (had_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Nested scopes undo themselves in reverse order: each puts back what it found, so an inner one
  // returns to the outer one's setting and not to the process's own.
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// The process id keeps test processes running side by side out of each other's folders. Anything
// left under the same name is removed first, so the folder starts empty; removing it afterwards is
// up to the caller.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The least that FindContent accepts as a content folder: a levels.json, even with an empty list.
// The unnamed stream closes at the end of its statement, so the file is complete before the caller
// searches.
void MakeContent(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / "levels.json") << "{\"levels\": []}";
}

// Places are added from the weakest to the strongest, so each search has to prefer the newcomer
// over those that still exist: share/mergepaint/content, then bin/content, then the environment's
// folder, then the flag.
TEST(AppSessionContent, TheFirstPlaceWithLevelsWinsAndTheFlagIsTheOnlyPlaceWhenGiven) {
  const fs::path root = FreshDir("mp_content_places");
  const fs::path bin = root / "bin";
  const fs::path env = root / "env";
  const fs::path installed = root / "share" / "mergepaint" / "content";
  MakeContent(installed);
  fs::create_directories(bin);

  // A variable set in the shell that runs the tests would outrank the folders made here, so it is
  // cleared for the whole test.
  ScopedEnv noEnv("MERGEPAINT_CONTENT", nullptr);
  std::string dir, error;
  ASSERT_TRUE(FindContent("", bin.string(), dir, error)) << error;
  EXPECT_EQ(fs::path(dir), installed) << "the installed data folder beside bin/";

  MakeContent(bin / "content");
  ASSERT_TRUE(FindContent("", bin.string(), dir, error)) << error;
  EXPECT_EQ(fs::path(dir), bin / "content") << "beside the program comes before the install";

  MakeContent(env);
  {
    ScopedEnv set("MERGEPAINT_CONTENT", env.c_str());
    ASSERT_TRUE(FindContent("", bin.string(), dir, error)) << error;
    EXPECT_EQ(fs::path(dir), env) << "MERGEPAINT_CONTENT comes before the program's folder";
    // given/dir is not created here and the search still succeeds: a folder named by the flag is
    // not checked for levels.json at this point.
    ASSERT_TRUE(FindContent("given/dir", bin.string(), dir, error));
    EXPECT_EQ(dir, "given/dir") << "--content is taken as given";
    EXPECT_EQ(ContentPlaces("given/dir", bin.string()), std::vector<std::string>{"given/dir"});
  }
  fs::remove_all(root);
}

TEST(AppSessionContent, WithNoContentAnywhereTheErrorNamesEveryPlaceLooked) {
  const fs::path root = FreshDir("mp_content_none");
  ScopedEnv env("MERGEPAINT_CONTENT", (root / "from_env").c_str());
  const fs::path keep = fs::current_path();
  fs::current_path(root);  // no content/ in the working folder either
  std::string dir, error;
  // The result is held back until the working folder is restored, so no expectation runs while the
  // process is in the temporary folder, which is removed at the end.
  const bool found = FindContent("", (root / "bin").string(), dir, error);
  fs::current_path(keep);
  EXPECT_FALSE(found) << dir;
  // The list is built again from the original working folder, so its entries must be spelled the
  // same from either folder to be found in the error.
  const std::vector<std::string> places = ContentPlaces("", (root / "bin").string());
  EXPECT_GE(places.size(), 4u);
  for (const std::string& place : places) EXPECT_NE(error.find(place), std::string::npos) << place;
  EXPECT_NE(error.find("--content DIR"), std::string::npos) << error;
  fs::remove_all(root);
}

// A host that records what a frame asked of it.
class RecordingHost : public HostIo, public SoundOutput {
 public:
  // One list for both interfaces, so the order between drawing, input and sound can be compared as
  // a whole.
  std::vector<std::string> calls;
  // Starts at a value no step has, so a sound update that never came would show.
  double stepTimeSeen = -1.0;
  void ReadInput(Input& input, bool takePointer) override {
    calls.push_back(takePointer ? "input+pointer" : "input");
    input.SetScreenSize(Vec2(720.0f, 1280.0f));
    if (takePointer) input.SetPointer(Vec2(10.0f, 20.0f), true);
  }
  // The engine's deltaTime is that of the latest step, so reading it here also shows that the step
  // came before the sound.
  void Update(const Scene& scene) override {
    calls.push_back("sound");
    stepTimeSeen = scene.engine().time().deltaTime;
  }
  void Draw(const Scene&) override { calls.push_back("draw"); }
};

TEST(AppSessionFrames, AFrameReadsTheHostThenStepsThenPlaysThenDraws) {
  AppSession session;
  AppOptions options;
  options.contentDir = std::string(MP_SOURCE_DIR) + "/content";
  options.seed = 3;
  AppSession::Setup setup;
  setup.prefs = std::make_unique<MemoryPrefsBackend>();
  setup.logSink = [](std::string_view) {};
  std::vector<std::string> prepared;
  setup.prepare = [&](Engine&, const std::string& dir) {
    prepared.push_back(dir);
    return true;
  };
  std::string error;
  ASSERT_TRUE(session.Start(options, std::move(setup), error)) << error;
  // A list of one entry proves two things: the hook ran once, and it was given the folder from the
  // options unchanged.
  EXPECT_EQ(prepared, std::vector<std::string>{options.contentDir});
  ASSERT_NE(session.engine().scene(), nullptr) << "build index 0 is loaded";

  RecordingHost host;
  session.SetSound(&host);
  session.Frame(host, 5.0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"input+pointer", "sound", "draw"}));
  EXPECT_FLOAT_EQ(static_cast<float>(host.stepTimeSeen), 0.1f) << "a long frame is cut";
  EXPECT_EQ(session.engine().input().screenSize(), Vec2(720.0f, 1280.0f));

  host.calls.clear();
  int steps = 0;
  // ScriptedFrame takes the step from its callback, which picks its own length (0.02) and must run
  // exactly once between the input and the sound.
  session.ScriptedFrame(host, [&] {
    ++steps;
    session.engine().Step(0.02f);
  });
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"input", "sound", "draw"}))
      << "a script's frame leaves the pointer to the script";
}

TEST(AppSessionFrames, APrepareHookThatFailsStopsTheStartWithoutScenes) {
  AppSession session;
  AppOptions options;
  options.contentDir = std::string(MP_SOURCE_DIR) + "/content";
  AppSession::Setup setup;
  setup.prefs = std::make_unique<MemoryPrefsBackend>();
  setup.logSink = [](std::string_view) {};
  setup.prepare = [](Engine&, const std::string&) { return false; };
  // Filled beforehand so that an empty string afterwards shows Start cleared it, and not merely
  // that nothing was written.
  std::string error = "stale";
  EXPECT_FALSE(session.Start(options, std::move(setup), error));
  EXPECT_TRUE(error.empty()) << "the hook has said why";
  EXPECT_EQ(session.engine().scene(), nullptr);
}

// What the log said and how the start ended, for a start with or without the content read
// on another thread while the host prepares.
struct StartSeen {
  bool started = false;
  std::string error;
  std::vector<std::string> lines;
  bool sceneLoaded = false;
};

// `seen` is declared before `session` and so outlives it, which the log sink needs because it
// holds a reference. Content folder and seed are the same for both ways of reading; only `aside`
// differs.
StartSeen StartOn(const std::string& contentDir, bool aside) {
  StartSeen seen;
  AppSession session;
  AppOptions options;
  options.contentDir = contentDir;
  options.seed = 1;
  AppSession::Setup setup;
  setup.prefs = std::make_unique<MemoryPrefsBackend>();
  setup.logSink = [&seen](std::string_view line) { seen.lines.emplace_back(line); };
  setup.contentAside = aside;
  setup.prepare = [](Engine& engine, const std::string&) {
    // A marker line whose place in the log shows whether the content's lines came before or after
    // the hook.
    engine.log().Write("prepared");
    return true;
  };
  seen.started = session.Start(options, std::move(setup), seen.error);
  seen.sceneLoaded = session.engine().scene() != nullptr;
  return seen;
}

TEST(AppSessionContent, ContentReadAsideWhileTheHostPreparesStartsAndLogsAsReadInTurn) {
  const std::string fixtures = std::string(MP_SOURCE_DIR) + "/tests/fixtures/content/";
  // Broken content is included so that error texts, refused starts and warnings are compared too,
  // not just a good start.
  for (const char* name : {"three_colours", "bad_levels", "no_playable_level", "bad_palette"}) {
    SCOPED_TRACE(name);
    const StartSeen inTurn = StartOn(fixtures + name, false);
    const StartSeen aside = StartOn(fixtures + name, true);
    EXPECT_EQ(aside.started, inTurn.started);
    EXPECT_EQ(aside.error, inTurn.error);
    EXPECT_EQ(aside.sceneLoaded, inTurn.sceneLoaded);
    // The same lines; read aside, the content's come after the host's own.
    std::vector<std::string> expected = inTurn.lines, got = aside.lines;
    // Sorting drops the order, which may differ, but keeps repeats: a line logged twice on one
    // side and once on the other still fails.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(aside.lines.empty());
    EXPECT_EQ(aside.lines.front(), "prepared");
  }
  const StartSeen bad = StartOn(fixtures + "bad_levels", true);
  EXPECT_TRUE(bad.started);
  size_t problems = 0;
  // Each comparison adds 0 or 1, so this counts lines that mention the file, however often one
  // line names it.
  for (const std::string& line : bad.lines)
    problems += line.find("levels.json") != std::string::npos;
  EXPECT_EQ(problems, 11u) << "one line per bad level";
}

// Both spellings of a flag's value are covered: joined with an equals sign and as the next
// argument.
TEST(AppFlags, BothHostsShareTheCommonFlagsAndAnswerVersion) {
  HeadlessOptions o;
  std::string error;
  ASSERT_TRUE(
      ParseHeadlessArgs({"--seed=7", "--prefs", "p.json", "--content", "c", "--version"}, o, error))
      << error;
  EXPECT_EQ(o.seed, std::optional<uint64_t>(7));
  EXPECT_EQ(o.prefsPath, "p.json");
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_TRUE(o.version);

  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(RunHeadless({"--headless", "--version"}, in, out, err), 0);
  EXPECT_EQ(out.str(), std::string("mergepaint ") + AppVersion() + "\n");
  const std::string v = AppVersion();
  // Two dots mean three parts, as in 1.2.3.
  EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
  EXPECT_NE(HeadlessUsage().find("--version"), std::string::npos);
}

}  // namespace
}  // namespace mp
