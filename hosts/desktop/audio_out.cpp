#include "audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/log.h"

namespace mp {

namespace {

// The sound libraries print several lines of their own to standard error when there is no
// sound card; the game says it in one line instead. Standard error is quiet only for the
// duration of the call.
ALCdevice* OpenDefaultDeviceQuietly() {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return device;
}

}  // namespace

bool AudioOut::Open(Log& log) {
  if (isOpen()) return true;
  device_ = OpenDefaultDeviceQuietly();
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
