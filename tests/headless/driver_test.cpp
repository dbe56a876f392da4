// The driver's commands against a small scene: pointer edges, taps and drags on projected
// objects, expectations and their failure lines, preferences, stepping and quitting.
#include "../../hosts/headless/driver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {
namespace {

// One step is a sixtieth of a second, so a script's seconds turn into whole frame counts: seconds
// 1 gives 60 frames and seconds 0.5 gives 30. The driver steps the engine with this value, and the
// tests read the result from the engine's frame count, the probe's records and the two text
// streams.
constexpr float kDt = 1.0f / 60.0f;

// Records what the pointer did, frame by frame.
class PointerProbe : public ComponentOf<PointerProbe> {
 public:
  // Scripts address the component by this name, as in "expect Game PointerProbe.counter 3", and it
  // also appears in the failure lines that list an object's components.
  static constexpr const char* kTypeName = "PointerProbe";
  int presses = 0, releases = 0, heldFrames = 0;
  // Each list grows together with its counter in Update, so pressedAt[0] belongs to the first
  // press and heldAt.back() to the last frame on which the pointer was held.
  std::vector<Vec2> pressedAt, releasedAt, heldAt;
  // No frame changes this value, so expect and dump can rely on reading 3 however many frames have
  // run.
  int32_t counter = 3;
  // Only counter is published to the field visitor. The press and hold records stay out of dumps,
  // and the "no field" failure line therefore lists just "counter".
  void VisitFields(FieldVisitor& v) override { v.Value("counter", counter); }
  void Update() override {
    const Input& in = engine().input();
    // The three checks are independent, not alternatives: on the frame of a press both pointerDown
    // and pointerHeld are true, so that frame counts as a press and as a held frame. On the
    // release frame only pointerUp is true.
    if (in.pointerDown()) {
      ++presses;
      pressedAt.push_back(in.pointerPosition());
    }
    if (in.pointerUp()) {
      ++releases;
      releasedAt.push_back(in.pointerPosition());
    }
    if (in.pointerHeld()) {
      ++heldFrames;
      heldAt.push_back(in.pointerPosition());
    }
  }
};

// Members are built in the order they are declared, and the driver takes references to the engine
// and both streams, so it has to stay below them. The probe and camera pointers are null until
// SetUp loads the scene.
struct DriverFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 5, .prefs = nullptr}};
  std::ostringstream out, err;
  Driver driver{engine, kDt, out, err};
  PointerProbe* probe = nullptr;
  Camera* camera = nullptr;

  void SetUp() override {
    engine.log().SetSink({});
    // The builder only runs when scene 0 is loaded, and it fills in the fixture's pointers as it
    // goes. The creation order here is also the order of the roots that the dump test expects.
    engine.RegisterScene(0, [this](Scene& s) {
      GameObject* game = s.CreateObject("Game");
      probe = game->AddComponent<PointerProbe>();
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      // The camera sits at z = -10 and looks towards positive z. Centre, at the origin, lies on
      // its axis, while Behind at z = -20 is on the wrong side of it and cannot be projected.
      cam->transform()->localPosition = Vec3(0.0f, 0.0f, -10.0f);
      camera = cam->AddComponent<Camera>();
      s.CreateObject("Centre");
      s.CreateObject("Right")->transform()->localPosition = Vec3(3.0f, 1.0f, 0.0f);
      s.CreateObject("Behind")->transform()->localPosition = Vec3(0.0f, 0.0f, -20.0f);
    });
    engine.LoadScene(0);
  }
  Driver::Result Script(const std::string& text) { return driver.RunScript(text); }
  // Works out independently of the driver where an object should appear, so the tests can compare
  // it with the position the probe saw. The path must name an existing object, since the result of
  // Find is used without a check.
  Vec2 Projected(const char* path) {
    Vec3 p = camera->WorldToScreenPoint(engine.scene()->Find(path)->transform()->position(),
                                        engine.input().screenSize());
    return Vec2(p.x, p.y);
  }
};

