// A UI image: a coloured rectangle, optionally showing a sprite, laid out by the object's
// RectTransform under a canvas. Its class is UiImage (mp::Image is a readable picture);
// dumps and scenes call it "Image".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/component.h"

namespace mp {

class Image;

// What an image shows: a sprite name (a content path, resolved by the renderer) and, when
// the game loaded or built the pixels itself, the picture (shared, never changed).
struct UiSprite {
  std::string name;
  std::shared_ptr<const Image> picture;
  bool empty() const { return name.empty() && picture == nullptr; }
};

class UiImage final : public ComponentOf<UiImage> {
 public:
  static constexpr const char* kTypeName = "Image";
  enum class Type : int32_t { Simple = 0, Filled = 1 };
  Color color = Color::White();
  UiSprite sprite;            // empty: a plain rectangle of `color`
  bool raycastTarget = true;  // whether pointer rays stop at the image
  Type type = Type::Simple;
  float fillAmount = 1.0f;  // Filled: share shown, 0..1, filled from the left
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
