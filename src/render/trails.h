// Trails: the renderer remembers where each trailed object has been over the trail's
// `time` and draws a ribbon through those points, facing the camera.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace mp {

class SpriteBatch;
class TrailRenderer;

struct TrailPoint {
  Vec3 position{0.0f};
  double time = 0.0;  // game seconds when the object was there
};

class TrailHistory {
 public:
  static constexpr float kMinStep = 0.02f;  // world units between kept points

  // Makes `position` the trail's head at `now`: a new point once the object has moved
  // kMinStep from the previous one, else the head moves along. Points older than
  // `lifetime` seconds are dropped.
  void Record(Vec3 position, double now, float lifetime);
  void Clear() { points_.clear(); }
  void Reserve(size_t points) { points_.reserve(points); }
  const std::vector<TrailPoint>& points() const { return points_; }  // oldest first

 private:
  std::vector<TrailPoint> points_;  // keeps its room: a trail's frames allocate nothing
};

// Adds the trail's ribbon: from the oldest point to the head, its width going from
// `startWidth` at the head to `endWidth` at `time` seconds old and its colour from
// `startColor` to `endColor` the same way, turned to face the camera at `eye`. `uv` is
// the atlas's solid patch. Nothing is added for fewer than two points.
void AddTrailRibbon(const TrailRenderer& trail, const TrailHistory& history, Vec3 eye, double now,
                    Vec2 uv, SpriteBatch& out);
// The ribbon's edge points and colours, kept between ribbons and frames by their user.
struct TrailRibbonScratch {
  std::vector<Vec3> left, right;
  std::vector<Color32> colors;
};
// The same, building the ribbon in `scratch`: a drawn frame of trails allocates nothing.
void AddTrailRibbon(const TrailRenderer& trail, const TrailHistory& history, Vec3 eye, double now,
                    Vec2 uv, SpriteBatch& out, TrailRibbonScratch& scratch);

// The histories of the trails the renderer has seen. A trail that was not drawn in the
// previous frame (its object was hidden) starts afresh, so a reused paint ball does not
// streak from where it last flew. Drawing one frame twice (a screenshot) is harmless.
class TrailHistories {
 public:
  TrailHistory& Update(const TrailRenderer& trail, Vec3 position, double now, int64_t frame);
  void Prune(int64_t frame);  // forgets trails not updated in `frame`
  // At least `n` spare entries with room for `points` points each (and the ribbon's lists
  // room for a trail of that many), so that many trails not seen yet are taken in and
  // drawn without allocating.
  void Reserve(size_t n, size_t points);
  void Clear() {  // the entries are kept as spares for the next scene's trails
    while (!entries_.empty()) spare_.push_back(entries_.extract(entries_.begin()));
  }
  // Kept for AddTrailRibbon.
  TrailRibbonScratch& ribbonScratch() { return scratch_; }

 private:
  TrailRibbonScratch scratch_;
  struct Entry {
    TrailHistory history;
    int64_t frame = 0;
  };
  using Map = std::unordered_map<const TrailRenderer*, Entry>;
  Map entries_;
  // Pruned entries, kept (with their point lists) for the next trail seen.
  std::vector<Map::node_type> spare_;
};

}  // namespace mp
