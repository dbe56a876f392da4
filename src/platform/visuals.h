// Visual components. They are data: the renderer draws them, the headless host ignores
// them, and the game only sets their fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/tag.h"

namespace mp {

// A material with named colour properties. Every renderer owns its own material (copied
// with the renderer), so objects colour independently. The main colour is "_Color";
// the tiles' shaded tone is "_ColorDim".
class Material {
 public:
  static constexpr int kColor = 0;     // "_Color", the main colour
  static constexpr int kColorDim = 1;  // "_ColorDim"
  // Id of a property name, the same for the whole program ("_Color" is 0, "_ColorDim" 1).
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  Color color() const { return GetColor(kColor); }
  void SetColor(Color c) { SetColor(kColor, c); }
  Color GetColor(int id) const;    // an unset property reads white
  void SetColor(int id, Color c);  // a property beyond kMax is not kept (debug builds stop)
  Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
  void SetColor(std::string_view name, Color c) { SetColor(PropertyToID(name), c); }
  bool HasColor(int id) const;
  int propertyCount() const { return count_; }
  int propertyIdAt(int i) const { return ids_[static_cast<size_t>(i)]; }

  Tag shader{"Lit"};  // "Lit" (lit + shaded tone), "Unlit", "Transparent"

 private:
  // Room for the two properties the game sets ("_Color", "_ColorDim"): a board holds one
  // material per tile, so each slot counts (a mesh renderer takes 96 bytes).
  static constexpr int kMax = 2;
  std::array<Color, kMax> values_{};
  std::array<int16_t, kMax> ids_{};
  int count_ = 0;
};

enum class MeshKind : int32_t { Cube = 0, Sphere = 1, Quad = 2, Cylinder = 3 };

class MeshRenderer final : public ComponentOf<MeshRenderer> {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  MeshKind mesh = MeshKind::Cube;
  Material material;
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }
};

// A text label. Under a UI canvas it is laid out in its RectTransform; elsewhere it is a
// label in the world, facing the camera, centred on its object, `characterSize` world
// units per line.
class Text final : public ComponentOf<Text> {
 public:
  static constexpr const char* kTypeName = "Text";
  enum class Align : int32_t { Left = 0, Center = 1, Right = 2 };
  std::string text;
  Color color = Color{0.0f, 0.0f, 0.0f, 1.0f};
  float fontSize = 40.0f;      // UI: reference pixels per line
  float characterSize = 0.5f;  // world: units per line
  Align alignment = Align::Center;
  bool bold = false;
  bool raycastTarget = false;  // UI only: whether pointer rays stop at the label
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Perspective camera looking along its transform's +z (left-handed, y up).
class Camera final : public ComponentOf<Camera> {
 public:
  static constexpr const char* kTypeName = "Camera";
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor = Color{0.19f, 0.3f, 0.47f, 1.0f};
  int depth = 0;

  // Screen points are pixels, origin bottom-left; `screen` is the screen size in pixels.
  Ray ScreenPointToRay(Vec2 point, Vec2 screen) const;
  // x, y in pixels (origin bottom-left), z the distance along the view axis in world units.
  Vec3 WorldToScreenPoint(Vec3 world, Vec2 screen) const;
  Mat4 ViewMatrix() const;                    // world → camera (camera looks along +z)
  Mat4 ProjectionMatrix(float aspect) const;  // camera → clip, OpenGL clip conventions
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }
};

// Particle effect data. Play() restarts emission; the renderer simulates the particles.
class ParticleSystem final : public ComponentOf<ParticleSystem> {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  Color startColor = Color::White();
  float startLifetime = 0.6f;  // seconds
  float startSpeed = 2.0f;     // world units per second
  float startSize = 0.15f;     // world units
  int burstCount = 12;         // particles emitted at Play (and when the object is shown)
  float emissionRate = 0.0f;   // particles per second while playing
  float duration = 1.0f;       // seconds of emission
  bool loop = false;
  bool playOnAwake = true;  // plays when its object is shown
  float gravity = 0.0f;     // world units per second squared, downwards
  void Play();
  // Plays as if started at game time `startTime`: an effect shown again later (an object
  // made again) is drawn as the one shown then would be now, nothing once it is over.
  void PlayFrom(double startTime);
  void Stop();
  bool isPlaying() const { return playing_; }
  double playStartTime() const { return playStart_; }
  void OnEnable() override;
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }

 private:
  bool playing_ = false;
  double playStart_ = 0.0;
};

// A ribbon left behind a moving object; colours along its length from start to end.
class TrailRenderer final : public ComponentOf<TrailRenderer> {
 public:
  static constexpr const char* kTypeName = "TrailRenderer";
  Color startColor = Color::White();
  Color endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
  float time = 0.3f;        // seconds a point stays
  float startWidth = 0.2f;  // world units
  float endWidth = 0.0f;
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }
};

class Light final : public ComponentOf<Light> {
 public:
  static constexpr const char* kTypeName = "Light";
  Color color = Color::White();
  float intensity = 1.0f;  // the light shines along its transform's +z
  void VisitFields(FieldVisitor& v) override;
  bool VisitsReferences() const override { return false; }
};

}  // namespace mp
