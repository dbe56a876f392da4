#include "flow/camera_fit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {

namespace {

// The weight of the correction: where `fov` stands within minFOV..maxFOV, 0..1.
float Weight(float fov, float minFOV, float maxFOV) {
  if (minFOV == maxFOV) return 0.0f;
  return std::clamp((fov - minFOV) / (maxFOV - minFOV), 0.0f, 1.0f);
}

}  // namespace

float CameraFOVAdjuster::FittedFOV(float currentFOV, float aspect) const {
  const float t = Weight(currentFOV, minFOV, maxFOV);
  const float fov = targetFOV - targetFOV * (kReferenceAspect - aspect) * t;
  // Written out rather than std::clamp, which needs minFOV <= maxFOV: a scene with the bounds
  // swapped gets minFOV below it, else maxFOV above it.
  float fitted = fov < minFOV ? minFOV : (fov > maxFOV ? maxFOV : fov);
  if (ceilingFOV > 0.0f && fitted > ceilingFOV) fitted = ceilingFOV;
  return fitted;
}

float CameraFOVAdjuster::TargetKeeping(float startFOV, float aspect) const {
  const float scale = 1.0f - (kReferenceAspect - aspect) * Weight(startFOV, minFOV, maxFOV);
  return scale > 0.0f ? startFOV / scale : startFOV;
}

float CameraFOVAdjuster::ScreenAspect() const {
  const Vec2 screen = engine().input().screenSize();
  return screen.y > 0.0f ? screen.x / screen.y : kReferenceAspect;
}

void CameraFOVAdjuster::AdjustFOV() {
  Camera* camera = mainCamera ? mainCamera : scene()->mainCamera();
  if (!camera) return;
  if (!fitted_) {
    fitted_ = true;
    startFOV_ = camera->fieldOfView;
    if (framedAspect > 0.0f) targetFOV = TargetKeeping(startFOV_, framedAspect);
  }
  fittedAspect_ = ScreenAspect();
  camera->fieldOfView = FittedFOV(startFOV_, fittedAspect_);
}

void CameraFOVAdjuster::Update() {
  // First Update: after every Start of the first frame, the board's included.
  if (!fitted_ || (followScreen && ScreenAspect() != fittedAspect_)) AdjustFOV();
}

void CameraFOVAdjuster::VisitFields(FieldVisitor& v) {
  v.Ref("mainCamera", mainCamera);
  v.Value("targetFOV", targetFOV);
  v.Value("minFOV", minFOV);
  v.Value("maxFOV", maxFOV);
  v.Value("followScreen", followScreen);
  v.Value("framedAspect", framedAspect);
  v.Value("ceilingFOV", ceilingFOV);
  v.Value("fitted", fitted_);
  v.Value("startFOV", startFOV_);
}

}  // namespace mp
