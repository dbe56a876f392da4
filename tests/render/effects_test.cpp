// Sparks simulated from a particle system's clock, and trails through recent positions.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <limits>

#include "platform/visuals.h"
#include "render/particles.h"
#include "render/sprite_batch.h"
#include "render/trails.h"

namespace mp {
namespace {

// Runs the particle and trail code at hand-picked times and frame numbers, so the expected
// positions, counts and widths can be worked out on paper. The particle tests simulate the sparks
// afresh for the instant asked about. The clock and trail tests instead feed one store frame after
// frame, so there the order of the Update calls and their frame numbers decide the result.
constexpr double kForever = std::numeric_limits<double>::infinity();

// Baseline that the tests alter by a field or two. The 0.6 s lifetime is shorter than the 1 s
// duration, so bursts of successive cycles do not overlap.
ParticleSystem Sparks() {
  ParticleSystem ps;
  ps.burstCount = 12;
  ps.startLifetime = 0.6f;
  ps.startSpeed = 2.0f;
  ps.startSize = 0.2f;
  ps.duration = 1.0f;
  return ps;
}

std::vector<Particle> At(const ParticleSystem& ps, const EmitterClock& clock, double now,
                         Vec3 origin = Vec3(0.0f)) {
  std::vector<Particle> out;
  SimulateParticles(ps, origin, clock, now, out);
  return out;
}

TEST(Particles, ABurstFliesOutwardsFadesAndIsGoneAfterItsLifetime) {
  const ParticleSystem ps = Sparks();
  const EmitterClock clock{10.0, kForever, 7};
  EXPECT_TRUE(At(ps, clock, 9.9).empty()) << "nothing before the system plays";
  const auto early = At(ps, clock, 10.1, Vec3(1, 2, 3));
  ASSERT_EQ(early.size(), 12u);
  for (const Particle& p : early) {
    const float d = glm::distance(p.position, Vec3(1, 2, 3));
    // At 10.1 s a spark is 0.1 s old, so it has flown between 0.12 and 0.2 units from the origin
    // passed in.
    EXPECT_GE(d, 0.6f * 2.0f * 0.1f - 1e-4f);  // 60-100 % of the start speed
    EXPECT_LE(d, 2.0f * 0.1f + 1e-4f);
    EXPECT_GT(p.size, 0.0f);
    EXPECT_LE(p.size, 0.2f);
  }
  const auto late = At(ps, clock, 10.55);
  ASSERT_EQ(late.size(), 12u);
  EXPECT_LT(late[0].color.a, early[0].color.a) << "fading near the end of life";
  EXPECT_LT(late[0].size, early[0].size);
  EXPECT_TRUE(At(ps, clock, 10.61).empty());
  EXPECT_TRUE(At(ps, clock, 12.0).empty()) << "a system that does not loop bursts once";
  // Same clock, same sparks.
  const auto again = At(ps, clock, 10.1, Vec3(1, 2, 3));
  for (size_t i = 0; i < early.size(); ++i) EXPECT_EQ(again[i].position, early[i].position);
}

TEST(Particles, LoopsRepeatTheBurstRatesEmitAndStoppingEndsBirths) {
  ParticleSystem ps = Sparks();
  ps.loop = true;
  // Cycles start at 0, 1, 2 and 3 s. At 3.2 s the burst from 2 s is 1.2 s old and gone, leaving
  // just the 12 sparks born at 3 s.
  EXPECT_EQ(At(ps, {0.0, kForever, 1}, 3.2).size(), 12u) << "the fourth cycle's burst";
  EXPECT_TRUE(At(ps, {0.0, 2.5, 1}, 3.2).empty()) << "stopped before that cycle";

  ParticleSystem stream = Sparks();
  stream.burstCount = 0;
  stream.emissionRate = 20.0f;  // one every 0.05 s, each living 0.6 s
  const auto flowing = At(stream, {0.0, kForever, 1}, 0.8);
  // 20 a second times 0.6 s gives 12 alive; one either way allows for a birth or death falling
  // right on the sampled instant.
  EXPECT_NEAR(static_cast<double>(flowing.size()), 12.0, 1.0);
  EXPECT_TRUE(At(stream, {0.0, kForever, 1}, 1.7).empty()) << "emission lasts one duration";

  ParticleSystem heavy = Sparks();
  heavy.gravity = 9.8f;
  // With no launch speed, gravity alone moves the sparks: after 0.5 s they have dropped 1.225
  // units.
  heavy.startSpeed = 0.0f;
  const auto fallen = At(heavy, {0.0, kForever, 1}, 0.5);
  ASSERT_FALSE(fallen.empty());
  EXPECT_NEAR(fallen[0].position.y, -0.5f * 9.8f * 0.25f, 1e-4f);
}

TEST(Particles, ClocksNoticeARestartAndAStop) {
  ParticleSystem ps = Sparks();
  EmitterClocks clocks;
  ps.Play();  // no engine: plays from time 0
  EmitterClock c = clocks.Update(ps, 0.5, 1);
  EXPECT_EQ(c.playStart, 0.0);
  EXPECT_EQ(c.stopTime, kForever);
  ps.Stop();
  // The stop time is the time of the first Update that finds the system stopped, as Stop itself is
  // given no time.
  c = clocks.Update(ps, 0.75, 2);
  EXPECT_EQ(c.stopTime, 0.75);
  clocks.Prune(2);
  EXPECT_EQ(clocks.size(), 1u);
  clocks.Prune(3);
  EXPECT_EQ(clocks.size(), 0u) << "a system not seen this frame is forgotten";
}

TEST(Trails, PointsExpireAfterTheTrailsTimeAndTheRibbonNarrowsAndFades) {
  TrailRenderer trail;
  trail.time = 0.3f;
  trail.startWidth = 0.2f;
  trail.endWidth = 0.0f;
  trail.startColor = Color{1, 0, 0, 1};
  trail.endColor = Color{1, 0, 0, 0};
  TrailHistories histories;
  const TrailHistory* h = nullptr;
  for (int frame = 1; frame <= 30; ++frame) {
    const double now = frame / 60.0;
    h = &histories.Update(trail, Vec3(static_cast<float>(frame) * 0.1f, 0, 0), now, frame);
  }
  // 0.3 s at 60 frames a second: the last 19 positions (now - time inclusive).
  ASSERT_NE(h, nullptr);
  // The last update is at 0.5 s, so the cutoff is 0.2 s, which is frame 12. Frames 12 to 30 make
  // 19 points, but rounding may drop the one on the cutoff.
  EXPECT_GE(h->points().size(), 18u);
  EXPECT_LE(h->points().size(), 19u);
  EXPECT_FLOAT_EQ(h->points().back().position.x, 3.0f);

  SpriteBatch batch;
  AddTrailRibbon(trail, *h, Vec3(1.5f, 10, 0), 30 / 60.0, Vec2(0.5f), batch);
  const auto& v = batch.vertices();
  // Each point gives two vertices, one per edge of the ribbon, oldest point first, so the tail is
  // the first pair and the head the last.
  ASSERT_EQ(v.size(), 2 * h->points().size());
  const float headWidth = glm::distance(v[v.size() - 2].position, v[v.size() - 1].position);
  const float tailWidth = glm::distance(v[0].position, v[1].position);
  EXPECT_NEAR(headWidth, 0.2f, 1e-4f);
  EXPECT_LT(tailWidth, 0.05f);
  EXPECT_EQ(v.back().color.a, 255);
  EXPECT_LT(v.front().color.a, 40);
  // The ribbon faces the camera above it: its width lies across, not towards the eye.
  EXPECT_NEAR(v.back().position.y, 0.0f, 1e-5f);
}

TEST(Trails, ATrailHiddenForAFrameStartsAfreshAndAStillObjectLeavesNoRibbon) {
  TrailRenderer trail;
  trail.time = 1.0f;
  TrailHistories histories;
  histories.Update(trail, Vec3(0, 0, 0), 0.0, 1);
  histories.Update(trail, Vec3(1, 0, 0), 1 / 60.0, 2);
  EXPECT_EQ(histories.Update(trail, Vec3(2, 0, 0), 2 / 60.0, 3).points().size(), 3u);
  // Not drawn in frame 4: in frame 5 the trail begins where the object now is.
  const TrailHistory& fresh = histories.Update(trail, Vec3(9, 0, 0), 5 / 60.0, 5);
  ASSERT_EQ(fresh.points().size(), 1u);
  EXPECT_EQ(fresh.points().front().position, Vec3(9, 0, 0));
  // Drawing the same frame twice keeps the history.
  EXPECT_EQ(histories.Update(trail, Vec3(9, 0, 0), 5 / 60.0, 5).points().size(), 2u);
  // Standing still: the head moves along, nothing piles up.
  for (int frame = 6; frame < 200; ++frame)
    histories.Update(trail, Vec3(9, 0, 0), frame / 60.0, frame);
  TrailHistory still = histories.Update(trail, Vec3(9, 0, 0), 200 / 60.0, 200);
  EXPECT_LE(still.points().size(), 2u);
  SpriteBatch batch;
  AddTrailRibbon(trail, still, Vec3(9, 10, 0), 200 / 60.0, Vec2(0.5f), batch);
  // Compares the two edges at each point. Writing i + 1 < size also copes with an empty batch,
  // where size - 1 would wrap round.
  for (size_t i = 0; i + 1 < batch.vertices().size(); i += 2)
    EXPECT_LT(glm::distance(batch.vertices()[i].position, batch.vertices()[i + 1].position), 1e-5f);
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
