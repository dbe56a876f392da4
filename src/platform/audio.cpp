/*
 * Keeps the books on which sounds are playing; it mixes no samples itself. An AudioSource checks
 * that it may play, then AudioSystem::Start logs the play in PlayedSounds and adds a voice stamped
 * with the engine's time. Nothing signals the end of a voice: Prune works it out from elapsed
 * time, pitch and clip length when someone asks or the list has grown. Voices hold plain pointers
 * to their sources, so a source's destructor removes them from every live system.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/event_system.h"

namespace mp {

namespace {
// A function-local static is built on first use, so it exists before the first system registers
// itself. Constructor and destructor keep the list in step with the living systems.
std::vector<AudioSystem*>& LiveAudioSystems() {
  static std::vector<AudioSystem*> live;
  return live;
}
}  // namespace

AudioClipPtr MakeAudioClip(std::string name, int sampleRate, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->samples = std::move(samples);
  return clip;
}

// Fills the clip with a sine at half amplitude. The count is seconds times rate, so 0.5 s at 44100
// gives 22050 samples; a negative duration gives an empty clip.
AudioClipPtr MakeToneClip(std::string name, float seconds, float hz, int sampleRate) {
  size_t n = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
  std::vector<float> samples(n);
  for (size_t i = 0; i < n; ++i)
    samples[i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                                 static_cast<float>(sampleRate));
  return MakeAudioClip(std::move(name), sampleRate, std::move(samples));
}

// ---- AudioSystem -----------------------------------------------------------------------

void PlayedSounds::SetLimit(size_t limit) {
  // The newest plays, oldest first, into a list with room for the new limit.
  const size_t keep = limit == 0 ? size() : std::min(size(), limit);
  std::vector<PlayedSound> kept;
  kept.reserve(std::max(limit, keep));
  // Has to read through the old order before sounds_ is replaced. With 5 plays and a limit of 3, i
  // runs from 2 to 4; a limit of 0 means no bound and keeps them all.
  for (size_t i = size() - keep; i < size(); ++i) kept.push_back((*this)[i]);
  sounds_ = std::move(kept);
  oldest_ = 0;
  limit_ = limit;
}

// Works as a ring once full. With limit 3 and A, B, C stored, adding D gives D, B, C and moves
// oldest_ to 1, where B is the next to be overwritten.
void PlayedSounds::Add(const PlayedSound& sound) {
  if (limit_ == 0 || sounds_.size() < limit_) {
    sounds_.push_back(sound);  // within the reserved room unless the limit is 0
    return;
  }
  sounds_[oldest_] = sound;  // full: over the oldest
  oldest_ = oldest_ + 1 == sounds_.size() ? 0 : oldest_ + 1;
}

void PlayedSounds::Clear() {
  sounds_.clear();
  // Refilling appends from the front again, so the oldest entry must be back at index 0.
  oldest_ = 0;
}

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {
  LiveAudioSystems().push_back(this);
  played_.SetLimit(recordLimit);
}

AudioSystem::~AudioSystem() {
  auto& live = LiveAudioSystems();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioSystem* AudioSystem::Of(const Engine& engine) {
  for (AudioSystem* a : LiveAudioSystems())
    if (&a->engine_ == &engine) return a;
  return nullptr;
}

double AudioSystem::Now() const { return engine_.time().time; }

bool AudioSystem::Ended(const Voice& v, double now) const {
  if (!v.oneShot && v.source->loop) return false;
  double pitch = std::max(1e-3, std::fabs(static_cast<double>(v.source->pitch)));
  return (now - v.start) * pitch >= static_cast<double>(v.clip->length());
}

void AudioSystem::Prune() {
  double now = Now();
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return Ended(v, now); }),
      voices_.end());
}

void AudioSystem::Start(const AudioSource& source, AudioClipPtr clip, float volumeScale,
                        bool oneShot) {
  // A source has one main voice, so a new Play replaces it, while one-shots overlap freely.
  if (!oneShot) StopVoices(&source, false);
  PlayedSound record;
  record.clip = clip->name;
  source.gameObject()->PathInto(pathScratch_);
  record.source = pathScratch_;  // a known path is found without a new string
  record.volumeScale = volumeScale;
  record.pitch = source.pitch;
  record.volume = source.volume;
  record.time = Now();
  record.oneShot = oneShot;
  // A changed recordLimit takes effect here, at the next sound started.
  if (played_.limit() != recordLimit) played_.SetLimit(recordLimit);
  played_.Add(record);
  // Ended voices go when the mixer asks; a host that never asks (headless) would keep all
  // of them, so every doubling of the list drops the ended ones first.
  if (voices_.size() >= pruneAt_) {
    Prune();
    // If 100 voices survive, the next pruning waits for 200, which keeps its cost small per sound
    // started.
    pruneAt_ = std::max<size_t>(64, voices_.size() * 2);
  }
  // The voice keeps the clip it started with, whereas volume, pitch and loop are read from the
  // source later and follow its changes.
  voices_.push_back(Voice{std::move(clip), &source, Now(), volumeScale, oneShot});
}

void AudioSystem::StopVoices(const AudioSource* source, bool oneShotsToo) {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) {
                                 return v.source == source && (oneShotsToo || !v.oneShot);
                               }),
                voices_.end());
}

bool AudioSystem::MainVoicePlaying(const AudioSource* source) {
  // Ended voices linger in the list until pruned and would otherwise count as playing.
  Prune();
  for (const Voice& v : voices_)
    if (v.source == source && !v.oneShot) return true;
  return false;
}

std::vector<ActiveVoice> AudioSystem::ActiveVoices() {
  std::vector<ActiveVoice> out;
  ActiveVoices(out);
  return out;
}

void AudioSystem::ActiveVoices(std::vector<ActiveVoice>& out) {
  Prune();
  double now = Now();
  out.clear();
  out.reserve(voices_.size());
  for (const Voice& v : voices_) {
    double length = v.clip->length();
    // Position in clip seconds. A looping 3 s clip started 4 s ago at pitch 2 is at 8, which wraps
    // to 2. The length test below keeps fmod from dividing by zero.
    double pos = (now - v.start) * std::fabs(static_cast<double>(v.source->pitch));
    bool loop = !v.oneShot && v.source->loop;
    if (loop && length > 0.0) pos = std::fmod(pos, length);
    out.push_back(ActiveVoice{v.clip, pos, v.source->volume * v.volumeScale, v.source->pitch, loop,
                              v.source, v.start});
  }
}

// Goes through all systems, so a dying source need not ask for its engine. The pointer is only
// compared, not followed.
void AudioSystem::ForgetEverywhere(const AudioSource* source) {
  for (AudioSystem* a : LiveAudioSystems()) a->StopVoices(source, true);
}

AudioSystem& AudioOf(Engine& engine) {
  if (AudioSystem* a = AudioSystem::Of(engine)) return *a;
  // Installing the UI system must register an AudioSystem for this engine, as the next lookup is
  // dereferenced untested.
  InstallUiSystem(engine);
  return *AudioSystem::Of(engine);
}

// ---- AudioSource -----------------------------------------------------------------------

AudioSource::~AudioSource() { AudioSystem::ForgetEverywhere(this); }

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  engine().log().Writef("AudioSource ", gameObject()->Path(), ": cannot ", what,
                        " while the source is hidden or disabled");
  return false;
}

void AudioSource::Play() {
  if (!clip) {
    engine().log().Writef("AudioSource ", gameObject()->Path(), ": Play without a clip");
    return;
  }
  if (!CanPlay("play")) return;
  AudioOf(engine()).Start(*this, clip, 1.0f, false);
}

void AudioSource::Stop() {
  // One-shots play on. Looking up with Of rather than AudioOf avoids installing a system just to
  // stop nothing.
  if (AudioSystem* a = AudioSystem::Of(engine())) a->StopVoices(this, false);
}

// Tells of the main voice only; a source with just one-shots sounding gives false.
bool AudioSource::isPlaying() const {
  AudioSystem* a = AudioSystem::Of(engine());
  return a && a->MainVoicePlaying(this);
}

void AudioSource::PlayOneShot(AudioClipPtr shot, float volumeScale) {
  if (!shot) {
    engine().log().Writef("AudioSource ", gameObject()->Path(), ": PlayOneShot without a clip");
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  AudioOf(engine()).Start(*this, std::move(shot), volumeScale, true);
}

void AudioSource::OnEnable() {
  // Runs at each enabling, not just the first. Testing the clip here avoids the log line Play
  // writes without one.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Unlike Stop, this ends the one-shots as well.
  if (AudioSystem* a = AudioSystem::Of(engine())) a->StopVoices(this, true);
}

void AudioSource::VisitFields(FieldVisitor& v) {
  v.Value("volume", volume);
  v.Value("pitch", pitch);
  std::string clipName = clip ? clip->name : std::string();
  v.Value("clip", clipName);  // shown in dumps; the clip itself is set in code
  v.Value("loop", loop);
  v.Value("playOnAwake", playOnAwake);
}

std::vector<AudioSource*> ActiveAudioSources(Scene& scene) {
  return scene.FindObjectsOfType<AudioSource>();
}

}  // namespace mp
