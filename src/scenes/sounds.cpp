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

constexpr int kRate = 44100;  // the output's rate: played at pitch 1 nothing is resampled
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kPi = std::numbers::pi_v<float>;

using Samples = std::vector<float>;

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

// A two-pole filter (the common "cookbook" biquads): low-pass, high-pass or band-pass at
// `hz` with quality `q`.
class Biquad {
 public:
  enum class Kind { LowPass, HighPass, BandPass };
  Biquad(Kind kind, float hz, float q) { Set(kind, hz, q); }
  void Set(Kind kind, float hz, float q) {
    const float w = kTwoPi * std::min(hz, kRate * 0.45f) / kRate;
    const float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
    float b0, b1, b2;
    switch (kind) {
      case Kind::LowPass:
        b0 = (1.0f - c) * 0.5f, b1 = 1.0f - c, b2 = b0;
        break;
      case Kind::HighPass:
        b0 = (1.0f + c) * 0.5f, b1 = -(1.0f + c), b2 = b0;
        break;
      default:
        b0 = alpha, b1 = 0.0f, b2 = -alpha;
        break;
    }
    const float a0 = 1.0f + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2.0f * c / a0, a2_ = (1.0f - alpha) / a0;
  }
  float Run(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A smooth rise over `attack` seconds (half a cosine), then an exponential fall at `decay`
// per second, and a smooth fall to silence over the last `release` seconds of `length`.
float Envelope(float t, float length, float attack, float decay, float release) {
  if (t < 0.0f || t >= length) return 0.0f;
  float e = std::exp(-decay * t);
  if (t < attack) e *= 0.5f - 0.5f * std::cos(kPi * t / attack);
  const float left = length - t;
  if (left < release) e *= 0.5f - 0.5f * std::cos(kPi * left / release);
  return e;
}

void Grow(Samples& out, size_t size) {
  if (out.size() < size) out.resize(size, 0.0f);
}

// A mallet note: the fundamental, a soft octave and twelfth that die away sooner, and a
// second voice detuned by a few cents beside it, so the note is round and wide rather than
// a test tone. `bend` multiplies the frequency over the note.
void AddNote(Samples& out, float start, float seconds, float hz, float gain, float decay,
             float bend = 1.0f) {
  const size_t first = SampleCount(start), count = SampleCount(seconds);
  Grow(out, first + count);
  const float partials[][3] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.35f, 2.2f}, {3.0f, 0.12f, 3.5f}};
  for (float detune : {1.0f, 1.0025f}) {
    const float voice = detune == 1.0f ? 0.7f : 0.3f;
    for (const auto& p : partials) {
      const float f0 = hz * p[0] * detune;
      if (f0 * std::max(bend, 1.0f) > 7000.0f) continue;  // the band stays below 7 kHz
      float phase = 0.0f;
      for (size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += kTwoPi * f0 * std::pow(bend, t / seconds) / kRate;
        out[first + i] += gain * voice * p[1] * Envelope(t, seconds, 0.004f, decay * p[2], 0.03f) *
                          std::sin(phase);
      }
    }
  }
}

// Band-passed noise around `hz` (a whoosh, a rattle, a tick), its centre moving to `toHz`.
void AddNoise(Samples& out, Noise& noise, float start, float seconds, float gain, float decay,
              float hz, float toHz, float q = 1.2f, float attack = 0.003f) {
  const size_t first = SampleCount(start), count = SampleCount(seconds);
  Grow(out, first + count);
  Biquad band(Biquad::Kind::BandPass, hz, q);
  for (size_t i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kRate;
    if (toHz != hz && i % 64 == 0)
      band.Set(Biquad::Kind::BandPass, hz * std::pow(toHz / hz, t / seconds), q);
    out[first + i] += gain * Envelope(t, seconds, attack, decay, 0.01f) * band.Run(noise.Next());
  }
}

// A small room: four damped combs in parallel and two all-passes after them (a classic
// small-hall reverberator), mixed in at `wet`; the clip grows by `tail` seconds for it.
void AddRoom(Samples& v, float wet, float tail) {
  const size_t dry = v.size();
  Grow(v, dry + SampleCount(tail));
  const float combMs[] = {29.7f, 37.1f, 41.1f, 43.7f};
  Samples sum(v.size(), 0.0f);
  for (float ms : combMs) {
    Samples line(SampleCount(ms / 1000.0f), 0.0f);
    size_t at = 0;
    float damp = 0.0f;
    for (size_t i = 0; i < v.size(); ++i) {
      const float y = line[at];
      damp = 0.6f * damp + 0.4f * y;  // highs die sooner, as on soft walls
      line[at] = v[i] + 0.72f * damp;
      at = (at + 1) % line.size();
      sum[i] += y * 0.25f;
    }
  }
  for (float ms : {5.0f, 1.7f}) {
    Samples line(SampleCount(ms / 1000.0f), 0.0f);
    size_t at = 0;
    for (float& x : sum) {
      const float delayed = line[at];
      const float y = -0.6f * x + delayed;
      line[at] = x + 0.6f * y;
      at = (at + 1) % line.size();
      x = y;
    }
  }
  for (size_t i = 0; i < v.size(); ++i) v[i] += wet * sum[i];
}

