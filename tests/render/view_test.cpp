// Matrix conventions: the renderer's projection agrees with the camera's own screen
// points, and the built-in meshes wind the way the renderer culls.
#ifdef MP_HAVE_DESKTOP
#include "render/view.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "render/mesh_data.h"

namespace mp {
namespace {

struct CameraFixture {
  explicit CameraFixture(Vec3 position, Vec3 euler, float fov = 60.0f) {
    engine.RegisterScene(0, [=](Scene& s) {
      GameObject* cam = s.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform()->localPosition = position;
      cam->transform()->SetLocalEulerAngles(euler);
      cam->AddComponent<Camera>()->fieldOfView = fov;
    });
    engine.LoadScene(0);
    camera = engine.scene()->mainCamera();
  }
  Engine engine;
  Camera* camera = nullptr;
};

TEST(ViewConventions, PointsInFrontOfTheCameraProjectInsideTheViewWhereTheCameraSaysTheyAre) {
  const Vec2 screen(540, 960);
  struct Case {
    Vec3 cameraPosition, cameraEuler;
    Vec3 point;
    bool inside;
  };
  const Case cases[] = {
      {{0, 20, 0}, {90, 0, 0}, {0, 0, 0}, true},      // straight down on the board centre
      {{0, 20, 0}, {90, 0, 0}, {4, 0, 6}, true},      // a tile off centre
      {{0, 20, 0}, {90, 0, 0}, {0, 30, 0}, false},    // above the camera: behind it
      {{0, 20, 0}, {90, 0, 0}, {40, 0, 0}, false},    // far off to the side
      {{1, 5, -10}, {20, 15, 0}, {3, 2, 4}, true},    // a tilted camera
      {{0, 0, -5}, {0, 0, 0}, {0, 0, -4.9f}, false},  // nearer than the near plane
  };
  for (const Case& c : cases) {
    CameraFixture f(c.cameraPosition, c.cameraEuler);
    ASSERT_NE(f.camera, nullptr);
    const ViewInfo view = MakeView(*f.camera, screen);
    const Vec4 clip = ToClip(view, c.point);
    EXPECT_EQ(InsideView(clip), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    if (!c.inside) continue;
    const Vec2 px = ClipToScreen(clip, screen);
    const Vec3 expected = f.camera->WorldToScreenPoint(c.point, screen);
    EXPECT_NEAR(px.x, expected.x, 0.01f);
    EXPECT_NEAR(px.y, expected.y, 0.01f);
    EXPECT_NEAR(clip.w, expected.z, 1e-3f) << "w is the distance along the view axis";
  }
}

TEST(ViewConventions, ACameraLookingDownShowsWorldXToTheRightAndWorldZUp) {
  CameraFixture f(Vec3(0, 20, 0), Vec3(90, 0, 0));
  const Vec2 screen(540, 960);
  const ViewInfo view = MakeView(*f.camera, screen);
  EXPECT_NEAR(view.forward.y, -1.0f, 1e-5f);
  EXPECT_NEAR(view.right.x, 1.0f, 1e-5f);
  EXPECT_NEAR(view.up.z, 1.0f, 1e-5f);
  const Vec2 centre = ClipToScreen(ToClip(view, Vec3(0)), screen);
  const Vec2 right = ClipToScreen(ToClip(view, Vec3(1, 0, 0)), screen);
  const Vec2 up = ClipToScreen(ToClip(view, Vec3(0, 0, 1)), screen);
  EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
  EXPECT_GT(right.x, centre.x);
  EXPECT_NEAR(right.y, centre.y, 1e-3f);
  EXPECT_GT(up.y, centre.y);
  // Nearer points have smaller depth (the depth test keeps the nearer).
  const Vec4 near = ToClip(view, Vec3(0, 5, 0)), far = ToClip(view, Vec3(0, -5, 0));
  EXPECT_LT(near.z / near.w, far.z / far.w);
}

TEST(ViewConventions, LabelsOutOfViewBehindTheCameraOrTooSmallToReadAreSkipped) {
  // 60 degrees from 20 units up: the view reaches 20 tan 30 = 11.55 units above the centre.
  CameraFixture f(Vec3(0, 20, 0), Vec3(90, 0, 0));
  const Vec2 screen(540, 960);
  const ViewInfo view = MakeView(*f.camera, screen);
  struct Case {
    Vec3 centre;
    float lineHeight;
    bool drawn;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0.5f, true},      // about 21 pixels a line
      {{0, 0, 0}, 0.05f, false},    // about 2 pixels: unreadable
      {{0, 0, 11.3f}, 0.5f, true},  // centre just inside the top edge
      {{0, 0, 11.7f}, 0.5f, true},  // centre outside, its lower half still shows
      {{0, 0, 14}, 0.5f, false},    // wholly above the view
      {{0, 40, 0}, 0.5f, false},    // behind the camera
  };
  for (const Case& c : cases)
    EXPECT_EQ(LabelWorthDrawing(view, c.centre, Vec2(0.5f, 0.25f), c.lineHeight, screen), c.drawn)
        << c.centre.z << " " << c.lineHeight;
}

// The edge-smoothing pass covers only the pixels MeshPixelBox gives: every point of a mesh
// must project inside it, and a small mesh must not take much more of the screen.
TEST(ViewConventions, AMeshsPixelBoxHoldsEveryCornerOfTheMeshAndLittleMore) {
  CameraFixture f(Vec3(0.5f, 14, -6), Vec3(62, 8, 0));
  const Vec2 screen(540, 960);
  const ViewInfo view = MakeView(*f.camera, screen);
  struct Case {
    Vec3 position, euler, scale, half;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}},                  // a tile
      {{3, 0.4f, 2}, {10, 35, -20}, {0.9f, 0.3f, 1.2f}, {0.5f, 0.5f, 0.5f}},  // turned
      {{-2, 1, 4}, {90, 0, 0}, {0.4f, 0.05f, 0.4f}, {0.5f, 1.0f, 0.5f}},      // a coin
      {{-7, 0, -3}, {0, 45, 0}, {2, 2, 2}, {0.5f, 0.5f, 0.5f}},               // near the edge
  };
  for (const Case& c : cases) {
    const Mat4 world = glm::translate(Mat4(1.0f), c.position) *
                       glm::mat4_cast(Quat(glm::radians(c.euler))) *
                       glm::scale(Mat4(1.0f), c.scale);
    Vec2 min, max;
    ASSERT_TRUE(MeshPixelBox(view, world, c.half, screen, min, max));
    Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
      const Vec3 local(i & 1 ? c.half.x : -c.half.x, i & 2 ? c.half.y : -c.half.y,
                       i & 4 ? c.half.z : -c.half.z);
      const Vec2 p = ClipToScreen(ToClip(view, Vec3(world * Vec4(local, 1.0f))), screen);
      EXPECT_GE(p.x, min.x - 1e-3f);
      EXPECT_GE(p.y, min.y - 1e-3f);
      EXPECT_LE(p.x, max.x + 1e-3f);
      EXPECT_LE(p.y, max.y + 1e-3f);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The box in the world around a turned mesh is at most sqrt(3) times its size along
    // each axis, which on screen stays within about twice the mesh's own extent.
    EXPECT_LT((max - min).x, 2.5f * (hi - lo).x + 1.0f);
    EXPECT_LT((max - min).y, 2.5f * (hi - lo).y + 1.0f);
  }
  // A mesh reaching behind the camera has no box.
  Vec2 min, max;
  EXPECT_FALSE(
      MeshPixelBox(view, glm::translate(Mat4(1.0f), view.eye), Vec3(0.5f), screen, min, max));
}

