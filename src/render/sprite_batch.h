// Textured, coloured triangles gathered on the CPU and drawn in one call with the atlas
// (font_atlas.h): world labels, sparks and trails in the world pass, and the screen
// overlay (later the UI canvas) in the screen pass. Triangles draw in the order added.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace mp {

struct TextBlock;

struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  Color32 color;
  float edge;  // distance-field threshold: 0.5 the glyph's outline, lower is bolder
};
static_assert(sizeof(SpriteVertex) == 28);

class SpriteBatch {
 public:
  static constexpr float kRegularEdge = 0.5f;
  static constexpr float kBoldEdge = 0.43f;

  void Clear();
  // A quad from four corners in order bottom-left, bottom-right, top-right, top-left;
  // uvMin goes with the bottom-left corner, uvMax with the top-right.
  void AddQuad(const Vec3 (&corners)[4], Vec2 uvMin, Vec2 uvMax, Color32 color,
               float edge = kRegularEdge);
  // Every glyph of `block` on the plane through `origin` spanned by `right` and `up`
  // (one layout unit along each).
  void AddText(const TextBlock& block, Vec3 origin, Vec3 right, Vec3 up, Color32 color,
               float edge = kRegularEdge);
  // A ribbon through the point pairs (left[i], right[i]), coloured per pair, all at one
  // texture coordinate (the atlas's solid patch). The spans have equal sizes (>= 2).
  void AddRibbon(std::span<const Vec3> left, std::span<const Vec3> right,
                 std::span<const Color32> colors, Vec2 uv);

  const std::vector<SpriteVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  bool empty() const { return indices_.empty(); }
  size_t triangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<SpriteVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace mp
