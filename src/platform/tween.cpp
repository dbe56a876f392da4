#include "platform/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"

namespace mp {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Slack when comparing times on the system's clock (floats summed in double) with a
// duration: far below any frame, far above the rounding of the sums, so a 0.3 s tween
// advanced by 0.05 s ends after 6 frames, not 7.
constexpr double kTimeEpsilon = 1e-6;

// Slot states. A finished slot keeps Completed or Killed until it is reused.
enum : uint8_t { kFree = 0, kActive = 1, kCompleted = 2, kKilled = 3 };

// Flags.
enum : uint8_t {
  kScheduled = 1,  // the first loop's start time is set (creation frame + delay)
  kStarted = 2,    // start value read
  kBackward = 4,   // a yoyo's odd loop: plays from the end back to the start
  kRelative = 8,   // end = start + value
  kLocal = 16,     // local placement (else world)
  kEuler = 32,     // rotation through the Euler angles (FastBeyond360)
  kSnap = 64,      // round to whole units while moving
  kHold = 128,     // a colour fade from a colour to the same colour: written only at its end
};

// a (1 - t) + b t: exactly a at t = 0 and exactly b at t = 1.
inline float Mix(float a, float b, float t) { return a * (1.0f - t) + b * t; }
inline Vec2 Mix(Vec2 a, Vec2 b, float t) { return a * (1.0f - t) + b * t; }
inline Vec3 Mix(Vec3 a, Vec3 b, float t) { return a * (1.0f - t) + b * t; }
inline Vec4 Mix(Vec4 a, Vec4 b, float t) { return a * (1.0f - t) + b * t; }

inline Quat ToQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }
inline Vec4 FromQuat(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
inline Vec4 FromColor(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }
inline Color ToColor(Vec4 v) { return Color{v.x, v.y, v.z, v.w}; }

// `q` applied k times (its angle about its axis, k times over).
Quat Power(Quat q, int64_t k) {
  if (k == 0) return QuatIdentity();
  if (k == 1) return q;
  float angle = glm::angle(q);
  if (!(angle > 0.0f)) return QuatIdentity();
  return glm::angleAxis(angle * static_cast<float>(k), glm::axis(q));
}

// One section of a uniform Catmull-Rom spline, through points[seg] (s = 0) and
// points[seg + 1] (s = 1), as the four vectors of its cubic; the missing outer control
// points are the end points mirrored. Evaluated as 0.5 (c0 + c1 s + c2 s^2 + c3 s^3), the
// terms summed in that order.
struct SplineSection {
  Vec3 c0, c1, c2, c3;
};

SplineSection SectionOf(std::span<const Vec3> p, size_t seg) {
  const size_t n = p.size();
  const Vec3 p1 = p[seg];
  const Vec3 p2 = p[seg + 1];
  const Vec3 p0 = seg > 0 ? p[seg - 1] : 2.0f * p1 - p2;
  const Vec3 p3 = seg + 2 < n ? p[seg + 2] : 2.0f * p2 - p1;
  return {2.0f * p1, p2 - p0, 2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3,
          3.0f * p1 - p0 - 3.0f * p2 + p3};
}

Vec3 SplineAt(const SplineSection& c, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  return 0.5f * (c.c0 + c.c1 * s + c.c2 * s2 + c.c3 * s3);
}

Vec3 Snap(Vec3 v) { return Vec3(std::round(v.x), std::round(v.y), std::round(v.z)); }

uint8_t ResolveEase(Ease ease) {
  if (ease == Ease::Unset) ease = Tweens::defaultEase;
  int i = static_cast<int>(ease);
  if (i < 0 || i >= kEaseCount) return static_cast<uint8_t>(Ease::Linear);
  return static_cast<uint8_t>(i);
}

// Takes a free entry of a side pool (or a new one).
template <class T>
int32_t Take(std::vector<T>& pool, std::vector<int32_t>& free) {
  if (!free.empty()) {
    int32_t i = free.back();
    free.pop_back();
    return i;
  }
  pool.emplace_back();
  return static_cast<int32_t>(pool.size() - 1);
}

}  // namespace

enum class Tweens::Kind : uint8_t {
  Float,          // ptr float*
  Value,          // updates_[auxI_]; the start value given at creation
  Color,          // ptr Color*
  MaterialColor,  // ptr MeshRenderer*, auxI_ the property id
  Vec2,           // ptr Vec2* (anchored position, size)
  Position,       // ptr Transform*, kLocal
  PositionAxis,   // ptr Transform*, auxI_ the axis, kLocal
  Scale,          // ptr Transform* (local scale)
  Rotation,       // ptr Transform*, kLocal, kEuler; before the start to_ holds Euler angles
  Jump,           // ptr Transform*, auxF_ the height, auxI_ the count, kLocal, kSnap
  Path,           // ptr Transform*, auxI_ the path, from_ the offset, kLocal
};

// 16 bytes: what every frame reads of a running tween.
struct Tweens::Hot {
  struct Tag {
    uint8_t state = kFree;
    uint8_t flags = 0;
    Kind kind = Kind::Float;
    uint8_t ease = static_cast<uint8_t>(Ease::Linear);
  };
  double loopEnd = 0.0;      // clock time at which the current loop ends
  float invDuration = 0.0f;  // 1 / duration (0 for an instant tween)
  Tag tag;

  // The tag's four bytes as one number, to test several fields at once.
  static uint32_t Code(const Tag& t) {
    uint32_t c;
    static_assert(sizeof(Tag) == sizeof c);
    std::memcpy(&c, &t, sizeof c);
    return c;
  }
};

// A path, measured once when it is made. Everything a frame reads lies in one block
// (`table`): the distance along the curve at each chord's end ([0] = 0), then the cubic of
// each section. Records are reused from one path to the next (the block keeps its room).
struct Tweens::PathData {
  std::vector<float> table;
  Vec3 first{0.0f};  // the first and the last point
  Vec3 last{0.0f};
  uint32_t chords = 0;  // resolution chords per section
  uint32_t resolution = 10;
  uint32_t cursor = 1;  // where the last search ended: paths are mostly read forward
  float total = 0.0f;   // the last chord's end: the length of the whole curve

  static constexpr size_t kSectionFloats = sizeof(SplineSection) / sizeof(float);
  static_assert(kSectionFloats == 12);
  const float* lengths() const { return table.data(); }
  size_t lengthCount() const { return chords + 1; }
  SplineSection Section(size_t seg) const {
    SplineSection c;
    std::memcpy(&c, table.data() + lengthCount() + seg * kSectionFloats, sizeof c);
    return c;
  }
  // Asks the memory early for what the next point of a path played forward reads: the
  // chord lengths at the cursor and the cubic of their section (a hint that changes nothing).
  __attribute__((always_inline)) void Prefetch() const {
    const float* t = table.data();
    if (!t || resolution == 0) return;
    __builtin_prefetch(t + cursor);
    const size_t seg = (cursor > 0 ? cursor - 1 : 0) / resolution;
    const float* cubic = t + lengthCount() + seg * kSectionFloats;
    __builtin_prefetch(cubic);
    __builtin_prefetch(cubic + kSectionFloats - 1);
  }
  void Clear() {
    table.clear();
    chords = 0;
    cursor = 1;
    total = 0.0f;
  }
};

