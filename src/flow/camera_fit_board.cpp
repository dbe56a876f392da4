/*
 * Turns the board's tile bounds into a camera position and then applies the player's zoom and pan
 * on top of it. Frame measures the tiles, solves for the fit and resets the view; ZoomAt, PanBy
 * and ResetToFit change only zoom_ and center_. They all end in Apply, which bounds the pan and
 * moves the camera. Update reframes before it reads gestures, so a gesture works from the current
 * fit. At the level's end the same path runs with another target rectangle and a scaled area, and
 * gestures stop.
 */
#include "flow/camera_fit_board.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/screen_layout.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {

namespace {

constexpr float kDefaultHeight = 20.0f;  // an empty frame: the camera this high over the area

float TanHalf(float fovDegrees) { return std::tan(fovDegrees * 0.5f * kDeg2Rad); }

}  // namespace

// The tighter axis sets the pixels per unit, and the camera's height follows from it. A 10 by 10
// area in a 1000 by 1500 target gives k = 100; with a screen 2000 high and t = 0.5 the distance is
// 2000 / (2 * 100 * 0.5) = 20.
BoardFrame FrameArea(Rect area, float topY, Rect target, Vec2 screen, float fovDegrees) {
  BoardFrame f;
  const Vec2 size = area.size();
  const Vec2 room = target.size();
  const Vec2 c = area.center();
  f.position = Vec3(c.x, topY + kDefaultHeight, c.y);
  const float t = TanHalf(fovDegrees);
  // Keeps the divisions below from a zero divisor. The zero pixelsPerUnit returned here makes
  // ZoomAt, PanBy and ClampPan return early.
  if (size.x <= 0.0f || size.y <= 0.0f || room.x <= 0.0f || room.y <= 0.0f || t <= 0.0f ||
      screen.y <= 0.0f)
    return f;
  const float k = std::min(room.x / size.x, room.y / size.y);
  const float distance = screen.y / (2.0f * k * t);
  // The area's centre goes to the target's centre: the camera's axis meets the screen's centre.
  const Vec2 offset = (target.center() - screen * 0.5f) / k;
  f.position = Vec3(c.x - offset.x, topY + distance, c.y - offset.y);
  f.pixelsPerUnit = k;
  return f;
}

void BoardCamera::Awake() {
  instance = this;
  pressHits_.reserve(16);  // in the scene's build, so a press allocates nothing
}

void BoardCamera::OnDestroy() {
  // Another BoardCamera may have taken over in its Awake; its pointer must survive this one's end.
  if (instance == this) instance = nullptr;
}

Camera* BoardCamera::TheCamera() const {
  if (camera) return camera;
  return scene() ? scene()->mainCamera() : nullptr;
}

bool BoardCamera::BoardArea(Rect& area, float& topY, size_t& tiles) const {
  TileMaker* board = TileMaker::instance;
  tiles = 0;
  if (!board) return false;
  const bool atRest = board->TilesAtRest();
  // A build measured without tiles is remembered too: restAny_ is then false, and area and topY
  // stay untouched.
  if (atRest && restBuild_ != 0 && restBuild_ == board->buildId()) {
    if (restAny_) {
      area = restArea_;
      topY = restTopY_;
    }
    tiles = restTiles_;
    return restAny_;
  }
  // A large board's tiles are read by the ten thousand (the level's end frames them all):
  // positions go through the parent chain remembered once, each tile's scale is its
  // parent's world scale times its own, the parent's taken once for a run of tiles under
  // the same parent (the product lossyScale() forms), and the tiles and their objects are
  // asked for ahead as the paint wave does.
  const std::vector<TileData*>& list = board->tileDatas;
  const size_t n = list.size();
  constexpr size_t kAhead = 24;
  ParentChainCache chain;
  const Transform* lastParent = nullptr;
  Vec3 parentScale(1.0f);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    // Two stages: the tile is fetched 48 ahead, so that reading its object 24 ahead does not
    // itself wait on memory.
    if (i + 2 * kAhead < n) __builtin_prefetch(list[i + 2 * kAhead]);
    if (i + kAhead < n && list[i + kAhead]) list[i + kAhead]->gameObject()->transform()->Prefetch();
    const TileData* tile = list[i];
    if (!tile) continue;
    const Transform* t = tile->gameObject()->transform();
    const Vec3 p = chain.PositionOf(*t);
    const Transform* parent = t->parent();
    if (parent != lastParent) {
      lastParent = parent;
      parentScale = parent ? parent->lossyScale() : Vec3(1.0f);
    }
    const float scale = parent ? (parentScale * t->localScale).x : t->localScale.x;
    const float half = 0.5f * scale;
    // A tile shrunk to 0.8 still counts half a unit to each side, while one grown to 1.2 counts
    // 0.6.
    const float pitch = 0.5f * std::max(scale, 1.0f);  // a whole cell per tile
    if (!any) {
      area = Rect{Vec2(p.x - pitch, p.z - pitch), Vec2(p.x + pitch, p.z + pitch)};
      topY = p.y + half;
      any = true;
    }
    area.min = glm::min(area.min, Vec2(p.x - pitch, p.z - pitch));
    area.max = glm::max(area.max, Vec2(p.x + pitch, p.z + pitch));
    topY = std::max(topY, p.y + half);
    ++tiles;
  }
  if (atRest) {
    restBuild_ = board->buildId();
    restAny_ = any;
    if (any) {
      restArea_ = area;
      restTopY_ = topY;
    }
    restTiles_ = tiles;
  }
  return any;
}

