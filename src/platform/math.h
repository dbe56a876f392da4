// Vectors, quaternions and matrices (GLM) with the game's conventions:
// y is up, the world is left-handed, Euler angles are degrees applied z, then x, then y.
// Quaternion arithmetic is the ordinary one; handedness only matters to the renderer.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mp {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm stores (w, x, y, z); construct with Quat(w, x, y, z)
using Mat4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation by Euler angles in degrees: first about z, then x, then y (q = qy * qx * qz).
Quat EulerToQuat(Vec3 degrees);
// The inverse, with each angle in [0, 360).
Vec3 QuatToEuler(Quat q);
// Angle in degrees between two rotations, 0..180.
float QuatAngle(Quat a, Quat b);

// Translation * rotation * scale.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

}  // namespace mp
