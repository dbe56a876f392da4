// The only behaviour of the loader scene (build index 0): starts the publisher SDK and
// opens the game scene (build index 1) as soon as the SDK is ready, either at once during
// creation or later from the SDK's ready listener. The game scene is requested once; a
// second request (the listener firing after an immediate ready) is ignored. If the SDK
// never becomes ready the loader stays on screen.
#pragma once

#include "platform/component.h"

namespace mp {

class LevelLoader : public ComponentOf<LevelLoader> {
 public:
  static constexpr const char* kTypeName = "LevelLoader";
  static constexpr int kGameSceneIndex = 1;

  // At creation: register the ready listener, initialise the SDK, and open the game scene
  // at once when the SDK is already ready.
  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

  bool sceneRequested() const { return sceneRequested_; }

 private:
  void OnBrisvaneReady();
  void LoadScene();

  bool sceneRequested_ = false;
};

}  // namespace mp
