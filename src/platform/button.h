// A button: a click (press and release over it without a drag, see event_system.h) calls
// its actions while it is interactable. A non-interactable button ignores clicks. The
// pressed and disabled looks are data for the renderer (a colour tint of targetGraphic).
#pragma once

#include <functional>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/event_system.h"

namespace mp {

class UiImage;

class Button final : public ComponentOf<Button>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Button";
  enum class Transition : int32_t { None = 0, ColorTint = 1 };
  struct Colors {
    Color normal = Color::White();
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };

  bool interactable = true;
  // The action bound by the scene; further actions run after it in the order added. Copies
  // of a template button keep the same functions (captured pointers are not remapped).
  std::function<void()> onClick;
  void AddListener(std::function<void()> action) { listeners_.push_back(std::move(action)); }
  size_t listenerCount() const { return listeners_.size(); }

  Transition transition = Transition::ColorTint;
  Colors colors;
  UiImage* targetGraphic = nullptr;  // tinted by the renderer; usually the image beside it

  // Runs the actions as a click would: nothing unless interactable, active and enabled.
  void Press();
  // Held down by the pointer right now (for the pressed look).
  bool isPressed() const { return pressed_; }
  // The tint the renderer applies now, from the state and `colors`.
  Color CurrentTint() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }
  void VisitFields(FieldVisitor& v) override;

 private:
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace mp