// ---- handles -------------------------------------------------------------------------

void TweenAwaiter::await_suspend(coro::coroutine_handle<> h) {
  node.handle = h;
  node.routines = Routines::Current();
  node.tag = tween.id();
  tween.system()->AddWaiter(tween, &node);
}

Tweens::Tweens() : freeHead_(kNone), freeTail_(kNone) {}

Tweens::~Tweens() = default;

namespace {
std::unique_ptr<Tweens>& SpareSystem() {
  static std::unique_ptr<Tweens> spare;
  return spare;
}
}  // namespace

std::unique_ptr<Tweens> Tweens::ForScene() {
  if (std::unique_ptr<Tweens>& spare = SpareSystem()) return std::move(spare);
  return std::make_unique<Tweens>();
}

void Tweens::Recycle(std::unique_ptr<Tweens> system) {
  if (!system) return;
  system->Wipe();
  std::unique_ptr<Tweens>& spare = SpareSystem();
  // The bigger of the two is kept (the other is freed here).
  if (!spare || spare->capacity() < system->capacity()) spare = std::move(system);
}

void Tweens::Wipe() {
  // What the destructor drops, dropped in the same way: callbacks without being called,
  // waiting routines withdrawn from their lists.
  for (auto& c : callbacks_) c = nullptr;
  for (auto& u : updates_) u = nullptr;
  for (auto& w : waitLists_)
    while (detail::WaitNode* n = w->front()) n->Unlink();
  for (PathData& p : paths_) p.Clear();
  // The side lists' entries are all free, the lowest index taken first (as a new system
  // numbers them).
  auto freeAll = [](std::vector<int32_t>& free, size_t n) {
    free.clear();
    for (size_t i = n; i-- > 0;) free.push_back(static_cast<int32_t>(i));
  };
  freeAll(freeCallbacks_, callbacks_.size());
  freeAll(freeUpdates_, updates_.size());
  freeAll(freeWaitLists_, waitLists_.size());
  freeAll(freePaths_, paths_.size());
  // Every slot free, in order, as Grow leaves new ones; a new generation, so no handle of
  // the last scene names a slot of this one.
  const size_t n = hot_.size();
  for (size_t i = 0; i < n; ++i) {
    hot_[i] = Hot{};
    ptr_[i] = nullptr;
    for (auto* v : {&fromX_, &fromY_, &fromZ_, &fromW_, &toX_, &toY_, &toZ_, &toW_, &duration_,
                    &auxF_, &delay_})
      (*v)[i] = 0.0f;
    loops_[i] = loopsDone_[i] = auxI_[i] = 0;
    onComplete_[i] = waitList_[i] = -1;
    loopType_[i] = LoopType::Restart;
    ++gen_[i];
    born_[i] = 0;
    target_[i] = nullptr;
    owner_[i] = nullptr;
    nextFree_[i] = i + 1 < n ? static_cast<uint32_t>(i + 1) : kNone;
  }
  freeHead_ = n ? 0 : kNone;
  freeTail_ = n ? static_cast<uint32_t>(n - 1) : kNone;
  order_.clear();
  now_ = 0.0;
  advances_ = 0;
  advancing_ = false;
}

int Tweens::capacity() const { return static_cast<int>(hot_.size()); }

bool Tweens::Known(Tween t) const {
  return t.system_ == this && t.id_ < hot_.size() && gen_[t.id_] == t.generation_;
}

bool Tweens::Live(Tween t) const { return Known(t) && hot_[t.id_].tag.state == kActive; }

bool Tweens::IsActive(Tween t) const { return Live(t); }

bool Tweens::IsComplete(Tween t) const { return Known(t) && hot_[t.id_].tag.state == kCompleted; }

float Tweens::Elapsed(Tween t) const {
  if (!Known(t)) return 0.0f;
  const uint32_t s = t.id_;
  const Hot& h = hot_[s];
  if (h.tag.state != kActive) return delay_[s];  // the time played, kept at the end
  if (!(h.tag.flags & kStarted)) return 0.0f;
  const double dur = duration_[s];
  double inLoop = std::max(0.0, now_ - (h.loopEnd - dur));
  return static_cast<float>(static_cast<double>(loopsDone_[s]) * dur + inLoop);
}

void Tweens::SetEase(Tween t, Ease ease) {
  if (Live(t)) hot_[t.id_].tag.ease = ResolveEase(ease);
}

void Tweens::SetLoops(Tween t, int loops, LoopType type) {
  if (!Live(t)) return;
  loops_[t.id_] = loops < 0 ? -1 : std::max(loops, 1);
  int ti = static_cast<int>(type);
  loopType_[t.id_] = ti >= 0 && ti <= 2 ? type : LoopType::Restart;
}

void Tweens::SetDelay(Tween t, float seconds) {
  if (!Live(t) || (hot_[t.id_].tag.flags & kScheduled)) return;
  delay_[t.id_] = seconds > 0.0f ? seconds : 0.0f;
}

void Tweens::SetOnComplete(Tween t, std::function<void()> fn) {
  if (!Live(t)) return;
  int32_t& c = onComplete_[t.id_];
  if (c < 0) c = Take(callbacks_, freeCallbacks_);
  callbacks_[static_cast<size_t>(c)] = std::move(fn);
}

void Tweens::SetRelative(Tween t, bool relative) {
  if (!Live(t)) return;
  Hot& h = hot_[t.id_];
  if (h.tag.flags & kStarted) return;
  h.tag.flags = relative ? (h.tag.flags | kRelative) : (h.tag.flags & ~kRelative);
}

void Tweens::Kill(Tween t, bool complete) {
  if (Live(t)) KillSlot(t.id_, complete);
}

void Tweens::AddWaiter(Tween t, detail::TweenWaitNode* node) {
  assert(Live(t) && "Tweens::AddWaiter: the tween is not active");
  if (!Live(t)) return;
  int32_t w = waitList_[t.id_];
  if (w < 0) {
    if (!freeWaitLists_.empty()) {
      w = freeWaitLists_.back();
      freeWaitLists_.pop_back();
    } else {
      waitLists_.push_back(std::make_unique<detail::WaitList>());
      w = static_cast<int32_t>(waitLists_.size() - 1);
    }
    waitList_[t.id_] = w;
  }
  waitLists_[static_cast<size_t>(w)]->PushBack(node);
}

int Tweens::activeCount() const {
  int n = 0;
  for (uint32_t s : order_)
    if (hot_[s].tag.state == kActive) ++n;
  return n;
}

