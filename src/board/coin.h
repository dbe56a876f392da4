// Coins: the reward for a tile painted in its true colour, and a small spawner of effect
// and coin copies.
//
// A coin copy hangs where it was created for 1 s, then flies for 0.5 s along a path that
// wobbles sideways in the horizontal plane to `target` (the marker behind the on-screen
// coin counter), adds one coin (with its sound) and hides itself. The ball that released
// a coin copy shows it again for its next right colour; copies are never destroyed
// before the scene reloads.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class GameObject;
class Random;
class Transform;

class CoinMoveToTarget final : public ComponentOf<CoinMoveToTarget> {
 public:
  static constexpr const char* kTypeName = "CoinMoveToTarget";

  static constexpr int kPauseMilliseconds = 1000;  // hang before the flight
  static constexpr float kFlightDuration = 0.5f;   // seconds
  static constexpr int kInnerPoints = 5;           // wobble points between start and end
  static constexpr float kMinSideOffset = 0.2f;    // sideways push of each inner point,
  static constexpr float kMaxSideOffset = 0.8f;    // world units, to a random side
  static constexpr float kMinFlight = 1e-5f;       // shorter flights get no sideways push

  Transform* target = nullptr;  // where the coin flies; set on the template in the scene

  // Starts the flight. Nothing visible happens before the first wait; the task completes
  // once the coin has arrived, one coin has been added and the coin is hidden.
  Task CollectCoin();

  // numPoints + 2 points from `start` to `end`: inner point i lies at the fraction
  // i / (numPoints + 1) of the way, pushed sideways (horizontally, at right angles to the
  // flight) by a draw in [0.2, 0.8] to a side drawn afresh (a second draw in [0, 1]: below
  // 0.5 is the negative side). A vertical flight or one shorter than 1e-5 is not pushed.
  // Draws come from `random` (the coin's own flight uses the engine's generator).
  static std::vector<Vec3> GenerateRandomCurvePath(Vec3 start, Vec3 end, int32_t numPoints,
                                                   Random& random);
  // The same into `path` (its size less two inner points; at least two points).
  static void GenerateRandomCurvePath(Vec3 start, Vec3 end, Random& random, std::span<Vec3> path);

  void VisitFields(FieldVisitor& v) override;
};

// The spawner of the running scene: copies of `particle` or `coin` at a world position,
// at the top level of the scene. Entry points for scene events; nothing in the game's
// code calls them.
class ParticleManager : public ComponentOf<ParticleManager> {
 public:
  static constexpr const char* kTypeName = "ParticleManager";

  // The spawner of the running scene; the last created wins; cleared when it goes.
  inline static ParticleManager* instance = nullptr;

  GameObject* particle = nullptr;  // effect template (GenerateParticle, InstantiateCoinParticle)
  GameObject* coin = nullptr;      // coin template (InstantiateCoin)

  // A copy of `particle` at `pos` without rotation; its shown state is the template's.
  void GenerateParticle(Vec3 pos);
  // `count` shown copies of `coin` at `pos` with the template's world rotation; nothing
  // starts their flight. A count of 0 or less creates nothing.
  void InstantiateCoin(Vec3 pos, int32_t count);
  // The same as GenerateParticle (a copy of `particle`).
  void InstantiateCoinParticle(Vec3 pos);

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
