// First scenes: an empty loader and an empty game scene, one named object each, so the
// hosts can load and step a scene before the real loader and game land.
#include "scenes/scenes.h"

namespace mp {

bool RegisterScenes(Engine& engine, const SceneOptions& options, std::string& error) {
  (void)options;
  error.clear();
  engine.RegisterScene(0, [](Scene& scene) { scene.CreateObject("Loader"); });
  engine.RegisterScene(1, [](Scene& scene) { scene.CreateObject("Game"); });
  return true;
}

}  // namespace mp
