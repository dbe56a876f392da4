// Spheres drawn a few pixels across use coarser meshes: each detail keeps its outline as
// close to the true circle as it says, and a sphere on screen gets the coarsest detail that
// keeps its outline within a quarter pixel.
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

TEST(SphereDetail, EachDetailKeepsItsOutlineWithinItsStatedShareOfTheRadiusFromEverySide) {
  EXPECT_EQ(BuildSphere(0).indices, BuildMesh(MeshKind::Sphere).indices);
  size_t previousTriangles = BuildSphere(0).indices.size() / 3 + 1;
  for (int d = 0; d < kSphereDetails; ++d) {
    SCOPED_TRACE(testing::Message() << "detail " << d);
    const MeshData m = BuildSphere(d);
    EXPECT_LT(m.indices.size() / 3, previousTriangles);
    previousTriangles = m.indices.size() / 3;
    // Seen along u, the outline's extent towards u is the largest dot(vertex, u): it may
    // fall short of the radius 0.5 by at most the stated share, and no vertex lies outside.
    const float allowed = 0.5f * SphereOutlineError(d);
    float worst = 0.0f;
    for (const Vec3& u : Directions(4000)) {
      float extent = -1.0f;
      for (const MeshVertex& v : m.vertices) extent = std::max(extent, glm::dot(v.position, u));
      EXPECT_LE(extent, 0.5f + 1e-6f);
      worst = std::max(worst, 0.5f - extent);
    }
    EXPECT_LE(worst, allowed + 1e-6f);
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

TEST(SphereDetail, ASphereOnScreenGetsTheCoarsestMeshWithinAQuarterPixel) {
  struct Case {
    float radiusPixels;
    int detail;
  };
  // Outline errors: detail 2 (6 rings x 8 segments) 1 - cos 22.5 cos 15 = 10.8 % of the
  // radius, detail 1 (8 x 12) 1 - cos 15 cos 11.25 = 5.3 %: a quarter pixel allows detail 2 up
  // to 2.32 px and detail 1 up to 4.75 px.
  const Case cases[] = {{0.5f, 2}, {2.3f, 2},  {2.4f, 1}, {4.7f, 1},
                        {4.8f, 0}, {40.0f, 0}, {1e9f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radiusPixels);
    const int d = SphereDetailFor(c.radiusPixels);
    EXPECT_EQ(d, c.detail);
    if (d > 0) {
      EXPECT_LE(c.radiusPixels * SphereOutlineError(d), kSphereOutlinePixels);
    }
    if (d < kSphereDetails - 1) {  // the next coarser one would not do
      EXPECT_GT(c.radiusPixels * SphereOutlineError(d + 1), kSphereOutlinePixels);
    }
  }
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
