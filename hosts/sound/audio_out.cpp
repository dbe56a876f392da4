#include "audio_out.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace mp {

namespace {

// The sound libraries print several lines of their own to standard error when there is no
// sound card; the game says it in one line instead. Standard error is quiet only for the
// duration of the call.
ALCdevice* OpenDefaultDeviceQuietly() {
#ifdef __EMSCRIPTEN__
  return alcOpenDevice(nullptr);  // Web Audio: nothing is printed
#else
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
#endif
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    pcm[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
  }
  return pcm;
}

// A voice is playable when its clip has sound and, unless it loops, time left.
bool Playable(const ActiveVoice& v) {
  if (!v.clip || v.clip->sampleRate <= 0 || v.clip->samples.empty()) return false;
  return v.loop || v.position < static_cast<double>(v.clip->length());
}

float Gain(const ActiveVoice& v) {
  return std::isfinite(v.volume) ? std::max(0.0f, v.volume) : 0.0f;
}

float Pitch(const ActiveVoice& v) {
  const float p = std::isfinite(v.pitch) ? std::fabs(v.pitch) : 1.0f;
  return std::clamp(p, AudioOut::kMinPitch, AudioOut::kMaxPitch);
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
    for (Slot& slot : slots_) {
      alSourceStop(slot.id);
      alSourcei(slot.id, AL_BUFFER, 0);
      alDeleteSources(1, &slot.id);
    }
    for (auto& [key, entry] : buffers_) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  slots_.clear();
  buffers_.clear();
  if (device_) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
}

ALuint AudioOut::BufferFor(const AudioClipPtr& clip, Log& log) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.second;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    log.Writef("audio: no buffer for clip ", clip->name, "; it stays silent");
    return 0;
  }
  const std::vector<int16_t> pcm = ToPcm16(clip->samples);
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    log.Writef("audio: clip ", clip->name, " (", clip->samples.size(), " samples at ",
               clip->sampleRate, " Hz) would not upload; it stays silent");
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_.emplace(clip.get(), std::make_pair(clip, buffer));
  return buffer;
}

void AudioOut::Release(Slot& slot) {
  alSourceStop(slot.id);
  alSourcei(slot.id, AL_BUFFER, 0);
  slot.busy = false;
  slot.source = nullptr;
  slot.clip.reset();
}

AudioOut::Slot* AudioOut::FreeSlot() {
  for (Slot& slot : slots_)
    if (!slot.busy) return &slot;
  if (slots_.size() >= kPoolSize) return nullptr;
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  Slot slot;
  slot.id = id;
  slots_.push_back(std::move(slot));
  return &slots_.back();
}

void AudioOut::ReleaseUnusedBuffers() {
  // A clip held only here is gone from the game; no source plays it (sources drop their
  // clip when released), so its buffer can go.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.first.use_count() == 1) {
      alDeleteBuffers(1, &it->second.second);
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioOut::Update(const Scene& scene) {
  if (!isOpen()) return;
  Engine& engine = scene.engine();
  // The lists are kept between frames: a frame's mix allocates nothing once they have grown.
  std::vector<ActiveVoice>& voices = voices_;
  voices.clear();
  if (AudioSystem* audio = AudioSystem::Of(engine)) audio->ActiveVoices(voices);

  // The voices that get a source: the loudest kPoolSize, newer first among equals (then in
  // the record's order, as a stable sort would keep them).
  std::vector<size_t>& chosen = chosen_;
  chosen.clear();
  for (size_t i = 0; i < voices.size(); ++i)
    if (Playable(voices[i])) chosen.push_back(i);
  std::sort(chosen.begin(), chosen.end(), [&](size_t a, size_t b) {
    const float ga = Gain(voices[a]);
    const float gb = Gain(voices[b]);
    if (ga != gb) return ga > gb;
    if (voices[a].start != voices[b].start) return voices[a].start > voices[b].start;
    return a < b;
  });
  if (chosen.size() > kPoolSize) chosen.resize(kPoolSize);

  // Match the chosen voices with the sources that already sound them.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t>& slotOf = slotOf_;  // indices: the pool may grow below
  slotOf.assign(voices.size(), kNone);
  std::vector<bool>& kept = kept_;
  kept.assign(slots_.size(), false);
  for (size_t i : chosen) {
    const ActiveVoice& v = voices[i];
    for (size_t s = 0; s < slots_.size(); ++s) {
      const Slot& slot = slots_[s];
      if (slot.busy && !kept[s] && slot.source == v.source && slot.clip == v.clip &&
          slot.start == v.start) {
        kept[s] = true;
        slotOf[i] = s;
        break;
      }
    }
  }
  for (size_t s = 0; s < slots_.size(); ++s)
    if (slots_[s].busy && !kept[s]) Release(slots_[s]);
  ReleaseUnusedBuffers();

  for (size_t i : chosen) {
    const ActiveVoice& v = voices[i];
    const bool fresh = slotOf[i] == kNone;
    Slot* slot = fresh ? nullptr : &slots_[slotOf[i]];
    if (fresh) {
      const ALuint buffer = BufferFor(v.clip, engine.log());
      if (buffer == 0) continue;
      slot = FreeSlot();
      if (!slot) {
        if (!warnedNoSource_)
          engine.log().Write("audio: the device gives no more sources; some sounds are dropped");
        warnedNoSource_ = true;
        continue;
      }
      slot->busy = true;
      slot->source = v.source;
      slot->clip = v.clip;
      slot->start = v.start;
      alSourcei(slot->id, AL_BUFFER, static_cast<ALint>(buffer));
    }
    alSourcef(slot->id, AL_GAIN, Gain(v));
    alSourcef(slot->id, AL_PITCH, Pitch(v));
    alSourcei(slot->id, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    if (fresh) {
      const double length = v.clip->length();
      double offset = v.position;
      if (v.loop && length > 0.0) offset = std::fmod(offset, length);
      offset = std::clamp(offset, 0.0, std::max(0.0, length - 1.0 / v.clip->sampleRate));
      alSourcef(slot->id, AL_SEC_OFFSET, static_cast<ALfloat>(offset));
      alSourcePlay(slot->id);
      ++started_;
    }
  }
  voices.clear();  // keeps no clip alive between frames (the list keeps its room)
  alGetError();    // a refused value is not carried into the next frame
}

std::vector<ALuint> AudioOut::SourcesOf(const AudioSource* source, const AudioClip* clip) const {
  std::vector<ALuint> ids;
  for (const Slot& slot : slots_)
    if (slot.busy && slot.source == source && slot.clip.get() == clip) ids.push_back(slot.id);
  return ids;
}

size_t AudioOut::voicesMixed() const {
  size_t n = 0;
  for (const Slot& slot : slots_) n += slot.busy ? 1 : 0;
  return n;
}

}  // namespace mp
