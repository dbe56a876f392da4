// Spheres and cylinders (the coins) drawn a few pixels across use coarser meshes: each detail
// keeps its outline as close to the true shape as it says, and a shape on screen gets the
// coarsest detail that keeps its outline within a quarter pixel.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/mesh_data.h"

namespace mp {
namespace {

// Directions spread evenly over the unit sphere (a Fibonacci lattice).
std::vector<Vec3> Directions(int count) {
  std::vector<Vec3> out;
  const float golden = std::numbers::pi_v<float> * (3.0f - std::sqrt(5.0f));
  for (int i = 0; i < count; ++i) {
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(1.0f - y * y);
    const float a = golden * static_cast<float>(i);
    out.emplace_back(r * std::cos(a), y, r * std::sin(a));
  }
  return out;
}

// A shape with details: its meshes, their stated outline errors, the pick by size on screen
// and how far the true shape reaches along a unit direction.
struct Shape {
  const char* name;
  MeshKind kind;
  int details;
  MeshData (*build)(int);
  float (*error)(int);
  int (*detailFor)(float);
  float (*reach)(Vec3);
};
const Shape kShapes[] = {
    {"sphere", MeshKind::Sphere, kSphereDetails, BuildSphere, SphereOutlineError, SphereDetailFor,
     [](Vec3) { return 0.5f; }},
    // Diameter 1, height 2: the cap's rim reaches 1 along y and 0.5 across.
    {"cylinder", MeshKind::Cylinder, kCylinderDetails, BuildCylinder, CylinderOutlineError,
     CylinderDetailFor,
     [](Vec3 u) { return std::fabs(u.y) + 0.5f * std::sqrt(u.x * u.x + u.z * u.z); }},
};

TEST(MeshDetail, EachDetailKeepsItsOutlineWithinItsStatedShareOfTheRadiusFromEverySide) {
  const std::vector<Vec3> directions = Directions(4000);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    EXPECT_EQ(shape.build(0).indices, BuildMesh(shape.kind).indices);
    size_t previousTriangles = shape.build(0).indices.size() / 3 + 1;
    for (int d = 0; d < shape.details; ++d) {
      SCOPED_TRACE(testing::Message() << "detail " << d);
      const MeshData m = shape.build(d);
      EXPECT_LT(m.indices.size() / 3, previousTriangles);
      previousTriangles = m.indices.size() / 3;
      // Seen along u, the outline's extent towards u is the largest dot(vertex, u): it may
      // fall short of the true shape's by at most the stated share of the radius 0.5, and no
      // vertex lies outside.
      const float allowed = 0.5f * shape.error(d);
      float worst = 0.0f;
      for (const Vec3& u : directions) {
        float extent = -1e9f;
        for (const MeshVertex& v : m.vertices) extent = std::max(extent, glm::dot(v.position, u));
        EXPECT_LE(extent, shape.reach(u) + 1e-5f);
        worst = std::max(worst, shape.reach(u) - extent);
      }
      EXPECT_LE(worst, allowed + 1e-5f);
      EXPECT_GT(worst, 0.5f * allowed) << "the stated error is far too loose";
      // Every triangle faces outwards, as the renderer culls.
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& c = m.vertices[m.indices[i + 2]];
        const Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
      }
    }
  }
}

TEST(MeshDetail, AShapeOnScreenGetsTheCoarsestMeshWithinAQuarterPixel) {
  struct Case {
    const Shape& shape;
    float radiusPixels;
    int detail;
  };
  const Shape& sphere = kShapes[0];
  const Shape& cylinder = kShapes[1];
  // Sphere outline errors: detail 2 (6 rings x 8 segments) 1 - cos 22.5 cos 15 = 10.8 % of
  // the radius, detail 1 (8 x 12) 1 - cos 15 cos 11.25 = 5.3 %: a quarter pixel allows detail 2
  // up to 2.32 px and detail 1 up to 4.75 px.
  // Cylinder outline errors: 8 segments 1 - cos 22.5 = 7.6 %, 12 segments 1 - cos 15 = 3.4 %,
  // 16 segments 1 - cos 11.25 = 1.9 %: detail 3 up to 3.28 px, 2 up to 7.34 px, 1 up to 13.0 px.
  const Case cases[] = {
      {sphere, 0.5f, 2},    {sphere, 2.3f, 2},    {sphere, 2.4f, 1},    {sphere, 4.7f, 1},
      {sphere, 4.8f, 0},    {sphere, 40.0f, 0},   {sphere, 1e9f, 0},    {cylinder, 0.5f, 3},
      {cylinder, 3.2f, 3},  {cylinder, 3.3f, 2},  {cylinder, 7.3f, 2},  {cylinder, 7.4f, 1},
      {cylinder, 12.9f, 1}, {cylinder, 13.1f, 0}, {cylinder, 40.0f, 0}, {cylinder, 1e9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shape.name << " " << c.radiusPixels << " px");
    const int d = c.shape.detailFor(c.radiusPixels);
    EXPECT_EQ(d, c.detail);
    if (d > 0) {
      EXPECT_LE(c.radiusPixels * c.shape.error(d), kSphereOutlinePixels);
    }
    if (d < c.shape.details - 1) {  // the next coarser one would not do
      EXPECT_GT(c.radiusPixels * c.shape.error(d + 1), kSphereOutlinePixels);
    }
  }
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
