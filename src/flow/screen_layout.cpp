/*
 * Moves the grid between its upright and sideways placements and works out, in screen pixels, the
 * rectangle left for the board. Awake records the placement the scene was built with, and Place
 * derives both layouts from that record, so repeated resizes do not add up offsets. BoardRect
 * calls Place only when the screen size differs from the last one placed, which makes it cheap
 * enough for Update to call each frame.
 */
#include "flow/screen_layout.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"

namespace mp {

void ScreenLayout::Awake() {
  instance = this;
  if (grid) {
    portraitAnchor_ = grid->anchorMin;
    portraitPosition_ = grid->anchoredPosition;
  }
  followers_.clear();
  for (RectTransform* rt : followGrid)
    if (rt) followers_.push_back({rt, rt->anchorMin, rt->anchoredPosition});
}

void ScreenLayout::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScreenLayout::Update() { BoardRect(); }

float ScreenLayout::Scale(Vec2 screen) const { return canvas ? canvas->ScaleFactor(screen) : 1.0f; }

// Starts from the top of the screen, so with no band elements the full height is available.
float ScreenLayout::TopBandBottom(Vec2 screen) const {
  float bottom = screen.y;
  for (const RectTransform* rt : topBand)
    if (rt) bottom = std::min(bottom, ScreenRect(rt).min.y);
  return bottom;
}

void ScreenLayout::Place(Vec2 screen) {
  landscape_ = IsLandscape(screen);
  if (grid) {
    if (landscape_) {
      // Right edge, the grid's own distance above the bottom.
      const float halfWidth = grid->sizeDelta.x * grid->pivot.x;
      grid->anchorMin = grid->anchorMax = Vec2(1.0f, portraitAnchor_.y);
      // The anchor is now the right edge, so x is negative. With width 900, pivot 0.5 and gap 30,
      // x = -(30 + 900 - 450) = -480, and the grid's right side ends 30 units inside the screen.
      grid->anchoredPosition =
          Vec2(-(landscapeEdgeGap + grid->sizeDelta.x - halfWidth), portraitPosition_.y);
    } else {
      grid->anchorMin = grid->anchorMax = portraitAnchor_;
      grid->anchoredPosition = portraitPosition_;
    }
    for (const Follower& f : followers_) {
      // Only a follower built with exactly the grid's anchor moves; the others keep their own
      // placement in both shapes.
      const bool moves = landscape_ && f.anchor == portraitAnchor_;
      f.rt->anchorMin = f.rt->anchorMax = moves ? grid->anchorMin : f.anchor;
      f.rt->anchoredPosition =
          moves ? f.position + (grid->anchoredPosition - portraitPosition_) : f.position;
    }
  }
  // The grid has to be moved before this point, because the rectangles measured below depend on
  // where it now stands.
  const float m = margin * Scale(screen);
  Rect r{Vec2(m), screen - Vec2(m)};
  r.max.y = TopBandBottom(screen) - m;
  for (const RectTransform* rt : underBoard) {
    if (!rt) continue;
    const Rect e = ScreenRect(rt);
    if (landscape_) {
      r.max.x = std::min(r.max.x, e.min.x - m);
    } else {
      r.min.y = std::max(r.min.y, e.max.y + m);
    }
  }
  // When the neighbours leave no room the rectangle collapses to zero size instead of turning
  // inside out.
  if (r.max.x < r.min.x) r.max.x = r.min.x;
  if (r.max.y < r.min.y) r.max.y = r.min.y;
  boardRect_ = r;
  placed_ = true;
  placedScreen_ = screen;
}

Rect ScreenLayout::BoardRect() {
  const Vec2 screen = engine().input().screenSize();
  if (!placed_ || screen != placedScreen_) Place(screen);
  return boardRect_;
}

Rect ScreenLayout::LevelEndRect() {
  const Vec2 screen = engine().input().screenSize();
  // Called for its side effect: landscape_ must match the current screen before it is tested
  // below.
  BoardRect();
  const float m = margin * Scale(screen);
  // Sideways, the level-end panels stand in the grid's column (they follow the grid), so
  // the picture keeps the board's rectangle; upright they take the bottom (levelEndRoom).
  if (landscape_) return boardRect_;
  const float bottom = levelEndRoom * Scale(screen);
  Rect r{Vec2(m, bottom + m), Vec2(screen.x - m, TopBandBottom(screen) - m)};
  if (r.max.y < r.min.y) r.max.y = r.min.y;
  return r;
}

void ScreenLayout::VisitFields(FieldVisitor& v) {
  v.Ref("canvas", canvas);
  v.Ref("grid", grid);
  v.Ref("topBand", topBand);
  v.Ref("underBoard", underBoard);
  v.Ref("followGrid", followGrid);
  v.Value("margin", margin);
  v.Value("landscapeEdgeGap", landscapeEdgeGap);
  v.Value("levelEndRoom", levelEndRoom);
  v.Value("landscape", landscape_);
  v.Value("boardRectMin", boardRect_.min);
  v.Value("boardRectMax", boardRect_.max);
}

}  // namespace mp
