// A UI image: a coloured rectangle, optionally showing a sprite, laid out by the object's
// RectTransform under a canvas. Its class is UiImage (mp::Image is a readable picture);
// dumps and scenes call it "Image".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/color.h"
#include "platform/component.h"

namespace mp {

class Image;

// A picture made on first use: `make` runs once, when a renderer (or a test) first asks
// for the pixels, so art drawn in code costs nothing in a run that never draws (the
// headless host, the tests) and nothing at start-up for a panel not yet shown. Shared by
// every sprite that holds it; safe to ask from several threads.
class LazyPicture {
 public:
  explicit LazyPicture(std::function<std::shared_ptr<const Image>()> make)
      : make_(std::move(make)) {}
  std::shared_ptr<const Image> Get() const;
  bool made() const;

 private:
  mutable std::mutex lock_;
  mutable std::function<std::shared_ptr<const Image>()> make_;  // dropped once made
  mutable std::shared_ptr<const Image> image_;
};

// What an image shows: a sprite name (a content path, resolved by the renderer) and, when
// the game loaded or built the pixels itself, the picture (shared, never changed), given
// up front or made on first use.
struct UiSprite {
  std::string name;
  std::shared_ptr<const Image> picture;               // pixels given up front (a level's guide)
  std::shared_ptr<const LazyPicture> lazy = nullptr;  // or made when first asked for
  // The pixels, if the game supplies them (`picture`, else `lazy`'s, made now); null for
  // a sprite that names a content file.
  std::shared_ptr<const Image> Picture() const {
    if (picture) return picture;
    return lazy ? lazy->Get() : nullptr;
  }
  bool empty() const { return name.empty() && picture == nullptr && lazy == nullptr; }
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
