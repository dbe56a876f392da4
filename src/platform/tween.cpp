#include "platform/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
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

// Slack when comparing summed frame times (floats added in double) with a duration: far
// below any frame, far above the rounding of the sums, so a 0.5 s tween at 60 frames per
// second ends after 30 frames, not 31.
constexpr double kTimeEpsilon = 1e-6;

// Slot states. A finished slot keeps Completed or Killed until it is reused.
enum : uint8_t { kFree = 0, kActive = 1, kCompleted = 2, kKilled = 3 };

// Flags.
enum : uint8_t {
  kStarted = 1,   // start value read
  kRelative = 2,  // end = start + value
  kLocal = 4,     // local placement (else world)
  kEuler = 8,     // rotation through the Euler angles (FastBeyond360)
  kSnap = 16,     // round to whole units while moving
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

// `q` applied k times (a whole number of turns of its angle about its axis).
Quat Power(Quat q, int64_t k) {
  if (k == 0) return QuatIdentity();
  if (k == 1) return q;
  float angle = glm::angle(q);
  if (!(angle > 0.0f)) return QuatIdentity();
  return glm::angleAxis(angle * static_cast<float>(k), glm::axis(q));
}

// Uniform Catmull-Rom through points[seg] (s = 0) and points[seg + 1] (s = 1); the
// missing outer control points are the end points mirrored.
Vec3 Spline(const std::vector<Vec3>& p, size_t seg, float s) {
  size_t n = p.size();
  Vec3 p1 = p[seg];
  Vec3 p2 = p[seg + 1];
  Vec3 p0 = seg > 0 ? p[seg - 1] : 2.0f * p1 - p2;
  Vec3 p3 = seg + 2 < n ? p[seg + 2] : 2.0f * p2 - p1;
  float s2 = s * s;
  float s3 = s2 * s;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

Vec3 Snap(Vec3 v) { return Vec3(std::round(v.x), std::round(v.y), std::round(v.z)); }

uint8_t ResolveEase(Ease ease) {
  if (ease == Ease::Unset) ease = Tweens::defaultEase;
  int i = static_cast<int>(ease);
  if (i < 0 || i >= kEaseCount) return static_cast<uint8_t>(Ease::Linear);
  return static_cast<uint8_t>(i);
}

}  // namespace

enum class Tweens::Kind : uint8_t {
  Float,          // ptr float*
  Value,          // onUpdate_(value); from_ given at creation
  Color,          // ptr Color*
  MaterialColor,  // ptr MeshRenderer*, auxI_ the property id
  Vec2,           // ptr Vec2* (anchored position, size)
  Position,       // ptr Transform*, kLocal
  PositionAxis,   // ptr Transform*, auxI_ the axis, kLocal
  Scale,          // ptr Transform* (local scale)
  Rotation,       // ptr Transform*, kLocal, kEuler; before start to_ holds the Euler target
  Jump,           // ptr Transform*, auxF_ the height, auxI_ the count, kLocal, kSnap
  Path,           // ptr Transform*, auxI_ the path, from_ the offset, kLocal
};

struct Tweens::Clock {
  double elapsed = 0.0;  // seconds into the current loop
  float duration = 0.0f;
  int32_t loops = 1;  // total cycles; negative: forever
  int32_t loopsDone = 0;
  uint8_t state = kFree;
  Kind kind = Kind::Float;
  uint8_t ease = static_cast<uint8_t>(Ease::Linear);
  LoopType loopType = LoopType::Restart;
  uint8_t flags = 0;
};

struct Tweens::PathData {
  std::vector<Vec3> points;
  std::vector<float> lengths;  // distance along the curve at each chord's end; [0] = 0
  int resolution = 10;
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

int Tweens::capacity() const { return static_cast<int>(clock_.size()); }

bool Tweens::Live(Tween t) const {
  return t.system_ == this && t.id_ < clock_.size() && gen_[t.id_] == t.generation_ &&
         clock_[t.id_].state == kActive;
}

bool Tweens::IsActive(Tween t) const { return Live(t); }

bool Tweens::IsComplete(Tween t) const {
  return t.system_ == this && t.id_ < clock_.size() && gen_[t.id_] == t.generation_ &&
         clock_[t.id_].state == kCompleted;
}

float Tweens::Elapsed(Tween t) const {
  if (t.system_ != this || t.id_ >= clock_.size() || gen_[t.id_] != t.generation_) return 0.0f;
  const Clock& c = clock_[t.id_];
  return static_cast<float>(static_cast<double>(c.loopsDone) * c.duration + c.elapsed);
}

void Tweens::SetEase(Tween t, Ease ease) {
  if (Live(t)) clock_[t.id_].ease = ResolveEase(ease);
}

void Tweens::SetLoops(Tween t, int loops, LoopType type) {
  if (!Live(t)) return;
  Clock& c = clock_[t.id_];
  c.loops = loops < 0 ? -1 : std::max(loops, 1);
  int ti = static_cast<int>(type);
  c.loopType = ti >= 0 && ti <= 2 ? type : LoopType::Restart;
}

void Tweens::SetDelay(Tween t, float seconds) {
  if (!Live(t) || (clock_[t.id_].flags & kStarted)) return;
  delay_[t.id_] = seconds > 0.0f ? seconds : 0.0;
}

void Tweens::SetOnComplete(Tween t, std::function<void()> fn) {
  if (Live(t)) onComplete_[t.id_] = std::move(fn);
}

void Tweens::SetRelative(Tween t, bool relative) {
  if (!Live(t)) return;
  Clock& c = clock_[t.id_];
  if (c.flags & kStarted) return;
  c.flags = relative ? (c.flags | kRelative) : (c.flags & ~kRelative);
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
    if (clock_[s].state == kActive) ++n;
  return n;
}

// ---- the pool ------------------------------------------------------------------------

void Tweens::Grow() {
  clock_.emplace_back();
  ptr_.push_back(nullptr);
  from_.emplace_back(0.0f);
  to_.emplace_back(0.0f);
  auxF_.push_back(0.0f);
  auxI_.push_back(0);
  gen_.push_back(0);
  born_.push_back(0);
  delay_.push_back(0.0);
  target_.push_back(nullptr);
  owner_.push_back(nullptr);
  onComplete_.emplace_back();
  onUpdate_.emplace_back();
  waitList_.push_back(-1);
  nextFree_.push_back(kNone);
}

void Tweens::Reserve(int n) {
  if (n <= capacity()) return;
  size_t c = static_cast<size_t>(n);
  clock_.reserve(c);
  ptr_.reserve(c);
  from_.reserve(c);
  to_.reserve(c);
  auxF_.reserve(c);
  auxI_.reserve(c);
  gen_.reserve(c);
  born_.reserve(c);
  delay_.reserve(c);
  target_.reserve(c);
  owner_.reserve(c);
  onComplete_.reserve(c);
  onUpdate_.reserve(c);
  waitList_.reserve(c);
  nextFree_.reserve(c);
  order_.reserve(c);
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

uint32_t Tweens::Create(Kind kind, void* ptr, const void* target, const GameObject* owner, Vec4 end,
                        float duration) {
  uint32_t s;
  if (freeHead_ != kNone) {
    s = freeHead_;
    freeHead_ = nextFree_[s];
    if (freeHead_ == kNone) freeTail_ = kNone;
    nextFree_[s] = kNone;
  } else {
    s = static_cast<uint32_t>(clock_.size());
    Grow();
  }
  ++gen_[s];
  Clock& c = clock_[s];
  c.elapsed = 0.0;
  c.duration = duration > 0.0f ? duration : 0.0f;  // also NaN
  c.loops = 1;
  c.loopsDone = 0;
  c.state = kActive;
  c.kind = kind;
  c.ease = ResolveEase(Ease::Unset);
  c.loopType = LoopType::Restart;
  c.flags = 0;
  ptr_[s] = ptr;
  from_[s] = Vec4(0.0f);
  to_[s] = end;
  auxF_[s] = 0.0f;
  auxI_[s] = 0;
  born_[s] = FrameNow();
  delay_[s] = 0.0;
  target_[s] = target;
  owner_[s] = owner;
  order_.push_back(s);
  return s;
}

void Tweens::Release(uint32_t s) {
  onComplete_[s] = nullptr;
  onUpdate_[s] = nullptr;
  if (clock_[s].kind == Kind::Path) {
    int32_t p = auxI_[s];
    paths_[static_cast<size_t>(p)].points.clear();
    paths_[static_cast<size_t>(p)].lengths.clear();
    freePaths_.push_back(p);
    auxI_[s] = -1;
  }
  target_[s] = nullptr;
  owner_[s] = nullptr;
  ptr_[s] = nullptr;
  // Oldest freed first, so a finished handle keeps answering IsComplete for long.
  nextFree_[s] = kNone;
  if (freeTail_ == kNone) {
    freeHead_ = freeTail_ = s;
  } else {
    nextFree_[freeTail_] = s;
    freeTail_ = s;
  }
}

// ---- values --------------------------------------------------------------------------

void Tweens::Start(uint32_t s) {
  Clock& c = clock_[s];
  c.flags |= kStarted;
  const bool rel = c.flags & kRelative;
  const bool local = c.flags & kLocal;
  Vec4& from = from_[s];
  Vec4& to = to_[s];
  switch (c.kind) {
    case Kind::Float:
      from.x = *static_cast<float*>(ptr_[s]);
      if (rel) to.x += from.x;
      break;
    case Kind::Value:
      if (rel) to.x += from.x;
      break;
    case Kind::Color:
      from = FromColor(*static_cast<mp::Color*>(ptr_[s]));
      if (rel) to += from;
      break;
    case Kind::MaterialColor:
      from = FromColor(static_cast<MeshRenderer*>(ptr_[s])->material.GetColor(auxI_[s]));
      if (rel) to += from;
      break;
    case Kind::Vec2: {
      Vec2 v = *static_cast<mp::Vec2*>(ptr_[s]);
      from = Vec4(v, 0.0f, 0.0f);
      if (rel) to += from;
      break;
    }
    case Kind::Position:
    case Kind::Jump: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      from = Vec4(local ? t->localPosition : t->position(), 0.0f);
      if (rel) to += from;
      break;
    }
    case Kind::PositionAxis: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 p = local ? t->localPosition : t->position();
      from.x = p[auxI_[s]];
      if (rel) to.x += from.x;
      break;
    }
    case Kind::Scale:
      from = Vec4(static_cast<Transform*>(ptr_[s])->localScale, 0.0f);
      if (rel) to += from;
      break;
    case Kind::Rotation: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Quat q = local ? t->localRotation : t->rotation();
      Vec3 target = Vec3(to);
      if (c.flags & kEuler) {
        Vec3 e = QuatToEuler(q);
        from = Vec4(e, 0.0f);
        to = Vec4(rel ? e + target : target, 0.0f);
      } else {
        from = FromQuat(q);
        to = FromQuat(EulerToQuat(rel ? QuatToEuler(q) + target : target));
      }
      break;
    }
    case Kind::Path: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      from = rel ? Vec4(local ? t->localPosition : t->position(), 0.0f) : Vec4(0.0f);
      break;
    }
  }
}

