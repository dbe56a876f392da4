// The UI layer: canvas layout, images, buttons, ray casts and the event system.
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {

// Keeps RectTransform::anchoredPosition and Transform::localPosition agreeing (see
// rect_transform.h). `ref` is the element's anchor reference in its parent.
struct RectSync {
  static Vec2 Effective(const RectTransform& rt, const Transform& t, Vec2 ref) {
    Vec2 local(t.localPosition.x, t.localPosition.y);
    if (!rt.laidOut_) {
      // First layout: the scene's anchored position, unless only the transform was placed.
      if (rt.anchoredPosition == Vec2(0.0f) && local != Vec2(0.0f)) return local - ref;
      return rt.anchoredPosition;
    }
    if (rt.anchoredPosition != rt.laidAnchored_) return rt.anchoredPosition;
    if (local != rt.laidLocal_) return local - ref;
    return rt.anchoredPosition;
  }
  static void Apply(RectTransform& rt, Transform& t, Vec2 ref) {
    Vec2 a = Effective(rt, t, ref);
    Vec2 l = ref + a;
    rt.anchoredPosition = a;
    t.localPosition.x = l.x;
    t.localPosition.y = l.y;
    rt.laidAnchored_ = a;
    rt.laidLocal_ = l;
    rt.laidOut_ = true;
  }
};

namespace {

Vec2 XY(Vec3 v) { return Vec2(v.x, v.y); }

bool HasCanvasAbove(const Transform* t) {
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

Vec2 ScreenOf(const GameObject* o) {
  Scene* s = o->scene();
  return s ? s->engine().input().screenSize() : Vec2(1080.0f, 1920.0f);
}

UiPlacement RootPlacement(const Canvas& canvas, Vec2 screen) {
  float s = canvas.ScaleFactor(screen);
  UiPlacement p;
  p.pivotScreen = screen * 0.5f;
  p.scale = Vec2(s);
  p.size = screen / s;
  p.pivot = Vec2(0.5f);
  p.canvas = &canvas;
  return p;
}

// The child's placement from its parent's; writes the sync when `write`.
UiPlacement ChildPlacement(const UiPlacement& parent, GameObject* child, bool write) {
  const Transform* t = child->transform();
  UiPlacement out;
  Vec2 local;
  if (RectTransform* rt = child->GetComponent<RectTransform>()) {
    Vec2 ref = rt->AnchorReference(parent.size, parent.pivot);
    if (write) RectSync::Apply(*rt, *child->transform(), ref);
    local = ref + RectSync::Effective(*rt, *t, ref);
    out.size = rt->RectSize(parent.size);
    out.pivot = rt->pivot;
  } else {
    local = XY(t->localPosition);
  }
  out.pivotScreen = parent.pivotScreen + parent.scale * local;
  out.scale = parent.scale * XY(t->localScale);
  const Canvas* own = child->GetComponent<Canvas>();
  out.canvas = own ? own : parent.canvas;
  return out;
}

void PlaceRootCanvas(Canvas& canvas, Vec2 screen) {
  float s = canvas.ScaleFactor(screen);
  Transform* t = canvas.transform();
  t->localRotation = QuatIdentity();
  t->localScale = Vec3(s);
  t->SetPosition(Vec3(screen.x * 0.5f, screen.y * 0.5f, 0.0f));
  if (RectTransform* rt = canvas.gameObject()->GetComponent<RectTransform>()) {
    rt->sizeDelta = screen / s;
    rt->pivot = Vec2(0.5f);
  }
}

// The walk's working lists, kept between walks so a frame's layout allocates nothing once
// they have grown to the scene's size. A walk started inside another one's visit (none does
// today) gets lists of its own.
struct WalkFrame {
  Transform* t;
  bool inCanvas;
  UiPlacement placement;
};
struct WalkLists {
  std::vector<WalkFrame> stack;
  std::vector<const Transform*> canvasRoots;
  std::vector<Transform*> ordered;
  bool busy = false;
};
WalkLists& SharedWalkLists() {
  static WalkLists lists;  // main thread only, like the scene
  return lists;
}

// Depth first over the scene in draw order. `visit(object, placement, drawIndex)` is called
// for every object under a canvas (the canvas objects too). Hidden subtrees are skipped
// unless includeHidden.
template <class Visit>
void WalkUi(Scene& scene, bool includeHidden, bool write, Visit&& visit) {
  WalkLists own;
  WalkLists& lists = SharedWalkLists().busy ? own : SharedWalkLists();
  lists.busy = true;
  std::vector<WalkFrame>& stack = lists.stack;
  std::vector<const Transform*>& canvasRoots = lists.canvasRoots;
  std::vector<Transform*>& ordered = lists.ordered;
  stack.clear();
  canvasRoots.clear();
  ordered.clear();
  int index = 0;
  Vec2 screen = scene.engine().input().screenSize();
  // Only the scene roots that hold a registered canvas are walked, in hierarchy order.
  if (const EventSystem* events = EventSystem::Of(scene.engine()))
    for (const Canvas* c : events->canvases()) {
      if (c->scene() != &scene) continue;
      const Transform* top = c->transform();
      while (top->parent()) top = top->parent();
      if (std::find(canvasRoots.begin(), canvasRoots.end(), top) == canvasRoots.end())
        canvasRoots.push_back(top);
    }
  // In hierarchy order. The canvases' roots are usually among the first roots (copies made
  // during play are added at the end), so the scan stops as soon as all are found instead
  // of reading every root of a board's worth of copies each frame.
  const TransformList& roots = scene.roots();
  for (size_t i = 0; i < roots.size() && ordered.size() < canvasRoots.size(); ++i)
    if (std::find(canvasRoots.begin(), canvasRoots.end(), roots[i]) != canvasRoots.end())
      ordered.push_back(roots[i]);
  for (size_t i = ordered.size(); i-- > 0;) stack.push_back({ordered[i], false, {}});
  while (!stack.empty()) {
    WalkFrame f = stack.back();
    stack.pop_back();
    GameObject* o = f.t->gameObject();
    if (o->destroyed() || (!includeHidden && !o->activeInHierarchy())) continue;
    UiPlacement here;
    bool inCanvas = f.inCanvas;
    if (inCanvas) {
      here = ChildPlacement(f.placement, o, write);
    } else if (Canvas* c = o->GetComponent<Canvas>()) {
      if (write) PlaceRootCanvas(*c, screen);
      here = RootPlacement(*c, screen);
      inCanvas = true;
    }
    if (inCanvas) visit(o, here, index++);
    const TransformList& kids = f.t->children();
    for (size_t i = kids.size(); i-- > 0;) stack.push_back({kids[i], inCanvas, here});
  }
  lists.busy = false;
}

// The ray-cast target graphic of an object, or null.
Component* RaycastGraphic(GameObject* o) {
  for (const auto& c : o->components()) {
    if (auto* img = CastTo<UiImage>(c)) return img->enabled() && img->raycastTarget ? img : nullptr;
    if (auto* txt = CastTo<Text>(c)) return txt->enabled() && txt->raycastTarget ? txt : nullptr;
  }
  return nullptr;
}

std::vector<EventSystem*>& LiveEventSystems() {
  static std::vector<EventSystem*> live;
  return live;
}

}  // namespace

// ---- Canvas and layout -----------------------------------------------------------------

float Canvas::ScaleFactor(Vec2 screen) const {
  if (screen.x <= 0.0f || screen.y <= 0.0f || referenceResolution.x <= 0.0f ||
      referenceResolution.y <= 0.0f)
    return 1.0f;
  if (expand) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  float w = std::log2(screen.x / referenceResolution.x);
  float h = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(w + (h - w) * m);
}

void Canvas::Awake() { InstallUiSystem(engine()).RegisterCanvas(this); }

void Canvas::OnDestroy() {
  if (EventSystem* e = EventSystem::Of(engine())) e->UnregisterCanvas(this);
}

Canvas::~Canvas() {
  for (EventSystem* e : LiveEventSystems()) e->UnregisterCanvas(this);
}

void EventSystem::RegisterCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

void EventSystem::UnregisterCanvas(const Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Value("sortingOrder", sortingOrder);
  v.Value("referenceResolution", referenceResolution);
  v.Value("matchWidthOrHeight", matchWidthOrHeight);
  v.Value("expand", expand);
}

Rect UiPlacement::screenRect() const {
  Vec2 a = pivotScreen + scale * (-pivot * size);
  Vec2 b = pivotScreen + scale * ((Vec2(1.0f) - pivot) * size);
  return Rect{glm::min(a, b), glm::max(a, b)};
}

bool ResolvePlacement(const Transform* t, UiPlacement& out) {
  if (!t) return false;
  GameObject* o = t->gameObject();
  if (Canvas* c = o->GetComponent<Canvas>(); c && !HasCanvasAbove(t)) {
    out = RootPlacement(*c, ScreenOf(o));
    return true;
  }
  UiPlacement parent;
  if (!ResolvePlacement(t->parent(), parent)) return false;
  out = ChildPlacement(parent, o, false);
  return true;
}

Rect ScreenRect(const RectTransform* rt) {
  UiPlacement p;
  if (!rt || !ResolvePlacement(rt->transform(), p)) return Rect{};
  return p.screenRect();
}

Vec2 ScreenCenter(const RectTransform* rt) { return ScreenRect(rt).center(); }

bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vec2 screenPoint,
                                        Vec2& localPoint) {
  UiPlacement p;
  if (!rt || !ResolvePlacement(rt->transform(), p)) return false;
  if (p.scale.x == 0.0f || p.scale.y == 0.0f) return false;
  localPoint = (screenPoint - p.pivotScreen) / p.scale;
  return true;
}

namespace {

// What the last full layout of a scene read, as the layout left it. A layout whose inputs all
// equal these writes nothing new (RectSync::Apply is idempotent for an unchanged anchor
// reference), so it is skipped. The fields are plain and written directly by the game (tweens,
// drags), so the values are compared, not flagged; the structure (objects, parents, order,
// components) is covered by Transform::StructureVersion.
struct LaidElement {
  const RectTransform* rt;
  const Transform* t;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, local;
};
struct LaidCanvas {
  const Canvas* canvas;
  const Transform* t;
  Vec2 referenceResolution;
  float matchWidthOrHeight;
  bool expand;
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale;
};
struct LayoutCache {
  bool valid = false;
  const Scene* scene = nullptr;
  uint64_t structure = 0;
  Vec2 screen{0.0f};
  std::vector<const Canvas*> registered;
  std::vector<LaidCanvas> canvases;
  std::vector<LaidElement> elements;
};
LayoutCache& SharedLayoutCache() {
  static LayoutCache cache;  // main thread only, like the scene
  return cache;
}

LaidElement Snapshot(const RectTransform* rt, const Transform* t) {
  return LaidElement{rt,
                     t,
                     rt->anchorMin,
                     rt->anchorMax,
                     rt->pivot,
                     rt->anchoredPosition,
                     rt->sizeDelta,
                     XY(t->localPosition)};
}
bool Same(const LaidElement& a, const LaidElement& b) {
  return a.anchorMin == b.anchorMin && a.anchorMax == b.anchorMax && a.pivot == b.pivot &&
         a.anchoredPosition == b.anchoredPosition && a.sizeDelta == b.sizeDelta &&
         a.local == b.local;
}
LaidCanvas Snapshot(const Canvas* c) {
  const Transform* t = c->transform();
  return LaidCanvas{c,
                    t,
                    c->referenceResolution,
                    c->matchWidthOrHeight,
                    c->expand,
                    t->localPosition,
                    t->localRotation,
                    t->localScale};
}
bool Same(const LaidCanvas& a, const LaidCanvas& b) {
  return a.referenceResolution == b.referenceResolution &&
         a.matchWidthOrHeight == b.matchWidthOrHeight && a.expand == b.expand &&
         a.localPosition == b.localPosition && a.localRotation == b.localRotation &&
         a.localScale == b.localScale;
}

bool LayoutUnchanged(const LayoutCache& cache, const Scene& scene, Vec2 screen,
                     const EventSystem* events) {
  if (!cache.valid || cache.scene != &scene || cache.structure != Transform::StructureVersion() ||
      cache.screen != screen)
    return false;
  static const std::vector<Canvas*> kNone;
  const std::vector<Canvas*>& registered = events ? events->canvases() : kNone;
  if (!std::equal(registered.begin(), registered.end(), cache.registered.begin(),
                  cache.registered.end()))
    return false;
  for (const LaidCanvas& c : cache.canvases)
    if (!Same(c, Snapshot(c.canvas))) return false;
  for (const LaidElement& e : cache.elements)
    if (!Same(e, Snapshot(e.rt, e.t))) return false;
  return true;
}

}  // namespace

void LayoutUi(Scene& scene) {
  LayoutCache& cache = SharedLayoutCache();
  Vec2 screen = scene.engine().input().screenSize();
  const EventSystem* events = EventSystem::Of(scene.engine());
  if (LayoutUnchanged(cache, scene, screen, events)) return;
  cache.valid = false;
  cache.canvases.clear();
  cache.elements.clear();
  bool cacheable = true;
  WalkUi(scene, true, true, [&](GameObject* o, const UiPlacement&, int) {
    if (const RectTransform* rt = o->GetComponent<RectTransform>())
      cache.elements.push_back(LaidElement{rt, o->transform(), {}, {}, {}, {}, {}, {}});
    if (const Canvas* c = o->GetComponent<Canvas>(); c && !HasCanvasAbove(o->transform())) {
      // A root canvas under a plain object is placed through its parent's world placement,
      // which the snapshot does not cover: such a scene is laid out every time.
      if (o->transform()->parent()) cacheable = false;
      cache.canvases.push_back(LaidCanvas{c, o->transform(), {}, 0.0f, false, {}, {}, {}});
    }
  });
  if (!cacheable) return;
  // The values after the whole walk (each element's write touches only itself).
  for (LaidElement& e : cache.elements) e = Snapshot(e.rt, e.t);
  for (LaidCanvas& c : cache.canvases) c = Snapshot(c.canvas);
  cache.registered.clear();
  if (events) cache.registered.assign(events->canvases().begin(), events->canvases().end());
  cache.scene = &scene;
  cache.structure = Transform::StructureVersion();
  cache.screen = screen;
  cache.valid = true;
}

Canvas* CanvasOf(const GameObject* object) {
  return object ? object->GetComponentInParent<Canvas>() : nullptr;
}

// ---- Image and Button ------------------------------------------------------------------

std::shared_ptr<const Image> LazyPicture::Get() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (make_) {
    image_ = make_();
    make_ = nullptr;  // what it captured is no longer needed
  }
  return image_;
}

