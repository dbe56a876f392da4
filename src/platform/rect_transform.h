// Placement of a UI element inside its parent rectangle (canvas units: the canvas has a
// reference resolution of 1080 x 1920 and is scaled to the screen).
//   anchors:   where the element's anchor box sits in the parent, 0..1 on each axis
//   pivot:     the point of the element that the anchored position places, 0..1
//   anchoredPosition: offset of the pivot from the anchor point, canvas units
//   sizeDelta: size of the element (minus the anchor box's size when anchors differ)
//
// The anchored position and the object's Transform.localPosition (x, y) are two views of one
// placement: localPosition = AnchorReference(parent) + anchoredPosition, relative to the
// parent's pivot. The UI layer keeps them equal (see canvas.h, LayoutUi): whichever of the two
// was written since the last layout wins, the anchored position when both were. So the game
// may set either (a tween of the anchored position, a world position under the finger, a
// change of parent that keeps the on-screen placement).
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace mp {

// An axis-aligned rectangle, min corner inclusive, max corner exclusive.
struct Rect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

class RectTransform final : public ComponentOf<RectTransform> {
 public:
  static constexpr const char* kTypeName = "RectTransform";
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};
  Vec2 sizeDelta{100.0f, 100.0f};
  void VisitFields(FieldVisitor& v) override {
    v.Value("anchorMin", anchorMin);
    v.Value("anchorMax", anchorMax);
    v.Value("pivot", pivot);
    v.Value("anchoredPosition", anchoredPosition);
    v.Value("sizeDelta", sizeDelta);
  }

  // ---- layout helpers (canvas units) ---------------------------------------------------
  // The element's size inside a parent of `parentSize`.
  Vec2 RectSize(Vec2 parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeDelta; }
  // The element's rectangle relative to its own pivot.
  Rect LocalRect(Vec2 parentSize) const {
    Vec2 size = RectSize(parentSize);
    return Rect{-pivot * size, (Vec2(1.0f) - pivot) * size};
  }
  // Where an anchored position of zero puts the pivot, relative to the parent's pivot.
  Vec2 AnchorReference(Vec2 parentSize, Vec2 parentPivot) const {
    return -parentPivot * parentSize + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
  }

  // Sets the anchors, pivot and size in one call (scene building).
  void Set(Vec2 anchorMinIn, Vec2 anchorMaxIn, Vec2 pivotIn, Vec2 anchoredPositionIn,
           Vec2 sizeDeltaIn) {
    anchorMin = anchorMinIn;
    anchorMax = anchorMaxIn;
    pivot = pivotIn;
    anchoredPosition = anchoredPositionIn;
    sizeDelta = sizeDeltaIn;
  }
  // Stretches over the whole parent (anchors 0..1, no size of its own).
  void Stretch() { Set(Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f), Vec2(0.0f)); }

 private:
  friend struct RectSync;
  // What the last layout wrote (see the header comment): a differing value was written since.
  Vec2 laidLocal_{0.0f};
  Vec2 laidAnchored_{0.0f};
  bool laidOut_ = false;
};

}  // namespace mp
