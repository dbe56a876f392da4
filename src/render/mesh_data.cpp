/*
 * Generates the built-in meshes as vertex and index lists and picks how coarse a round one may be.
 * The shape builders append vertices with AddVertex and hand index triples to AddTriangle, which
 * settles the winding from an outward direction, so a builder need not care about corner order.
 * The detail pickers run the outline-error formulas over the same tables that the builders use, so
 * changing a table changes both together.
 */
#include "render/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mp {

namespace {

// Adds a triangle a, b, c (indices) turned so that its face normal points along `out`.
void AddTriangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c, Vec3 out) {
  const Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // The sign of the dot product alone decides, so `out` need not have unit length; swapping two
  // corners reverses the normal.
  if (glm::dot(glm::cross(pb - pa, pc - pa), out) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

uint16_t AddVertex(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  // Indices are 16 bits wide, so a mesh must stay within 65536 vertices; the finest sphere has 17
  // * 25 = 425.
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

MeshData Cube() {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    // u is an axis at right angles to n (x for the top and bottom, y for the rest), so u and v
    // span a square face.
    const Vec3 v = glm::cross(n, u);
    const Vec3 c = n * 0.5f;
    const uint16_t i0 = AddVertex(m, c - u * 0.5f - v * 0.5f, n);
    const uint16_t i1 = AddVertex(m, c + u * 0.5f - v * 0.5f, n);
    const uint16_t i2 = AddVertex(m, c + u * 0.5f + v * 0.5f, n);
    const uint16_t i3 = AddVertex(m, c - u * 0.5f + v * 0.5f, n);
    AddTriangle(m, i0, i1, i2, n);
    AddTriangle(m, i0, i2, i3, n);
  }
  return m;
}

struct SphereGrid {
  int rings, segments;
};
constexpr SphereGrid kSphereGrids[kSphereDetails] = {{16, 24}, {8, 12}, {6, 8}};

MeshData Sphere(SphereGrid grid) {
  MeshData m;
  const int kRings = grid.rings, kSegments = grid.segments;
  const float pi = std::numbers::pi_v<float>;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = pi * static_cast<float>(r) / static_cast<float>(kRings);  // 0 at the top
    // Runs to kSegments inclusive: the last vertex repeats the first one's place, so the strip
    // closes without wrapping its indices.
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2.0f * pi * static_cast<float>(s) / static_cast<float>(kSegments);
      const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      AddVertex(m, n * 0.5f, n);
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const auto a = static_cast<uint16_t>(r * (kSegments + 1) + s);
      const auto b = static_cast<uint16_t>(a + kSegments + 1);
      const Vec3 out = m.vertices[a].normal + m.vertices[b + 1].normal;
      // At a pole one edge of the grid cell shrinks to a point, so the first ring skips this
      // triangle and the last ring skips the other; 16 x 24 gives 2 * 24 * 15 = 720 triangles.
      if (r != 0) AddTriangle(m, a, b, static_cast<uint16_t>(a + 1), out);
      if (r != kRings - 1)
        AddTriangle(m, static_cast<uint16_t>(a + 1), b, static_cast<uint16_t>(b + 1), out);
    }
  }
  return m;
}

MeshData Quad() {
  MeshData m;
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 n(0, 0, side);
    const uint16_t i0 = AddVertex(m, {-0.5f, -0.5f, 0}, n);
    const uint16_t i1 = AddVertex(m, {0.5f, -0.5f, 0}, n);
    const uint16_t i2 = AddVertex(m, {0.5f, 0.5f, 0}, n);
    const uint16_t i3 = AddVertex(m, {-0.5f, 0.5f, 0}, n);
    AddTriangle(m, i0, i1, i2, n);
    AddTriangle(m, i0, i2, i3, n);
  }
  return m;
}

constexpr int kCylinderSegments[kCylinderDetails] = {32, 16, 12, 8};

