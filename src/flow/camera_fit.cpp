#include "flow/camera_fit.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {

float CameraFOVAdjuster::FittedFOV(float currentFOV, float aspect) const {
  float t = 0.0f;
  if (minFOV != maxFOV) t = std::clamp((currentFOV - minFOV) / (maxFOV - minFOV), 0.0f, 1.0f);
  const float fov = targetFOV - targetFOV * (kReferenceAspect - aspect) * t;
  // Written out rather than std::clamp, which needs minFOV <= maxFOV: a scene with the bounds
  // swapped gets minFOV below it, else maxFOV above it.
  if (fov < minFOV) return minFOV;
  return fov > maxFOV ? maxFOV : fov;
}

void CameraFOVAdjuster::AdjustFOV() {
  Camera* camera = mainCamera ? mainCamera : scene()->mainCamera();
  if (!camera) return;
  const Vec2 screen = engine().input().screenSize();
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : kReferenceAspect;
  camera->fieldOfView = FittedFOV(camera->fieldOfView, aspect);
}

void CameraFOVAdjuster::Update() {
  // First Update: after every Start of the first frame, the board's included.
  if (fitted_) return;
  fitted_ = true;
  AdjustFOV();
}

void CameraFOVAdjuster::VisitFields(FieldVisitor& v) {
  v.Ref("mainCamera", mainCamera);
  v.Value("targetFOV", targetFOV);
  v.Value("minFOV", minFOV);
  v.Value("maxFOV", maxFOV);
  v.Value("fitted", fitted_);
}

}  // namespace mp
