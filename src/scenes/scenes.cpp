/*
 * Registers the loader and game scenes as builder callbacks, with the content loaded beforehand.
 */
#include "scenes/scenes.h"

#include <memory>
#include <utility>

#include "scenes/content.h"
#include "scenes/game_scene.h"

namespace mp {

bool RegisterScenes(Engine& engine, const SceneOptions& options, std::string& error) {
  error.clear();
  auto content = std::make_shared<GameContent>();
  // Returning here leaves the engine with neither scene registered.
  if (!LoadContent(options.contentDir, engine.log(), *content, error)) return false;
  RegisterLoadedScenes(engine, std::move(content), options.version);
  return true;
}

void RegisterLoadedScenes(Engine& engine, std::shared_ptr<const GameContent> content,
                          const std::string& version) {
  engine.RegisterScene(0, [](Scene& scene) { BuildLoaderScene(scene); });
  // The callback co-owns the content and copies the version, so both outlast this call; content
  // must not be null.
  engine.RegisterScene(1, [content = std::move(content), version](Scene& scene) {
    BuildGameScene(scene, *content, version);
  });
}

}  // namespace mp
