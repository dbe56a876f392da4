// A frame-rate label for tuning: every frame it smooths the frame's duration and shows the
// rate as "(60 fps)".
//
// The smoothed duration starts at 0 and moves a tenth of the way to each frame's duration,
// so the first frame shows ten times the true rate and the number settles over the next
// few dozen frames.
#pragma once

#include <string>

#include "platform/component.h"

namespace mp {

class Text;

class FPSDisplay : public ComponentOf<FPSDisplay> {
 public:
  static constexpr const char* kTypeName = "FPSDisplay";

  static constexpr float kSmoothing = 0.1f;  // share of each new frame's duration

  float deltaTime = 0.0f;  // smoothed frame duration, seconds
  Text* text = nullptr;    // where the rate is shown

  // "(N fps)" with N = 1 / smoothedDuration rounded to a whole number, halves away from
  // zero. A duration that is not positive gives "" (the label is then left as it was).
  static std::string Label(float smoothedDuration);

  void Update() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