// Measures the board and starts the view afresh at the fit. Without tiles it returns before
// touching the fit, so an earlier framing stays in force.
void BoardCamera::Frame() {
  Camera* cam = TheCamera();
  if (!cam) return;
  Rect area;
  float topY = 0.0f;
  size_t tiles = 0;
  const Vec2 screen = engine().input().screenSize();
  framedScreen_ = screen;
  framedFov_ = cam->fieldOfView;
  if (!BoardArea(area, topY, tiles)) return;
  framedTiles_ = tiles;
  area_ = area;
  topY_ = topY;
  Rect target{Vec2(0.0f), screen};
  if (layout) target = levelEnded_ ? layout->LevelEndRect() : layout->BoardRect();
  Rect framedArea = area;
  // With the origin at 0, bounds of -5..5 and a scale of 1.2 become -6..6. Only the fit uses the
  // grown area; area_ keeps the measured one.
  if (levelEnded_) {  // room for the showcase's growth about the board's origin
    const Transform* boardT = TileMaker::instance->transform();
    const Vec3 o = boardT->position();
    const Vec2 origin(o.x, o.z);
    framedArea.min = origin + (area.min - origin) * showcaseScale;
    framedArea.max = origin + (area.max - origin) * showcaseScale;
  }
  const BoardFrame f = FrameArea(framedArea, topY, target, screen, cam->fieldOfView);
  fitPosition_ = f.position;
  fitPixelsPerUnit_ = f.pixelsPerUnit;
  // On a screen 1000 wide a tile may grow to 200 pixels: a fit at 50 allows zoom 4. A fit at 250
  // would give 0.8, so the floor of 1 keeps the clamp in ZoomAt valid.
  maxZoom_ = fitPixelsPerUnit_ > 0.0f
                 ? std::max(1.0f, maxTileScreenFraction * screen.x / fitPixelsPerUnit_)
                 : 1.0f;
  zoom_ = 1.0f;
  center_ = Vec2(fitPosition_.x, fitPosition_.z);
  framed_ = true;
  if (coinTargetPlane) {
    Vec3 p = coinTargetPlane->position();
    p.y = topY + 0.5f * (fitPosition_.y - topY);
    coinTargetPlane->SetPosition(p);
  }
  Apply();
}

// Size on the screen goes with the inverse of the distance, so zoom 2 halves the camera's height
// over topY_. ClampPan comes first because it may change center_.
void BoardCamera::Apply() {
  Camera* cam = TheCamera();
  if (!cam || !framed_) return;
  ClampPan();
  const float distance = (fitPosition_.y - topY_) / zoom_;
  const Vec3 before = cam->transform()->position();
  const Vec3 after(center_.x, topY_ + distance, center_.y);
  cam->transform()->SetPosition(after);
  // Moved by the camera's step rather than placed, so its offset from the camera is kept.
  if (coinTarget) coinTarget->SetPosition(coinTarget->position() + (after - before));
  UpdateLabels(false);
}

Rect BoardCamera::BoardScreenRect() const {
  if (!framed_) return Rect{};
  const Vec2 screen = framedScreen_;
  const float k = tilePixels();
  const Vec2 half = screen * 0.5f;
  return Rect{half + (area_.min - center_) * k, half + (area_.max - center_) * k};
}

