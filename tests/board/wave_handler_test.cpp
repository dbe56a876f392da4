// The idle wave: cubes inside the radius bob on a sine of their distance, the others rest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "board/wave_handler.h"
#include "platform/engine.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60.0f;

struct WaveFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 1, .prefs = nullptr}};
  WaveHandler* wave = nullptr;

  // A handler at `centre` rippling one cube at each of `at` (world positions).
  void Load(Vec3 centre, std::vector<Vec3> at) {
    engine.RegisterScene(1, [this, centre, at](Scene& s) {
      GameObject* h = s.CreateObject("Wave");
      h->transform()->localPosition = centre;
      wave = h->AddComponent<WaveHandler>();
      for (Vec3 p : at) {
        GameObject* cube = s.CreateObject("Cube");
        cube->transform()->localPosition = p;
        wave->cubes.push_back(cube);
      }
    });
    engine.LoadScene(1);
  }
  Vec3 Cube(size_t i) const { return wave->cubes[i]->transform()->position(); }
};

using IdleWave = WaveFixture;

TEST_F(IdleWave, ACubeExactlyAtTheRadiusStaysPutWhileOneInsideFollowsTheSine) {
  // The handler stands off the origin so that the distances are measured from it.
  const Vec3 centre(1, 2, -1);
  Load(centre, {centre + Vec3(3, 0, 0), centre + Vec3(0, 0, -3), centre + Vec3(1.5f, 0, 0)});
  for (int frame = 0; frame < 90; ++frame) {
    const Vec3 before = Cube(2);
    engine.Step(kDt);
    EXPECT_EQ(Cube(0), centre + Vec3(3, 0, 0));
    EXPECT_EQ(Cube(1), centre + Vec3(0, 0, -3));
    // The phase is the distance from where the cube stood at the start of the frame.
    const float d = Distance(before, centre);
    const float time = static_cast<float>(engine.time().time);
    EXPECT_NEAR(Cube(2).y, std::sin(d + time) + centre.y, 1e-5f) << "frame " << frame;
  }
  ASSERT_EQ(wave->initialPositions.size(), 3u);
  EXPECT_EQ(wave->initialPositions[2], centre + Vec3(1.5f, 0, 0));
}

TEST_F(IdleWave, ARipplingCubeStaysWithinOneUnitOfItsStartAndKeepsItsXAndZ) {
  const std::vector<Vec3> at = {Vec3(0.5f, 0, 0), Vec3(0, 1, 2), Vec3(-2.9f, 0, 0.1f)};
  Load(Vec3(0), at);
  std::vector<float> lowest(at.size(), 1e9f), highest(at.size(), -1e9f);
  for (int frame = 0; frame < 600; ++frame) {  // 10 s: more than a whole period
    engine.Step(kDt);
    for (size_t i = 0; i < at.size(); ++i) {
      const Vec3 p = Cube(i);
      EXPECT_EQ(p.x, at[i].x);
      EXPECT_EQ(p.z, at[i].z);
      lowest[i] = std::min(lowest[i], p.y - at[i].y);
      highest[i] = std::max(highest[i], p.y - at[i].y);
    }
  }
  for (size_t i = 0; i < at.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "cube " << i);
    EXPECT_GE(lowest[i], -1.0f);
    EXPECT_LE(highest[i], 1.0f);
    // It did ripple: inside the radius it swings most of the way (the edge cube snaps home
    // whenever it rises out of the radius, so only the inner ones reach both ends).
    EXPECT_GT(highest[i] - lowest[i], i < 2 ? 1.9f : 0.5f);
  }
}

TEST_F(IdleWave, NoCubesDoNothingAndACubeOutsideTheRadiusIsPutBackOnItsStart) {
  Load(Vec3(0), {});
  engine.Step(kDt);
  EXPECT_TRUE(wave->initialPositions.empty());

  Load(Vec3(0), {Vec3(5, 0, 0)});
  engine.Step(kDt);                                         // start-up takes the rest position
  wave->cubes[0]->transform()->SetPosition(Vec3(7, 3, 0));  // pushed away afterwards
  engine.Step(kDt);
  EXPECT_EQ(Cube(0), Vec3(5, 0, 0));
}

}  // namespace
}  // namespace mp
