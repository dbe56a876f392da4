// The idle wave: a set of scene objects (`cubes`) bobbing up and down like a ripple that
// spreads from the handler's own position.
//
// Every frame, a cube whose current world position lies strictly within waveRadius of the
// handler is set to the height waveHeight * sin(d + time * waveSpeed) above its starting
// height, d being that distance (so its phase depends on how far out it is); its x and z
// stay. Any other cube is put back on its starting position. Because d includes the cube's
// current height, a cube near the edge can leave the radius as it rises and snap home in
// every frame it is outside. Starting positions are taken once, at start-up.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace mp {

class GameObject;

class WaveHandler : public ComponentOf<WaveHandler> {
 public:
  static constexpr const char* kTypeName = "WaveHandler";

  std::vector<GameObject*> cubes;      // the objects that ripple (null entries are skipped)
  float waveSpeed = 1.0f;              // radians of phase per second
  float waveHeight = 1.0f;             // amplitude, world units
  float waveRadius = 3.0f;             // world distance from the handler within which cubes move
  std::vector<Vec3> initialPositions;  // each cube's world position at start, same index

  void Start() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
