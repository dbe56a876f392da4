#include "flow/level_loader.h"

#include "platform/engine.h"

namespace mp {

void LevelLoader::Awake() {
  PublisherSdk& sdk = engine().sdk();
  sdk.SetReadyListener([this] { OnBrisvaneReady(); });
  sdk.Initialize();
  if (sdk.IsReady()) LoadScene();
}

void LevelLoader::OnDestroy() {
  // The listener points at this loader: drop it if the SDK has not called it yet.
  if (!engine().sdk().IsReady()) engine().sdk().SetReadyListener(nullptr);
}

void LevelLoader::OnBrisvaneReady() { LoadScene(); }

void LevelLoader::LoadScene() {
  if (sceneRequested_) return;
  sceneRequested_ = true;
  engine().LoadScene(kGameSceneIndex);
}

void LevelLoader::VisitFields(FieldVisitor& v) { v.Value("sceneRequested", sceneRequested_); }

}  // namespace mp