// Pushes the board back when too little of it shows. With a side of 1000 and keepOnScreen 0.25, a
// board whose right edge is at 100 shifts by 150 pixels; a board only 200 across must show whole.
// The centre moves opposite to the board, hence the minus.
void BoardCamera::ClampPan() {
  const Vec2 screen = framedScreen_;
  const float k = tilePixels();
  if (k <= 0.0f) return;
  const Rect r = BoardScreenRect();
  for (int axis = 0; axis < 2; ++axis) {
    const float side = screen[axis];
    const float keep = std::min(keepOnScreen * side, r.max[axis] - r.min[axis]);
    float shift = 0.0f;  // pixels the board moves on the screen
    if (r.max[axis] < keep) shift = keep - r.max[axis];
    if (r.min[axis] > side - keep) shift = (side - keep) - r.min[axis];
    center_[axis] -= shift / k;
  }
}

// Takes the world point under the finger at the old scale, then solves for the centre that keeps
// it there. With the centre at 0 and a point 200 pixels off the middle, going from 100 to 200
// pixels per unit holds world 2 and moves the centre to 1. The negated test also rejects a NaN
// factor.
void BoardCamera::ZoomAt(Vec2 point, float factor) {
  if (!framed_ || levelEnded_ || !(factor > 0.0f)) return;
  const float k = tilePixels();
  if (k <= 0.0f) return;
  const Vec2 half = framedScreen_ * 0.5f;
  const Vec2 world = center_ + (point - half) / k;
  zoom_ = std::clamp(zoom_ * factor, 1.0f, maxZoom_);
  center_ = world - (point - half) / tilePixels();
  Apply();
}

void BoardCamera::PanBy(Vec2 delta) {
  if (!framed_ || levelEnded_) return;
  const float k = tilePixels();
  if (k <= 0.0f) return;
  // The camera goes against the finger: 50 pixels right at 100 pixels per unit moves it 0.5 left.
  center_ -= delta / k;
  Apply();
}

void BoardCamera::ResetToFit() {
  if (!framed_ || levelEnded_) return;
  zoom_ = 1.0f;
  center_ = Vec2(fitPosition_.x, fitPosition_.z);
  Apply();
}

void BoardCamera::FrameLevelEnd(float seconds) {
  Camera* cam = TheCamera();
  // Set before Frame, which picks the target rectangle and the showcase scale by it.
  levelEnded_ = true;
  boardPress_ = panning_ = pinching_ = false;
  if (!cam) return;
  const Vec3 from = cam->transform()->position();
  Frame();
  if (!framed_) return;
  const Vec3 to = cam->transform()->position();
  if (seconds > 0.0f) {
    // Frame has already put the camera at its goal, so it is set back for the tween to start from
    // the old place.
    cam->transform()->SetPosition(from);
    tween::Move(cam->transform(), to, seconds);
  }
}

// Passes the visibility to the board only when it flips or the tile count changes; labelsApplied_
// lets the first call through.
void BoardCamera::UpdateLabels(bool force) {
  const bool shown = tilePixels() >= labelMinPixels;
  TileMaker* board = TileMaker::instance;
  const size_t tiles = board ? board->tileDatas.size() : 0;
  if (!force && labelsApplied_ && shown == labelsShown_ && tiles == labelTiles_) return;
  labelsShown_ = shown;
  labelsApplied_ = true;
  labelTiles_ = tiles;
  if (!board) return;
  board->ShowLabels(shown);
}

// Without a scene or camera the press counts as blocked. The UI is tested first, then colliders in
// the panBlockMask layers.
bool BoardCamera::PressBlocked(Vec2 point) const {
  Scene* s = scene();
  if (!s) return true;
  RaycastAll(*s, point, pressHits_);
  if (!pressHits_.empty()) return true;  // a UI element: the grid, a button
  const Camera* cam = TheCamera();
  if (!cam) return true;
  RaycastHit hit;
  return Raycast(*s, cam->ScreenPointToRay(point, engine().input().screenSize()), kUnlimited,
                 panBlockMask, hit);
}

