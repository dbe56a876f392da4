// The game's scenes: the loader (build index 0) and the game (build index 1). A host
// registers them once on its engine, then loads build index 0 and steps frames.
#pragma once

#include <string>

#include "platform/engine.h"

namespace mp {

struct SceneOptions {
  std::string contentDir = "content";  // pictures and data, relative to the working folder
};

// Registers the loader and game scenes on `engine`. Returns false with a message in
// `error` (naming the file and the problem) when the content cannot be used.
bool RegisterScenes(Engine& engine, const SceneOptions& options, std::string& error);

}  // namespace mp