void Tweens::Apply(uint32_t s, float e) {
  const Clock& c = clock_[s];
  const bool local = c.flags & kLocal;
  switch (c.kind) {
    case Kind::Float:
      *static_cast<float*>(ptr_[s]) = Mix(from_[s].x, to_[s].x, e);
      break;
    case Kind::Value: {
      float v = Mix(from_[s].x, to_[s].x, e);
      // Moved out while it runs: it may create tweens (the arrays grow) or kill itself.
      std::function<void(float)> fn = std::move(onUpdate_[s]);
      onUpdate_[s] = nullptr;
      if (fn) fn(v);
      if (clock_[s].state == kActive && !onUpdate_[s]) onUpdate_[s] = std::move(fn);
      break;
    }
    case Kind::Color:
      *static_cast<mp::Color*>(ptr_[s]) = ToColor(Mix(from_[s], to_[s], e));
      break;
    case Kind::MaterialColor:
      static_cast<MeshRenderer*>(ptr_[s])->material.SetColor(auxI_[s],
                                                             ToColor(Mix(from_[s], to_[s], e)));
      break;
    case Kind::Vec2:
      *static_cast<mp::Vec2*>(ptr_[s]) = Mix(mp::Vec2(from_[s]), mp::Vec2(to_[s]), e);
      break;
    case Kind::Position: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = Mix(Vec3(from_[s]), Vec3(to_[s]), e);
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
    case Kind::PositionAxis: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      float v = Mix(from_[s].x, to_[s].x, e);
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
      static_cast<Transform*>(ptr_[s])->localScale = Mix(Vec3(from_[s]), Vec3(to_[s]), e);
      break;
    case Kind::Rotation: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Quat q;
      if (c.flags & kEuler) {
        q = EulerToQuat(Mix(Vec3(from_[s]), Vec3(to_[s]), e));
      } else if (e >= 1.0f && e <= 1.0f) {
        q = ToQuat(to_[s]);
      } else if (e <= 0.0f && e >= 0.0f) {
        q = ToQuat(from_[s]);
      } else {
        q = glm::normalize(glm::slerp(ToQuat(from_[s]), ToQuat(to_[s]), e));  // shortest way
      }
      if (local)
        t->localRotation = q;
      else
        t->SetRotation(q);
      break;
    }
    case Kind::Jump: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = Mix(Vec3(from_[s]), Vec3(to_[s]), e);
      // numJumps parabolas over the eased position, each 0 at its ends and 1 at its middle.
      float phase = e * static_cast<float>(auxI_[s]);
      float f = phase - std::floor(phase);
      v.y += auxF_[s] * 4.0f * f * (1.0f - f);
      if ((c.flags & kSnap) && e != 1.0f && e != 0.0f) v = Snap(v);
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
    case Kind::Path: {
      auto* t = static_cast<Transform*>(ptr_[s]);
      Vec3 v = PathPoint(paths_[static_cast<size_t>(auxI_[s])], e) + Vec3(from_[s]);
      if (local)
        t->localPosition = v;
      else
        t->SetPosition(v);
      break;
    }
  }
}

