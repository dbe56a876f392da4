// Pointer events of the UI layer: UI ray casts and the per-element press, drag and click.
//
// Each frame (phase 3 of Engine::Step, before Start and Update) the event system lays out
// the canvases, then follows the primary pointer:
//   press    the front-most ray-cast target under the pointer (RaycastAll's first hit) is
//            pressed; the nearest active pointer handler on its object or up its parents
//            gets OnPointerDown. That handler receives every later event of this press.
//   drag     once the pointer is more than dragThreshold pixels from the press point:
//            OnBeginDrag, then OnDrag in the same frame; afterwards OnDrag in every frame
//            in which the pointer moved (the release frame too, before the end, so a drop
//            sees where the finger left the screen).
//   release  OnPointerUp; then OnEndDrag after a drag, or else OnPointerClick when the
//            front-most target under the release point leads to the same handler.
// A handler that is hidden, disabled or destroyed meanwhile receives nothing more.
//
// Install: hosts call InstallUiSystem(engine) once after creating the engine; the first
// Canvas to wake installs it too when the host has not. The system lives in the engine's
// pointer-event hook (it dies with the engine) and also keeps the engine's audio record
// (audio.h), so nothing else should replace that hook.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace mp {

class AudioSystem;
class Canvas;
class Component;
class Engine;
class GameObject;
class Scene;

struct PointerEventData {
  Vec2 position{0.0f};                  // the pointer now, pixels from the bottom-left
  Vec2 pressPosition{0.0f};             // where the press began
  Vec2 delta{0.0f};                     // movement since the previous frame's event
  bool dragging = false;                // a drag has begun
  GameObject* pressObject = nullptr;    // the ray-cast target that was pressed
  GameObject* currentObject = nullptr;  // the front-most target under the pointer now
};

// Implemented by components that take pointer events (a class derives from Component, or
// ComponentOf<T>, and from IPointerHandler). Every event is optional.
class IPointerHandler {
 public:
  IPointerHandler() = default;
  IPointerHandler(const IPointerHandler&) = default;
  IPointerHandler& operator=(const IPointerHandler&) = default;
  virtual ~IPointerHandler();  // the event system forgets a handler as it goes
  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  virtual void OnBeginDrag(const PointerEventData& /*e*/) {}
  virtual void OnDrag(const PointerEventData& /*e*/) {}
  virtual void OnEndDrag(const PointerEventData& /*e*/) {}
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}
};

struct UiRaycastHit {
  GameObject* gameObject = nullptr;
  Component* graphic = nullptr;  // the UiImage or Text that was hit
  const Canvas* canvas = nullptr;
  int sortingOrder = 0;  // of that canvas
  int drawIndex = 0;     // position in the draw order (depth first over the scene)
};

// Every shown, enabled ray-cast-target UiImage or Text under a canvas whose screen rectangle
// holds the point, front-most first: higher canvas sorting order first, then (same order)
// the later drawn, i.e. later in depth-first hierarchy order. Lays the canvases out first.
std::vector<UiRaycastHit> RaycastAll(Scene& scene, Vec2 screenPoint);
// The same into `hits` (cleared first): a caller that keeps the list allocates nothing once
// it has grown.
void RaycastAll(Scene& scene, Vec2 screenPoint, std::vector<UiRaycastHit>& hits);

// The nearest active-and-enabled pointer handler on the object or up its parents, or null.
IPointerHandler* FindPointerHandler(GameObject* object);

class EventSystem : public Engine::Service {
 public:
  explicit EventSystem(Engine& engine);
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  ~EventSystem();

  // Pixels the pointer must move beyond, from the press point, before a drag begins.
  float dragThreshold = 10.0f;

  // One frame of pointer events for the scene (the hook calls it).
  void Process(Scene& scene);
  // The handler of the current press, or null; whether its drag has begun.
  IPointerHandler* pressedHandler() const { return pressed_; }
  bool dragging() const { return dragging_; }

  // The event system of an engine, or null before InstallUiSystem.
  static EventSystem* Of(const Engine& engine);
  // Called by ~IPointerHandler.
  static void ForgetEverywhere(const IPointerHandler* handler);

  // The canvases woken in this engine (Canvas registers itself; copies too).
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(const Canvas* c);
  const std::vector<Canvas*>& canvases() const { return canvases_; }

 private:
  bool Alive(IPointerHandler* h) const;
  Engine& engine_;
  std::vector<Canvas*> canvases_;
  IPointerHandler* pressed_ = nullptr;
  bool dragging_ = false;
  PointerEventData data_;
  Vec2 lastPosition_{0.0f};
  std::vector<UiRaycastHit> hits_;  // the ray casts' list, kept between frames
};

// Installs the UI system (event system and audio record) on the engine's pointer-event hook;
// does nothing when it is installed already. Returns the event system.
EventSystem& InstallUiSystem(Engine& engine);

}  // namespace mp
