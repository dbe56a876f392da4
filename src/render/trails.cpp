/*
 * Keeps a short list of timed positions per trail and turns it into a ribbon facing the eye.
 * TrailHistories::Update finds or creates the trail's entry and records the new head;
 * AddTrailRibbon then reads those points, builds edge points and colours in scratch lists and
 * hands them to the batch. Prune belongs after a frame's updates, since it retires the entries
 * that frame did not touch.
 */
#include "render/trails.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/visuals.h"
#include "render/kept_nodes.h"
#include "render/sprite_batch.h"

namespace mp {

void TrailHistory::Record(Vec3 position, double now, float lifetime) {
  // The distance is taken from the point before the head, not from the head, so slow movement
  // still adds up. With points at x = 0 and 0.01, a record at 0.015 replaces the head and one at
  // 0.025 is appended.
  if (points_.size() >= 2 &&
      glm::distance(points_[points_.size() - 2].position, position) < kMinStep) {
    points_.back() = {position, now};
  } else {
    points_.push_back({position, now});
  }
  size_t old = 0;
  while (old < points_.size() && now - points_[old].time > static_cast<double>(lifetime)) ++old;
  points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(old));
}

void AddTrailRibbon(const TrailRenderer& trail, const TrailHistory& history, Vec3 eye, double now,
                    Vec2 uv, SpriteBatch& out) {
  TrailRibbonScratch scratch;
  AddTrailRibbon(trail, history, eye, now, uv, out, scratch);
}

void AddTrailRibbon(const TrailRenderer& trail, const TrailHistory& history, Vec3 eye, double now,
                    Vec2 uv, SpriteBatch& out, TrailRibbonScratch& scratch) {
  const auto& pts = history.points();
  const size_t n = pts.size();
  if (n < 2 || trail.time <= 0.0f) return;
  std::vector<Vec3>& left = scratch.left;
  std::vector<Vec3>& right = scratch.right;
  std::vector<Color32>& colors = scratch.colors;
  left.resize(n);
  right.resize(n);
  colors.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = pts[i].position;
    // Direction along the trail at this point (towards the head).
    const Vec3 along = i + 1 < n ? pts[i + 1].position - p : p - pts[i - 1].position;
    // Perpendicular to both the trail and the line to the eye. It vanishes when the trail is seen
    // end-on or two points coincide, and the ribbon then has no width there.
    Vec3 side = glm::cross(along, eye - p);
    const float len = glm::length(side);
    side = len > 1e-6f ? side / len : Vec3(0.0f);
    // For a `time` of 2, a point 0.5 seconds old has t = 0.25; widths going from 0.4 to 0 give 0.3
    // there.
    const float t = std::clamp(static_cast<float>((now - pts[i].time) / trail.time), 0.0f, 1.0f);
    const float half = 0.5f * (trail.startWidth + (trail.endWidth - trail.startWidth) * t);
    left[i] = p - side * half;
    right[i] = p + side * half;
    colors[i] = ToColor32(Lerp(trail.startColor, trail.endColor, t));
  }
  out.AddRibbon(left, right, colors, uv);
}

TrailHistory& TrailHistories::Update(const TrailRenderer& trail, Vec3 position, double now,
                                     int64_t frame) {
  auto it = entries_.find(&trail);
  const bool added = it == entries_.end();
  if (added) {
    bool reused = false;
    it = InsertKeptNode(entries_, spare_, &trail, reused);
    if (reused) {
      it->second.history.Clear();  // as a new entry, keeping its list's room
      it->second.frame = 0;
    }
  }
  Entry& e = it->second;
  // The same frame number again, or the next one, continues the trail; a larger gap or a step back
  // restarts it.
  if (!added && e.frame != frame && e.frame != frame - 1) e.history.Clear();
  e.frame = frame;
  e.history.Record(position, now, trail.time);
  return e.history;
}

void TrailHistories::Reserve(size_t n, size_t points) {
  ReserveKeptNodes(entries_, spare_, n, entries_.size() + n);  // a prune may give back every entry
  for (Map::node_type& node : spare_) node.mapped().history.Reserve(points);
  scratch_.left.reserve(points);
  scratch_.right.reserve(points);
  scratch_.colors.reserve(points);
}

void TrailHistories::Prune(int64_t frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Taken first, because extracting the node invalidates `it`.
    const auto next = std::next(it);
    if (it->second.frame != frame) spare_.push_back(entries_.extract(it));
    it = next;
  }
}

}  // namespace mp
