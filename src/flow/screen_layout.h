// Places the merge grid for the screen's shape and finds the rectangle the board is framed
// into, on every screen from a 9 : 21 phone to a 16 : 9 window.
//
// The canvas expands (canvas.h): the whole 1080 x 1920 reference fits on every screen, and
// the canvas grows along the longer side. So the heads-up display, anchored to the top
// corners and edge, and the grid never leave the screen.
//   portrait (width <= height)  the grid stays at the bottom, centred across the screen;
//                               the board gets everything between it and the top band
//   landscape (width > height)  the grid moves to the right edge, at the same height above
//                               the bottom; the board gets everything to its left, under
//                               the top band, down to the bottom edge
// The board's rectangle keeps `margin` canvas units from its neighbours and the screen's
// edges. The placement is redone whenever the screen changes size.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rect_transform.h"

namespace mp {

class Canvas;

class ScreenLayout : public ComponentOf<ScreenLayout> {
 public:
  static constexpr const char* kTypeName = "ScreenLayout";

  // The layout of the running scene; set in Awake, cleared when it goes.
  inline static ScreenLayout* instance = nullptr;

  Canvas* canvas = nullptr;                // the root canvas (its scale turns units into pixels)
  RectTransform* grid = nullptr;           // the merge grid, moved between the two placements
  std::vector<RectTransform*> topBand;     // the HUD along the top edge (shown or not)
  std::vector<RectTransform*> underBoard;  // what the board must stay clear of below (portrait)
                                           // or to its right (landscape): the grid
  float margin = 24.0f;                    // canvas units around the board's rectangle
  // Canvas units above the bottom edge that the finished picture leaves to the level-end
  // panels (the grown target number, the marks, the emoji, the result cards); portrait only:
  // in landscape those panels follow the grid into its column (followGrid).
  float levelEndRoom = 0.0f;
  float landscapeEdgeGap = 30.0f;  // canvas units between the grid and the right edge
  // Elements placed beside the grid (anchored as the grid is): in landscape they move with
  // it, keeping their offset from it (the emoji beside the target number).
  std::vector<RectTransform*> followGrid;

  static bool IsLandscape(Vec2 screen) { return screen.x > screen.y; }

  // Places the grid for the engine's screen if the screen changed since the last call (or
  // on the first); cheap otherwise. Returns the board's rectangle in screen pixels (origin
  // bottom-left); empty when the screen has no area.
  Rect BoardRect();
  // The finished picture's rectangle (the level's end), screen pixels: in portrait, with the
  // grid gone, everything under the top band and above levelEndRoom, with the margin; in
  // landscape the board's rectangle (the level-end panels stand in the grid's column).
  Rect LevelEndRect();
  bool landscape() const { return landscape_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void Place(Vec2 screen);
  float TopBandBottom(Vec2 screen) const;  // pixels
  float Scale(Vec2 screen) const;

  bool placed_ = false;
  bool landscape_ = false;
  Vec2 placedScreen_{0.0f};
  // The grid's placement as the scene built it (portrait).
  Vec2 portraitAnchor_{0.5f, 0.0f};
  Vec2 portraitPosition_{0.0f};
  struct Follower {
    RectTransform* rt;
    Vec2 anchor, position;  // as the scene built it (portrait)
  };
  std::vector<Follower> followers_;
  Rect boardRect_;
};

}  // namespace mp