// ---- the pool ------------------------------------------------------------------------

void Tweens::Grow(size_t capacity) {
  const size_t old = hot_.size();
  if (capacity <= old) return;
  hot_.resize(capacity);
  ptr_.resize(capacity, nullptr);
  for (auto* v : {&fromX_, &fromY_, &fromZ_, &fromW_, &toX_, &toY_, &toZ_, &toW_, &duration_,
                  &auxF_, &delay_})
    v->resize(capacity, 0.0f);
  for (auto* v : {&loops_, &loopsDone_, &auxI_}) v->resize(capacity, 0);
  for (auto* v : {&onComplete_, &waitList_}) v->resize(capacity, -1);
  loopType_.resize(capacity, LoopType::Restart);
  gen_.resize(capacity, 0);
  born_.resize(capacity, 0);
  target_.resize(capacity, nullptr);
  owner_.resize(capacity, nullptr);
  nextFree_.resize(capacity, kNone);
  order_.reserve(capacity);
  // The new slots join the end of the free list in order.
  for (size_t i = old; i < capacity; ++i) {
    uint32_t s = static_cast<uint32_t>(i);
    if (freeTail_ == kNone)
      freeHead_ = s;
    else
      nextFree_[freeTail_] = s;
    freeTail_ = s;
  }
}

void Tweens::Reserve(int n) {
  if (n > capacity()) Grow(static_cast<size_t>(n));
}

size_t Tweens::NextCapacity(size_t capacity) {
  // Half again as many slots: a board-wide paint peaks at tens of thousands of tweens, and
  // doubling would leave as many slots idle.
  return std::max<size_t>(64, capacity + capacity / 2);
}

void Tweens::ReserveRoom(int n) {
  if (n <= capacity()) return;
  size_t room = hot_.size();
  while (room < static_cast<size_t>(n)) room = NextCapacity(room);
  hot_.reserve(room);
  ptr_.reserve(room);
  for (auto* v : {&fromX_, &fromY_, &fromZ_, &fromW_, &toX_, &toY_, &toZ_, &toW_, &duration_,
                  &auxF_, &delay_})
    v->reserve(room);
  for (auto* v : {&loops_, &loopsDone_, &auxI_, &onComplete_, &waitList_}) v->reserve(room);
  loopType_.reserve(room);
  gen_.reserve(room);
  born_.reserve(room);
  target_.reserve(room);
  owner_.reserve(room);
  nextFree_.reserve(room);
  order_.reserve(room);
}

void Tweens::ReserveSide(size_t callbacks, size_t waiters, size_t paths, size_t pathFloats) {
  size_t freeCallbacks = freeCallbacks_.size();
  if (freeCallbacks < callbacks) callbacks_.reserve(callbacks_.size() + callbacks - freeCallbacks);
  freeCallbacks_.reserve(callbacks_.capacity());
  if (freeWaitLists_.size() < waiters)
    waitLists_.reserve(waitLists_.size() + waiters - freeWaitLists_.size());
  freeWaitLists_.reserve(waitLists_.capacity());
  while (freeWaitLists_.size() < waiters) {
    waitLists_.push_back(std::make_unique<detail::WaitList>());
    freeWaitLists_.push_back(static_cast<int32_t>(waitLists_.size() - 1));
  }
  if (freePaths_.size() < paths) paths_.reserve(paths_.size() + paths - freePaths_.size());
  freePaths_.reserve(paths_.capacity());
  for (int32_t p : freePaths_) paths_[static_cast<size_t>(p)].table.reserve(pathFloats);
  while (freePaths_.size() < paths) {
    paths_.emplace_back();
    paths_.back().table.reserve(pathFloats);
    freePaths_.push_back(static_cast<int32_t>(paths_.size() - 1));
  }
}

int64_t Tweens::FrameNow() const {
  // A scene's system counts the engine's frames (so a tween made in the update phase of
  // frame N waits for frame N+1); a system of one's own counts its advances.
  if (Engine::HasCurrent()) {
    Engine& e = Engine::Current();
    if (e.scene() && &e.scene()->tweens() == this) return e.time().frameCount;
  }
  return advances_;
}

void Tweens::SetFrom(uint32_t s, Vec4 v) {
  fromX_[s] = v.x;
  fromY_[s] = v.y;
  fromZ_[s] = v.z;
  fromW_[s] = v.w;
}

void Tweens::SetTo(uint32_t s, Vec4 v) {
  toX_[s] = v.x;
  toY_[s] = v.y;
  toZ_[s] = v.z;
  toW_[s] = v.w;
}

uint32_t Tweens::Create(Kind kind, void* ptr, const void* target, const GameObject* owner, Vec4 end,
                        float duration) {
  if (freeHead_ == kNone) Grow(NextCapacity(hot_.size()));
  const uint32_t s = freeHead_;
  freeHead_ = nextFree_[s];
  if (freeHead_ == kNone) freeTail_ = kNone;
  nextFree_[s] = kNone;
  ++gen_[s];
  Hot& h = hot_[s];
  const float d = duration > 0.0f ? duration : 0.0f;  // also NaN
  h.loopEnd = 0.0;
  h.invDuration = d > 0.0f ? 1.0f / d : 0.0f;
  duration_[s] = d;
  h.tag.state = kActive;
  h.tag.flags = 0;
  h.tag.kind = kind;
  h.tag.ease = ResolveEase(Ease::Unset);
  loopType_[s] = LoopType::Restart;
  ptr_[s] = ptr;
  SetFrom(s, Vec4(0.0f));
  SetTo(s, end);
  loops_[s] = 1;
  loopsDone_[s] = 0;
  auxF_[s] = 0.0f;
  auxI_[s] = 0;
  born_[s] = FrameNow();
  delay_[s] = 0.0f;
  target_[s] = target;
  owner_[s] = owner;
  order_.push_back(s);
  return s;
}

void Tweens::Release(uint32_t s) {
  if (int32_t c = onComplete_[s]; c >= 0) {
    callbacks_[static_cast<size_t>(c)] = nullptr;
    freeCallbacks_.push_back(c);
    onComplete_[s] = -1;
  }
  const Kind kind = hot_[s].tag.kind;
  if (kind == Kind::Value) {
    int32_t u = auxI_[s];
    updates_[static_cast<size_t>(u)] = nullptr;
    freeUpdates_.push_back(u);
  } else if (kind == Kind::Path) {
    int32_t p = auxI_[s];
    paths_[static_cast<size_t>(p)].Clear();
    freePaths_.push_back(p);
  }
  auxI_[s] = 0;
  target_[s] = nullptr;
  owner_[s] = nullptr;
  ptr_[s] = nullptr;
  // Oldest freed first, so a finished handle keeps answering IsComplete for long.
  nextFree_[s] = kNone;
  if (freeTail_ == kNone)
    freeHead_ = s;
  else
    nextFree_[freeTail_] = s;
  freeTail_ = s;
}

