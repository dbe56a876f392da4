// Sparks and confetti: the renderer simulates a ParticleSystem from its fields and the
// time it began playing, without storing particles. Every particle's birth time, direction
// and speed follow from the system's clock and a seed, so a frame can be drawn from
// nothing but "now" (and two runs with the same times draw the same sparks).
#pragma once

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace mp {

class ParticleSystem;

struct Particle {
  Vec3 position{0.0f};
  float size = 0.0f;  // world units across
  Color color;
};

// When a system began playing and stopped emitting (infinity while it plays), in game
// seconds, and the seed of its particles' directions.
struct EmitterClock {
  double playStart = 0.0;
  double stopTime = std::numeric_limits<double>::infinity();
  uint32_t seed = 0;
};

// Maximum particles drawn for one system in one frame.
inline constexpr int kMaxParticlesPerSystem = 2048;

// Appends the particles of `ps` alive at `now`. Each emission cycle lasts `duration`
// seconds (only the first one unless `loop`) and starts with a burst of `burstCount`,
// then emits `emissionRate` a second; nothing is born after `stopTime`. A particle
// starts at `origin`, flies in a direction of its own at 60-100 % of `startSpeed`, falls
// with `gravity`, lives `startLifetime` seconds, shrinks over the second half of its life
// and fades over the last third.
void SimulateParticles(const ParticleSystem& ps, Vec3 origin, const EmitterClock& clock, double now,
                       std::vector<Particle>& out);

// The clocks of the systems the renderer has seen: notices a restart (a new play start
// time) and a stop (playing turned off). Forget a scene's systems when it unloads.
class EmitterClocks {
 public:
  const EmitterClock& Update(const ParticleSystem& ps, double now, int64_t frame);
  void Prune(int64_t frame);  // forgets systems not updated in `frame`
  // At least `n` spare entries, so that many systems not seen yet are taken in without
  // allocating.
  void Reserve(size_t n);
  void Clear() {  // the entries are kept as spares for the next scene's systems
    while (!clocks_.empty()) spare_.push_back(clocks_.extract(clocks_.begin()));
  }
  size_t size() const { return clocks_.size(); }

 private:
  struct Entry {
    EmitterClock clock;
    bool playing = false;
    int64_t frame = 0;
  };
  using Map = std::unordered_map<const ParticleSystem*, Entry>;
  Map clocks_;
  // Pruned entries, kept for the next system seen (a pooled ball flies again): a new entry
  // allocates nothing once the pool's balls have all been seen.
  std::vector<Map::node_type> spare_;
};

}  // namespace mp
