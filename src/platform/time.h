// Frame clock of the engine. Read once per frame: every component and routine sees the
// same values during one frame.
#pragma once

#include <cstdint>

namespace mp {

struct Time {
  double time = 0.0;             // game time at the start of this frame, seconds
  float deltaTime = 0.0f;        // duration of this frame, seconds
  int64_t frameCount = 0;        // frames stepped so far (1 during the first frame)
  float fixedDeltaTime = 0.02f;  // physics step, seconds
  int targetFrameRate = -1;      // frames per second the host aims for; -1 = host default
};

}  // namespace mp