// ---- values --------------------------------------------------------------------------

void Tweens::Start(uint32_t s) {
  Hot& h = hot_[s];
  h.tag.flags |= kStarted;
  const bool rel = h.tag.flags & kRelative;
  const bool local = h.tag.flags & kLocal;
  Vec4 from(0.0f);
  Vec4 to = To(s);
  switch (h.tag.kind) {
    case Kind::Float:
      from.x = *static_cast<float*>(ptr_[s]);
      break;
    case Kind::Value:
      from.x = fromX_[s];
      break;
    case Kind::Color:
      from = FromColor(*static_cast<mp::Color*>(ptr_[s]));
      break;
    case Kind::MaterialColor:
      from = FromColor(static_cast<MeshRenderer*>(ptr_[s])->material.GetColor(auxI_[s]));
      break;
    case Kind::Vec2:
      from = Vec4(*static_cast<mp::Vec2*>(ptr_[s]), 0.0f, 0.0f);
      break;
    case Kind::Position:
    case Kind::Jump: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      from = Vec4(local ? t->localPosition : t->position(), 0.0f);
      break;
    }
    case Kind::PositionAxis: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      from.x = (local ? t->localPosition : t->position())[auxI_[s]];
      break;
    }
    case Kind::Scale:
      from = Vec4(static_cast<Transform*>(ptr_[s])->localScale, 0.0f);
      break;
    case Kind::Rotation: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Quat q = local ? t->localRotation : t->rotation();
      Vec3 target = Vec3(to);
      if (h.tag.flags & kEuler) {
        Vec3 e = QuatToEuler(q);
        SetFrom(s, Vec4(e, 0.0f));
        SetTo(s, Vec4(rel ? e + target : target, 0.0f));
      } else {
        SetFrom(s, FromQuat(q));
        SetTo(s, FromQuat(EulerToQuat(rel ? QuatToEuler(q) + target : target)));
      }
      return;
    }
    case Kind::Path: {
      // from_ is the offset added to every point: the start position when relative.
      auto* t = static_cast<Transform*>(ptr_[s]);
      SetFrom(s, rel ? Vec4(local ? t->localPosition : t->position(), 0.0f) : Vec4(0.0f));
      return;
    }
  }
  SetFrom(s, from);
  if (rel) SetTo(s, to + from);
  if (h.tag.kind == Kind::Color || h.tag.kind == Kind::MaterialColor) {
    const Vec4 end = To(s);
    if (std::memcmp(&from, &end, sizeof from) == 0) h.tag.flags |= kHold;
  }
}

void Tweens::Apply(uint32_t s, float e) {
  const Hot& h = hot_[s];
  const bool local = h.tag.flags & kLocal;
  switch (h.tag.kind) {
    case Kind::Float:
      *static_cast<float*>(ptr_[s]) = Mix(fromX_[s], toX_[s], e);
      break;
    case Kind::Value: {
      float v = Mix(fromX_[s], toX_[s], e);
      // Moved out while it runs: it may create tweens (the pools grow) or kill itself.
      const auto u = static_cast<size_t>(auxI_[s]);
      std::function<void(float)> fn = std::move(updates_[u]);
      updates_[u] = nullptr;
      if (fn) fn(v);
      if (hot_[s].tag.state == kActive && !updates_[u]) updates_[u] = std::move(fn);
      break;
    }
    case Kind::Color:
      if ((h.tag.flags & kHold) && e != 1.0f && e != 0.0f) break;  // nothing changes
      *static_cast<mp::Color*>(ptr_[s]) = ToColor(Mix(From(s), To(s), e));
      break;
    case Kind::MaterialColor:
      if ((h.tag.flags & kHold) && e != 1.0f && e != 0.0f) break;
      static_cast<MeshRenderer*>(ptr_[s])->material.SetColor(auxI_[s],
                                                             ToColor(Mix(From(s), To(s), e)));
      break;
    case Kind::Vec2:
      *static_cast<mp::Vec2*>(ptr_[s]) =
          Mix(mp::Vec2(fromX_[s], fromY_[s]), mp::Vec2(toX_[s], toY_[s]), e);
      break;
    case Kind::Position: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = Mix(Vec3(From(s)), Vec3(To(s)), e);
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
    case Kind::PositionAxis: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      float v = Mix(fromX_[s], toX_[s], e);
      if (local) {
        t->localPosition[auxI_[s]] = v;
      } else {
        Vec3 p = t->position();
        p[auxI_[s]] = v;
        t->SetPosition(p);
      }
      break;
    }
    case Kind::Scale:
      static_cast<Transform*>(ptr_[s])->localScale = Mix(Vec3(From(s)), Vec3(To(s)), e);
      break;
    case Kind::Rotation: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Quat q;
      if (h.tag.flags & kEuler)
        q = EulerToQuat(Mix(Vec3(From(s)), Vec3(To(s)), e));
      else if (e == 1.0f)
        q = ToQuat(To(s));
      else if (e == 0.0f)
        q = ToQuat(From(s));
      else
        q = glm::normalize(glm::slerp(ToQuat(From(s)), ToQuat(To(s)), e));  // the short way
      if (local)
        t->localRotation = q;
      else
        t->SetRotation(q);
      break;
    }
    case Kind::Jump: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = Mix(Vec3(From(s)), Vec3(To(s)), e);
      // numJumps parabolas over the eased position, each 0 at its ends and 1 at its middle.
      float phase = e * static_cast<float>(auxI_[s]);
      float f = phase - std::floor(phase);
      v.y += auxF_[s] * 4.0f * f * (1.0f - f);
      if ((h.tag.flags & kSnap) && e != 1.0f && e != 0.0f) v = Snap(v);
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
    case Kind::Path: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = PathPoint(paths_[static_cast<size_t>(auxI_[s])], e) + Vec3(From(s));
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
  }
}

Vec3 Tweens::PathPoint(PathData& path, float p) {
  if (path.chords == 0 || !(p > 0.0f)) return path.first;
  if (p >= 1.0f) return path.last;
  const float* len = path.lengths();
  const size_t count = path.lengthCount();
  const float total = path.total;
  if (!(total > 0.0f)) return path.first;
  const float d = p * total;
  // The first length above d (as a binary search over the list finds it), walked to from
  // where the last frame's search ended: one or two steps along a path played forward.
  size_t k = std::min<size_t>(path.cursor, count);
  if (k < count && len[k] > d) {
    while (k > 0 && len[k - 1] > d) --k;
  } else {
    while (k < count && !(len[k] > d)) ++k;
  }
  path.cursor = static_cast<uint32_t>(k);
  k = std::clamp<size_t>(k, 1, count - 1) - 1;  // chord k runs from len[k] to len[k + 1]
  const float a = len[k];
  const float b = len[k + 1];
  const float f = b > a ? std::clamp((d - a) / (b - a), 0.0f, 1.0f) : 0.0f;
  const size_t r = path.resolution;
  const size_t seg = k / r;
  const float s = (static_cast<float>(k % r) + f) / static_cast<float>(r);
  return SplineAt(path.Section(seg), s);
}

