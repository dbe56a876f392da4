// Textured, coloured triangles gathered on the CPU: world labels, sparks and trails in the
// world pass, the UI canvas and the overlay in the screen pass. Triangles draw in the
// order added, in runs that share a texture: texture 0 is the font atlas (font_atlas.h,
// sampled as a distance field; text and sparks), kSolid no texture at all (plain
// rectangles and trails, drawn in their vertex colour), any other number a picture the
// renderer uploaded.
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
  // The texture of triangles drawn in their vertex colour alone.
  static constexpr uint32_t kSolid = 0xffffffffu;

  struct Run {
    uint32_t texture = 0;
    size_t firstIndex = 0;
    size_t indexCount = 0;
  };

  void Clear();
  // The triangles added from now on sample `texture` (0: the atlas, the default).
  void UseTexture(uint32_t texture);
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
  // The runs in draw order (empty runs are left out).
  const std::vector<Run>& runs();
  bool empty() const { return indices_.empty(); }
  size_t triangleCount() const { return indices_.size() / 3; }

 private:
  std::vector<SpriteVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Run> runs_;
  uint32_t texture_ = 0;
};

}  // namespace mp
