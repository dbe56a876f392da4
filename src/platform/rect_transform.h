// Placement of a UI element inside its parent rectangle (canvas units: the canvas has a
// reference resolution of 1080 x 1920 and is scaled to the screen).
//   anchors:   where the element's anchor box sits in the parent, 0..1 on each axis
//   pivot:     the point of the element that the anchored position places, 0..1
//   anchoredPosition: offset of the pivot from the anchor point, canvas units
//   sizeDelta: size of the element (minus the anchor box's size when anchors differ)
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace mp {

class RectTransform : public ComponentOf<RectTransform> {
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
};

}  // namespace mp