Vec3 Tweens::PathPoint(const PathData& path, float p) const {
  const std::vector<Vec3>& pts = path.points;
  if (pts.size() == 1 || !(p > 0.0f)) return pts.front();
  if (p >= 1.0f) return pts.back();
  const std::vector<float>& len = path.lengths;
  float total = len.back();
  if (!(total > 0.0f)) return pts.front();
  float d = p * total;
  size_t k = static_cast<size_t>(std::upper_bound(len.begin(), len.end(), d) - len.begin());
  k = std::clamp<size_t>(k, 1, len.size() - 1) - 1;  // chord k runs from len[k] to len[k + 1]
  float a = len[k];
  float b = len[k + 1];
  float f = b > a ? std::clamp((d - a) / (b - a), 0.0f, 1.0f) : 0.0f;
  size_t r = static_cast<size_t>(path.resolution);
  size_t seg = k / r;
  float s = (static_cast<float>(k % r) + f) / static_cast<float>(r);
  return Spline(pts, seg, s);
}

// ---- time ----------------------------------------------------------------------------

void Tweens::Advance(float dt) {
  assert(!advancing_ && "Tweens::Advance: called again from inside a tween callback");
  if (advancing_) return;
  advancing_ = true;
  ++advances_;
  const int64_t frame = FrameNow();
  const double step = dt > 0.0f ? dt : 0.0;

  EaseFunction eases[kEaseCount];
  for (int i = 0; i < kEaseCount; ++i) eases[i] = GetEaseFunction(static_cast<Ease>(i));

  // Compacts order_ in place: survivors move down to w; callbacks may append new tweens
  // behind the n entries of this pass (they start next frame).
  const size_t n = order_.size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t s = order_[i];
    Clock& c = clock_[s];
    if (c.state != kActive) {
      Release(s);
      continue;
    }
    double time = step;
    if (!(c.flags & kStarted)) {
      if (born_[s] >= frame) {  // made this frame: its first advance is the next frame's
        order_[w++] = s;
        continue;
      }
      double& delay = delay_[s];
      if (delay > 0.0) {
        delay -= time;
        if (delay > kTimeEpsilon) {
          order_[w++] = s;
          continue;
        }
        time = delay < 0.0 ? -delay : 0.0;  // the rest of the frame after the delay
        delay = 0.0;
      }
      Start(s);
    }
    const double elapsed = c.elapsed + time;
    bool alive;
    if (elapsed + kTimeEpsilon < c.duration) {
      c.elapsed = elapsed;
      float u = static_cast<float>(elapsed / c.duration);
      if (c.loopType == LoopType::Yoyo && (c.loopsDone & 1)) u = 1.0f - u;
      Apply(s, eases[c.ease](u));  // `c` may dangle after this (callbacks)
      alive = clock_[s].state == kActive;
    } else {
      alive = FinishLoops(s, elapsed);
    }
    if (alive)
      order_[w++] = s;
    else
      Release(s);
  }
  const size_t m = order_.size();
  for (size_t i = n; i < m; ++i) order_[w++] = order_[i];
  order_.resize(w);
  advancing_ = false;
}

