#include "platform/math.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace mp {

namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;  // fmod of a tiny negative can round up to 360
  return d;
}

}  // namespace

Quat EulerToQuat(Vec3 d) {
  Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 QuatToEuler(Quat q) {
  // R = Ry * Rx * Rz. With m(r, c) the row r, column c of R:
  //   m(1,2) = -sin x;  y = atan2(m(0,2), m(2,2));  z = atan2(m(1,0), m(1,1)).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&m](int r, int c) { return m[c][r]; };  // glm is column-major
  float sx = -at(1, 2);
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: put the whole turn about the vertical into y.
    z = 0.0f;
    y = sx > 0 ? std::atan2(at(0, 1), at(0, 0)) : std::atan2(-at(0, 1), at(0, 0));
  }
  return Vec3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

float QuatAngle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  d = std::fmin(1.0f, d);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 m = glm::translate(Mat4(1.0f), position);
  m = m * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

}  // namespace mp
