/*
 * Gathers a camera's matrices and axes into a ViewInfo, then uses them to project points, mesh
 * boxes and labels and to decide what can be seen. ToClip is the common first step; its result
 * stays undivided so that callers can test w before ClipToScreen divides by it.
 */
#include "render/view.h"

#include <cmath>
#include <limits>

#include "platform/game_object.h"
#include "platform/visuals.h"

namespace mp {

ViewInfo MakeView(const Camera& camera, Vec2 size) {
  ViewInfo v;
  // A framebuffer without height would divide by zero, so it counts as square.
  const float aspect = size.y > 0.0f ? size.x / size.y : 1.0f;
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(aspect);
  v.viewProjection = v.projection * v.view;
  const Transform* t = camera.transform();
  const Quat r = t->rotation();
  v.eye = t->position();
  v.right = glm::normalize(r * Vec3(1, 0, 0));
  v.up = glm::normalize(r * Vec3(0, 1, 0));
  v.forward = glm::normalize(r * Vec3(0, 0, 1));
  return v;
}

Vec4 ToClip(const ViewInfo& view, Vec3 world) { return view.viewProjection * Vec4(world, 1.0f); }

bool InsideView(Vec4 c) {
  if (c.w <= 0.0f) return false;
  return std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w && std::fabs(c.z) <= c.w;
}

Vec2 ClipToScreen(Vec4 c, Vec2 size) {
  const float w = c.w != 0.0f ? c.w : 1e-6f;
  return Vec2((c.x / w + 1.0f) * 0.5f * size.x, (c.y / w + 1.0f) * 0.5f * size.y);
}

bool MeshPixelBox(const ViewInfo& view, const Mat4& world, Vec3 half, Vec2 size, Vec2& min,
                  Vec2& max) {
  const Vec3 centre(world[3]);
  // The columns of `world` are the mesh's scaled axes; summing their absolute values gives the
  // half sizes of the enclosing world-aligned box. A unit half-size cube turned 45 degrees about z
  // reaches 1.414 along x and y.
  const Vec3 reach = half.x * glm::abs(Vec3(world[0])) + half.y * glm::abs(Vec3(world[1])) +
                     half.z * glm::abs(Vec3(world[2]));
  min = Vec2(std::numeric_limits<float>::max());
  max = Vec2(-std::numeric_limits<float>::max());
  for (int i = 0; i < 8; ++i) {
    // The bits of `i` choose the signs: 5 is +x, -y, +z.
    const Vec3 corner = centre + Vec3(i & 1 ? reach.x : -reach.x, i & 2 ? reach.y : -reach.y,
                                      i & 4 ? reach.z : -reach.z);
    const Vec4 clip = ToClip(view, corner);
    // A corner at or behind the eye has no usable projection, so the whole box is given up.
    if (clip.w <= 1e-4f) return false;
    const Vec2 pixel = ClipToScreen(clip, size);
    min = glm::min(min, pixel);
    max = glm::max(max, pixel);
  }
  return true;
}

bool LabelWorthDrawing(const ViewInfo& view, Vec3 centre, Vec2 halfSize, float lineHeight,
                       Vec2 size) {
  const Vec4 c = ToClip(view, centre);
  if (c.w <= 0.0f) return false;
  // Clip units per world unit at that distance, across and up.
  const float sx = view.projection[0][0] / c.w, sy = view.projection[1][1] / c.w;
  // Clip space is 2 units high, hence the half. A line of 0.01 units with `sy` = 1 covers 3.6
  // pixels on a height of 720 and is dropped.
  if (lineHeight * sy * 0.5f * size.y < kMinLabelPixels) return false;
  const float x = c.x / c.w, y = c.y / c.w;
  // The edges are widened by the label's own half size, so a label whose centre is outside but
  // whose side reaches in still counts. Depth is tested for the centre alone.
  return std::fabs(x) <= 1.0f + halfSize.x * sx && std::fabs(y) <= 1.0f + halfSize.y * sy &&
         c.z >= -c.w && c.z <= c.w;
}

}  // namespace mp