// ---- time ----------------------------------------------------------------------------

void Tweens::Advance(float dt) {
  assert(!advancing_ && "Tweens::Advance: called again from inside a tween callback");
  if (advancing_) return;
  advancing_ = true;
  ++advances_;
  const int64_t frame = FrameNow();
  const double before = now_;  // the time of the frame in which the new tweens were made
  now_ += dt > 0.0f ? dt : 0.0f;
  const double now = now_;

  // Compacts order_ in place: survivors move down to w; callbacks may append new tweens
  // behind the n entries of this pass (they start next frame). Runs of plain float tweens
  // with the default or the linear ease take a tight loop without calls; any other tween
  // goes through AdvanceOne, after which the local array pointers are read again (a
  // callback may have created tweens and grown the pool).
  const uint32_t* order = order_.data();
  const Hot* hot = hot_.data();
  void* const* ptr = ptr_.data();
  const float* fromX = fromX_.data();
  const float* toX = toX_.data();
  // Active, started, playing forward, writing a plain float: tested in one comparison.
  const uint32_t fastWant =
      Hot::Code({.state = kActive, .flags = kStarted, .kind = Kind::Float, .ease = 0});
  const uint32_t fastMask = Hot::Code(
      {.state = 0xff, .flags = kStarted | kBackward, .kind = static_cast<Kind>(0xff), .ease = 0});
  const size_t n = order_.size();
  // A large scene's tweens lie all over their arrays and write objects all over memory:
  // advancing them one by one waits on the memory for each. Asking ahead, in three steps,
  // for a tween's fields, then for what it writes (and a path's record), then for the part
  // of the path's table its next point reads keeps many reads in flight. Hints only: the
  // same values are computed without them.
  auto ahead = [&](size_t i) {
    constexpr size_t kFields = 24, kTargets = 16, kTables = 8;
    if (i + kFields < n) {
      const uint32_t s = order[i + kFields];
      __builtin_prefetch(&hot[s]);
      __builtin_prefetch(&ptr[s]);
      __builtin_prefetch(&auxI_[s]);
      __builtin_prefetch(&fromX_[s]);
      __builtin_prefetch(&fromY_[s]);
      __builtin_prefetch(&fromZ_[s]);
    }
    if (i + kTargets < n) {
      const uint32_t s = order[i + kTargets];
      const Kind kind = hot[s].tag.kind;
      if (kind == Kind::Path) {
        const auto p = static_cast<size_t>(auxI_[s]);
        if (p < paths_.size()) __builtin_prefetch(&paths_[p]);
      } else if (kind >= Kind::Position) {
        __builtin_prefetch(&toX_[s]);
        __builtin_prefetch(&toY_[s]);
        __builtin_prefetch(&toZ_[s]);
      }
      if (kind >= Kind::Position && ptr[s]) static_cast<const Transform*>(ptr[s])->Prefetch();
    }
    if (i + kTables < n) {
      const uint32_t s = order[i + kTables];
      if (hot[s].tag.kind == Kind::Path) {
        const auto p = static_cast<size_t>(auxI_[s]);
        if (p < paths_.size()) paths_[p].Prefetch();
      }
    }
  };
  size_t w = 0;
  size_t i = 0;
  while (i < n) {
    for (; i < n; ++i) {
      const uint32_t s = order[i];
      const Hot& h = hot[s];
      if ((Hot::Code(h.tag) & fastMask) != fastWant) {
        ahead(i);
        if (!IdleHold(h, now)) break;
        if (w != i) order_[w] = s;  // a hold mid-way: AdvanceOne would write nothing
        ++w;
        continue;
      }
      const double left = h.loopEnd - now;  // of the current loop
      if (!(left > kTimeEpsilon)) break;    // a loop ends: the general path
      // u may be a rounding below 0 at a loop's start; the end is never reached here.
      const float u = 1.0f - static_cast<float>(left) * h.invDuration;
      float e;
      if (h.tag.ease == static_cast<uint8_t>(Ease::OutQuad))
        e = curves::OutQuad(u);
      else if (h.tag.ease == static_cast<uint8_t>(Ease::Linear))
        e = u;
      else
        break;
      const float a = fromX[s];
      *static_cast<float*>(ptr[s]) = a + (toX[s] - a) * e;
      if (w != i) order_[w] = s;
      ++w;
    }
    if (i == n) break;
    const uint32_t s = order[i];
    if (AdvanceOne(s, frame, before)) {
      order_[w] = s;
      ++w;
    }
    ++i;
    order = order_.data();
    hot = hot_.data();
    ptr = ptr_.data();
    fromX = fromX_.data();
    toX = toX_.data();
  }
  const size_t m = order_.size();
  for (size_t i = n; i < m; ++i) order_[w++] = order_[i];
  order_.resize(w);
  advancing_ = false;
}

bool Tweens::IdleHold(const Hot& h, double now) {
  // What AdvanceOne does with a started colour hold inside its loop, up to the write that
  // Apply leaves out for it.
  if (h.tag.state != kActive || !(h.tag.flags & kStarted) || !(h.tag.flags & kHold)) return false;
  const double left = h.loopEnd - now;
  if (!(left > kTimeEpsilon)) return false;
  float u = std::max(0.0f, 1.0f - static_cast<float>(left) * h.invDuration);
  if (h.tag.flags & kBackward) u = 1.0f - u;
  // The usual eases without the call through the table (the same functions).
  const float e = h.tag.ease == static_cast<uint8_t>(Ease::OutQuad) ? curves::OutQuad(u)
                  : h.tag.ease == static_cast<uint8_t>(Ease::Linear)
                      ? u
                      : GetEaseFunction(static_cast<Ease>(h.tag.ease))(u);
  return e != 1.0f && e != 0.0f;
}

// One tween's advance, any kind or state: false when it is gone (and released).
bool Tweens::AdvanceOne(uint32_t s, int64_t frame, double before) {
  const double now = now_;
  Hot& h = hot_[s];
  if (h.tag.state != kActive) {
    Release(s);
    return false;
  }
  if (!(h.tag.flags & kStarted)) {
    if (born_[s] >= frame) return true;  // made this frame: it first advances next frame
    if (!(h.tag.flags & kScheduled)) {
      h.loopEnd = before + delay_[s] + duration_[s];
      h.tag.flags |= kScheduled;
    }
    if (now + kTimeEpsilon < h.loopEnd - duration_[s]) return true;  // in its delay
    Start(s);
  }
  const double left = h.loopEnd - now;  // of the current loop
  bool alive;
  if (left > kTimeEpsilon) {
    float u = std::max(0.0f, 1.0f - static_cast<float>(left) * h.invDuration);
    if (h.tag.flags & kBackward) u = 1.0f - u;
    Apply(s, GetEaseFunction(static_cast<Ease>(h.tag.ease))(u));
    alive = hot_[s].tag.state == kActive;  // `h` may dangle after a callback
  } else {
    alive = FinishLoops(s, duration_[s] - left);
  }
  if (!alive) Release(s);
  return alive;
}

