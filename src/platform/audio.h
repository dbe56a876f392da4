// The audio model: clips of samples, sources that play them, and the engine's record of
// what was played.
//
// A source plays one main clip (Play, Stop, isPlaying, loop) and any number of one-shots
// (PlayOneShot), which overlap one another and the main clip. Every play is written to the
// engine's AudioSystem record (clip, source object path, volume scale, pitch, the source's
// volume, game time) whatever the volume, so a source at volume 0 still records its plays.
// The headless host keeps the record for tests; the desktop host mixes the active voices
// into its device (AudioSystem::ActiveVoices, pulled once per mix).
//
// A voice's volume and pitch follow its source while it plays (volume times the one-shot's
// scale); hiding or disabling a source, or destroying it, stops all of its voices.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"

namespace mp {

class Engine;
class Scene;

// Mono samples (nominally -1..1) at a sample rate. Shared and never changed once made.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;  // samples per second
  std::vector<float> samples;
  // Seconds of sound.
  float length() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

AudioClipPtr MakeAudioClip(std::string name, int sampleRate, std::vector<float> samples);
// A sine tone of `hz` lasting `seconds` (a stand-in until a sound file is loaded).
AudioClipPtr MakeToneClip(std::string name, float seconds, float hz, int sampleRate = 44100);

struct PlayedSound {
  Tag clip;                  // clip name
  Tag source;                // path of the source's object ("Managers/SoundManager")
  float volumeScale = 1.0f;  // PlayOneShot's scale; 1 for Play
  float pitch = 1.0f;        // the source's pitch at the time
  float volume = 1.0f;       // the source's volume at the time
  double time = 0.0;         // game time of the frame
  bool oneShot = false;
};

class AudioSource;

// The record of plays, oldest first: the newest `limit` of them in a ring whose room is
// reserved at once (its memory is only touched as it fills), so a play allocates nothing.
// A limit of 0 keeps every play (the list then grows).
class PlayedSounds {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = PlayedSound;
    using difference_type = std::ptrdiff_t;
    using pointer = const PlayedSound*;
    using reference = const PlayedSound&;
    Iterator() = default;
    const PlayedSound& operator*() const { return (*list_)[i_]; }
    const PlayedSound* operator->() const { return &(*list_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++i_;
      return before;
    }
    bool operator==(const Iterator& o) const { return i_ == o.i_; }
    bool operator!=(const Iterator& o) const { return i_ != o.i_; }

   private:
    friend class PlayedSounds;
    Iterator(const PlayedSounds* list, size_t i) : list_(list), i_(i) {}
    const PlayedSounds* list_ = nullptr;
    size_t i_ = 0;
  };
  using value_type = PlayedSound;
  using iterator = Iterator;
  using const_iterator = Iterator;

  size_t size() const { return sounds_.size(); }
  bool empty() const { return sounds_.empty(); }
  const PlayedSound& operator[](size_t i) const {
    return sounds_[oldest_ + i < sounds_.size() ? oldest_ + i : oldest_ + i - sounds_.size()];
  }
  const PlayedSound& front() const { return (*this)[0]; }
  const PlayedSound& back() const { return (*this)[size() - 1]; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

  // Keeps the newest `limit` plays from now on (the room is made here).
  void SetLimit(size_t limit);
  size_t limit() const { return limit_; }
  void Add(const PlayedSound& sound);
  void Clear();

 private:
  std::vector<PlayedSound> sounds_;  // the ring, never past limit_ (its reserved room)
  size_t oldest_ = 0;                // where the oldest play is once the ring is full
  size_t limit_ = 0;
};

// A sound playing now, for the mixer.
struct ActiveVoice {
  AudioClipPtr clip;
  double position = 0.0;  // seconds into the clip
  float volume = 1.0f;    // source volume times the one-shot scale
  float pitch = 1.0f;
  bool loop = false;
  const AudioSource* source = nullptr;
  double start = 0.0;  // game time it began; with source and clip it names the voice
};

class AudioSystem : public Engine::Service {
 public:
  explicit AudioSystem(Engine& engine);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  // Plays, oldest first; the newest recordLimit are kept (a ring with its room reserved
  // when the limit is set or changed, so no play allocates).
  const PlayedSounds& played() const { return played_; }
  void ClearPlayed() { played_.Clear(); }
  size_t recordLimit = 100000;

  // The voices still sounding at the engine's game time; ended ones are dropped.
  std::vector<ActiveVoice> ActiveVoices();
  // The same into `out` (replaced): a mixer that keeps the list allocates nothing a frame.
  void ActiveVoices(std::vector<ActiveVoice>& out);

  // The audio system of an engine, or null before InstallUiSystem.
  static AudioSystem* Of(const Engine& engine);

  // Source side.
  void Start(const AudioSource& source, AudioClipPtr clip, float volumeScale, bool oneShot);
  void StopVoices(const AudioSource* source, bool oneShotsToo);
  bool MainVoicePlaying(const AudioSource* source);
  static void ForgetEverywhere(const AudioSource* source);

 private:
  struct Voice {
    AudioClipPtr clip;
    const AudioSource* source;
    double start;
    float volumeScale;
    bool oneShot;
  };
  double Now() const;
  bool Ended(const Voice& v, double now) const;
  void Prune();
  Engine& engine_;
  PlayedSounds played_;
  std::vector<Voice> voices_;
  size_t pruneAt_ = 64;      // the list size at which Start next drops ended voices
  std::string pathScratch_;  // Start's source path, kept between calls
};

// The engine's audio system, installing the UI system (which owns it) when needed.
AudioSystem& AudioOf(Engine& engine);

class AudioSource final : public ComponentOf<AudioSource> {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  AudioSource() = default;
  AudioSource(const AudioSource& other) = default;
  ~AudioSource() override;

  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback speed; 1 is normal
  AudioClipPtr clip;
  bool loop = false;
  bool playOnAwake = true;  // plays `clip` each time the source becomes active

  // Starts `clip` from the beginning (restarts it if playing). Nothing without a clip, or
  // while the source is hidden or disabled (a warning in the log).
  void Play();
  // Stops the main clip; one-shots play on.
  void Stop();
  // The main clip is sounding (one-shots do not count).
  bool isPlaying() const;
  // Plays `shot` once at volume * volumeScale, overlapping whatever plays.
  void PlayOneShot(AudioClipPtr shot, float volumeScale = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool CanPlay(const char* what) const;
};

// The scene's active and enabled audio sources, in creation order.
std::vector<AudioSource*> ActiveAudioSources(Scene& scene);

}  // namespace mp
