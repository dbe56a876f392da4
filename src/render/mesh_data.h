// The built-in meshes every MeshRenderer draws: unit-sized, centred on the object's origin.
//   Cube      side 1 (-0.5..0.5 on each axis), 24 vertices so each face has flat normals
//   Sphere    diameter 1 (16 rings x 24 segments; BuildSphere gives coarser ones for small
//             spheres on screen)
//   Quad      1 x 1 in the xy plane, both sides (normals -z and +z)
//   Cylinder  diameter 1, height 2 along y (-1..1), capped (32 segments; BuildCylinder gives
//             coarser ones for small cylinders on screen)
// Triangles wind so that (b - a) x (c - a), computed in object coordinates, points out of
// the mesh. In the left-handed world that winding shows clockwise on screen, so the
// renderer culls with glFrontFace(GL_CW).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/visuals.h"

namespace mp {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;  // triangles
};

inline constexpr int kMeshKindCount = 4;

MeshData BuildMesh(MeshKind kind);

// Spheres of diameter 1 by detail: 0 is BuildMesh(MeshKind::Sphere), 16 rings x 24 segments;
// 1 has 8 x 12 and 2 has 6 x 8. A sphere a few pixels across shows the same outline with far
// fewer triangles (a paint ball is 3 to 5 pixels across on a phone-sized window).
inline constexpr int kSphereDetails = 3;
MeshData BuildSphere(int detail);
// How far the outline of a sphere of `detail`, seen from any side, may fall inside the true
// circle, as a share of the radius: 1 - cos(half a segment) * cos(half a ring), the angle
// from the middle of an equator quad to its corners.
float SphereOutlineError(int detail);
// The coarsest detail whose outline stays within kSphereOutlinePixels of the true circle
// for a sphere `radiusPixels` in radius on screen.
inline constexpr float kSphereOutlinePixels = 0.25f;
int SphereDetailFor(float radiusPixels);

// Cylinders of diameter 1 and height 2 by detail: 0 is BuildMesh(MeshKind::Cylinder), 32
// segments; 1 has 16, 2 has 12 and 3 has 8. A coin is a flat cylinder a few pixels across on
// most levels, and a large painting releases hundreds of them at once.
inline constexpr int kCylinderDetails = 4;
MeshData BuildCylinder(int detail);
// How far the outline of a cylinder of `detail`, seen from any side, may fall inside the true
// one, as a share of the radius: 1 - cos(half a segment), the ring's edge midway between two
// of its corners (the caps and the height are exact).
float CylinderOutlineError(int detail);
// The coarsest detail whose outline stays within kSphereOutlinePixels of the true cylinder's
// for a cylinder whose ring is `radiusPixels` in radius on screen.
int CylinderDetailFor(float radiusPixels);

}  // namespace mp