void Tweens::Shift(uint32_t s, int64_t loops) {
  if (loops <= 0) return;
  const Hot& h = hot_[s];
  Vec4 from = From(s);
  Vec4 to = To(s);
  if (h.tag.kind == Kind::Rotation && !(h.tag.flags & kEuler)) {
    Quat a = ToQuat(from);
    Quat b = ToQuat(to);
    Quat diff = b * glm::inverse(a);
    SetFrom(s, FromQuat(glm::normalize(Power(diff, loops - 1) * b)));
    SetTo(s, FromQuat(glm::normalize(Power(diff, loops) * b)));
  } else if (h.tag.kind == Kind::Path) {
    const PathData& p = paths_[static_cast<size_t>(auxI_[s])];
    SetFrom(s, from + Vec4(p.last - p.first, 0.0f) * static_cast<float>(loops));
  } else {
    Vec4 diff = to - from;
    float k = static_cast<float>(loops);
    SetFrom(s, to + diff * (k - 1.0f));
    SetTo(s, to + diff * k);
  }
}

// One or more loops ended by now (t = time since the current loop began >= duration).
bool Tweens::FinishLoops(uint32_t s, double t) {
  Hot& h = hot_[s];
  const double dur = duration_[s];
  const bool finite = loops_[s] >= 0;
  const int64_t left = finite ? static_cast<int64_t>(loops_[s]) - loopsDone_[s] : 0;
  int64_t k;
  if (dur <= 0.0)
    k = finite ? left : 1;
  else
    k = std::max<int64_t>(1, static_cast<int64_t>(std::floor((t + kTimeEpsilon) / dur)));
  if (finite && k >= left) {
    if (loopType_[s] == LoopType::Incremental) Shift(s, left - 1);
    Complete(s, loops_[s] - 1);
    return false;
  }
  // Loops begin at whole multiples of the duration after the first: no drift.
  h.loopEnd = dur > 0.0 ? h.loopEnd + static_cast<double>(k) * dur : now_;
  int64_t done = loopsDone_[s] + k;
  if (!finite && done > (int64_t{1} << 30)) done -= int64_t{1} << 30;  // keeps the parity
  loopsDone_[s] = static_cast<int32_t>(done);
  const LoopType type = loopType_[s];
  if (type == LoopType::Yoyo)
    h.tag.flags = (done & 1) ? (h.tag.flags | kBackward) : (h.tag.flags & ~kBackward);
  if (type == LoopType::Incremental) Shift(s, k);
  float u = std::max(0.0f, 1.0f - static_cast<float>(h.loopEnd - now_) * h.invDuration);
  if (h.tag.flags & kBackward) u = 1.0f - u;
  Apply(s, GetEaseFunction(static_cast<Ease>(h.tag.ease))(u));
  return hot_[s].tag.state == kActive;
}

// Ends the tween at the end of loop `lastLoop` (0-based): final value, OnComplete, waiters.
void Tweens::Complete(uint32_t s, int64_t lastLoop) {
  Hot& h = hot_[s];
  h.tag.state = kCompleted;
  loopsDone_[s] = static_cast<int32_t>(std::min<int64_t>(lastLoop + 1, int64_t{1} << 30));
  delay_[s] = static_cast<float>(static_cast<double>(loopsDone_[s]) * duration_[s]);
  const bool backward = loopType_[s] == LoopType::Yoyo && (lastLoop & 1);
  Apply(s, backward ? 0.0f : 1.0f);
  if (int32_t c = onComplete_[s]; c >= 0) {
    // Moved out: the callback may add tweens with callbacks (the pool grows).
    std::function<void()> fn = std::move(callbacks_[static_cast<size_t>(c)]);
    callbacks_[static_cast<size_t>(c)] = nullptr;
    if (fn) fn();
  }
  WakeWaiters(s);
}

bool Tweens::KillSlot(uint32_t s, bool complete) {
  Hot& h = hot_[s];
  if (h.tag.state != kActive) return false;
  if (complete) {
    if (!(h.tag.flags & kStarted)) Start(s);
    int64_t last = loopsDone_[s];
    if (loops_[s] >= 0) {
      last = loops_[s] - 1;
      if (loopType_[s] == LoopType::Incremental) Shift(s, last - loopsDone_[s]);
    }
    Complete(s, last);
  } else {
    delay_[s] = Elapsed(HandleOf(s));
    h.tag.state = kKilled;
    if (int32_t c = onComplete_[s]; c >= 0) callbacks_[static_cast<size_t>(c)] = nullptr;
    WakeWaiters(s);
  }
  return true;
}

void Tweens::WakeWaiters(uint32_t s) {
  const int32_t w = waitList_[s];
  if (w < 0) return;
  waitList_[s] = -1;
  detail::WaitList& list = *waitLists_[static_cast<size_t>(w)];
  while (detail::WaitNode* n = list.front()) {
    n->Unlink();
    auto* node = static_cast<detail::TweenWaitNode*>(n);
    if (node->routines)
      node->routines->WakeSoon(node);  // resumed by the scheduler, after this phase
    else
      node->handle.resume();  // no scheduler (a system of one's own): at once
  }
  freeWaitLists_.push_back(w);
}

// ---- killing -------------------------------------------------------------------------

int Tweens::KillTarget(const void* target, bool complete) {
  if (!target) return 0;
  int count = 0;
  // Index loop over the entries present now: callbacks may append tweens (left alone).
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = order_[i];
    if (hot_[s].tag.state == kActive && target_[s] == target && KillSlot(s, complete)) ++count;
  }
  return count;
}

int Tweens::KillOwner(const GameObject* owner) {
  if (!owner) return 0;
  int count = 0;
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = order_[i];
    if (hot_[s].tag.state == kActive && owner_[s] == owner && KillSlot(s, false)) ++count;
  }
  return count;
}

int Tweens::KillAll(bool complete) {
  int count = 0;
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i)
    if (KillSlot(order_[i], complete)) ++count;
  return count;
}

// ---- builders ------------------------------------------------------------------------

namespace {
GameObject* OwnerOf(Transform* t) { return t ? t->gameObject() : nullptr; }
}  // namespace

Tween Tweens::Move(Transform* t, Vec3 world, float duration) {
  uint32_t s = Create(Kind::Position, t, t, OwnerOf(t), Vec4(world, 0.0f), duration);
  return HandleOf(s);
}

