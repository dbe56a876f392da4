// What the board benchmarks share (here and in the web build's node benchmark): the content
// of one level around a picture, and an engine that plays it in the game scene.
#pragma once

#include <memory>
#include <utility>

#include "board/level_data.h"
#include "platform/engine.h"
#include "scenes/content.h"
#include "scenes/game_scene.h"

namespace mp::bench {

// `level` as the only level, on a clear background, with a 20-colour palette.
inline GameContent ContentOf(LevelData level) {
  GameContent content;
  content.levels = {std::move(level)};
  content.spaceColor = Color::Clear();
  for (int i = 0; i < 20; ++i)
    content.palette.push_back(ToColor(Color32{static_cast<uint8_t>(i * 12), 10, 60, 255}));
  return content;
}

// An engine (seed 1, log silenced, tutorial finished) whose scene 1 is the game scene of
// `content`, which must outlive it. The scene is not loaded yet.
inline std::unique_ptr<Engine> GameEngine(const GameContent& content) {
  Engine::Options options;
  options.seed = 1;
  auto engine = std::make_unique<Engine>(std::move(options));
  engine->log().SetSink(nullptr);
  engine->prefs().SetInt("tutorial", 1);
  engine->RegisterScene(1, [&content](Scene& s) { BuildGameScene(s, content); });
  return engine;
}

}  // namespace mp::bench