void BoardCamera::Gestures() {
  const Input& in = engine().input();
  // Wheel and trackpad need no press on the board. Two steps give 1.15 * 1.15 = 1.3225, and a
  // negative step divides.
  if (in.wheelSteps() != 0.0f) ZoomAt(in.zoomPosition(), std::pow(wheelStep, in.wheelSteps()));
  if (in.zoomFactor() != 1.0f) ZoomAt(in.zoomPosition(), in.zoomFactor());

  const Vec2 p = in.pointerPosition();
  if (in.pointerDown()) {
    // Decided once per press: a blocked press stays ignored until the next pointerDown, wherever
    // it moves.
    boardPress_ = !PressBlocked(p);
    panning_ = pinching_ = pinched_ = false;
    pressPosition_ = lastPosition_ = p;
  }
  if (!boardPress_) return;
  if (in.pointerHeld()) {
    if (in.secondPointerHeld()) {
      const Vec2 q = in.secondPointerPosition();
      const Vec2 mid = (p + q) * 0.5f;
      const float distance = glm::length(p - q);
      // The first frame with two fingers only records the midpoint and distance. Later ones pan
      // first, so the zoom is about the place the midpoint has reached; distances of a pixel or
      // less are not used as a ratio.
      if (pinching_) {
        PanBy(mid - pinchMid_);
        if (pinchDistance_ > 1.0f && distance > 1.0f) ZoomAt(mid, distance / pinchDistance_);
      }
      pinching_ = pinched_ = true;
      pinchMid_ = mid;
      pinchDistance_ = distance;
    } else if (pinching_) {
      pinching_ = false;  // one finger left: the other goes on panning
      panning_ = true;
    } else if (panning_) {
      PanBy(p - lastPosition_);
    } else if (glm::length(p - pressPosition_) > dragThreshold) {
      panning_ = true;
      // Counts from the press, so the board catches up with the movement spent below the
      // threshold.
      PanBy(p - pressPosition_);
    }
    lastPosition_ = p;
    return;
  }
  if (in.pointerUp()) {
    boardPress_ = false;
    // pinched_ outlasts pinching_, so lifting the fingers after a pinch is not taken for a tap.
    if (panning_ || pinched_) return;
    const double now = engine().time().time;
    const Vec2 screen = engine().input().screenSize();
    const float near = doubleTapDistance * std::min(screen.x, screen.y);
    if (lastTapTime_ >= 0.0 && now - lastTapTime_ <= doubleTapSeconds &&
        glm::length(p - lastTapPosition_) <= near) {
      // A negative time means no tap is waiting, so a third quick tap starts a new pair instead of
      // resetting again.
      lastTapTime_ = -1.0;
      ResetToFit();
    } else {
      lastTapTime_ = now;
      lastTapPosition_ = p;
    }
  }
}

// An empty board is not framed, so the last view stays. The level-end test comes after the
// reframing, so a changed screen is still fitted then.
void BoardCamera::Update() {
  Camera* cam = TheCamera();
  if (!cam) return;
  const bool board = TileMaker::instance != nullptr && !TileMaker::instance->tileDatas.empty();
  const size_t count = board ? TileMaker::instance->tileDatas.size() : 0;
  if (!framed_ || engine().input().screenSize() != framedScreen_ ||
      cam->fieldOfView != framedFov_ || count != framedTiles_) {
    if (board) Frame();
  }
  if (!framed_ || levelEnded_) return;
  UpdateLabels(false);
  Gestures();
}

void BoardCamera::VisitFields(FieldVisitor& v) {
  v.Ref("camera", camera);
  v.Ref("layout", layout);
  v.Ref("coinTargetPlane", coinTargetPlane);
  v.Ref("coinTarget", coinTarget);
  v.Value("maxTileScreenFraction", maxTileScreenFraction);
  v.Value("labelMinPixels", labelMinPixels);
  v.Value("wheelStep", wheelStep);
  v.Value("doubleTapSeconds", doubleTapSeconds);
  v.Value("doubleTapDistance", doubleTapDistance);
  v.Value("dragThreshold", dragThreshold);
  v.Value("keepOnScreen", keepOnScreen);
  v.Value("showcaseScale", showcaseScale);
  v.Value("panBlockMask", panBlockMask);
  v.Value("zoom", zoom_);
  v.Value("maxZoom", maxZoom_);
  v.Value("fitPixelsPerUnit", fitPixelsPerUnit_);
  v.Value("labelsShown", labelsShown_);
  v.Value("levelEnded", levelEnded_);
  v.Value("lastTapTime", lastTapTime_);
}

}  // namespace mp
