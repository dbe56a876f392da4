#include "scenes/drawn_sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/image.h"

namespace mp {

namespace {

constexpr Color kSkin{1.0f, 0.85f, 0.7f, 1.0f};
constexpr Color kSkinShade{0.95f, 0.74f, 0.6f, 1.0f};
constexpr Color kOutline{0.45f, 0.28f, 0.2f, 1.0f};
constexpr Color kCuff{0.35f, 0.55f, 0.9f, 1.0f};
constexpr int kHandScale = 2;      // picture pixels per canvas unit
constexpr int kSamplesAcross = 4;  // per pixel and axis, for smooth edges
constexpr float kOutlineWidth = 3.0f;

// Signed distances in canvas units (negative inside).
float Disc(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }
float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) - radius;
}
float RoundedBox(Vec2 p, Vec2 min, Vec2 max, float radius) {
  const Vec2 centre = (min + max) * 0.5f;
  const Vec2 half = (max - min) * 0.5f - Vec2(radius);
  const Vec2 q = glm::abs(p - centre) - half;
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// The hand's colour at a point of its kHandSize rectangle (alpha 0 outside).
Color HandAt(Vec2 p) {
  const Vec2 tip = kHandFingertip * kHandSize;
  const float finger = Capsule(p, Vec2(tip.x, 58.0f), Vec2(tip.x, tip.y), 11.0f);
  const float palm = RoundedBox(p, Vec2(5.0f, 14.0f), Vec2(74.0f, 66.0f), 15.0f);
  // The three folded fingers, as knuckles over the top of the palm, and the thumb across it.
  const float knuckles =
      std::min({Disc(p, Vec2(36.0f, 60.0f), 10.5f), Disc(p, Vec2(54.0f, 58.0f), 10.5f),
                Disc(p, Vec2(70.0f, 53.0f), 9.5f)});
  const float thumb = Capsule(p, Vec2(14.0f, 38.0f), Vec2(44.0f, 44.0f), 9.0f);
  const float cuff = RoundedBox(p, Vec2(9.0f, 0.0f), Vec2(70.0f, 20.0f), 4.0f);
  const float hand = std::min({finger, palm, knuckles, thumb});
  const float all = std::min(hand, cuff);
  if (all > 0.0f) return Color{kOutline.r, kOutline.g, kOutline.b, 0.0f};
  if (all > -kOutlineWidth) return kOutline;                          // the silhouette's outline
  if (cuff <= 0.0f) return cuff > -kOutlineWidth ? kOutline : kCuff;  // over the palm
  // Lines where the parts meet: the finger, knuckles and thumb drawn over the palm.
  for (float part : {finger, knuckles, thumb})
    if (std::fabs(part) < kOutlineWidth * 0.5f) return kOutline;
  if (thumb < 0.0f || knuckles < 0.0f) return kSkinShade;
  return kSkin;
}

// A picture of `width` x `height` pixels drawn from `colourAt` (canvas units at `scale`
// pixels each), each pixel on an edge the average of kSamplesAcross^2 samples.
template <typename F>
std::shared_ptr<Image> Draw(int width, int height, float scale, F colourAt) {
  auto image = std::make_shared<Image>(width, height, Color32{255, 255, 255, 0});
  constexpr int kSamples = kSamplesAcross * kSamplesAcross;
  std::vector<Color> corners;  // the colours at the pixels' corners, (width + 1) to a row
  auto cornerAt = [width](int x, int y) { return static_cast<size_t>(y * (width + 1) + x); };
  for (int y = 0; y <= height; ++y)
    for (int x = 0; x <= width; ++x)
      corners.push_back(colourAt(Vec2(static_cast<float>(x), static_cast<float>(y)) / scale));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A pixel whose four corners show one colour is that colour (the parts and lines are
      // several pixels wide); only the others, on an edge, are sampled across.
      const Color corner = corners[cornerAt(x, y)];
      if (corners[cornerAt(x + 1, y)] == corner && corners[cornerAt(x, y + 1)] == corner &&
          corners[cornerAt(x + 1, y + 1)] == corner) {
        image->SetPixel32(x, y, ToColor32(corner));
        continue;
      }
      Vec3 rgb(0.0f), transparent(0.0f);
      float alpha = 0.0f;
      for (int s = 0; s < kSamples; ++s) {
        const Vec2 p((static_cast<float>(x) +
                      (static_cast<float>(s % kSamplesAcross) + 0.5f) / kSamplesAcross) /
                         scale,
                     (static_cast<float>(y) +
                      (static_cast<float>(s / kSamplesAcross) + 0.5f) / kSamplesAcross) /
                         scale);
        const Color c = colourAt(p);
        rgb += Vec3(c.r, c.g, c.b) * c.a;
        transparent += Vec3(c.r, c.g, c.b);
        alpha += c.a;
      }
      // Straight alpha: the colour of what covers the pixel; a clear pixel keeps the colour
      // of the edge so that smooth filtering shows no fringe.
      const Vec3 colour = alpha > 0.0f ? rgb / alpha : transparent / static_cast<float>(kSamples);
      image->SetPixel32(x, y, ToColor32(Color{colour.x, colour.y, colour.z, alpha / kSamples}));
    }
  return image;
}

}  // namespace

// Each picture is drawn once per run and shared by every scene load (it never changes).
// Made when first drawn (LazyPicture).
UiSprite DrawnHand() {
  static const auto picture = std::make_shared<const LazyPicture>([] {
    const Vec2 pixels = kHandSize * static_cast<float>(kHandScale);
    return Draw(static_cast<int>(pixels.x), static_cast<int>(pixels.y),
                static_cast<float>(kHandScale), HandAt);
  });
  return UiSprite{"drawn/tutorial-hand", nullptr, picture};
}

UiSprite DrawnSoftCircle() {
  static const auto picture = std::make_shared<const LazyPicture>([] {
    constexpr int kSize = 160;  // above the renderer's crisp (nearest-pixel) size
    constexpr float kHalf = kSize * 0.5f;
    return Draw(kSize, kSize, 1.0f, [](Vec2 p) {
      // Opaque to 35 % of the radius, then a smooth fall to nothing at the rim.
      const float r = glm::length(p - Vec2(kHalf)) / kHalf;
      const float t = std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f);
      return Color{1.0f, 1.0f, 1.0f, 1.0f - t * t * (3.0f - 2.0f * t)};
    });
  });
  return UiSprite{"drawn/soft-circle", nullptr, picture};
}

}  // namespace mp
