#include "audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "platform/log.h"

namespace mp {

bool AudioOut::Open(Log& log) {
  if (isOpen()) return true;
  device_ = alcOpenDevice(nullptr);
  if (!device_) {
    log.Write("audio: no sound device; the game runs silent");
    return false;
  }
  context_ = alcCreateContext(device_, nullptr);
  if (!context_ || !alcMakeContextCurrent(context_)) {
    log.Write("audio: the sound device would not start; the game runs silent");
    Close();
    return false;
  }
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  log.Write(std::string("audio: ") + (name ? name : "default device"));
  return true;
}

void AudioOut::Close() {
  if (context_) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  if (device_) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
}

void AudioOut::Update(const Scene& /*scene*/) {
  // The mix goes here once the engine has audio sources.
}

}  // namespace mp
