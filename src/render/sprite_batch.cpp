/*
 * Gathers quads, text and ribbons into one vertex list and one index list, split into runs that
 * each use a single texture. UseTexture must come before the geometry it applies to, and runs()
 * must be called after the last addition, because it records the indices added since the previous
 * run was closed.
 */
#include "render/sprite_batch.h"

#include "render/text_layout.h"

namespace mp {

void SpriteBatch::Clear() {
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  texture_ = 0;
}

void SpriteBatch::UseTexture(uint32_t texture) {
  if (texture == texture_) return;
  runs();  // close the current run
  texture_ = texture;
}

// `covered` is the end of the indices already in runs. Six indices under texture 5, then twelve
// under 7, give {5, 0, 6} and {7, 6, 12}. More geometry with the same texture lengthens the last
// run.
const std::vector<SpriteBatch::Run>& SpriteBatch::runs() {
  const size_t covered = runs_.empty() ? 0 : runs_.back().firstIndex + runs_.back().indexCount;
  if (indices_.size() > covered) {
    if (!runs_.empty() && runs_.back().texture == texture_) {
      runs_.back().indexCount = indices_.size() - runs_.back().firstIndex;
    } else {
      runs_.push_back({texture_, covered, indices_.size() - covered});
    }
  }
  return runs_;
}

// Corners go around the quad, c[0] at uvMin and c[2] at uvMax; both triangles share that diagonal.
void SpriteBatch::AddQuad(const Vec3 (&c)[4], Vec2 uvMin, Vec2 uvMax, Color32 color, float edge) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back({c[0], uvMin, color, edge});
  vertices_.push_back({c[1], Vec2(uvMax.x, uvMin.y), color, edge});
  vertices_.push_back({c[2], uvMax, color, edge});
  vertices_.push_back({c[3], Vec2(uvMin.x, uvMax.y), color, edge});
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void SpriteBatch::AddText(const TextBlock& block, Vec3 origin, Vec3 right, Vec3 up, Color32 color,
                          float edge) {
  for (const GlyphQuad& q : block.quads) {
    const Vec3 corners[4] = {
        origin + right * q.min.x + up * q.min.y,
        origin + right * q.max.x + up * q.min.y,
        origin + right * q.max.x + up * q.max.y,
        origin + right * q.min.x + up * q.max.y,
    };
    AddQuad(corners, q.uvMin, q.uvMax, color, edge);
  }
}

// Spans of unequal length, or under two points, add nothing. Three points give 6 vertices and 12
// indices.
void SpriteBatch::AddRibbon(std::span<const Vec3> left, std::span<const Vec3> right,
                            std::span<const Color32> colors, Vec2 uv) {
  const size_t n = left.size();
  if (n < 2 || right.size() != n || colors.size() != n) return;
  const auto base = static_cast<uint32_t>(vertices_.size());
  for (size_t i = 0; i < n; ++i) {
    vertices_.push_back({left[i], uv, colors[i], kRegularEdge});
    vertices_.push_back({right[i], uv, colors[i], kRegularEdge});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const uint32_t a = base + 2 * i;
    indices_.insert(indices_.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
  }
}

}  // namespace mp