// One or more loops ended within this advance (elapsed >= duration).
bool Tweens::FinishLoops(uint32_t s, double elapsed) {
  Clock& c = clock_[s];
  const double dur = c.duration;
  const bool finite = c.loops >= 0;
  const int64_t left = finite ? static_cast<int64_t>(c.loops) - c.loopsDone : 0;
  int64_t k;
  if (dur <= 0.0)
    k = finite ? left : 1;
  else
    k = std::max<int64_t>(1, static_cast<int64_t>(std::floor((elapsed + kTimeEpsilon) / dur)));
  // Incremental loops continue from the last end: shift the loop's values.
  auto shift = [this, s](int64_t loops) {
    if (loops <= 0) return;
    const Clock& cc = clock_[s];
    Vec4& from = from_[s];
    Vec4& to = to_[s];
    float kf = static_cast<float>(loops);
    if (cc.kind == Kind::Rotation && !(cc.flags & kEuler)) {
      Quat a = ToQuat(from);
      Quat b = ToQuat(to);
      Quat diff = b * glm::inverse(a);
      from = FromQuat(glm::normalize(Power(diff, loops - 1) * b));
      to = FromQuat(glm::normalize(Power(diff, loops) * b));
    } else if (cc.kind == Kind::Path) {
      const PathData& p = paths_[static_cast<size_t>(auxI_[s])];
      from += Vec4(p.points.back() - p.points.front(), 0.0f) * kf;
    } else {
      Vec4 diff = to - from;
      from = to + diff * (kf - 1.0f);
      to = to + diff * kf;
    }
  };
  if (finite && k >= left) {
    if (c.loopType == LoopType::Incremental) shift(left - 1);
    Complete(s, c.loops - 1);
    return false;
  }
  double rest = elapsed - static_cast<double>(k) * dur;
  c.elapsed = rest > 0.0 ? rest : 0.0;
  int64_t done = c.loopsDone + k;
  if (!finite && done > (int64_t{1} << 30)) done -= (int64_t{1} << 30);  // keeps the parity
  c.loopsDone = static_cast<int32_t>(done);
  if (c.loopType == LoopType::Incremental) shift(k);
  float u = dur > 0.0 ? static_cast<float>(c.elapsed / dur) : 0.0f;
  if (c.loopType == LoopType::Yoyo && (c.loopsDone & 1)) u = 1.0f - u;
  Apply(s, GetEaseFunction(static_cast<Ease>(c.ease))(u));
  return clock_[s].state == kActive;
}

