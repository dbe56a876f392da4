// Physics ray casts: the nearest hit and what it reports, the length limit, layer masks,
// hidden objects, placed shapes and rays from the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/visuals.h"

namespace mp {
namespace {

struct PhysicsFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};

  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
  // A unit box (or one of `size`) at a world position on a layer.
  static GameObject* Box(Scene& s, const char* name, Vec3 at, int layer = kDefaultLayer,
                         Vec3 size = Vec3(1.0f)) {
    GameObject* o = s.CreateObject(name);
    o->transform()->localPosition = at;
    o->layer = layer;
    o->AddComponent<BoxCollider>()->size = size;
    return o;
  }
  // The name of what a ray from `origin` along `direction` hits, or "" for nothing.
  static std::string HitName(Scene& s, Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                             int mask = kDefaultRaycastLayers) {
    RaycastHit hit;
    if (!Raycast(s, Ray{origin, direction}, maxDistance, mask, hit)) return "";
    return hit.gameObject->name;
  }
};

using PhysicsRaycast = PhysicsFixture;

TEST_F(PhysicsRaycast, TheNearestOfSeveralBoxesIsHitWithItsPointDistanceNormalAndObject) {
  Scene& s = Load([](Scene& sc) {
    Box(sc, "Far", Vec3(0, 0, 15));  // made first: the nearest wins, not the first made
    Box(sc, "Middle", Vec3(0, 0, 10));
    Box(sc, "Near", Vec3(0, 0, 5));
    Box(sc, "Aside", Vec3(3, 0, 2));
  });
  RaycastHit hit;
  ASSERT_TRUE(
      Raycast(s, Ray{Vec3(0.2f, -0.1f, 0), Vec3(0, 0, 1)}, kUnlimited, kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject->name, "Near");
  EXPECT_EQ(hit.collider, hit.gameObject->GetComponent<BoxCollider>());
  EXPECT_EQ(hit.transform(), hit.gameObject->transform());
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_NEAR(glm::length(hit.point - Vec3(0.2f, -0.1f, 4.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-5f);

  // From the right, along -x: the side face of "Aside", its normal facing +x.
  ASSERT_TRUE(
      Raycast(s, Ray{Vec3(10, 0, 2), Vec3(-2, 0, 0)}, kUnlimited, kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject->name, "Aside");
  EXPECT_FLOAT_EQ(hit.distance, 6.5f) << "a direction that is not unit length is normalised";
  EXPECT_NEAR(glm::length(hit.normal - Vec3(1, 0, 0)), 0.0f, 1e-5f);

  RaycastHit untouched;
  untouched.distance = -7.0f;
  EXPECT_FALSE(Raycast(s, Ray{Vec3(0, 0, 0), Vec3(0, 0, -1)}, kUnlimited, kAllLayers, untouched))
      << "the boxes lie behind the ray";
  EXPECT_FALSE(Raycast(s, Ray{Vec3(0, 2, 0), Vec3(0, 0, 1)}, kUnlimited, kAllLayers, untouched))
      << "the ray passes above them";
  EXPECT_FALSE(Raycast(s, Ray{Vec3(0, 0, 0), Vec3(0, 0, 0)}, kUnlimited, kAllLayers, untouched))
      << "a ray without direction";
  EXPECT_EQ(untouched.distance, -7.0f) << "a miss leaves the hit alone";
}

TEST_F(PhysicsRaycast, TheLengthLimitCountsAHitAtExactlyItsDistance) {
  // The box's near face is 9.5 units from the origin.
  Scene& s = Load([](Scene& sc) { Box(sc, "Box", Vec3(0, 0, 10)); });
  struct Case {
    float maxDistance;
    bool hits;
  };
  const Case cases[] = {{9.4f, false},      {9.5f, true},  {100.0f, true},
                        {kUnlimited, true}, {0.0f, false}, {-1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.maxDistance);
    EXPECT_EQ(HitName(s, Vec3(0), Vec3(0, 0, 1), c.maxDistance), c.hits ? "Box" : "");
  }
}

TEST_F(PhysicsRaycast, LayerMasksChooseTheLayersAndTheDefaultMaskSkipsIgnoreRaycast) {
  Scene& s = Load([](Scene& sc) {
    Box(sc, "Ignored", Vec3(0, 0, 3), kIgnoreRaycastLayer);  // nearest
    Box(sc, "Default", Vec3(0, 0, 5), kDefaultLayer);
    Box(sc, "Ground", Vec3(0, 0, 7), 8);
    Box(sc, "Odd", Vec3(0, 0, 1), 40);  // outside 0..31: never hit
  });
  struct Case {
    int32_t mask;
    const char* hit;
  };
  const Case cases[] = {
      {kDefaultRaycastLayers, "Default"},
      {kAllLayers, "Ignored"},
      {LayerBit(kIgnoreRaycastLayer), "Ignored"},
      {LayerBit(8), "Ground"},
      {LayerBit(8) | LayerBit(kDefaultLayer), "Default"},
      {LayerBit(31), ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    EXPECT_EQ(HitName(s, Vec3(0), Vec3(0, 0, 1), kUnlimited, c.mask), c.hit);
  }
  EXPECT_TRUE(MaskHasLayer(kDefaultRaycastLayers, 31));
  EXPECT_FALSE(MaskHasLayer(kDefaultRaycastLayers, kIgnoreRaycastLayer));
}

TEST_F(PhysicsRaycast, HiddenObjectsAndDisabledCollidersAreNotHitButShownCopiesAre) {
  Scene& s = Load([](Scene& sc) {
    GameObject* parent = sc.CreateObject("Parent");
    GameObject* child = Box(sc, "Child", Vec3(0, 0, 2));
    child->transform()->SetParent(parent->transform());
    Box(sc, "Near", Vec3(0, 0, 4));
    Box(sc, "Far", Vec3(0, 0, 8));
    GameObject* templ = Box(sc, "Template", Vec3(0, 5, 3));
    templ->SetActive(false);
  });
  auto hit = [&] { return HitName(s, Vec3(0), Vec3(0, 0, 1)); };
  EXPECT_EQ(hit(), "Child");
  s.Find("Parent")->SetActive(false);  // hidden through its parent
  EXPECT_EQ(hit(), "Near");
  s.Find("Near")->SetActive(false);
  EXPECT_EQ(hit(), "Far");
  s.Find("Far")->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(hit(), "");
  s.Find("Near")->SetActive(true);
  EXPECT_EQ(hit(), "Near");

  // The hidden template is not hit; its shown copy carries a working collider.
  EXPECT_EQ(HitName(s, Vec3(0, 5, 0), Vec3(0, 0, 1)), "");
  GameObject* copy = s.Instantiate(*s.Find("Template"), nullptr);
  copy->name = "Copy";
  copy->SetActive(true);
  EXPECT_EQ(HitName(s, Vec3(0, 5, 0), Vec3(0, 0, 1)), "Copy");
}

TEST_F(PhysicsRaycast, ShapesFollowTheirObjectsPlacementAndRaysStartingInsideLeaveThem) {
  Scene& s = Load([](Scene& sc) {
    // A box long along its own z, turned a quarter about y under a parent of scale 2: it
    // lies across the ray, 2 units deep (z 9..11) and 8 units wide.
    GameObject* parent = sc.CreateObject("Parent");
    parent->transform()->localScale = Vec3(2.0f);
    GameObject* bar = Box(sc, "Bar", Vec3(0));
    bar->transform()->SetParent(parent->transform(), false);
    bar->transform()->localScale = Vec3(1, 1, 4);
    bar->transform()->SetEulerAngles(Vec3(0, 90, 0));
    bar->transform()->SetPosition(Vec3(0, 0, 10));
    // A sphere of radius 0.5 scaled (1, 3, 2): radius 1.5 (the largest axis), centre offset.
    GameObject* ball = sc.CreateObject("Ball");
    ball->transform()->localPosition = Vec3(0, 10, 10);
    ball->transform()->localScale = Vec3(1, 3, 2);
    ball->AddComponent<SphereCollider>()->center = Vec3(0, 0, -1);  // world z 8
  });
  RaycastHit hit;
  ASSERT_TRUE(Raycast(s, Ray{Vec3(3.5f, 0, 0), Vec3(0, 0, 1)}, kUnlimited, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject->name, "Bar");
  EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 0, -1)), 0.0f, 1e-4f);
  EXPECT_EQ(HitName(s, Vec3(4.5f, 0, 0), Vec3(0, 0, 1)), "") << "beyond the bar's end at x 4";

  ASSERT_TRUE(Raycast(s, Ray{Vec3(0, 10, 0), Vec3(0, 0, 1)}, kUnlimited, kAllLayers, hit));
  EXPECT_EQ(hit.gameObject->name, "Ball");
  EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
  ASSERT_TRUE(Raycast(s, Ray{Vec3(1, 10, 0), Vec3(0, 0, 1)}, kUnlimited, kAllLayers, hit));
  const float depth = std::sqrt(1.5f * 1.5f - 1.0f);
  EXPECT_NEAR(hit.distance, 8.0f - depth, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(1, 0, -depth) / 1.5f), 0.0f, 1e-4f);
  EXPECT_EQ(HitName(s, Vec3(1.6f, 10, 0), Vec3(0, 0, 1)), "") << "past the scaled radius";

  // Starting inside: the bar and the ball are left, not hit; what lies beyond still is.
  EXPECT_EQ(HitName(s, Vec3(0, 0, 10), Vec3(0, 0, 1)), "");
  EXPECT_EQ(HitName(s, Vec3(0, 10, 9.2f), Vec3(0, -1, 0)), "Bar");
  EXPECT_EQ(HitName(s, Vec3(0, 10, 9.2f), Vec3(0, 1, 0)), "");
}

TEST_F(PhysicsRaycast, ARayFromTheCameraThroughAnObjectsScreenPointHitsThatObject) {
  Scene& s = Load([](Scene& sc) {
    GameObject* cam = sc.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->fieldOfView = 50.0f;
    cam->transform()->SetPosition(Vec3(0, 12, -8));
    cam->transform()->SetEulerAngles(Vec3(55, 0, 0));  // looking down onto the floor
    Box(sc, "Floor", Vec3(0, -0.5f, 0), 8, Vec3(20, 1, 20));
    Box(sc, "Block", Vec3(2, 0.5f, 1));
  });
  const Vec2 screen(1080, 1920);
  Camera* cam = s.mainCamera();
  ASSERT_NE(cam, nullptr);
  const Vec3 onScreen = cam->WorldToScreenPoint(Vec3(2, 0.5f, 1), screen);
  RaycastHit hit;
  ASSERT_TRUE(Raycast(s, cam->ScreenPointToRay(Vec2(onScreen), screen), kUnlimited,
                      kDefaultRaycastLayers, hit));
  EXPECT_EQ(hit.gameObject->name, "Block");
  // Against the floor's layer only, the same ray reaches the floor's top face behind it.
  ASSERT_TRUE(Raycast(s, cam->ScreenPointToRay(Vec2(onScreen), screen), 100.0f, LayerBit(8), hit));
  EXPECT_EQ(hit.gameObject->name, "Floor");
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(hit.normal - Vec3(0, 1, 0)), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace mp