MeshData Cylinder(int kSegments) {
  MeshData m;
  auto ring = [kSegments](int s) {
    const float theta =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(kSegments);
    return Vec3(std::cos(theta) * 0.5f, 0.0f, std::sin(theta) * 0.5f);
  };
  // Side: a strip with outward normals.
  for (int s = 0; s <= kSegments; ++s) {
    const Vec3 p = ring(s);
    // The ring's radius is 0.5, so doubling the point gives a unit normal.
    const Vec3 n = p * 2.0f;
    AddVertex(m, p + Vec3(0, -1, 0), n);
    AddVertex(m, p + Vec3(0, 1, 0), n);
  }
  for (int s = 0; s < kSegments; ++s) {
    const auto a = static_cast<uint16_t>(s * 2);
    const Vec3 out = m.vertices[a].normal + m.vertices[a + 2].normal;
    AddTriangle(m, a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 2), out);
    AddTriangle(m, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                static_cast<uint16_t>(a + 2), out);
  }
  // Caps: fans around a centre vertex.
  for (float y : {-1.0f, 1.0f}) {
    const Vec3 n(0, y, 0);
    const uint16_t centre = AddVertex(m, {0, y, 0}, n);
    // The caps need ring vertices of their own because the side's vertices at the same places
    // carry sideways normals.
    for (int s = 0; s <= kSegments; ++s) AddVertex(m, ring(s) + Vec3(0, y, 0), n);
    for (int s = 0; s < kSegments; ++s)
      AddTriangle(m, centre, static_cast<uint16_t>(centre + 1 + s),
                  static_cast<uint16_t>(centre + 2 + s), n);
  }
  return m;
}

}  // namespace

MeshData BuildMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube:
      return Cube();
    case MeshKind::Sphere:
      return Sphere(kSphereGrids[0]);
    case MeshKind::Quad:
      return Quad();
    case MeshKind::Cylinder:
      return Cylinder(kCylinderSegments[0]);
  }
  return Cube();
}

MeshData BuildSphere(int detail) {
  return Sphere(kSphereGrids[std::clamp(detail, 0, kSphereDetails - 1)]);
}

float SphereOutlineError(int detail) {
  // The point of the sphere farthest from every vertex is the middle of a quad at the
  // equator, half a segment and half a ring away from its corners.
  const SphereGrid g = kSphereGrids[std::clamp(detail, 0, kSphereDetails - 1)];
  const float pi = std::numbers::pi_v<float>;
  return 1.0f - std::cos(pi / static_cast<float>(g.segments)) *
                    std::cos(0.5f * pi / static_cast<float>(g.rings));
}

int SphereDetailFor(float radiusPixels) {
  // Tries the coarsest first. A radius of 4 pixels errs by 4 * 0.108 = 0.43 at detail 2, above the
  // 0.25 limit, and by 4 * 0.053 = 0.21 at detail 1, which is taken.
  for (int d = kSphereDetails - 1; d > 0; --d)
    if (radiusPixels * SphereOutlineError(d) <= kSphereOutlinePixels) return d;
  return 0;
}

MeshData BuildCylinder(int detail) {
  return Cylinder(kCylinderSegments[std::clamp(detail, 0, kCylinderDetails - 1)]);
}

float CylinderOutlineError(int detail) {
  const int segments = kCylinderSegments[std::clamp(detail, 0, kCylinderDetails - 1)];
  return 1.0f - std::cos(std::numbers::pi_v<float> / static_cast<float>(segments));
}

int CylinderDetailFor(float radiusPixels) {
  // For a radius of 7 pixels, 8 segments err by 7 * 0.076 = 0.53 and 12 segments by 7 * 0.034 =
  // 0.24, so detail 2 is returned.
  for (int d = kCylinderDetails - 1; d > 0; --d)
    if (radiusPixels * CylinderOutlineError(d) <= kSphereOutlinePixels) return d;
  return 0;
}

}  // namespace mp
