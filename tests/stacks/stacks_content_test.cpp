// The tuning switch that puts the block stacks on screen, and the scene it builds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "scenes/content.h"
#include "scenes/game_scene.h"

namespace mp {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = MP_SOURCE_DIR;

// Loads each content folder, then builds the game scene from it. The stacks and the input must
// exist exactly when the switch is on; the merge grid is found either way, but active only when it
// is off.
TEST(BlockStacksSwitch, TheShippedContentLeavesTheStacksOffAndTheFixtureTurnsThemOn) {
  struct Case {
    const char* dir;
    bool on;
  };
  for (Case c : {Case{"content", false}, Case{"tests/fixtures/stacks", true}}) {
    SCOPED_TRACE(c.dir);
    Log log;
    log.SetSink(nullptr);
    GameContent content;
    std::string error;
    ASSERT_TRUE(LoadContent(kRoot + "/" + c.dir, log, content, error)) << error;
    EXPECT_EQ(content.blockStacks, c.on);

    // The game scene builds the stacks only when the switch is on, and then hides the grid.
    Engine engine;
    engine.log().SetSink(nullptr);
    // The builder holds content by reference, so content is declared before the engine and
    // outlives it.
    engine.RegisterScene(1, [&](Scene& s) { BuildGameScene(s, content); });
    engine.LoadScene(1);
    engine.Step(1.0f / 60.0f);
    engine.Step(1.0f / 60.0f);
    Scene& scene = *engine.scene();
    EXPECT_EQ(scene.Find("Stacks") != nullptr, c.on);
    EXPECT_EQ(scene.Find("PlayerInput") != nullptr, c.on);
    ASSERT_NE(scene.Find("Canvas/MergeGrid"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/MergeGrid")->activeSelf(), !c.on);
  }
}

// Works on a copy of the fixture that loads in the test above and replaces only tuning.json, so
// the refusal comes from that file.
TEST(BlockStacksSwitch, ASwitchThatIsNotTrueOrFalseIsAProblemOfTheTuningFile) {
  fs::path dir = fs::temp_directory_path() / "mp_stacks_switch";
  // Clears what an interrupted run may have left, since a copy without an overwrite option fails
  // on existing files.
  fs::remove_all(dir);
  fs::copy(kRoot + "/tests/fixtures/stacks", dir, fs::copy_options::recursive);
  {
    // The inner scope closes the stream, so the text is on file before LoadContent reads it.
    std::ofstream tuning(dir / "tuning.json");
    tuning << R"({"SpaceColor": [0, 0, 0, 0], "blockStacks": 1,
      "tutorial": {"randomColorNeedCount": [1, 2, 3], "colorOrderByNumberInLevel": [1, 2, 3]}})";
  }
  Log log;
  log.SetSink(nullptr);
  GameContent content;
  std::string error;
  EXPECT_FALSE(LoadContent(dir.string(), log, content, error));
  EXPECT_NE(error.find("tuning.json"), std::string::npos) << error;
  EXPECT_NE(error.find("blockStacks"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mp