Tween Tweens::LocalMove(Transform* t, Vec3 local, float duration) {
  uint32_t s = Create(Kind::Position, t, t, OwnerOf(t), Vec4(local, 0.0f), duration);
  hot_[s].tag.flags |= kLocal;
  return HandleOf(s);
}

Tween Tweens::MoveX(Transform* t, float x, float duration) {
  uint32_t s = Create(Kind::PositionAxis, t, t, OwnerOf(t), Vec4(x, 0, 0, 0), duration);
  auxI_[s] = 0;
  return HandleOf(s);
}
Tween Tweens::MoveY(Transform* t, float y, float duration) {
  uint32_t s = Create(Kind::PositionAxis, t, t, OwnerOf(t), Vec4(y, 0, 0, 0), duration);
  auxI_[s] = 1;
  return HandleOf(s);
}
Tween Tweens::MoveZ(Transform* t, float z, float duration) {
  uint32_t s = Create(Kind::PositionAxis, t, t, OwnerOf(t), Vec4(z, 0, 0, 0), duration);
  auxI_[s] = 2;
  return HandleOf(s);
}
Tween Tweens::LocalMoveX(Transform* t, float x, float duration) {
  Tween h = MoveX(t, x, duration);
  hot_[h.id_].tag.flags |= kLocal;
  return h;
}
Tween Tweens::LocalMoveY(Transform* t, float y, float duration) {
  Tween h = MoveY(t, y, duration);
  hot_[h.id_].tag.flags |= kLocal;
  return h;
}
Tween Tweens::LocalMoveZ(Transform* t, float z, float duration) {
  Tween h = MoveZ(t, z, duration);
  hot_[h.id_].tag.flags |= kLocal;
  return h;
}

Tween Tweens::Scale(Transform* t, Vec3 localScale, float duration) {
  return HandleOf(Create(Kind::Scale, t, t, OwnerOf(t), Vec4(localScale, 0.0f), duration));
}
Tween Tweens::Scale(Transform* t, float uniform, float duration) {
  return Scale(t, Vec3(uniform), duration);
}

Tween Tweens::Rotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  uint32_t s = Create(Kind::Rotation, t, t, OwnerOf(t), Vec4(eulerDegrees, 0.0f), duration);
  if (mode == RotateMode::FastBeyond360) hot_[s].tag.flags |= kEuler;
  return HandleOf(s);
}
Tween Tweens::LocalRotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  Tween h = Rotate(t, eulerDegrees, duration, mode);
  hot_[h.id_].tag.flags |= kLocal;
  return h;
}

Tween Tweens::MaterialColor(MeshRenderer* r, mp::Color end, int propertyId, float duration) {
  uint32_t s =
      Create(Kind::MaterialColor, r, r, r ? r->gameObject() : nullptr, FromColor(end), duration);
  auxI_[s] = propertyId;
  return HandleOf(s);
}

Tween Tweens::ColorValue(mp::Color* value, GameObject* owner, mp::Color end, float duration) {
  return HandleOf(Create(Kind::Color, value, value, owner, FromColor(end), duration));
}

Tween Tweens::AnchorPos(RectTransform* rt, Vec2 anchoredPosition, float duration) {
  return HandleOf(Create(Kind::Vec2, &rt->anchoredPosition, rt, rt->gameObject(),
                         Vec4(anchoredPosition, 0.0f, 0.0f), duration));
}
Tween Tweens::SizeDelta(RectTransform* rt, Vec2 sizeDelta, float duration) {
  return HandleOf(Create(Kind::Vec2, &rt->sizeDelta, rt, rt->gameObject(),
                         Vec4(sizeDelta, 0.0f, 0.0f), duration));
}

Tween Tweens::Float(float* value, GameObject* owner, float end, float duration) {
  return HandleOf(Create(Kind::Float, value, value, owner, Vec4(end, 0, 0, 0), duration));
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                    GameObject* owner) {
  uint32_t s = Create(Kind::Value, nullptr, nullptr, owner, Vec4(to, 0, 0, 0), duration);
  fromX_[s] = from;
  auxI_[s] = Take(updates_, freeUpdates_);
  updates_[static_cast<size_t>(auxI_[s])] = std::move(onUpdate);
  return HandleOf(s);
}

Tween Tweens::Jump(Transform* t, Vec3 endWorld, float jumpPower, int numJumps, float duration,
                   bool snapping) {
  uint32_t s = Create(Kind::Jump, t, t, OwnerOf(t), Vec4(endWorld, 0.0f), duration);
  auxF_[s] = jumpPower;
  auxI_[s] = std::max(numJumps, 1);
  if (snapping) hot_[s].tag.flags |= kSnap;
  return HandleOf(s);
}
Tween Tweens::LocalJump(Transform* t, Vec3 endLocal, float jumpPower, int numJumps, float duration,
                        bool snapping) {
  Tween h = Jump(t, endLocal, jumpPower, numJumps, duration, snapping);
  hot_[h.id_].tag.flags |= kLocal;
  return h;
}

Tween Tweens::MakePath(Transform* t, std::span<const Vec3> points, float duration, int resolution,
                       bool local) {
  if (points.empty()) return Tween();
  int32_t p;
  if (!freePaths_.empty()) {
    p = freePaths_.back();
    freePaths_.pop_back();
  } else {
    paths_.emplace_back();
    p = static_cast<int32_t>(paths_.size() - 1);
  }
  PathData& path = paths_[static_cast<size_t>(p)];
  path.first = points.front();
  path.last = points.back();
  path.resolution = static_cast<uint32_t>(std::max(resolution, 1));
  path.cursor = 1;
  const size_t sections = points.size() - 1;
  path.chords = static_cast<uint32_t>(sections * path.resolution);
  // Into the reused block's room: the cumulative chord lengths (`resolution` chords per
  // section between two points), then the sections' cubics.
  path.table.resize(path.lengthCount() + sections * PathData::kSectionFloats);
  float* len = path.table.data();
  float* cubics = len + path.lengthCount();
  len[0] = 0.0f;
  float total = 0.0f;
  size_t chord = 0;
  for (size_t seg = 0; seg < sections; ++seg) {
    const SplineSection c = SectionOf(points, seg);
    std::memcpy(cubics + seg * PathData::kSectionFloats, &c, sizeof c);
    Vec3 prev = points[seg];
    for (uint32_t j = 1; j <= path.resolution; ++j) {
      Vec3 q = j == path.resolution
                   ? points[seg + 1]
                   : SplineAt(c, static_cast<float>(j) / static_cast<float>(path.resolution));
      total += Distance(prev, q);
      len[++chord] = total;
      prev = q;
    }
  }
  path.total = total;
  uint32_t s = Create(Kind::Path, t, t, OwnerOf(t), Vec4(0.0f), duration);
  auxI_[s] = p;
  if (local) hot_[s].tag.flags |= kLocal;
  return HandleOf(s);
}

