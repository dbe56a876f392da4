/*
 * Recomputes a particle system's live particles from its clock, and keeps those clocks.
 * EmitterClocks::Update gives a system's start, stop and seed; SimulateParticles takes them, walks
 * the emission cycles that can still have living particles and calls Emit for the births. Emit
 * hashes the seed and the birth's id into direction, speed and size, so a particle keeps its
 * course from frame to frame without being stored.
 */
#include "render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/visuals.h"
#include "render/kept_nodes.h"

namespace mp {

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and does not
// round up to 1.
float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }

void Emit(const ParticleSystem& ps, Vec3 origin, uint32_t seed, uint32_t id, float age,
          std::vector<Particle>& out) {
  const float life = ps.startLifetime;
  if (age < 0.0f || age >= life) return;
  const uint32_t h0 = Hash(seed ^ Hash(id));
  const uint32_t h1 = Hash(h0 + 0x9e3779b9U);
  const uint32_t h2 = Hash(h1 + 0x9e3779b9U);
  // An even spread of heights z with an even spread of angles covers the sphere evenly, without
  // bunching at the poles.
  const float z = 2.0f * Unit(h0) - 1.0f;
  const float phi = 2.0f * std::numbers::pi_v<float> * Unit(h1);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const Vec3 dir(r * std::cos(phi), z, r * std::sin(phi));
  const float speed = ps.startSpeed * (0.6f + 0.4f * Unit(h2));
  const float t = age / life;  // 0 at birth, 1 at death
  Particle p;
  p.position = origin + dir * (speed * age) - Vec3(0.0f, 0.5f * ps.gravity * age * age, 0.0f);
  p.size = ps.startSize * (0.7f + 0.3f * Unit(Hash(h2))) * std::min(1.0f, 2.0f * (1.0f - t));
  p.color = ps.startColor;
  p.color.a *= std::min(1.0f, 3.0f * (1.0f - t));
  out.push_back(p);
}

}  // namespace

void SimulateParticles(const ParticleSystem& ps, Vec3 origin, const EmitterClock& clock, double now,
                       std::vector<Particle>& out) {
  const double age = now - clock.playStart;  // of the system
  const double life = ps.startLifetime;
  if (age < 0.0 || life <= 0.0) return;
  const double duration = ps.duration > 0.0f ? ps.duration : 1.0;
  const double stopAge = clock.stopTime - clock.playStart;
  const size_t limit = out.size() + kMaxParticlesPerSystem;

  // Cycles whose particles may still live.
  int64_t firstCycle =
      std::max<int64_t>(0, static_cast<int64_t>(std::floor((age - life) / duration)));
  // With a duration of 2, a life of 3 and an age of 7.5, a looping system visits cycles 2 (from
  // 4.5 / 2) to 3 (from 7.5 / 2).
  int64_t lastCycle = ps.loop ? static_cast<int64_t>(std::floor(age / duration)) : 0;
  for (int64_t c = firstCycle; c <= lastCycle && out.size() < limit; ++c) {
    const double start = static_cast<double>(c) * duration;
    const auto cycleId = static_cast<uint32_t>(c) * 0x10001U;
    if (start <= stopAge) {
      for (int k = 0; k < ps.burstCount && out.size() < limit; ++k)
        Emit(ps, origin, clock.seed, cycleId * 0x3F1U + static_cast<uint32_t>(k),
             static_cast<float>(age - start), out);
    }
    if (ps.emissionRate > 0.0f) {
      const double step = 1.0 / ps.emissionRate;
      // Births at start + (j + 1) * step inside the cycle, alive now, before the stop.
      const double from = std::max(0.0, (age - life - start) / step - 1.0);
      const double to = std::min({duration, age - start, stopAge - start}) / step - 1.0;
      // At 10 births a second and an age of 0.35 in a long first cycle, `to` is 2.5, so j runs
      // from 0 to 2: births at 0.1, 0.2 and 0.3.
      for (auto j = static_cast<int64_t>(std::ceil(from));
           j <= static_cast<int64_t>(std::floor(to)) && out.size() < limit; ++j) {
        if (j < 0) continue;
        const double birth = start + static_cast<double>(j + 1) * step;
        Emit(ps, origin, clock.seed, Hash(cycleId + 0x51U) ^ static_cast<uint32_t>(j),
             static_cast<float>(age - birth), out);
      }
    }
  }
}

const EmitterClock& EmitterClocks::Update(const ParticleSystem& ps, double now, int64_t frame) {
  auto it = clocks_.find(&ps);
  const bool added = it == clocks_.end();
  if (added) {
    bool reused = false;
    it = InsertKeptNode(clocks_, spare_, &ps, reused);
    if (reused) it->second = Entry{};
  }
  Entry& e = it->second;
  const bool playing = ps.isPlaying();
  if (added || (playing && ps.playStartTime() != e.clock.playStart)) {
    e.clock.playStart = ps.playStartTime();
    // A system first seen after it stopped gets a stop time equal to its start, which lets its
    // opening burst through but no later births.
    e.clock.stopTime = playing ? std::numeric_limits<double>::infinity() : ps.playStartTime();
    uint64_t bits = 0;  // the start time's bits (no std::bit_cast in the web build's library)
    std::memcpy(&bits, &e.clock.playStart, sizeof bits);
    e.clock.seed = Hash(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
  } else if (e.playing && !playing) {
    e.clock.stopTime = now;
  }
  e.playing = playing;
  e.frame = frame;
  return e.clock;
}

void EmitterClocks::Reserve(size_t n) {
  ReserveKeptNodes(clocks_, spare_, n, clocks_.size() + n);  // a prune may give back every entry
}

void EmitterClocks::Prune(int64_t frame) {
  for (auto it = clocks_.begin(); it != clocks_.end();) {
    // Taken before the extract, which makes `it` invalid.
    const auto next = std::next(it);
    if (it->second.frame != frame) spare_.push_back(clocks_.extract(it));
    it = next;
  }
}

}  // namespace mp
