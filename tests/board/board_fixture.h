// A small game scene for board tests, built directly on an engine with in-memory
// preferences: a main camera, the board (TileMaker) with the real tile template, the guide
// display and the grid. Pictures are written as rows of characters, top row first.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/game_scene.h"

namespace mp::testing {

inline constexpr float kDt = 1.0f / 60.0f;

// Rows top first; each character is looked up in `legend`.
inline std::shared_ptr<const Image> Picture(const std::vector<std::string>& rows,
                                            const std::map<char, Color32>& legend) {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  auto image = std::make_shared<Image>(w, h, Color32{});
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < w; ++x)
      image->SetPixel32(x, h - 1 - r,
                        legend.at(rows[static_cast<size_t>(r)][static_cast<size_t>(x)]));
  return image;
}

// One row of colours, left to right.
inline std::shared_ptr<const Image> Row(const std::vector<Color32>& colors) {
  return std::make_shared<Image>(static_cast<int>(colors.size()), 1, colors);
}

inline LevelData Level(std::string name, std::shared_ptr<const Image> picture,
                       std::shared_ptr<const Image> order, int fov = 50) {
  LevelData level;
  level.elementName = name;
  level.guideName = name;
  level.guideSprites = UiSprite{name + "_guide.png", picture};
  level.levelPatterns = std::move(picture);
  level.levelColorOrders = std::move(order);
  level.cameraFOVs = fov;
  return level;
}

// 20 distinct colours none of the tests' picture colours use.
inline std::vector<Color> TestPalette() {
  std::vector<Color> palette;
  for (int i = 0; i < 20; ++i)
    palette.push_back(ToColor(Color32{static_cast<uint8_t>(10 + i * 12), 200, 40, 255}));
  return palette;
}

inline Engine::Options Options(uint64_t seed) {
  Engine::Options o;
  o.seed = seed;
  return o;
}

// One engine and one game-like scene; make a new harness for every case of a table.
class BoardHarness {
 public:
  explicit BoardHarness(uint64_t seed = 7) : engine(Options(seed)) {
    engine.log().SetSink(nullptr);
  }
  BoardHarness(const BoardHarness&) = delete;
  BoardHarness& operator=(const BoardHarness&) = delete;

  // What the scene's board is given before it starts.
  std::vector<LevelData> levels;
  std::vector<Color> palette = TestPalette();
  Color spaceColor = Color::Clear();
  std::vector<int32_t> tutorialNumbers;
  std::vector<int32_t> tutorialOrder;
  int hands = 2;  // tutorial hands (shown) and buy buttons (interactable) on the grid

  // Builds the scene and runs its first frame (the board is built in it).
  TileMaker* Start() {
    engine.RegisterScene(1, [this](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->AddComponent<Camera>();
      GameObject* board = s.CreateObject("Board");
      GameObject* tiles = s.CreateObject("Tiles", board->transform());
      GameObject* tileTemplate = BuildTileTemplate(s, tiles->transform());
      GameObject* hud = s.CreateObject("HUD");
      auto* ui = hud->AddComponent<UIManager>();
      ui->imageName = s.CreateObject("GuideName", hud->transform())->AddComponent<Text>();
      ui->guideImage = s.CreateObject("GuideImage", hud->transform())->AddComponent<UiImage>();
      GameObject* gridObject = s.CreateObject("Grid");
      auto* grid = gridObject->AddComponent<UIMergeHandler>();
      grid->targetNumberText =
          s.CreateObject("TargetNumber", gridObject->transform())->AddComponent<Text>();
      grid->buyButtonsParent = s.CreateObject("BuyButtons", gridObject->transform());
      grid->buyButtonsParent->SetActive(false);
      for (int i = 0; i < hands; ++i) {
        grid->handWithAnimations.push_back(s.CreateObject("Hand", gridObject->transform()));
        grid->buyButtons.push_back(
            s.CreateObject("Buy", gridObject->transform())->AddComponent<Button>());
      }
      auto* maker = board->AddComponent<TileMaker>();
      maker->SpaceColor = spaceColor;
      maker->colorsByBlockLevel = palette;
      maker->plainBlock = tileTemplate;
      maker->levelDatas = levels;
      maker->randomColorNeedCount = tutorialNumbers;
      maker->colorOrderByNumberInLevel = tutorialOrder;
    });
    engine.LoadScene(1);
    engine.Step(kDt);
    return TileMaker::instance;
  }

  // Runs frames until the game time has reached `time` (seconds since the engine began).
  void StepUntil(double time) {
    while (engine.time().time + 1e-9 < time) engine.Step(kDt);
  }
  void StepSeconds(double seconds) { StepUntil(engine.time().time + seconds); }
  double now() { return engine.time().time; }

  bool Logged(const std::string& text) { return engine.log().Contains(text); }

  Engine engine;
};

}  // namespace mp::testing