// Signed area on screen: negative for clockwise (y up).
float ScreenArea(Vec2 a, Vec2 b, Vec2 c) {
  return 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

TEST(ViewConventions, EveryMeshWindsOutwardSoFacesTowardsTheCameraAreClockwiseOnScreen) {
  // A camera looking along +z at meshes a few units away, turned a little so that no
  // face is seen exactly edge-on.
  CameraFixture f(Vec3(0.3f, 0.4f, -6), Vec3(3, -2, 0));
  const Vec2 screen(540, 960);
  const ViewInfo view = MakeView(*f.camera, screen);
  for (MeshKind kind : {MeshKind::Cube, MeshKind::Sphere, MeshKind::Quad, MeshKind::Cylinder}) {
    const MeshData m = BuildMesh(kind);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int facing = 0, away = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const MeshVertex& b = m.vertices[m.indices[i + 1]];
      const MeshVertex& c = m.vertices[m.indices[i + 2]];
      const Vec3 normal = glm::cross(b.position - a.position, c.position - a.position);
      const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
      if (glm::length(normal) < 1e-9f) continue;  // a sliver at a pole
      // Outward: along the vertex normals.
      EXPECT_GT(glm::dot(normal, a.normal + b.normal + c.normal), 0.0f)
          << "mesh " << static_cast<int>(kind) << " triangle " << i / 3;
      const float area = ScreenArea(ClipToScreen(ToClip(view, a.position), screen),
                                    ClipToScreen(ToClip(view, b.position), screen),
                                    ClipToScreen(ToClip(view, c.position), screen));
      const bool towardsCamera = glm::dot(normal, view.eye - mid) > 0.0f;
      if (std::fabs(area) < 1e-4f) continue;
      EXPECT_EQ(area < 0.0f, towardsCamera)
          << "mesh " << static_cast<int>(kind) << " triangle " << i / 3;
      (towardsCamera ? facing : away) += 1;
    }
    EXPECT_GT(facing, 0);
    EXPECT_GT(away, 0);
  }
}

TEST(ViewConventions, BuiltInMeshesHaveTheirDocumentedSizes) {
  struct Case {
    MeshKind kind;
    Vec3 min, max;
  };
  const Case cases[] = {
      {MeshKind::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
      {MeshKind::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
  };
  for (const Case& c : cases) {
    const MeshData m = BuildMesh(c.kind);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-5f) << static_cast<int>(c.kind);
      EXPECT_NEAR(hi[a], c.max[a], 1e-5f) << static_cast<int>(c.kind);
    }
  }
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
