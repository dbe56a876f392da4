// The game's scenes: the loader (build index 0) and the game (build index 1). A host
// registers them once on its engine, then loads build index 0 and steps frames.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/engine.h"

namespace mp {

struct GameContent;

struct SceneOptions {
  SceneOptions(std::string dir = "content") : contentDir(std::move(dir)) {}

  std::string contentDir;  // pictures and data, relative to the working folder
  std::string version;     // the program's version, shown small in the settings; empty: none
};

// Loads and checks the content folder, then registers the loader and game scenes on
// `engine`. Problems of single levels are logged and those levels left out; returns false
// with a message in `error` (naming the file and the problem) when nothing can be played.
bool RegisterScenes(Engine& engine, const SceneOptions& options, std::string& error);
// The same for content already loaded and checked (LoadContent, scenes/content.h), which
// a host may read on another thread while it opens its window.
void RegisterLoadedScenes(Engine& engine, std::shared_ptr<const GameContent> content,
                          const std::string& version);

}  // namespace mp
