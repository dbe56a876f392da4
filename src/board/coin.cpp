/*
 * Flies a coin along a random curve to its target and credits it on arrival, and spawns effect and
 * coin copies on request. The flight uses the span form of GenerateRandomCurvePath on a fixed
 * array, while the vector form allocates its result and fills it through the same code. Spawned
 * coins stay where they are until something calls CollectCoin.
 */
#include "board/coin.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flow/game_manager.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/tween.h"

namespace mp {

namespace {

// One coin more on the player's total, with the coin sound.
void AddOneCoin() {
  if (GameManager::instance) GameManager::instance->AddCoin(1, true);
}

}  // namespace

// ---- CoinMoveToTarget ------------------------------------------------------------------

Task CoinMoveToTarget::CollectCoin() {
  co_await Milliseconds(kPauseMilliseconds);
  Transform* t = transform();
  // Read after the pause, so a target that moved meanwhile is still met; movement during the
  // flight is not followed. Without a target, start and end coincide and the coin stays in place
  // until the tween ends.
  Vec3 end = target ? target->position() : t->position();
  std::array<Vec3, kInnerPoints + 2> path;
  GenerateRandomCurvePath(t->position(), end, engine().random(), path);
  co_await tween::Path(t, std::span<const Vec3>(path.data(), path.size()), kFlightDuration, 10,
                       PathMode::Full3D);
  AddOneCoin();
  gameObject()->SetActive(false);
}

std::vector<Vec3> CoinMoveToTarget::GenerateRandomCurvePath(Vec3 start, Vec3 end, int32_t numPoints,
                                                            Random& random) {
  // A negative count would turn into a huge size below; as 0 it leaves just the start and the end.
  if (numPoints < 0) numPoints = 0;
  std::vector<Vec3> path(static_cast<size_t>(numPoints) + 2);
  GenerateRandomCurvePath(start, end, random, path);
  return path;
}

void CoinMoveToTarget::GenerateRandomCurvePath(Vec3 start, Vec3 end, Random& random,
                                               std::span<Vec3> path) {
  const auto numPoints = static_cast<int32_t>(path.size()) - 2;
  path.front() = start;
  path.back() = end;
  Vec3 d = end - start;
  float length = glm::length(d);
  // Dividing by a length of zero would fill the path with NaN. A zero direction makes the side
  // zero too, so the inner points stay on the straight line.
  Vec3 n = length > kMinFlight ? d / length : Vec3(0.0f);
  // Not normalised, so steep flights wobble less: n = (0.6, 0.8, 0) gives a side of length 0.6,
  // and an offset of 0.5 moves the point by 0.3.
  Vec3 side(-n.z, 0.0f, n.x);  // n x up: horizontal, at right angles to the flight
  for (int32_t i = 1; i <= numPoints; ++i) {
    float t = std::clamp(static_cast<float>(i) / static_cast<float>(numPoints + 1), 0.0f, 1.0f);
    // Two draws per inner point, offset first, are taken even when the side is zero, so the
    // generator advances equally for every flight with the same number of points.
    float offset = random.Range(kMinSideOffset, kMaxSideOffset);
    float sign = random.Value() < 0.5f ? -1.0f : 1.0f;
    path[static_cast<size_t>(i)] = start + d * t + side * (sign * offset);
  }
}

void CoinMoveToTarget::VisitFields(FieldVisitor& v) { v.Ref("target", target); }

// ---- ParticleManager -------------------------------------------------------------------

void ParticleManager::GenerateParticle(Vec3 pos) {
  if (particle) scene()->Instantiate(*particle, pos, QuatIdentity(), nullptr);
}

void ParticleManager::InstantiateCoin(Vec3 pos, int32_t count) {
  if (!coin) return;
  for (int32_t i = 0; i < count; ++i) {
    GameObject* copy = scene()->Instantiate(*coin, pos, coin->transform()->rotation(), nullptr);
    copy->SetActive(true);
  }
}

void ParticleManager::InstantiateCoinParticle(Vec3 pos) { GenerateParticle(pos); }

void ParticleManager::Awake() { instance = this; }

void ParticleManager::OnDestroy() {
  // An older manager destroyed after a newer one woke must not clear the newer one's entry.
  if (instance == this) instance = nullptr;
}

void ParticleManager::VisitFields(FieldVisitor& v) {
  v.Ref("particle", particle);
  v.Ref("coin", coin);
}

}  // namespace mp