// Ends the tween at the end of loop `lastLoop` (0-based): final value, OnComplete, waiters.
void Tweens::Complete(uint32_t s, int64_t lastLoop) {
  Clock& c = clock_[s];
  c.state = kCompleted;
  c.loopsDone = static_cast<int32_t>(std::min<int64_t>(lastLoop + 1, 1 << 30));
  c.elapsed = 0.0;
  const bool backwards = c.loopType == LoopType::Yoyo && (lastLoop & 1);
  Apply(s, backwards ? 0.0f : 1.0f);
  std::function<void()> fn = std::move(onComplete_[s]);
  onComplete_[s] = nullptr;
  if (fn) fn();
  WakeWaiters(s);
}

bool Tweens::KillSlot(uint32_t s, bool complete) {
  Clock& c = clock_[s];
  if (c.state != kActive) return false;
  if (complete) {
    if (!(c.flags & kStarted)) Start(s);
    int64_t last = c.loopsDone;
    if (c.loops >= 0) {
      last = c.loops - 1;
      if (c.loopType == LoopType::Incremental) {
        // Jump over the loops not yet played, as if they had run.
        int64_t skip = last - c.loopsDone;
        for (int64_t i = 0; i < skip; ++i) {
          if (c.kind == Kind::Rotation && !(c.flags & kEuler)) {
            Quat a = ToQuat(from_[s]);
            Quat b = ToQuat(to_[s]);
            from_[s] = to_[s];
            to_[s] = FromQuat(glm::normalize((b * glm::inverse(a)) * b));
          } else if (c.kind == Kind::Path) {
            const PathData& p = paths_[static_cast<size_t>(auxI_[s])];
            from_[s] += Vec4(p.points.back() - p.points.front(), 0.0f);
          } else {
            Vec4 diff = to_[s] - from_[s];
            from_[s] = to_[s];
            to_[s] += diff;
          }
        }
      }
    }
    Complete(s, last);
  } else {
    c.state = kKilled;
    onComplete_[s] = nullptr;
    onUpdate_[s] = nullptr;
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
  // Index loop: completion callbacks may append tweens (those are left alone).
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = order_[i];
    if (clock_[s].state == kActive && target_[s] == target && KillSlot(s, complete)) ++count;
  }
  return count;
}

