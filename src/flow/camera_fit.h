// Fits the main camera's field of view to the screen's shape, so that the board fits
// phones (and windows) of every aspect ratio.
//
// The fit starts from the camera's field of view at the moment it first runs, and on the
// game scene the board (TileMaker::Start) sets that to the level's value. So the first fit
// runs in this component's first Update, not in its Start: the engine runs every pending
// Start of a frame before any Update of that frame (Engine::Step, phase 4), so the board's
// Start of the first frame has always set the level's field of view by then, whatever the
// order of the objects. Nothing is drawn before the first frame ends, so the first picture
// is already fitted.
//
// By default that one fit is all: the camera is left alone afterwards. With `followScreen`
// the fit runs again on every frame whose screen shape differs from the one last fitted,
// always from the field of view the first fit started from (never from an earlier result,
// so fits do not pile up). With `framedAspect` set, `targetFOV` is taken from that starting
// field of view at the first fit, so that a screen of the framed shape keeps it exactly and
// other shapes are corrected around it.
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
  bool followScreen = false;     // refit whenever the screen changes shape
  float framedAspect = 0.0f;     // > 0: derive targetFOV so this aspect keeps the start FOV
  float ceilingFOV = 0.0f;       // > 0: the fitted view is never wider (applied last)

  // The fitted field of view, all in 32-bit floats: with t the place of currentFOV within
  // minFOV..maxFOV (clamped to 0..1; 0 when the two are equal), targetFOV - targetFOV *
  // (0.45 - aspect) * t, clamped to minFOV..maxFOV, then to at most ceilingFOV when that is
  // set. Wider screens widen the view.
  float FittedFOV(float currentFOV, float aspect) const;
  // The targetFOV for which FittedFOV(startFOV, aspect) gives startFOV back (before the
  // clamp): startFOV / (1 - (0.45 - aspect) * t), t weighed as in FittedFOV.
  float TargetKeeping(float startFOV, float aspect) const;
  // Fits the camera to the engine's screen size now. The first call takes the camera's
  // field of view as the start (and derives targetFOV when framedAspect > 0); later calls
  // fit from that same start. A screen without height counts as aspect 0.45.
  void AdjustFOV();

  float startFOV() const { return startFOV_; }

  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float ScreenAspect() const;

  bool fitted_ = false;
  float startFOV_ = 0.0f;      // the camera's field of view when the first fit ran
  float fittedAspect_ = 0.0f;  // the screen shape of the last fit
};

}  // namespace mp