bool LazyPicture::made() const {
  std::lock_guard<std::mutex> hold(lock_);
  return !make_;
}

void UiImage::VisitFields(FieldVisitor& v) {
  v.Value("color", color);
  v.Value("sprite", sprite.name);
  v.Value("raycastTarget", raycastTarget);
  v.Value("imageType", type);  // "type" names the component kind in dumps
  v.Value("fillAmount", fillAmount);
}

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  // Copies: an action may rebind the button while it runs.
  if (onClick) {
    auto action = onClick;
    action();
  }
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l) l();
}

Color Button::CurrentTint() const {
  if (transition == Transition::None) return Color::White();
  if (!interactable) return colors.disabled;
  return pressed_ ? colors.pressed : colors.normal;
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = true; }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }
void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::VisitFields(FieldVisitor& v) {
  v.Value("interactable", interactable);
  v.Value("transition", transition);
  v.Value("normalColor", colors.normal);
  v.Value("pressedColor", colors.pressed);
  v.Value("disabledColor", colors.disabled);
  v.Ref("targetGraphic", targetGraphic);
}

// ---- Ray casts and pointer events ------------------------------------------------------

std::vector<UiRaycastHit> RaycastAll(Scene& scene, Vec2 screenPoint) {
  std::vector<UiRaycastHit> hits;
  RaycastAll(scene, screenPoint, hits);
  return hits;
}