// The last steps of every effect: no rumble below 60 Hz, nothing above 8 kHz, a smooth
// end, then the level: `loudness` RMS over the part that sounds (the 50 ms windows within
// 30 dB of the loudest), lowered if needed so that the peak stays at or below `peak`.
AudioClipPtr Finish(const char* name, Samples v, float loudness = 0.16f, float peak = 0.7f) {
  Biquad low1(Biquad::Kind::LowPass, 8000.0f, 0.54f), low2(Biquad::Kind::LowPass, 8000.0f, 0.71f);
  Biquad low3(Biquad::Kind::LowPass, 8000.0f, 1.93f);  // with the two above: 6th order
  Biquad high(Biquad::Kind::HighPass, 60.0f, 0.707f);
  for (float& x : v) x = high.Run(low3.Run(low2.Run(low1.Run(x))));
  const size_t fade = std::min(v.size(), SampleCount(0.03f));
  for (size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(fade);
    v[v.size() - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * k);
  }
  if (!v.empty()) v.front() = 0.0f;
  const float level = SoundingRms(v);
  float scale = level > 0.0f ? loudness / level : 0.0f;
  float loudest = 0.0f;
  for (float x : v) loudest = std::max(loudest, std::fabs(x));
  if (loudest * scale > peak) scale = peak / loudest;
  for (float& x : v) x *= scale;
  return MakeAudioClip(name, kRate, std::move(v));
}

