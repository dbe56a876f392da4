// The UI canvas: a screen-space overlay drawn over the 3D world. Its elements are objects
// with a RectTransform under the canvas object, laid out in canvas units.
//
// Scaling: the canvas has a reference resolution (1080 x 1920) and scales to the screen by
// matching width and height half and half (the geometric mean of the two ratios, so the
// reference screen gives 1, a 540 x 960 screen gives 0.5 and a wider screen sits between
// its width and height ratios). matchWidthOrHeight = 0 matches the width only, 1 the height.
// With `expand` the canvas instead takes the smaller of the two ratios, so the whole reference
// rectangle always fits on the screen and the canvas grows beyond it along the screen's longer
// side (a 1080 x 2520 screen gives a 1080 x 2520 canvas, 1920 x 1080 one of 3413 x 1920).
//
// Screen points are pixels with the origin at the bottom-left. Like the overlay canvases of
// common engines, the canvas object's Transform is placed at the screen's centre with a
// scale of the scale factor, so the world position of a UI element is its pivot in pixels
// (Transform::SetPosition(pointer) puts an element under the finger). Rotation is ignored
// by the layout and by hit tests. A canvas is normally a root object; a canvas under
// another canvas is laid out as an element of the outer one and only brings its own
// sorting order to its subtree.
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/rect_transform.h"

namespace mp {

class GameObject;
class Scene;
class Transform;

class Canvas final : public ComponentOf<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  int32_t sortingOrder = 0;  // higher is drawn later, in front, and hit first
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;  // 0 width, 1 height; blended in log space
  bool expand = false;              // true: the smaller ratio (matchWidthOrHeight unused)

  // Screen pixels per canvas unit for a screen of `screen` pixels.
  float ScaleFactor(Vec2 screen) const;
  // The canvas's size in canvas units.
  Vec2 CanvasSize(Vec2 screen) const { return screen / ScaleFactor(screen); }

  // Installs the UI system on the engine if the host has not done so (InstallUiSystem) and
  // registers the canvas with it: layout and ray casts walk only the registered canvases'
  // trees, never the whole scene (a board of 65,536 tiles has no canvas).
  void Awake() override;
  void OnDestroy() override;
  ~Canvas() override;
  void VisitFields(FieldVisitor& v) override;
};

// Where the layout puts an element: its pivot in pixels, the pixels per canvas unit on each
// axis (canvas scale times every localScale down the chain), its size in canvas units.
struct UiPlacement {
  Vec2 pivotScreen{0.0f};
  Vec2 scale{1.0f};
  Vec2 size{0.0f};
  Vec2 pivot{0.5f};
  const Canvas* canvas = nullptr;  // the nearest canvas (its sorting order applies)
  Rect screenRect() const;
};

// The placement of an object under a canvas; false when no canvas is above it. Reads the
// placement the next layout will write, without writing anything.
bool ResolvePlacement(const Transform* t, UiPlacement& out);
// The element's rectangle in screen pixels (empty at the origin outside a canvas).
Rect ScreenRect(const RectTransform* rt);
// The centre of that rectangle (the driver taps UI elements there).
Vec2 ScreenCenter(const RectTransform* rt);
// The screen point as a point of the rectangle, relative to its pivot, in its own units
// (canvas units divided by the scales down the chain). False when rt is null, not under a
// canvas, or scaled to zero.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screenPoint,
                                        Vec2& localPoint);
// Brings every element's anchored position and localPosition into agreement (see
// rect_transform.h) and places each root canvas's Transform on the screen. The UI system
// runs it at the start of its pointer phase every frame; the renderer may call it before
// drawing so that changes made later in the frame show at once.
void LayoutUi(Scene& scene);
// The nearest canvas at or above the object, or null.
Canvas* CanvasOf(const GameObject* object);

}  // namespace mp