void RaycastAll(Scene& scene, Vec2 screenPoint, std::vector<UiRaycastHit>& hits) {
  hits.clear();
  WalkUi(scene, false, true, [&](GameObject* o, const UiPlacement& p, int index) {
    if (!p.canvas || !p.canvas->isActiveAndEnabled()) return;
    Component* g = RaycastGraphic(o);
    if (!g || !p.screenRect().Contains(screenPoint)) return;
    hits.push_back(UiRaycastHit{o, g, p.canvas, p.canvas->sortingOrder, index});
  });
  std::sort(hits.begin(), hits.end(), [](const UiRaycastHit& a, const UiRaycastHit& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.drawIndex > b.drawIndex;
  });
}

IPointerHandler* FindPointerHandler(GameObject* object) {
  for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components())
      if (auto* h = dynamic_cast<IPointerHandler*>(c); h && c->isActiveAndEnabled()) return h;
  }
  return nullptr;
}

IPointerHandler::~IPointerHandler() { EventSystem::ForgetEverywhere(this); }

EventSystem::EventSystem(Engine& engine) : engine_(engine) { LiveEventSystems().push_back(this); }

EventSystem::~EventSystem() {
  auto& live = LiveEventSystems();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

EventSystem* EventSystem::Of(const Engine& engine) {
  for (EventSystem* e : LiveEventSystems())
    if (&e->engine_ == &engine) return e;
  return nullptr;
}

void EventSystem::ForgetEverywhere(const IPointerHandler* handler) {
  for (EventSystem* e : LiveEventSystems()) {
    if (e->pressed_ != handler) continue;
    e->pressed_ = nullptr;
    e->dragging_ = false;
  }
}

bool EventSystem::Alive(IPointerHandler* h) const {
  auto* c = dynamic_cast<Component*>(h);
  return c && !c->gameObject()->destroyed() && c->isActiveAndEnabled();
}

void EventSystem::Process(Scene& scene) {
  const Input& in = engine_.input();
  Vec2 pos = in.pointerPosition();
  auto frontMost = [&](Vec2 p) -> GameObject* {
    RaycastAll(scene, p, hits_);
    return hits_.empty() ? nullptr : hits_.front().gameObject;
  };
  // Every call below may destroy or hide the handler: check before each one.
  auto deliver = [&](void (IPointerHandler::*event)(const PointerEventData&)) {
    if (pressed_ && Alive(pressed_)) (pressed_->*event)(data_);
  };

  LayoutUi(scene);
  if (in.pointerDown()) {
    GameObject* hit = frontMost(pos);
    data_ = PointerEventData{pos, pos, Vec2(0.0f), false, hit, hit};
    lastPosition_ = pos;
    dragging_ = false;
    pressed_ = FindPointerHandler(hit);
    deliver(&IPointerHandler::OnPointerDown);
    return;
  }
  if (!pressed_) return;
  if (in.pointerHeld() || in.pointerUp()) {
    bool moved = pos != lastPosition_;
    data_.delta = pos - lastPosition_;
    data_.position = pos;
    lastPosition_ = pos;
    if (!dragging_ && glm::length(pos - data_.pressPosition) > dragThreshold && in.pointerHeld()) {
      dragging_ = true;
      data_.dragging = true;
      data_.currentObject = frontMost(pos);
      deliver(&IPointerHandler::OnBeginDrag);
      deliver(&IPointerHandler::OnDrag);
    } else if (dragging_ && moved) {
      data_.currentObject = frontMost(pos);
      deliver(&IPointerHandler::OnDrag);
    }
  }
  if (in.pointerUp()) {
    IPointerHandler* handler = pressed_;
    bool wasDragging = dragging_;
    data_.currentObject = frontMost(pos);
    deliver(&IPointerHandler::OnPointerUp);
    if (wasDragging) {
      deliver(&IPointerHandler::OnEndDrag);
    } else if (pressed_ == handler && FindPointerHandler(data_.currentObject) == handler) {
      deliver(&IPointerHandler::OnPointerClick);
    }
    pressed_ = nullptr;
    dragging_ = false;
  } else if (!in.pointerHeld()) {
    pressed_ = nullptr;  // the press ended without a release edge (a scene load between)
    dragging_ = false;
  }
}

// The event system and the audio record are services of the engine and die with it.
EventSystem& InstallUiSystem(Engine& engine) {
  if (EventSystem* e = EventSystem::Of(engine)) return *e;
  EventSystem& events = engine.EnsureService<EventSystem>();
  engine.EnsureService<AudioSystem>();
  engine.SetPointerEventHook([&events](Scene& scene) { events.Process(scene); });
  return events;
}

}  // namespace mp