Tween Tweens::Path(Transform* t, std::span<const Vec3> worldPoints, float duration, int resolution,
                   PathMode /*mode*/) {
  return MakePath(t, worldPoints, duration, resolution, false);
}
Tween Tweens::LocalPath(Transform* t, std::span<const Vec3> localPoints, float duration,
                        int resolution, PathMode /*mode*/) {
  return MakePath(t, localPoints, duration, resolution, true);
}
Tween Tweens::Path(Transform* t, const std::vector<Vec3>& worldPoints, float duration,
                   int resolution, PathMode mode) {
  return Path(t, std::span<const Vec3>(worldPoints.data(), worldPoints.size()), duration,
              resolution, mode);
}
Tween Tweens::LocalPath(Transform* t, const std::vector<Vec3>& localPoints, float duration,
                        int resolution, PathMode mode) {
  return LocalPath(t, std::span<const Vec3>(localPoints.data(), localPoints.size()), duration,
                   resolution, mode);
}

// ---- free builders -------------------------------------------------------------------

namespace tween {

namespace {

// The system of the owner's scene, else of the running scene; null when there is none.
Tweens* FindSystem(const GameObject* owner) {
  if (owner && owner->scene()) return &owner->scene()->tweens();
  if (Engine::HasCurrent() && Engine::Current().scene())
    return &Engine::Current().scene()->tweens();
  return nullptr;
}

Tweens* SystemFor(const GameObject* owner) {
  Tweens* sys = FindSystem(owner);
  assert(sys && "tween: no scene to run the tween in (target without object, no running scene)");
  return sys;
}

Tweens* SystemFor(const Transform* t) { return SystemFor(t ? t->gameObject() : nullptr); }

}  // namespace

#define MP_TWEEN_ON(owner, call)      \
  do {                                \
    Tweens* sys = SystemFor(owner);   \
    return sys ? sys->call : Tween(); \
  } while (false)

Tween Move(Transform* t, Vec3 world, float duration) { MP_TWEEN_ON(t, Move(t, world, duration)); }
Tween MoveX(Transform* t, float x, float duration) { MP_TWEEN_ON(t, MoveX(t, x, duration)); }
Tween MoveY(Transform* t, float y, float duration) { MP_TWEEN_ON(t, MoveY(t, y, duration)); }
Tween MoveZ(Transform* t, float z, float duration) { MP_TWEEN_ON(t, MoveZ(t, z, duration)); }
Tween LocalMove(Transform* t, Vec3 local, float duration) {
  MP_TWEEN_ON(t, LocalMove(t, local, duration));
}
Tween LocalMoveX(Transform* t, float x, float duration) {
  MP_TWEEN_ON(t, LocalMoveX(t, x, duration));
}
Tween LocalMoveY(Transform* t, float y, float duration) {
  MP_TWEEN_ON(t, LocalMoveY(t, y, duration));
}
Tween LocalMoveZ(Transform* t, float z, float duration) {
  MP_TWEEN_ON(t, LocalMoveZ(t, z, duration));
}
Tween Scale(Transform* t, Vec3 localScale, float duration) {
  MP_TWEEN_ON(t, Scale(t, localScale, duration));
}
Tween Scale(Transform* t, float uniform, float duration) {
  MP_TWEEN_ON(t, Scale(t, uniform, duration));
}
Tween Rotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  MP_TWEEN_ON(t, Rotate(t, eulerDegrees, duration, mode));
}
Tween LocalRotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  MP_TWEEN_ON(t, LocalRotate(t, eulerDegrees, duration, mode));
}
Tween Color(MeshRenderer* r, mp::Color end, float duration) {
  return Color(r, end, Material::kColor, duration);
}
Tween Color(MeshRenderer* r, mp::Color end, int propertyId, float duration) {
  MP_TWEEN_ON(r->gameObject(), MaterialColor(r, end, propertyId, duration));
}
Tween Color(MeshRenderer* r, mp::Color end, std::string_view propertyName, float duration) {
  return Color(r, end, Material::PropertyToID(propertyName), duration);
}
Tween ColorValue(mp::Color* value, GameObject* owner, mp::Color end, float duration) {
  MP_TWEEN_ON(owner, ColorValue(value, owner, end, duration));
}
Tween AnchorPos(RectTransform* rt, Vec2 anchoredPosition, float duration) {
  MP_TWEEN_ON(rt->gameObject(), AnchorPos(rt, anchoredPosition, duration));
}
Tween SizeDelta(RectTransform* rt, Vec2 sizeDelta, float duration) {
  MP_TWEEN_ON(rt->gameObject(), SizeDelta(rt, sizeDelta, duration));
}
Tween Float(float* value, GameObject* owner, float end, float duration) {
  MP_TWEEN_ON(owner, Float(value, owner, end, duration));
}
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate,
            GameObject* owner) {
  MP_TWEEN_ON(owner, Value(from, to, duration, std::move(onUpdate), owner));
}
Tween Jump(Transform* t, Vec3 endWorld, float jumpPower, int numJumps, float duration,
           bool snapping) {
  MP_TWEEN_ON(t, Jump(t, endWorld, jumpPower, numJumps, duration, snapping));
}
Tween LocalJump(Transform* t, Vec3 endLocal, float jumpPower, int numJumps, float duration,
                bool snapping) {
  MP_TWEEN_ON(t, LocalJump(t, endLocal, jumpPower, numJumps, duration, snapping));
}
Tween Path(Transform* t, std::span<const Vec3> worldPoints, float duration, int resolution,
           PathMode mode) {
  MP_TWEEN_ON(t, Path(t, worldPoints, duration, resolution, mode));
}
Tween LocalPath(Transform* t, std::span<const Vec3> localPoints, float duration, int resolution,
                PathMode mode) {
  MP_TWEEN_ON(t, LocalPath(t, localPoints, duration, resolution, mode));
}
Tween Path(Transform* t, const std::vector<Vec3>& worldPoints, float duration, int resolution,
           PathMode mode) {
  return Path(t, std::span<const Vec3>(worldPoints.data(), worldPoints.size()), duration,
              resolution, mode);
}
Tween LocalPath(Transform* t, const std::vector<Vec3>& localPoints, float duration, int resolution,
                PathMode mode) {
  return LocalPath(t, std::span<const Vec3>(localPoints.data(), localPoints.size()), duration,
                   resolution, mode);
}

#undef MP_TWEEN_ON

int Kill(Transform* t) {
  if (!t) return 0;
  Tweens* sys = FindSystem(t->gameObject());
  return sys ? sys->KillTarget(t) : 0;
}

int KillTarget(const void* target) {
  Tweens* sys = target ? FindSystem(nullptr) : nullptr;
  return sys ? sys->KillTarget(target) : 0;
}

}  // namespace tween

}  // namespace mp