using DriverPointer = DriverFixture;

// Positions pass through float projection, so they are compared to within a thousandth of a pixel
// rather than exactly.
void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// Frames add up as 1 for down, 3 for frames 3, 1 for move and 1 for up, which makes 6. The pointer
// counts as held on the first five, and the release frame already reports the new position 50, 60.
TEST_F(DriverPointer, DownThenUpGivesOnePressFrameAndOneReleaseFrame) {
  ASSERT_EQ(Script("down 10 20\nframes 3\nmove 30 40\nup 50 60\n"), Driver::Result::Continue)
      << err.str();
  EXPECT_EQ(engine.time().frameCount, 6) << "down, move and up run one frame each";
  EXPECT_EQ(probe->presses, 1);
  EXPECT_EQ(probe->releases, 1);
  EXPECT_EQ(probe->heldFrames, 5) << "held from the down frame to the move frame";
  ExpectNear(probe->pressedAt[0], Vec2(10, 20));
  ExpectNear(probe->heldAt.back(), Vec2(30, 40));
  ExpectNear(probe->releasedAt[0], Vec2(50, 60));
}

// The position must follow a move even with no button down, while the held state stays false.
TEST_F(DriverPointer, MovingWithoutAPressHoldsNothing) {
  ASSERT_EQ(Script("move 5 5\nmove 6 6\n"), Driver::Result::Continue) << err.str();
  EXPECT_EQ(probe->presses, 0);
  EXPECT_EQ(probe->heldFrames, 0);
  ExpectNear(engine.input().pointerPosition(), Vec2(6, 6));
}

// Each tap takes two frames, one for the press and one for the release, so two taps end at frame
// 4. Centre lies on the camera's axis and lands in the middle of the 1080 x 1920 screen, at 540,
// 960.
TEST_F(DriverPointer, TapPressesAndReleasesOnTheObjectsProjectedCentre) {
  ASSERT_EQ(Script("tap Centre\ntap Right\n"), Driver::Result::Continue) << err.str();
  EXPECT_EQ(engine.time().frameCount, 4);
  ASSERT_EQ(probe->presses, 2);
  ASSERT_EQ(probe->releases, 2);
  EXPECT_EQ(probe->heldFrames, 2) << "each tap holds for exactly its press frame";
  ExpectNear(probe->pressedAt[0], Vec2(540, 960));
  ExpectNear(probe->releasedAt[0], Vec2(540, 960));
  const Vec2 right = Projected("Right");
  // Right is offset by +3 in x and +1 in y, so both screen coordinates must exceed the centre's:
  // screen y grows upwards, as world y does.
  EXPECT_GT(right.x, 540.0f);
  EXPECT_GT(right.y, 960.0f);
  ExpectNear(probe->pressedAt[1], right);
}

TEST_F(DriverPointer, DragPressesOnTheFirstMovesInStepsAndReleasesOnTheSecond) {
  ASSERT_EQ(Script("drag Centre Right\n"), Driver::Result::Continue) << err.str();
  const Vec2 a = Projected("Centre"), b = Projected("Right");
  EXPECT_EQ(engine.time().frameCount, 1 + Driver::kDragSteps + 1);
  EXPECT_EQ(probe->presses, 1);
  EXPECT_EQ(probe->releases, 1);
  ExpectNear(probe->pressedAt[0], a);
  ExpectNear(probe->releasedAt[0], b);
  // The held frames are the press frame plus one for each drag step. The release frame is not
  // among them, although it adds one to the frame count.
  ASSERT_EQ(probe->heldAt.size(), static_cast<size_t>(1 + Driver::kDragSteps));
  for (size_t i = 1; i < probe->heldAt.size(); ++i)
    EXPECT_GT(probe->heldAt[i].x, probe->heldAt[i - 1].x) << "frame " << i;
  // The last step already reaches the target while the pointer is still held, so a component that
  // follows the held position has arrived there before the release.
  ExpectNear(probe->heldAt.back(), b);
}

