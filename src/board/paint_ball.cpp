/*
 * Flies a paint ball to its tile, lets the tile change colour and releases a coin if the colour
 * was right. It is all one coroutine: tint, flight, the tile's jump, the coin's flight, and last
 * the ball hides itself. The ball remembers its coin copy in coinCopy_ and reuses it on a later
 * flight once that coin is hidden.
 */
#include "board/paint_ball.h"

#include "board/coin.h"
#include "board/tile_data.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {

std::array<Vec3, 4> PaintBallMoveToTarget::BuildFlightPath(Vec3 start, Vec3 end, Random& random) {
  // Drawn into named variables to fix the order of the draws; as arguments of the Vec3 calls
  // below, their evaluation order would be unspecified.
  float a = random.Range(-kArcSpread, kArcSpread);
  float b = random.Range(-kArcSpread, kArcSpread);
  float c = random.Range(-kArcSpread, kArcSpread);
  float d = random.Range(-kArcSpread, kArcSpread);
  return {start, start + Vec3(a, kArcHeight, b), end + Vec3(c, kArcHeight, d), end};
}

Task PaintBallMoveToTarget::MoveToTileAndPaintIt(TileData* tile) {
  targetTile = tile;
  const Color paint = tile->targetColor;
  if (paintBallMesh) {
    paintBallMesh->SetEnabled(true);  // a ball flying again hid its mesh when it last landed
    paintBallMesh->material.SetColor(paint);
  }
  if (trailRenderer) {
    trailRenderer->startColor = Color{paint.r, paint.g, paint.b, kTrailStartAlpha};
    trailRenderer->endColor = Color{paint.r, paint.g, paint.b, 0.0f};
  }
  for (ParticleSystem* p : starParticles)
    if (p) p->startColor = paint;

  Transform* self = transform();
  const Vec3 landing = tile->transform()->position();  // read at launch
  // The array lives in the coroutine's frame, so the span handed to the tween stays valid across
  // the wait.
  std::array<Vec3, 4> points = BuildFlightPath(self->position(), landing, engine().random());
  co_await tween::Path(self, std::span<const Vec3>(points.data(), points.size()), kFlightDuration,
                       10, PathMode::Full3D);

  if (paintBallMesh) paintBallMesh->material.SetColor(Color::White());
  co_await tile->JumpAndChangeColor();
  // Only the mesh goes now; the object itself stays active until any coin flight below has ended.
  if (paintBallMesh) paintBallMesh->SetEnabled(false);

  // Both colours are read after the jump, not at launch. On a mismatch no coin is released and the
  // ball hides at once.
  if (ApproxEqual(tile->targetColor, tile->colorInPainting)) {
    engine().log().Write("Right Color Filled");
    if (coin) {
      const Vec3 at = self->position() + Vec3(0.0f, kCoinLift, 0.0f);
      GameObject* copy = coinCopy_.object;
      if (copy && copy->activeSelf()) copy = nullptr;  // still flying: not this ball's now
      if (copy) {
        // The coin of this ball's last flight, hidden since it arrived: it flies again.
        copy->transform()->localScale = coin->transform()->localScale;
        // The last flight left the copy at its target, so it is put back above the ball before it
        // is shown.
        copy->transform()->SetPosition(at);
        copy->transform()->SetRotation(coin->transform()->rotation());
      } else {
        copy = scene()->Instantiate(*coin, at, coin->transform()->rotation(),
                                    coin->transform()->parent());
        // Replaces a copy that was still flying; the ball no longer tracks that one.
        coinCopy_.object = copy;
      }
      copy->SetActive(true);
      // Keeps the ball active for the coin's 1 s pause and 0.5 s flight. A copy without this
      // component is shown but does not fly, and the ball hides straight away.
      if (auto* flight = copy->GetComponent<CoinMoveToTarget>()) co_await flight->CollectCoin();
    }
  }
  gameObject()->SetActive(false);
}

void PaintBallMoveToTarget::VisitFields(FieldVisitor& v) {
  v.Ref("paintBallMesh", paintBallMesh);
  v.Ref("trailRenderer", trailRenderer);
  v.Ref("starParticles", starParticles);
  v.Ref("coin", coin);
  v.Ref("targetTile", targetTile);
}

}  // namespace mp