int Tweens::KillOwner(const GameObject* owner) {
  if (!owner) return 0;
  int count = 0;
  const size_t n = order_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t s = order_[i];
    if (clock_[s].state == kActive && owner_[s] == owner && KillSlot(s, false)) ++count;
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
  clock_[s].flags |= kLocal;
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
  clock_[h.id_].flags |= kLocal;
  return h;
}
Tween Tweens::LocalMoveY(Transform* t, float y, float duration) {
  Tween h = MoveY(t, y, duration);
  clock_[h.id_].flags |= kLocal;
  return h;
}
Tween Tweens::LocalMoveZ(Transform* t, float z, float duration) {
  Tween h = MoveZ(t, z, duration);
  clock_[h.id_].flags |= kLocal;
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
  if (mode == RotateMode::FastBeyond360) clock_[s].flags |= kEuler;
  return HandleOf(s);
}
Tween Tweens::LocalRotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode) {
  Tween h = Rotate(t, eulerDegrees, duration, mode);
  clock_[h.id_].flags |= kLocal;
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
  from_[s].x = from;
  onUpdate_[s] = std::move(onUpdate);
  return HandleOf(s);
}

Tween Tweens::Jump(Transform* t, Vec3 endWorld, float jumpPower, int numJumps, float duration,
                   bool snapping) {
  uint32_t s = Create(Kind::Jump, t, t, OwnerOf(t), Vec4(endWorld, 0.0f), duration);
  auxF_[s] = jumpPower;
  auxI_[s] = std::max(numJumps, 1);
  if (snapping) clock_[s].flags |= kSnap;
  return HandleOf(s);
}
Tween Tweens::LocalJump(Transform* t, Vec3 endLocal, float jumpPower, int numJumps, float duration,
                        bool snapping) {
  Tween h = Jump(t, endLocal, jumpPower, numJumps, duration, snapping);
  clock_[h.id_].flags |= kLocal;
  return h;
}

Tween Tweens::MakePath(Transform* t, std::vector<Vec3> points, float duration, int resolution,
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
  path.points = std::move(points);
  path.resolution = std::max(resolution, 1);
  // Cumulative chord lengths: `resolution` chords per section between two points.
  path.lengths.clear();
  path.lengths.push_back(0.0f);
  const size_t sections = path.points.size() - 1;
  float total = 0.0f;
  for (size_t seg = 0; seg < sections; ++seg) {
    Vec3 prev = path.points[seg];
    for (int j = 1; j <= path.resolution; ++j) {
      Vec3 q = j == path.resolution
                   ? path.points[seg + 1]
                   : Spline(path.points, seg, static_cast<float>(j) / path.resolution);
      total += Distance(prev, q);
      path.lengths.push_back(total);
      prev = q;
    }
  }
  uint32_t s = Create(Kind::Path, t, t, OwnerOf(t), Vec4(0.0f), duration);
  auxI_[s] = p;
  if (local) clock_[s].flags |= kLocal;
  return HandleOf(s);
}

Tween Tweens::Path(Transform* t, std::vector<Vec3> worldPoints, float duration, int resolution,
                   PathMode /*mode*/) {
  return MakePath(t, std::move(worldPoints), duration, resolution, false);
}
Tween Tweens::LocalPath(Transform* t, std::vector<Vec3> localPoints, float duration, int resolution,
                        PathMode /*mode*/) {
  return MakePath(t, std::move(localPoints), duration, resolution, true);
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
Tween Path(Transform* t, std::vector<Vec3> worldPoints, float duration, int resolution,
           PathMode mode) {
  MP_TWEEN_ON(t, Path(t, std::move(worldPoints), duration, resolution, mode));
}
Tween LocalPath(Transform* t, std::vector<Vec3> localPoints, float duration, int resolution,
                PathMode mode) {
  MP_TWEEN_ON(t, LocalPath(t, std::move(localPoints), duration, resolution, mode));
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
