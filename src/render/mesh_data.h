// The built-in meshes every MeshRenderer draws: unit-sized, centred on the object's origin.
//   Cube      side 1 (-0.5..0.5 on each axis), 24 vertices so each face has flat normals
//   Sphere    diameter 1
//   Quad      1 x 1 in the xy plane, both sides (normals -z and +z)
//   Cylinder  diameter 1, height 2 along y (-1..1), capped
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

}  // namespace mp
