// A paint ball: carries the paint of one turn from the launch point to one tile.
//
// The board copies the hidden template ball once per tile of the wanted region, sets the
// tile's targetColor, shows the copy and starts MoveToTileAndPaintIt on it. The ball takes
// the paint colour (mesh, trail, sparkles), flies a randomised arc for 1 s, lands, makes
// the tile change colour and hop (0.25 s) and, when the paint is the picture's colour at
// that tile, logs "Right Color Filled" and releases a coin 1 unit above the landing point
// that flies to the coin counter (1 s pause, 0.5 s flight). Then the ball hides itself.
// The board shows a hidden ball again for a later tile (see CopyPool), and a ball flying
// again reuses the coin copy of its last flight; nothing is destroyed before the scene
// reloads.
#pragma once

#include <array>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class GameObject;
class MeshRenderer;
class ParticleSystem;
class Random;
class TileData;
class TrailRenderer;

class PaintBallMoveToTarget final : public ComponentOf<PaintBallMoveToTarget> {
 public:
  static constexpr const char* kTypeName = "PaintBallMoveToTarget";

  static constexpr float kFlightDuration = 1.0f;    // seconds from launch to landing
  static constexpr float kArcHeight = 4.0f;         // world units above start and end
  static constexpr float kArcSpread = 2.0f;         // sideways draws are uniform in +-this
  static constexpr float kTrailStartAlpha = 25.0f;  // far above 1: the trail starts opaque
  static constexpr float kCoinLift = 1.0f;          // the coin starts this far above the landing

  // Set on the template in the scene; copies share the template's set-up.
  MeshRenderer* paintBallMesh = nullptr;   // its own material shows the paint in flight
  TrailRenderer* trailRenderer = nullptr;  // coloured at launch
  RefList<ParticleSystem> starParticles;   // sparkles; start colour set at launch
  GameObject* coin = nullptr;              // coin template (with CoinMoveToTarget)

  // The tile this ball is flying to (owned by the board); set by MoveToTileAndPaintIt.
  TileData* targetTile = nullptr;

  // Starts the flight to `tile`, whose targetColor already holds the paint. Colours and
  // the path are set before it returns; the task completes when the ball is hidden (after
  // the hop, and for a right colour after the coin has reached the counter).
  Task MoveToTileAndPaintIt(TileData* tile);

  // The arc's four points: start, start + (a, 4, b), end + (c, 4, d), end, with a, b, c, d
  // drawn in that order, each uniform in [-2, 2].
  static std::array<Vec3, 4> BuildFlightPath(Vec3 start, Vec3 end, Random& random);

  void VisitFields(FieldVisitor& v) override;

 private:
  // The coin copy this ball released last (hidden once it has arrived); a copy of the
  // ball starts without one.
  struct OwnCopy {
    GameObject* object = nullptr;
    OwnCopy() = default;
    OwnCopy(const OwnCopy&) {}
    OwnCopy& operator=(const OwnCopy&) { return *this; }
  };
  OwnCopy coinCopy_;
};

}  // namespace mp