GameSounds Make() {
  GameSounds s;
  Noise noise;
  {
    Samples v;  // C E G C' and a held E' G': a rising major arpeggio that lands on a chord
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i)
      AddNote(v, 0.08f * static_cast<float>(i), 0.5f, notes[i], 0.5f, 5.0f);
    for (float hz : {1046.5f, 1318.5f, 1568.0f}) AddNote(v, 0.34f, 0.9f, hz, 0.3f, 3.0f);
    AddNoise(v, noise, 0.34f, 0.5f, 0.05f, 6.0f, 5000.0f, 6000.0f, 2.0f, 0.02f);  // shimmer
    AddRoom(v, 0.3f, 0.35f);
    s.levelComplete = Finish("LevelComplete", std::move(v));
  }
  {
    Samples v;  // G Eb C, slower, the last one sagging: a soft minor fall
    AddNote(v, 0.0f, 0.4f, 392.0f, 0.5f, 4.0f);
    AddNote(v, 0.26f, 0.4f, 311.13f, 0.5f, 4.0f);
    AddNote(v, 0.52f, 0.7f, 261.63f, 0.55f, 3.0f, 0.94f);
    AddNote(v, 0.52f, 0.7f, 130.81f, 0.3f, 3.0f, 0.94f);
    AddRoom(v, 0.3f, 0.35f);
    s.gameover = Finish("GameOver", std::move(v));
  }
  {
    Samples v;  // a short marimba-like pluck; the combo source's pitch carries the climb
    AddNote(v, 0.0f, 0.2f, 880.0f, 0.6f, 14.0f, 1.06f);
    AddNoise(v, noise, 0.0f, 0.02f, 0.08f, 80.0f, 3000.0f, 3000.0f, 1.5f, 0.002f);
    AddRoom(v, 0.2f, 0.15f);
    s.comboNote = Finish("ComboIncreasing", std::move(v));
  }
  {
    Samples v;  // four high twinkles
    const float notes[] = {1567.98f, 2093.0f, 1760.0f, 2637.0f};
    for (int i = 0; i < 4; ++i)
      AddNote(v, 0.05f * static_cast<float>(i), 0.28f, notes[i], 0.4f, 14.0f);
    AddRoom(v, 0.3f, 0.2f);
    s.stars = Finish("Stars", std::move(v));
  }
  {
    Samples v;  // B5 then E6: a coin's bright two-step, with a small metallic tick
    AddNote(v, 0.0f, 0.09f, 987.77f, 0.5f, 8.0f);
    AddNote(v, 0.07f, 0.3f, 1318.5f, 0.5f, 9.0f);
    AddNoise(v, noise, 0.0f, 0.015f, 0.05f, 100.0f, 4500.0f, 4500.0f, 3.0f, 0.002f);
    AddRoom(v, 0.2f, 0.15f);
    s.coin = Finish("Coin", std::move(v));
  }
  {
    Samples v;  // a soft pop: a quick downward bend with a breath of noise
    AddNote(v, 0.0f, 0.1f, 700.0f, 0.7f, 28.0f, 0.5f);
    AddNoise(v, noise, 0.0f, 0.03f, 0.1f, 60.0f, 1800.0f, 900.0f, 1.0f, 0.002f);
    AddRoom(v, 0.15f, 0.1f);
    s.select = Finish("Select", std::move(v));
  }
  {
    Samples v;  // a lower, rounder tap
    AddNote(v, 0.0f, 0.13f, 420.0f, 0.7f, 22.0f, 0.6f);
    AddNoise(v, noise, 0.0f, 0.04f, 0.15f, 50.0f, 1200.0f, 600.0f, 1.0f, 0.002f);
    AddRoom(v, 0.15f, 0.1f);
    s.endDragOnGrid = Finish("EndDragOnGrid", std::move(v));
  }
  {
    Samples v;  // a whirl: a swept whoosh under a tone that climbs two octaves
    AddNote(v, 0.0f, 0.45f, 300.0f, 0.35f, 2.0f, 4.0f);
    AddNoise(v, noise, 0.0f, 0.45f, 0.5f, 2.0f, 400.0f, 3000.0f, 2.0f, 0.08f);
    AddRoom(v, 0.2f, 0.2f);
    s.colorSpin = Finish("ColorSpin", std::move(v));
  }
  {
    Samples v;  // a dull thud with a rattle
    AddNote(v, 0.0f, 0.25f, 110.0f, 0.8f, 12.0f, 0.7f);
    AddNoise(v, noise, 0.0f, 0.2f, 0.3f, 16.0f, 1500.0f, 900.0f, 1.5f, 0.003f);
    AddRoom(v, 0.15f, 0.15f);
    s.dustBin = Finish("DustBin", std::move(v));
  }
  {
    Samples v;  // a pop and a scatter of crackles
    AddNoise(v, noise, 0.0f, 0.12f, 0.35f, 25.0f, 900.0f, 400.0f, 0.8f, 0.004f);
    AddNote(v, 0.0f, 0.1f, 160.0f, 0.25f, 30.0f, 0.6f);
    for (int i = 0; i < 20; ++i) {
      const float hz = 2200.0f + 300.0f * static_cast<float>(i % 4);
      AddNoise(v, noise, 0.06f + 0.028f * static_cast<float>(i), 0.05f, 0.5f, 30.0f, hz, hz, 0.9f,
               0.004f);
    }
    AddRoom(v, 0.25f, 0.25f);
    s.confettiPop = Finish("ConfettiPop", std::move(v));
  }
  {
    // Wind (slowly swelling filtered noise) over a low fifth. Every part completes whole
    // cycles in the 4 s, and the noise is cross-faded with its own start, so it loops
    // without a seam.
    const float seconds = 4.0f;
    const size_t n = SampleCount(seconds);
    const size_t blend = SampleCount(0.5f);
    Samples wind(n + blend, 0.0f);  // runs on past the end for the cross-fade
    Biquad low(Biquad::Kind::LowPass, 500.0f, 0.707f), lower(Biquad::Kind::LowPass, 900.0f, 0.707f);
    for (float& w : wind) w = lower.Run(low.Run(noise.Next()));
    Samples v(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / kRate;
      float w = wind[i];
      if (i < blend) {  // the start carries on from where the end leaves off
        const float k = static_cast<float>(i) / static_cast<float>(blend);
        w = k * wind[i] + (1.0f - k) * wind[n + i];
      }
      const float swell = 0.6f + 0.4f * std::sin(kTwoPi * t / seconds);
      v[i] = 5.0f * swell * w + 0.06f * std::sin(kTwoPi * 110.0f * t) +
             0.04f * std::sin(kTwoPi * 165.0f * t);
    }
    float loudest = 0.0f;
    for (float x : v) loudest = std::max(loudest, std::fabs(x));
    if (loudest > 0.0f)
      for (float& x : v) x *= 0.5f / loudest;
    s.ambient = MakeAudioClip("Ambient", kRate, std::move(v));
  }
  return s;
}

}  // namespace

float SoundingRms(const std::vector<float>& samples, int sampleRate) {
  const size_t window = std::max<size_t>(1, static_cast<size_t>(sampleRate / 20));
  std::vector<float> powers;
  for (size_t at = 0; at < samples.size(); at += window) {
    double sum = 0.0;
    const size_t end = std::min(samples.size(), at + window);
    for (size_t i = at; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    powers.push_back(static_cast<float>(sum / static_cast<double>(end - at)));
  }
  if (powers.empty()) return 0.0f;
  const float loudest = *std::max_element(powers.begin(), powers.end());
  double sum = 0.0;
  size_t counted = 0;
  for (float p : powers)
    if (p >= loudest * 0.001f) {  // within 30 dB
      sum += p;
      ++counted;
    }
  return counted ? static_cast<float>(std::sqrt(sum / static_cast<double>(counted))) : 0.0f;
}

const GameSounds& BuiltInSounds() {
  static const GameSounds sounds = Make();
  return sounds;
}

}  // namespace mp
