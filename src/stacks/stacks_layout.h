// Fits the block stacks to the view of each level and each screen shape.
//
// - The drop area ("DropArea", its collider and its indicator mat) covers the whole board:
//   the board's tiles stand one unit apart around the world origin, so a board w x h
//   tiles spans w x h units, and the area is half a unit wider on every side.
// - The row (the stacks, the bin, the merged block's home) stands in the free part of the
//   screen: the rectangle `area` when it is set (the merge grid's place, which the screen
//   layout keeps clear of the board on every screen shape: below it in portrait, right of
//   it in landscape), else below the board or beside it, whichever has more room. The
//   number wanted next takes the top of that part, the row the rest, and the row is scaled
//   to fit it (at most maxScale).
//
// The fit needs the level's field of view, the screen shape and the camera's place, final
// only after the first frame's start-ups and the camera's own framing (whose Update may
// run after this one; zoom moves it too), so it runs in every Update whose screen size,
// field of view or camera position differs from the last fit.
// It never runs while the merged block is held or a painting from it is under way: the
// merged block moves home only when it is at home anyway.
//
// Once the picture is complete (TileMaker::paintedAllTiles) the row and the merged block
// are hidden: the level's end shows its result where they stood.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rect_transform.h"

namespace mp {

class BoxCollider;
class Camera;
class PlayerInputHandler;
class RectTransform;
class StackHandler;
class TileMaker;
class Transform;

class StacksLayout : public ComponentOf<StacksLayout> {
 public:
  static constexpr const char* kTypeName = "StacksLayout";
  static constexpr float kDropMargin = 0.5f;  // world units around the board

  Camera* mainCamera = nullptr;    // the scene's main camera when missing
  TileMaker* tileMaker = nullptr;  // the board's shared instance when missing
  Transform* row = nullptr;        // "Stacks": parent of the stacks, the bin and the home
  Vec2 rowSize{1.0f};              // the row's extent at scale 1: world x, world z
  Vec2 rowCenter{0.0f};            // the middle of that extent in the row's own x, z
  float rowHeight = 0.0f;          // how high the row rises from its base at scale 1
  Transform* mergedBlock = nullptr;
  Transform* mergedHome = nullptr;  // marker in the row where the merged block rests
  float mergedSize = 1.0f;          // the merged block's scale at row scale 1
  BoxCollider* dropArea = nullptr;
  Transform* indicator = nullptr;  // the drop area's mat; scaled with it
  std::vector<StackHandler*> stacks;
  Vec3 stackOffset{0.0f};  // one block to the next at row scale 1
  PlayerInputHandler* input = nullptr;
  RectTransform* targetLabel = nullptr;  // the number wanted next, on the main canvas
  RectTransform* area = nullptr;         // the row's part of the screen; null: found
  float labelHeight = 130.0f;            // canvas units the label's band takes
  float maxScale = 8.0f;                 // the row never grows beyond this

  // The screen rectangle (pixels) the row and the label may use for a board covering
  // `board` on a screen of `screen` pixels: the larger (by what fits a row of shape
  // `rowAspect`, width / height) of the part below the board and the parts left and right
  // of it, each kept a margin away from the board and the screen's edges.
  static Rect FreeRect(Vec2 screen, Rect board, float rowAspect);

  // Fits everything now (see the file comment); false when there is no camera or screen.
  bool Fit();
  // The scale the row was given by the last fit.
  float rowScale() const { return rowScale_; }

  void Start() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void FitDropArea();
  // Where the ray through a screen point meets the plane at height y.
  bool WorldOnPlane(Vec2 screenPoint, float y, Vec3& world) const;

  Vec2 fittedScreen_{0.0f};
  Vec3 fittedCamera_{0.0f};
  float fittedFov_ = 0.0f;
  float rowScale_ = 1.0f;
  float baseY_ = 0.0f;  // the floor the row stands on, its height at start-up
};

}  // namespace mp
