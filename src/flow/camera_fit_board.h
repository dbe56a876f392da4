// Frames the board into the rectangle the screen layout leaves for it, and lets the player
// zoom and pan the view.
//
// Framing: the camera looks straight down (screen-up is +z) with the field of view the camera
// fit gave it (camera_fit.h: each level's own value on a 9 : 16 screen). It stands where the
// board's top faces fill the layout's board rectangle (screen_layout.h) as far as they can,
// centred in it: the field of view sets the look, the camera's height the size. The framing
// is redone, and the zoom reset, whenever the screen, the field of view or the board
// changes. The plane behind the coin counter (the coin-target ray's target) is kept halfway
// between the framed camera and the board.
//
// Zoom and pan (from the fit, never below it):
//   pinch     two fingers, the first pressed on the board (not on a UI element or on a 3D
//             object the game drags): the view grows by the change of their distance about
//             their midpoint and follows the midpoint
//   wheel     each step zooms by `wheelStep` about the pointer (positive steps zoom in); a
//             trackpad's pinch (Input::zoomFactor) zooms by its factor the same way
//   drag      one finger pressed on the board, once it has moved beyond the drag threshold,
//             pans the view under the finger
//   double tap two taps on the board within `doubleTapSeconds` return to the fit
// The zoom stops where one tile is `maxTileScreenFraction` of the screen's width across;
// panning keeps at least `keepOnScreen` of the screen's width and height covered by the
// board (all of it when the board is smaller). A press on a UI element is never a pan, so the
// grid plays the same at every zoom; the view stays where the player put it while painting.
// The coin target moves with the camera as zoom and pan move it, so coins reach the counter
// wherever the view is.
//
// Numbers: a tile's number is hidden while a tile is less than `labelMinPixels` across on the
// screen (the wanted tiles keep their highlight) and shown again once zoomed in.
//
// The level's end (FrameLevelEnd): the zoom is reset and the camera moves in `seconds` to
// frame the board, at its showcase scale, in the whole screen under the top band; gestures
// are ignored from then on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/event_system.h"
#include "platform/math.h"
#include "platform/rect_transform.h"

namespace mp {

class Camera;
class ScreenLayout;
class Transform;

// Where a camera looking straight down stands to frame a world rectangle.
struct BoardFrame {
  Vec3 position{0.0f};         // the camera's position
  float pixelsPerUnit = 0.0f;  // screen pixels per world unit at the rectangle's height
};

// The camera position (vertical field of view `fovDegrees`, screen of `screen` pixels) that
// shows the world rectangle `area` (min/max are world x and z) at height `topY` as large as
// fits inside the screen rectangle `target`, centred in it. An empty area or target gives a
// zero pixelsPerUnit and leaves the position at the area's centre, 20 units up.
BoardFrame FrameArea(Rect area, float topY, Rect target, Vec2 screen, float fovDegrees);

class BoardCamera : public ComponentOf<BoardCamera> {
 public:
  static constexpr const char* kTypeName = "BoardCamera";

  // The board camera of the running scene; set in Awake, cleared when it goes.
  inline static BoardCamera* instance = nullptr;

  Camera* camera = nullptr;              // the camera to place; null: the scene's main camera
  ScreenLayout* layout = nullptr;        // the board's rectangle; null: the whole screen
  Transform* coinTargetPlane = nullptr;  // kept halfway between the camera and the board
  Transform* coinTarget = nullptr;       // moves with the camera as zoom and pan move it
  float maxTileScreenFraction = 0.2f;    // full zoom: a tile is this part of the screen's width
  float labelMinPixels = 14.0f;          // tiles smaller than this on screen hide their numbers
  float wheelStep = 1.15f;               // zoom factor of one wheel step
  float doubleTapSeconds = 0.35f;        // from a tap's release to the next tap's release
  float doubleTapDistance = 0.06f;       // the two taps' distance, part of the smaller side
  float dragThreshold = 10.0f;           // pixels a finger moves before a press pans
  float keepOnScreen = 0.25f;            // part of the screen the board keeps covering
  float showcaseScale = 1.2f;            // the board's largest scale at the level's end
  int32_t panBlockMask = ~(1 << 2);      // presses on colliders of these layers never pan

  // The view now: 1 at the fit.
  float zoom() const { return zoom_; }
  float maxZoom() const { return maxZoom_; }
  // A tile's size (one world unit) on the screen now, pixels.
  float tilePixels() const { return fitPixelsPerUnit_ * zoom_; }
  bool labelsShown() const { return labelsShown_; }
  bool framed() const { return framed_; }
  bool levelEnded() const { return levelEnded_; }
  // The board's top faces on the screen now, pixels (empty before the first framing).
  Rect BoardScreenRect() const;

  // Grows the view by `factor` about a screen point (the world point under it stays),
  // within the zoom's bounds and the pan's.
  void ZoomAt(Vec2 screenPoint, float factor);
  // Moves the view with a finger that moved by `screenDelta` pixels.
  void PanBy(Vec2 screenDelta);
  // Back to the fit.
  void ResetToFit();
  // The level's end (see the file comment).
  void FrameLevelEnd(float seconds);

  void Awake() override;
  // Frames when needed (first frame, a new screen, field of view or board), then the
  // frame's gestures.
  void Update() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Camera* TheCamera() const;
  // The board's tiles: world x/z bounds and the height of their top faces; false without tiles.
  bool BoardArea(Rect& area, float& topY, size_t& tiles) const;
  void Frame();
  void Apply();  // the camera from the view state, then the pan bounds and the numbers
  void ClampPan();
  void UpdateLabels(bool force);
  bool PressBlocked(Vec2 point) const;
  void Gestures();

  bool framed_ = false;
  bool levelEnded_ = false;
  Vec2 framedScreen_{0.0f};
  float framedFov_ = 0.0f;
  size_t framedTiles_ = 0;
  float topY_ = 0.0f;
  Rect area_;
  Vec3 fitPosition_{0.0f};
  float fitPixelsPerUnit_ = 0.0f;
  float maxZoom_ = 1.0f;
  float zoom_ = 1.0f;
  Vec2 center_{0.0f};  // the camera's x and z now
  bool labelsShown_ = true;
  bool labelsApplied_ = false;
  size_t labelTiles_ = 0;
  // BoardArea's measure of a board's tiles at rest (TileMaker::TilesAtRest), kept with the
  // build it was taken on (0: none): tiles at rest stand where they stood then, so the
  // level's end frames a large board without reading every tile again.
  mutable uint64_t restBuild_ = 0;
  mutable Rect restArea_;
  mutable float restTopY_ = 0.0f;
  mutable size_t restTiles_ = 0;
  mutable bool restAny_ = false;
  // The press being followed.
  mutable std::vector<UiRaycastHit> pressHits_;  // PressBlocked's ray cast, kept between calls
  bool boardPress_ = false;
  bool panning_ = false;
  bool pinching_ = false;
  bool pinched_ = false;
  Vec2 pressPosition_{0.0f};
  Vec2 lastPosition_{0.0f};
  Vec2 pinchMid_{0.0f};
  float pinchDistance_ = 0.0f;
  double lastTapTime_ = -1.0;
  Vec2 lastTapPosition_{0.0f};
};

}  // namespace mp
