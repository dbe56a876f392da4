// The real game scene, built from the shipped content, for merge-grid tests: the pointer is
// driven at screen points (1080 x 1920, origin bottom-left) and the played sounds are read
// back by clip name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "flow/sound_manager.h"
#include "merge_grid/color_button.h"
#include "merge_grid/ui_cell_data.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/scenes.h"

namespace mp::testing {

inline constexpr float kGridDt = 1.0f / 60.0f;

class GridGame {
 public:
  // tutorialDone: the "tutorial" preference is set, so level 0 plays without the tutorial.
  explicit GridGame(bool tutorialDone = true) {
    engine.log().SetSink(nullptr);
    if (tutorialDone) engine.prefs().SetInt("tutorial", 1);
    std::string error;
    EXPECT_TRUE(
        RegisterScenes(engine, SceneOptions{std::string(MP_SOURCE_DIR) + "/content"}, error))
        << error;
    engine.LoadScene(0);
    for (int i = 0; i < 3; ++i) Step();
    grid = UIMergeHandler::instance;
    board = TileMaker::instance;
  }
  GridGame(const GridGame&) = delete;
  GridGame& operator=(const GridGame&) = delete;

  Engine engine;
  UIMergeHandler* grid = nullptr;
  TileMaker* board = nullptr;

  void Step() {
    engine.input().SetPointer(pointer_, held_);
    engine.Step(kGridDt);
  }
  void StepSeconds(double seconds) {
    double end = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < end) Step();
  }
  double now() { return engine.time().time; }

  UICellData* Cell(size_t i) const { return grid->uICellDatas.at(i); }
  ColorButton* BuyButton(size_t i) const {
    return grid->buyButtons.at(i)->gameObject()->GetComponent<ColorButton>();
  }
  GameObject* Find(const std::string& path) { return engine.scene()->Find(path); }
  Vec2 Center(const GameObject* o) const { return ScreenCenter(o->GetComponent<RectTransform>()); }
  Vec2 CellPoint(size_t i) const { return Center(Cell(i)->gameObject()); }
  Vec2 ButtonPoint(size_t i) const { return Center(grid->buyButtons.at(i)->gameObject()); }

  // ---- the pointer (each call runs one frame) ----------------------------------------
  void Down(Vec2 p) {
    pointer_ = p;
    held_ = true;
    Step();
  }
  void Move(Vec2 p) {
    pointer_ = p;
    Step();
  }
  void Up(Vec2 p) {
    pointer_ = p;
    held_ = false;
    Step();
  }
  void Tap(Vec2 p) {
    Down(p);
    Up(p);
  }
  // Press at `from`, move there in a few frames (past the drag threshold), release at `to`.
  void Drag(Vec2 from, Vec2 to, int moves = 4) {
    Down(from);
    for (int i = 1; i <= moves; ++i) Move(from + (to - from) * (static_cast<float>(i) / moves));
    Up(to);
  }
  void SetPointer(Vec2 p) { pointer_ = p; }

  // ---- sounds --------------------------------------------------------------------------
  void ClearSounds() { AudioSystem::Of(engine)->ClearPlayed(); }
  // The grid's own sounds played since the last ClearSounds, as short names in order.
  std::vector<std::string> GridSounds() {
    const SoundManager* s = SoundManager::instance;
    std::vector<std::string> names;
    for (const PlayedSound& p : AudioSystem::Of(engine)->played()) {
      if (p.clip == s->selectSound->name)
        names.push_back("select");
      else if (p.clip == s->starsSound->name)
        names.push_back("stars");
      else if (p.clip == s->endDragOnGridSound->name)
        names.push_back("end-drag");
      else if (p.clip == s->colorSpinSound->name)
        names.push_back("colour spin");
      else if (p.clip == s->dustBinSound->name)
        names.push_back("dustbin");
    }
    return names;
  }

  // Cells whose green highlight shows.
  int Highlighted() const {
    int n = 0;
    for (UICellData* c : grid->uICellDatas) n += c->availableIndicator->activeSelf() ? 1 : 0;
    return n;
  }

 private:
  Vec2 pointer_{0.0f};
  bool held_ = false;
};

// Layout positions the tests rely on (content/layout.json): cells 0-6 normal, 7 the dustbin,
// 8 the equip cell, inside a "MergeBack" area; buy buttons offering 1, 2 and 3.
inline constexpr size_t kDustbin = 7;
inline constexpr size_t kEquip = 8;

}  // namespace mp::testing