// Both ends of a drag have to be resolved before the press goes out. With Nowhere as the second
// end, the drag fails and the probe must still have seen no press, although Centre alone could
// have been projected.
TEST_F(DriverPointer, TappingWhatCannotBeProjectedFailsWithTheReason) {
  EXPECT_EQ(Script("tap Behind\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "tap failed: Behind: lies behind the main camera (line 1)\n");
  // The stream keeps everything written to it, so it is emptied before the next exact comparison.
  err.str("");
  EXPECT_EQ(Script("frames 1\ndrag Centre Nowhere\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "drag failed: Nowhere: no object at Nowhere (line 2)\n");
  err.str("");
  // This step comes last because without an active main camera no object in the scene can be
  // projected any more.
  engine.scene()->Find("Main Camera")->SetActive(false);
  EXPECT_EQ(Script("tap Centre\n"), Driver::Result::Failed);
  EXPECT_NE(err.str().find("tap failed: Centre: no main camera"), std::string::npos) << err.str();
  EXPECT_EQ(probe->presses, 0) << "a failed tap presses nothing";
}

using DriverCommands = DriverFixture;

// All cases run against the same scene, one after the other. They cover object fields, component
// fields written as Type.field, quoted names with a space, and a wanted value that runs to the end
// of the line, spaces included.
TEST_F(DriverCommands, ExpectPassesOrPrintsOneClearLine) {
  struct Case {
    const char* line;
    const char* failure;  // null: passes
  };
  const std::vector<Case> cases = {
      {"expect Game activeSelf true", nullptr},
      {"expect Game PointerProbe.counter 3", nullptr},
      {"expect \"Main Camera\" tag MainCamera", nullptr},
      {"expect \"Main Camera\" position 0,0,-10", nullptr},
      {"expect Right localPosition 3, 1.00001, 0", nullptr},
      {"expect Game activeSelf false", "expect failed: Game activeSelf: got true, want false"},
      {"expect Game PointerProbe.counter 4",
       "expect failed: Game PointerProbe.counter: got 3, want 4"},
      {"expect Right position 3,1,1", "expect failed: Right position: got 3,1,0, want 3,1,1"},
      {"expect Nowhere name x", "expect failed: Nowhere name: no object at Nowhere"},
      {"expect Game Tile.number 1",
       "expect failed: Game Tile.number: no component Tile (components: PointerProbe)"},
      {"expect Game PointerProbe.count 1",
       "expect failed: Game PointerProbe.count: no field \"count\" in PointerProbe (fields: "
       "counter)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    err.str("");
    const Driver::Result r = Script(std::string("frames 1\n") + c.line + "\n");
    if (!c.failure) {
      EXPECT_EQ(r, Driver::Result::Continue) << err.str();
      EXPECT_EQ(err.str(), "");
    } else {
      EXPECT_EQ(r, Driver::Result::Failed);
      EXPECT_EQ(err.str(), std::string(c.failure) + " (line 2)\n");
    }
  }
}

// The wanted text only has to occur somewhere in a log line: "level started" is found inside "SDK
// level started 1". SetUp gave the log an empty sink, so the history must be kept independently of
// it.
TEST_F(DriverCommands, ExpectLogChecksTheLogHistory) {
  engine.log().Write("SDK level started 1");
  EXPECT_EQ(Script("expect-log level started\n"), Driver::Result::Continue) << err.str();
  EXPECT_EQ(Script("expect-log level completed\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "expect-log failed: no log line contains \"level completed\" (line 1)\n");
}

// A string value is the rest of the line, so "Mia Rose" needs no quotes. The values are checked
// three ways: through the script, directly in the engine's preferences and in the printed list.
TEST_F(DriverCommands, PreferencesAreSetListedAndChecked) {
  ASSERT_EQ(Script("pref coinCount 12\npref-str AiName Mia Rose\nprefs\n"
                   "expect-pref coinCount 12\nexpect-pref AiName Mia Rose\n"),
            Driver::Result::Continue)
      << err.str();
  EXPECT_EQ(engine.prefs().GetInt("coinCount"), 12);
  EXPECT_EQ(engine.prefs().GetString("AiName"), "Mia Rose");
  const nlohmann::json listed = nlohmann::json::parse(out.str());
  // Parsing both sides leaves key order and spacing out of the comparison but keeps the types: 12
  // must be listed as a number, not as "12".
  EXPECT_EQ(listed, nlohmann::json::parse(R"({"AiName":"Mia Rose","coinCount":12})"));

  EXPECT_EQ(Script("expect-pref coinCount 13\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "expect-pref failed: coinCount: got 12, want 13 (line 1)\n");
  err.str("");
  // A key that was never set gets its own wording instead of being reported as 0 or as empty text.
  EXPECT_EQ(Script("expect-pref level 1\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "expect-pref failed: level: not set, want 1 (line 1)\n");
}

// Adding up 1/60 in floating point must not cost or add a frame. The second script runs 3 + 30 + 0
// frames on top of the first 60, which gives 93.
TEST_F(DriverCommands, SecondsRunUntilThatMuchGameTimeHasPassed) {
  ASSERT_EQ(Script("seconds 1\n"), Driver::Result::Continue);
  EXPECT_EQ(engine.time().frameCount, 60);
  ASSERT_EQ(Script("frames 3\nseconds 0.5\nseconds 0\n"), Driver::Result::Continue);
  EXPECT_EQ(engine.time().frameCount, 93);
  EXPECT_NEAR(engine.time().time, 93.0 / 60.0, 1e-5);
}

TEST_F(DriverCommands, ABadLineFailsTheScriptBeforeAnythingRuns) {
  EXPECT_EQ(Script("frames 5\nfrmes 5\nseconds x\n"), Driver::Result::Failed);
  EXPECT_EQ(engine.time().frameCount, 0);
  EXPECT_EQ(err.str(),
            "line 2: unknown command \"frmes\"\n"
            "line 3: seconds: S must be a number >= 0, got \"x\" (usage: seconds S)\n");
}

// After quit the remaining "frames 5" is skipped, leaving the count at 2. The same driver then
// reads a stream, where each line runs before the next is parsed: one more frame makes 3, and the
// bad third line ends the run before "frames 10".
TEST_F(DriverCommands, QuitStopsTheScriptAndAStreamRunsLinesAsTheyCome) {
  EXPECT_EQ(Script("frames 2\nquit\nframes 5\n"), Driver::Result::Quit);
  EXPECT_EQ(engine.time().frameCount, 2);

  std::istringstream in("frames 1\nexpect Game name Game\nbogus\nframes 10\n");
  EXPECT_EQ(driver.RunStream(in), Driver::Result::Failed);
  EXPECT_EQ(engine.time().frameCount, 3) << "lines before the bad one have run";
  EXPECT_EQ(err.str(), "line 3: unknown command \"bogus\"\n");
}

// The output is read back line by line, so each command must print exactly one line. The
// screenshot command still counts as a success, since the script goes on and only a notice is
// printed.
TEST_F(DriverCommands, DumpPrintsOneJsonLinePerObjectOrTheScenesRoots) {
  ASSERT_EQ(Script("dump Game\ndump\nscreenshot shot.png\n"), Driver::Result::Continue)
      << err.str();
  std::istringstream lines(out.str());
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  const nlohmann::json game = nlohmann::json::parse(line);
  EXPECT_EQ(game["name"], "Game");
  // Index 0 is the probe because the dump leaves the Transform out of the component list.
  EXPECT_EQ(game["components"][0]["counter"], 3);
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line),
            nlohmann::json::parse(
                R"({"scene":0,"roots":["Game","Main Camera","Centre","Right","Behind"]})"));
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "screenshot shot.png: skipped (the headless host draws nothing)");
  EXPECT_EQ(Script("dump Nowhere\n"), Driver::Result::Failed);
  EXPECT_EQ(err.str(), "dump failed: no object at Nowhere (line 1)\n");
}

}  // namespace
}  // namespace mp
