// The sound device. Open() takes the system's default OpenAL device; a machine without
// one (no sound card) gets one log line and a silent game, never a crash. The engine has
// no audio model yet: once AudioSource and AudioClip exist, Update() is where the scene's
// sources are mixed into the device (volume, pitch, one-shots).
#pragma once

#include <AL/alc.h>

namespace mp {

class Log;
class Scene;

class AudioOut {
 public:
  AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut() { Close(); }

  // True when a device is open. Without one, logs once and stays silent.
  bool Open(Log& log);
  void Close();
  bool isOpen() const { return context_ != nullptr; }

  // Once a frame, after Engine::Step. Nothing to mix yet.
  void Update(const Scene& scene);

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
};

}  // namespace mp
