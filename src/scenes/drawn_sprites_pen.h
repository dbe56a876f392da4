// The drawing kit behind the pictures of drawn_sprites.h (internal to src/scenes): signed
// distances of simple shapes and a pen that lays shapes over one another at one point of a
// picture, with edges smoothed over one pixel. Every picture is drawn in a 100 x 100 design
// space (y up), whatever its pixel size.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/ui_image.h"

namespace mp::drawn {

// Signed distances in design units (negative inside).
inline float Disc(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }
inline float Ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
  // Scaled disc: close enough to a distance for smooth edges of round shapes.
  const Vec2 q = (p - centre) / radii;
  return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}
inline float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - radius;
}
inline float Box(Vec2 p, Vec2 min, Vec2 max, float radius) {
  const Vec2 centre = (min + max) * 0.5f;
  const Vec2 half = (max - min) * 0.5f - Vec2(radius);
  const Vec2 q = glm::abs(p - centre) - half;
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// A ring of radius r and half-width w, kept where `keep` (a half-plane distance) is <= 0.
inline float Arc(Vec2 p, Vec2 centre, float r, float w, float keep) {
  return std::max(std::fabs(glm::length(p - centre) - r) - w, keep);
}
// A five-pointed star of outer radius r (inner radius r * 0.45), point up.
inline float Star(Vec2 p, Vec2 centre, float r) {
  const Vec2 q = p - centre;
  const float a = std::atan2(q.x, q.y);
  const float sector = 6.2831853f / 5.0f;
  const float local = std::fmod(a + sector * 10.5f, sector) - sector * 0.5f;
  const float len = glm::length(q);
  // Radius of the star's outline in this direction: from the point (0) to the notch.
  const float t = std::fabs(local) / (sector * 0.5f);
  const float edge = r * (1.0f - t) + r * 0.45f * t;
  return (len - edge) * 0.7f;
}
inline float Union(float a, float b) { return std::min(a, b); }
inline float Cut(float a, float b) { return std::max(a, -b); }

// The colour at one point, built by laying shapes over one another (straight alpha out).
class Pen {
 public:
  explicit Pen(float pixel) : pixel_(pixel) {}
  // `colour` over what is there, inside the shape of distance d.
  void Fill(float d, Color colour) { Over(colour, Coverage(d)); }
  // A dark outline of `width` around the shape and the shape in `colour` inside it.
  void Outlined(float d, Color colour, Color outline, float width) {
    Over(outline, Coverage(d));
    Over(colour, Coverage(d + width));
  }
  // A soft shadow: `alpha` inside the shape, fading out over `blur` units past its edge.
  void Shadow(float d, float blur, float alpha) {
    const float t = std::clamp(d / blur, 0.0f, 1.0f);
    Over(Color{0.1f, 0.08f, 0.18f, 1.0f}, alpha * (1.0f - t) * (1.0f - t));
  }
  // A vertical shade over the last shape: lighter at the top (`top` 0..1 of white).
  void Gloss(float d, float y, float from, float to, float amount) {
    const float t = std::clamp((y - from) / (to - from), 0.0f, 1.0f);
    Over(Color{1.0f, 1.0f, 1.0f, 1.0f}, Coverage(d) * amount * t);
  }
  float Coverage(float d) const { return std::clamp(0.5f - d / pixel_, 0.0f, 1.0f); }
  Color Result() const {
    if (a_ <= 0.0f) return Color{1.0f, 1.0f, 1.0f, 0.0f};
    return Color{r_ / a_, g_ / a_, b_ / a_, a_};
  }

 private:
  void Over(Color c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    r_ = c.r * a + r_ * (1.0f - a);
    g_ = c.g * a + g_ * (1.0f - a);
    b_ = c.b * a + b_ * (1.0f - a);
    a_ = a + a_ * (1.0f - a);
  }
  float pixel_;
  float r_ = 0.0f, g_ = 0.0f, b_ = 0.0f, a_ = 0.0f;  // premultiplied
};

// A picture of width x height pixels: `paint(p, pen)` lays the shapes at design point p
// (100 units across the shorter side, y up, the picture centred).
template <typename F>
std::shared_ptr<Image> Picture(int width, int height, F paint) {
  auto image = std::make_shared<Image>(width, height, Color32{255, 255, 255, 0});
  const float unitsPerPixel = 100.0f / static_cast<float>(std::min(width, height));
  const Vec2 offset((static_cast<float>(width) * unitsPerPixel - 100.0f) * 0.5f,
                    (static_cast<float>(height) * unitsPerPixel - 100.0f) * 0.5f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Vec2 p =
          Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * unitsPerPixel - offset;
      Pen pen(unitsPerPixel);
      paint(p, pen);
      image->SetPixel32(x, y, ToColor32(pen.Result()));
    }
  return image;
}

inline constexpr Color kInk{0.22f, 0.18f, 0.3f, 1.0f};  // every outline
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Rgb(int r, int g, int b) {
  return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
               static_cast<float>(b) / 255.0f, 1.0f};
}

}  // namespace mp::drawn
