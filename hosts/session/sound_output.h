// What plays the engine's voices for a host (OpenAL on the desktop and in the browser:
// hosts/sound/audio_out.h). The app session calls it once a frame.
#pragma once

namespace mp {

class Scene;

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Once a frame, after Engine::Step: the scene's engine's voices into the device.
  virtual void Update(const Scene& scene) = 0;
};

}  // namespace mp
