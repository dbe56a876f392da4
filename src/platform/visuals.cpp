/*
 * Does the working part of the visual components: material colours, camera mathematics and the
 * particle start time. Property names become ids through one table shared by the whole program,
 * and a Material keeps its ids and colours in two parallel arrays searched in order. Camera reads
 * its transform on every call, so its results follow the object without any cached matrix. Each
 * VisitFields passes its fields by name to the visitor.
 */
#include "platform/visuals.h"

#include <cassert>
#include <cmath>
#include <mutex>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace mp {

namespace {

std::vector<std::string>& PropertyNames() {
  // The order is fixed by Material::kColor and kColorDim, which index these two entries.
  static std::vector<std::string> names{"_Color", "_ColorDim"};
  return names;
}

}  // namespace

// An unknown name is appended and gets the next index, so even a colour read by name registers it.
// Ids are never reused, because entries are never removed.
int Material::PropertyToID(std::string_view name) {
  auto& names = PropertyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

// An id that was never handed out makes at() throw. The reference points into the growing table,
// so a later PropertyToID that adds a name can invalidate it.
const std::string& Material::PropertyName(int id) {
  return PropertyNames().at(static_cast<size_t>(id));
}

Color Material::GetColor(int id) const {
  for (int i = 0; i < count_; ++i)
    if (ids_[static_cast<size_t>(i)] == id) return values_[static_cast<size_t>(i)];
  return Color::White();
}

bool Material::HasColor(int id) const {
  for (int i = 0; i < count_; ++i)
    if (ids_[static_cast<size_t>(i)] == id) return true;
  return false;
}

// A property already held is overwritten in its slot; only a new one takes room. With asserts
// compiled out, a new property on a full material is dropped and count_ stays within the arrays.
void Material::SetColor(int id, Color c) {
  for (int i = 0; i < count_; ++i)
    if (ids_[static_cast<size_t>(i)] == id) {
      values_[static_cast<size_t>(i)] = c;
      return;
    }
  assert(count_ < kMax && "a material holds at most Material::kMax colour properties");
  if (count_ < kMax) {
    ids_[static_cast<size_t>(count_)] = static_cast<int16_t>(id);
    values_[static_cast<size_t>(count_)] = c;
    ++count_;
  }
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Value("mesh", mesh);
  // The shader is visited as a string copy and written back only if the visitor changed it.
  std::string shader = material.shader;
  v.Value("shader", shader);
  if (!(material.shader == shader)) material.shader = shader;
  // Only properties already set are visited. Writing back under the same id reuses its slot, so
  // the count cannot change during the loop.
  for (int i = 0; i < material.propertyCount(); ++i) {
    int id = material.propertyIdAt(i);
    Color c = material.GetColor(id);
    v.Value(Material::PropertyName(id).c_str(), c);
    material.SetColor(id, c);
  }
}

void Text::VisitFields(FieldVisitor& v) {
  v.Value("text", text);
  v.Value("color", color);
  v.Value("fontSize", fontSize);
  v.Value("characterSize", characterSize);
  v.Value("alignment", alignment);
  v.Value("bold", bold);
  v.Value("raycastTarget", raycastTarget);
}

Mat4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  // Scale is held at 1, so scaling the camera's object does not distort the view.
  return glm::inverse(TRS(t->position(), t->rotation(), Vec3(1.0f)));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  // Camera space is left-handed (+z forward); clip space is OpenGL's (-1..1 depth).
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

// Maps the pixel to -1..1 on both axes, then to a camera-space point at depth 1. With a 60 degree
// field of view on an 800 x 600 screen, pixel (800, 300) gives nx 1, ny 0 and local about (0.77,
// 0, 1). A screen side of zero counts as centred instead of dividing by zero.
Ray Camera::ScreenPointToRay(Vec2 point, Vec2 screen) const {
  const Transform* t = transform();
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  float nx = screen.x > 0 ? 2.0f * point.x / screen.x - 1.0f : 0.0f;
  float ny = screen.y > 0 ? 2.0f * point.y / screen.y - 1.0f : 0.0f;
  Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1.0f);
  Quat rot = t->rotation();
  Ray ray;
  ray.direction = glm::normalize(rot * local);
  // Uses `local` before normalising: its z is 1, so multiplying by nearClipPlane lands exactly at
  // that depth.
  ray.origin = t->position() + rot * (local * nearClipPlane);  // on the near plane
  return ray;
}

// Reverses the mapping of ScreenPointToRay. A point behind the camera has negative z, and its x
// and y come out mirrored, so check z before using them.
Vec3 Camera::WorldToScreenPoint(Vec3 world, Vec2 screen) const {
  const Transform* t = transform();
  Vec3 p = glm::inverse(t->rotation()) * (world - t->position());
  float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
  float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // A point level with the camera has no projection; returning early avoids dividing by almost
  // zero.
  if (std::fabs(p.z) < 1e-6f) return Vec3(0.0f, 0.0f, p.z);
  float nx = p.x / (p.z * tanHalf * aspect);
  float ny = p.y / (p.z * tanHalf);
  return Vec3((nx + 1.0f) * 0.5f * screen.x, (ny + 1.0f) * 0.5f * screen.y, p.z);
}

void Camera::VisitFields(FieldVisitor& v) {
  v.Value("fieldOfView", fieldOfView);
  v.Value("nearClipPlane", nearClipPlane);
  v.Value("farClipPlane", farClipPlane);
  v.Value("backgroundColor", backgroundColor);
  v.Value("depth", depth);
}

void ParticleSystem::Play() {
  playing_ = true;
  // Without a current engine there is no game clock, so the start time falls back to 0.
  playStart_ = Engine::HasCurrent() ? Engine::Current().time().time : 0.0;
}

void ParticleSystem::PlayFrom(double startTime) {
  playing_ = true;
  playStart_ = startTime;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.Value("startColor", startColor);
  v.Value("startLifetime", startLifetime);
  v.Value("startSpeed", startSpeed);
  v.Value("startSize", startSize);
  v.Value("burstCount", burstCount);
  v.Value("emissionRate", emissionRate);
  v.Value("duration", duration);
  v.Value("loop", loop);
  v.Value("playOnAwake", playOnAwake);
  v.Value("gravity", gravity);
  v.Value("playing", playing_);
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
  v.Value("startColor", startColor);
  v.Value("endColor", endColor);
  v.Value("time", time);
  v.Value("startWidth", startWidth);
  v.Value("endWidth", endWidth);
}

void Light::VisitFields(FieldVisitor& v) {
  v.Value("color", color);
  v.Value("intensity", intensity);
}

}  // namespace mp
