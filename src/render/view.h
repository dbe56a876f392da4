// What the renderer needs to know about the camera for one frame: its matrices (the
// camera's own ViewMatrix and ProjectionMatrix, so the picture matches ray casts and
// WorldToScreenPoint) and its axes in the world (labels and sparks face the camera).
#pragma once

#include "platform/math.h"

namespace mp {

class Camera;

struct ViewInfo {
  Mat4 view{1.0f};            // world -> camera (left-handed, +z forward)
  Mat4 projection{1.0f};      // camera -> clip (OpenGL conventions)
  Mat4 viewProjection{1.0f};  // world -> clip
  Vec3 eye{0.0f};             // camera position in the world
  Vec3 right{1, 0, 0};        // camera axes in the world, unit length
  Vec3 up{0, 1, 0};
  Vec3 forward{0, 0, 1};
};

// The view of `camera` on a framebuffer of `size` pixels (aspect = width / height).
ViewInfo MakeView(const Camera& camera, Vec2 size);

// Clip coordinates of a world point, and whether it lies in front of the camera and
// inside the view (-1..1 on x, y and depth after the division by w).
Vec4 ToClip(const ViewInfo& view, Vec3 world);
bool InsideView(Vec4 clip);
// Pixels with the origin at the bottom-left, like Input and Camera::WorldToScreenPoint.
Vec2 ClipToScreen(Vec4 clip, Vec2 size);

// The pixels a mesh drawn with `world` may cover, as the corners `min` and `max` (origin
// bottom-left, not clamped to the framebuffer): its box (half sizes `half` along its own
// axes) as a box in the world, projected. False when part of that box is behind the camera.
bool MeshPixelBox(const ViewInfo& view, const Mat4& world, Vec3 half, Vec2 size, Vec2& min,
                  Vec2& max);

// Labels smaller than this many pixels a line cannot be read and are not drawn.
inline constexpr float kMinLabelPixels = 4.0f;
// Whether a camera-facing label centred at `centre`, `halfSize` world units to each side
// (across, up), is worth laying out on a framebuffer of `size` pixels: in front of the
// camera, at least partly inside the view, and with lines of at least kMinLabelPixels
// (`lineHeight` world units each).
bool LabelWorthDrawing(const ViewInfo& view, Vec3 centre, Vec2 halfSize, float lineHeight,
                       Vec2 size);

}  // namespace mp
