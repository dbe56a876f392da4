// Fits the main camera's field of view to the screen's shape, once per scene load, so that
// the board fits phones of every aspect ratio.
//
// The fit starts from the camera's field of view at the moment it runs, and on the game
// scene the board (TileMaker::Start) sets that to the level's value. So the fit runs in
// this component's first Update, not in its Start: the engine runs every pending Start of
// a frame before any Update of that frame (Engine::Step, phase 4), so the board's Start of
// the first frame has always set the level's field of view by then, whatever the order of
// the objects. Nothing is drawn before the first frame ends, so the first picture is
// already fitted. After that one fit the camera is left alone.
#pragma once

#include "platform/component.h"

namespace mp {

class Camera;

class CameraFOVAdjuster : public ComponentOf<CameraFOVAdjuster> {
 public:
  static constexpr const char* kTypeName = "CameraFOVAdjuster";

  static constexpr float kReferenceAspect = 0.45f;  // width / height that keeps targetFOV

  Camera* mainCamera = nullptr;  // the camera to fit; null: the scene's main camera
  float targetFOV = 67.0f;       // degrees, for a screen of aspect 0.45
  float minFOV = 60.0f;          // degrees: lower bound, and the low end of the weighting
  float maxFOV = 90.0f;          // degrees: upper bound, and the high end of the weighting

  // The fitted field of view, all in 32-bit floats: with t the place of currentFOV within
  // minFOV..maxFOV (clamped to 0..1; 0 when the two are equal), targetFOV - targetFOV *
  // (0.45 - aspect) * t, clamped to minFOV..maxFOV. Wider screens widen the view.
  float FittedFOV(float currentFOV, float aspect) const;
  // Fits the camera to the engine's screen size now (a screen without height counts as
  // aspect 0.45: no correction, only the clamp).
  void AdjustFOV();

  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool fitted_ = false;
};

}  // namespace mp
