#include "scenes/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace mp {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

size_t SampleCount(float seconds) { return static_cast<size_t>(seconds * kRate); }

// Noise from a fixed-seed generator of its own: the clips are the same on every run and
// making them draws nothing from the game's random numbers.
class Noise {
 public:
  float Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

 private:
  uint32_t state_ = 0x2545F491u;
};

// Adds a sine note of `hz` from `start` for `seconds` (seconds into the clip) with a quick
// attack and an exponential decay; `bend` multiplies the frequency over the note.
void AddNote(std::vector<float>& out, float start, float seconds, float hz, float gain, float decay,
             float bend = 1.0f) {
  const size_t first = SampleCount(start);
  const size_t count = SampleCount(seconds);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  const float attack = 0.005f;
  float phase = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float f = hz * std::pow(bend, t / seconds);
    phase += kTwoPi * f / kRate;
    const float env = (t < attack ? t / attack : 1.0f) * std::exp(-decay * t);
    // A touch of the octave gives the note a bell-like edge.
    out[first + i] += gain * env * (std::sin(phase) + 0.25f * std::sin(2.0f * phase));
  }
}

// Adds a noise burst, low-passed by a one-pole filter (`smooth` 0..1: higher is duller).
void AddNoise(std::vector<float>& out, Noise& noise, float start, float seconds, float gain,
              float decay, float smooth) {
  const size_t first = SampleCount(start);
  const size_t count = SampleCount(seconds);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  float y = 0.0f;
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    y = smooth * y + (1.0f - smooth) * noise.Next();
    out[first + i] += gain * std::exp(-decay * t) * y;
  }
}

// Scales the clip so that its loudest sample is `peak`, and fades the last few
// milliseconds so it never ends on a click.
AudioClipPtr Finish(const char* name, std::vector<float> samples, float peak = 0.9f) {
  float loudest = 0.0f;
  for (float s : samples) loudest = std::max(loudest, std::fabs(s));
  const float scale = loudest > 0.0f ? peak / loudest : 0.0f;
  const size_t fade = std::min(samples.size(), SampleCount(0.01f));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] *= scale;
    const size_t fromEnd = samples.size() - 1 - i;
    if (fromEnd < fade) samples[i] *= static_cast<float>(fromEnd) / static_cast<float>(fade);
  }
  return MakeAudioClip(name, kRate, std::move(samples));
}

GameSounds Make() {
  GameSounds s;
  Noise noise;
  {
    std::vector<float> v;  // C E G C' E': a rising major arpeggio
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f, 1318.5f};
    for (int i = 0; i < 5; ++i)
      AddNote(v, 0.09f * static_cast<float>(i), 0.6f, notes[i], 0.5f, 5.0f);
    s.levelComplete = Finish("LevelComplete", std::move(v));
  }
  {
    std::vector<float> v;  // G E C, slower, falling at the end
    AddNote(v, 0.0f, 0.35f, 392.0f, 0.5f, 4.0f);
    AddNote(v, 0.25f, 0.35f, 329.63f, 0.5f, 4.0f);
    AddNote(v, 0.5f, 0.6f, 261.63f, 0.5f, 3.0f, 0.9f);
    s.gameover = Finish("GameOver", std::move(v));
  }
  {
    std::vector<float> v;  // the combo source's pitch carries the climb from tile to tile
    AddNote(v, 0.0f, 0.18f, 880.0f, 0.6f, 14.0f, 1.12f);
    s.comboNote = Finish("ComboIncreasing", std::move(v), 0.8f);
  }
  {
    std::vector<float> v;  // four high twinkles
    const float notes[] = {1567.98f, 2093.0f, 1760.0f, 2637.0f};
    for (int i = 0; i < 4; ++i)
      AddNote(v, 0.05f * static_cast<float>(i), 0.25f, notes[i], 0.4f, 16.0f);
    s.stars = Finish("Stars", std::move(v));
  }
  {
    std::vector<float> v;  // B5 then E6: the classic coin jump
    AddNote(v, 0.0f, 0.07f, 987.77f, 0.5f, 6.0f);
    AddNote(v, 0.06f, 0.25f, 1318.5f, 0.5f, 10.0f);
    s.coin = Finish("Coin", std::move(v));
  }
  {
    std::vector<float> v;  // a pitch drop makes the pop
    AddNote(v, 0.0f, 0.09f, 700.0f, 0.7f, 30.0f, 0.5f);
    s.select = Finish("Select", std::move(v));
  }
  {
    std::vector<float> v;
    AddNote(v, 0.0f, 0.12f, 420.0f, 0.7f, 24.0f, 0.6f);
    AddNoise(v, noise, 0.0f, 0.03f, 0.15f, 60.0f, 0.6f);
    s.endDragOnGrid = Finish("EndDragOnGrid", std::move(v));
  }
  {
    std::vector<float> v;  // a whirl that climbs two octaves
    AddNote(v, 0.0f, 0.45f, 300.0f, 0.5f, 3.0f, 4.0f);
    AddNoise(v, noise, 0.0f, 0.45f, 0.12f, 4.0f, 0.85f);
    s.colorSpin = Finish("ColorSpin", std::move(v));
  }
  {
    std::vector<float> v;  // a dull thud with a rattle
    AddNote(v, 0.0f, 0.25f, 110.0f, 0.7f, 14.0f, 0.7f);
    AddNoise(v, noise, 0.0f, 0.2f, 0.35f, 18.0f, 0.7f);
    s.dustBin = Finish("DustBin", std::move(v));
  }
  {
    std::vector<float> v;  // a pop and a scatter of crackles
    AddNoise(v, noise, 0.0f, 0.12f, 0.8f, 25.0f, 0.3f);
    for (int i = 0; i < 12; ++i)
      AddNoise(v, noise, 0.08f + 0.045f * static_cast<float>(i), 0.04f, 0.35f, 80.0f, 0.1f);
    s.confettiPop = Finish("ConfettiPop", std::move(v));
  }
  {
    // Wind (slowly swelling filtered noise) over a low fifth. Every part completes whole
    // cycles in the 4 s, and the noise is cross-faded with its own start, so it loops
    // without a seam.
    const float seconds = 4.0f;
    const size_t n = SampleCount(seconds);
    const size_t blend = SampleCount(0.5f);
    std::vector<float> wind(n + blend, 0.0f);  // runs on past the end for the cross-fade
    float y = 0.0f;
    for (size_t i = 0; i < wind.size(); ++i) {
      y = 0.97f * y + 0.03f * noise.Next();
      wind[i] = y;
    }
    std::vector<float> v(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      float w = wind[i];
      if (i < blend) {  // the start carries on from where the end leaves off
        const float k = static_cast<float>(i) / static_cast<float>(blend);
        w = k * wind[i] + (1.0f - k) * wind[n + i];
      }
      const float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / seconds);
      v[i] = 2.5f * swell * w + 0.12f * std::sin(kTwoPi * 110.0f * t) +
             0.08f * std::sin(kTwoPi * 165.0f * t);
    }
    float loudest = 0.0f;
    for (float x : v) loudest = std::max(loudest, std::fabs(x));
    if (loudest > 0.0f)
      for (float& x : v) x *= 0.6f / loudest;
    s.ambient = MakeAudioClip("Ambient", kRate, std::move(v));
  }
  return s;
}

}  // namespace

const GameSounds& BuiltInSounds() {
  static const GameSounds sounds = Make();
  return sounds;
}

}  // namespace mp
