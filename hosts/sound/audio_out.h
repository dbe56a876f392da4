// The sound device, the same on the desktop and in the browser (Emscripten's OpenAL over
// Web Audio). Open() takes the system's default OpenAL device; a machine without
// one (no sound card) gets one log line and a silent game, never a crash.
//
// Update() mixes the engine's active voices (AudioSystem::ActiveVoices) once a frame:
// - each clip is uploaded once as a 16-bit mono buffer at the clip's rate, kept while the
//   clip lives (keyed by the clip; released once only this cache still holds it);
// - each voice gets one OpenAL source from a pool of kPoolSize, started at the voice's
//   position when it first gets one, with gain = voice volume, pitch = |voice pitch|
//   clamped to [kMinPitch, kMaxPitch] and looping for loops, all followed every frame;
// - a voice is named across frames by (source, clip, start time); a source whose voice is
//   gone is stopped and returned to the pool;
// - when more voices sound than the pool holds, the quietest drop (equal volumes: the
//   older drops). A dropped voice that gets a source later starts at its position then.
// A one-shot that the device finishes a little before the game does is not restarted.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <map>
#include <vector>

#include "hosts/session/sound_output.h"
#include "platform/audio.h"

namespace mp {

class Log;
class Scene;

class AudioOut : public SoundOutput {
 public:
  static constexpr size_t kPoolSize = 32;
  static constexpr float kMinPitch = 0.01f;
  static constexpr float kMaxPitch = 16.0f;

  AudioOut() = default;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;
  ~AudioOut() { Close(); }

  // True when a device is open. Without one, logs once and stays silent.
  bool Open(Log& log);
  // Deletes every source and buffer, then the context and the device.
  void Close();
  bool isOpen() const { return context_ != nullptr; }

  // Once a frame, after Engine::Step: the scene's engine's voices into the device. Does
  // nothing without a device.
  void Update(const Scene& scene) override;

  // The OpenAL sources sounding the voices of `source` playing `clip` (several when the
  // same one-shot was started twice in one frame); empty when none has one. For tests.
  std::vector<ALuint> SourcesOf(const AudioSource* source, const AudioClip* clip) const;
  // How many pool sources hold a voice now.
  size_t voicesMixed() const;
  // How many clips have a buffer now.
  size_t buffersHeld() const { return buffers_.size(); }
  // How many times a source was started for a voice since Open (the browser test counts
  // the clips the game really played).
  size_t sourcesStarted() const { return started_; }

 private:
  struct Slot {
    ALuint id = 0;
    bool busy = false;
    const AudioSource* source = nullptr;
    AudioClipPtr clip;
    double start = 0.0;
  };
  ALuint BufferFor(const AudioClipPtr& clip, Log& log);
  void Release(Slot& slot);
  void ReleaseUnusedBuffers();
  Slot* FreeSlot();

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<Slot> slots_;  // grows up to kPoolSize
  std::map<const AudioClip*, std::pair<AudioClipPtr, ALuint>> buffers_;
  bool warnedNoSource_ = false;  // the pool could not grow: said once
  // Update's lists, kept between frames.
  std::vector<ActiveVoice> voices_;
  std::vector<size_t> chosen_, slotOf_;
  std::vector<bool> kept_;
  size_t started_ = 0;
};

}  // namespace mp
