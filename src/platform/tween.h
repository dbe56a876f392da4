// Tweens: animations of one value over a duration with an easing curve.
//
//   Tween t = tween::Move(transform, target, 1.0f).SetEase(Ease::OutBack)
//                 .SetLoops(-1, LoopType::Yoyo).OnComplete([this] { ... });
//   co_await t;             // in a Task: resumes when t completes or is killed
//   tween::Kill(transform); // every tween of that transform, without completing
//
// One Tweens system per scene (Scene::tweens()), advanced once per frame in the engine's
// tween phase. The builders in namespace `tween` pick the system of the target's scene (or
// of the running scene); the same builders are members of Tweens for a system of one's
// own (tests, tools). Tweens are records in a flat pool (arrays per field, a free list of
// slots); a Tween is a small handle (system, slot, generation) that is safe to keep after
// the tween has ended: it then reads as inactive and its calls do nothing.
//
// Timing rules:
// - A tween created during frame N (any phase) first advances in frame N+1's tween phase;
//   that first advance (after the delay, if any) reads the start value from the target,
//   so a tween starts from the value the target has at that moment.
// - A tween of duration d created at game time t completes in the first frame whose game
//   time is at least t + delay + d (with a fixed dt, after exactly (delay + d) / dt
//   advances). Time left over at a loop's end carries into the next loop; one long frame
//   may finish several loops.
// - On completion the final value is set exactly, then OnComplete runs, then the routines
//   awaiting the tween are woken (Routines::WakeSoon; they resume right after the tween
//   phase). Kill() without completing leaves the value where it is, skips OnComplete and
//   wakes the waiters at once. An infinite loop never completes.
// - A colour fade whose start colour is its end colour (a hold) leaves the colour alone
//   while it runs and sets the end value when it completes: it costs its target nothing
//   in between (a painted tile's colour is held this way), and a colour written meanwhile
//   stays until the end.
// - Callbacks may create and kill tweens, themselves included. Tweens created during
//   Advance start in the next frame. Tweens advance in creation order.
// - A tween dies with its target's object (Scene::Destroy calls KillOwner). Targets
//   without an object (a plain float) must outlive their tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/coro.h"
#include "platform/ease.h"
#include "platform/math.h"
#include "platform/task.h"

namespace mp {

class GameObject;
class MeshRenderer;
class RectTransform;
class Transform;
class Tweens;
struct TweenAwaiter;

// How a tween with several loops repeats:
//   Restart      every loop runs start -> end again;
//   Yoyo         odd loops run back from end to start (the eased curve mirrored in time);
//   Incremental  every loop continues from the last end by another (end - start).
enum class LoopType : int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };

// Rotation tweens: Fast turns the shortest way to the target orientation (quaternion
// slerp); FastBeyond360 interpolates the Euler angles themselves from the current ones,
// so a target of (0, 0, 360) from (0, 0, 0) is one whole turn and 720 two.
enum class RotateMode : int32_t { Fast = 0, FastBeyond360 = 1 };

// Path tweens move in full 3D (the only mode the game uses).
enum class PathMode : int32_t { Full3D = 0 };

// Handle of one tween. Copyable; a default-constructed handle is invalid (never active).
// The handle must not outlive its Tweens system (a scene's tweens go with the scene).
class Tween {
 public:
  Tween() = default;

  // Chainable settings, for an active tween (otherwise they do nothing). The delay and
  // "relative" count only before the tween starts running, so set them in the frame it is
  // created; the ease and the loops may change while it runs.
  Tween& SetEase(Ease ease);  // Ease::Unset: Tweens::defaultEase (as it is now)
  // `loops` is the total number of cycles: 1 plays once, 3 plays three times, -1 (or any
  // negative) loops forever. 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);  // before the first loop; game seconds
  Tween& OnComplete(std::function<void()> fn);
  // The end value is an offset from the start value (end = start + value). Rotations add
  // the Euler angles; paths take their points as offsets from the start position.
  Tween& SetRelative(bool relative = true);

  // Stops the tween. With complete = true it jumps to its end value first (the end of
  // the last loop; for an infinite loop, of the current loop) and runs OnComplete.
  // Waiters are woken either way. Does nothing when the tween is not active.
  void Kill(bool complete = false);

  bool IsActive() const;    // created and neither completed nor killed
  bool IsComplete() const;  // completed (not killed); see Tweens::IsComplete
  // Seconds played, every loop included, delay excluded.
  float Elapsed() const;

  bool valid() const { return system_ != nullptr; }
  Tweens* system() const { return system_; }
  uint32_t id() const { return id_; }
  uint32_t generation() const { return generation_; }
  friend bool operator==(const Tween&, const Tween&) = default;

  // `co_await tween`: suspends the routine until the tween completes or is killed; does
  // not suspend when it is already finished, killed or invalid.
  TweenAwaiter operator co_await() const;

 private:
  friend class Tweens;
  Tween(Tweens* system, uint32_t id, uint32_t generation)
      : system_(system), id_(id), generation_(generation) {}

  Tweens* system_ = nullptr;
  uint32_t id_ = 0;
  uint32_t generation_ = 0;
};

namespace detail {
// A routine waiting for a tween; it remembers the scheduler that resumes it (the one
// current when it started waiting). Unlinks itself if the routine is destroyed.
struct TweenWaitNode : WaitNode {
  Routines* routines = nullptr;
};
}  // namespace detail

struct TweenAwaiter {
  explicit TweenAwaiter(Tween t) : tween(t) {}
  TweenAwaiter(const TweenAwaiter&) = delete;
  TweenAwaiter& operator=(const TweenAwaiter&) = delete;
  bool await_ready() const noexcept { return !tween.IsActive(); }
  void await_suspend(coro::coroutine_handle<> h);
  void await_resume() noexcept {}

  Tween tween;
  detail::TweenWaitNode node;
};

inline TweenAwaiter Tween::operator co_await() const { return TweenAwaiter(*this); }

class Tweens {
 public:
  // The ease of tweens that name none (Ease::Unset), read when the tween is created. A
  // setting of the whole tween system, shared by every scene.
  inline static Ease defaultEase = Ease::OutQuad;

  Tweens();
  ~Tweens();  // drops every tween without callbacks; waiting routines are withdrawn
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // ---- builders (durations in seconds; end values as named) -------------------------
  Tween Move(Transform* t, Vec3 world, float duration);
  Tween MoveX(Transform* t, float x, float duration);
  Tween MoveY(Transform* t, float y, float duration);
  Tween MoveZ(Transform* t, float z, float duration);
  Tween LocalMove(Transform* t, Vec3 local, float duration);
  Tween LocalMoveX(Transform* t, float x, float duration);
  Tween LocalMoveY(Transform* t, float y, float duration);
  Tween LocalMoveZ(Transform* t, float z, float duration);
  Tween Scale(Transform* t, Vec3 localScale, float duration);
  Tween Scale(Transform* t, float uniform, float duration);
  Tween Rotate(Transform* t, Vec3 eulerDegrees, float duration,
               RotateMode mode = RotateMode::Fast);  // world rotation
  Tween LocalRotate(Transform* t, Vec3 eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
  // A colour property of the renderer's own material (Material::kColor is "_Color").
  Tween MaterialColor(MeshRenderer* r, mp::Color end, int propertyId, float duration);
  // Any colour field; `owner` (may be null) is the object it dies with.
  Tween ColorValue(mp::Color* value, GameObject* owner, mp::Color end, float duration);
  Tween AnchorPos(RectTransform* rt, Vec2 anchoredPosition, float duration);
  Tween SizeDelta(RectTransform* rt, Vec2 sizeDelta, float duration);
  Tween Float(float* value, GameObject* owner, float end, float duration);
  // A value from `from` to `to` handed to onUpdate at every advance (the target is the
  // callback itself: kill it through the handle or its owner).
  Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate,
              GameObject* owner = nullptr);
  // x and z go from the start to the end with the ease; y follows the same line plus
  // numJumps arcs of height jumpPower (each a parabola: a single jump at a linear ease
  // peaks at start.y + jumpPower halfway). Ends exactly at the end. numJumps < 1 counts
  // as 1; snapping rounds every coordinate to whole units while moving.
  Tween Jump(Transform* t, Vec3 endWorld, float jumpPower, int numJumps, float duration,
             bool snapping = false);
  Tween LocalJump(Transform* t, Vec3 endLocal, float jumpPower, int numJumps, float duration,
                  bool snapping = false);
  // Through every point along a Catmull-Rom spline, at a speed even along the curve
  // (its length measured with `resolution` chords per section). The points are taken as
  // given: the tween starts at point 0 (callers pass the current position first) and
  // ends exactly on the last point. The outer control points are the end points
  // mirrored (P[-1] = 2 P[0] - P[1]), so the curve leaves and arrives along the first
  // and last chords. An eased position beyond 0..1 (back, elastic) stays at the ends.
  // The points are copied into the system's own path lists, which are reused from one
  // path to the next: a span of points on the caller's stack allocates nothing.
  Tween Path(Transform* t, std::span<const Vec3> worldPoints, float duration, int resolution = 10,
             PathMode mode = PathMode::Full3D);
  Tween LocalPath(Transform* t, std::span<const Vec3> localPoints, float duration,
                  int resolution = 10, PathMode mode = PathMode::Full3D);
  Tween Path(Transform* t, const std::vector<Vec3>& worldPoints, float duration,
             int resolution = 10, PathMode mode = PathMode::Full3D);
  Tween LocalPath(Transform* t, const std::vector<Vec3>& localPoints, float duration,
                  int resolution = 10, PathMode mode = PathMode::Full3D);

  // ---- the frame ---------------------------------------------------------------------
  // Advances every running tween by dt seconds (the engine's tween phase). Not
  // re-entrant: callbacks must not call it.
  void Advance(float dt);

  // ---- killing -----------------------------------------------------------------------
  // Every active tween whose target is `target` (the Transform, MeshRenderer,
  // RectTransform, float or colour it writes). Returns how many were killed.
  int KillTarget(const void* target, bool complete = false);
  // Every active tween whose owner is `owner`, without completing (object destroyed).
  int KillOwner(const GameObject* owner);
  int KillAll(bool complete = false);

  // ---- handle side (what Tween calls) -----------------------------------------------
  bool IsActive(Tween t) const;
  // Completed and not killed. A finished handle keeps its answer until its slot is used
  // again; freed slots are reused oldest first, after every other free slot.
  bool IsComplete(Tween t) const;
  float Elapsed(Tween t) const;
  void SetEase(Tween t, Ease ease);
  void SetLoops(Tween t, int loops, LoopType type);
  void SetDelay(Tween t, float seconds);
  void SetOnComplete(Tween t, std::function<void()> fn);
  void SetRelative(Tween t, bool relative);
  void Kill(Tween t, bool complete);
  // Links a waiting routine's node to the tween (the tween must be active).
  void AddWaiter(Tween t, detail::TweenWaitNode* node);

  // ---- statistics --------------------------------------------------------------------
  int activeCount() const;  // active tweens (running, delayed or not yet started)
  int capacity() const;     // slots in the pool
  // Grows the pool to hold n tweens without further allocation.
  void Reserve(int n);
  // Room in every list for the pool as it grows (the usual half-again steps) until it
  // holds n tweens, taken untouched: the pool keeps its size, and its later growth up to
  // there writes its new slots but copies nothing. Meant for a time that may allocate (a
  // board's build) ahead of frames that grow the pool.
  void ReserveRoom(int n);
  // Room in the side pools for that many more at once: completion calls, waiting routines'
  // lists and paths of up to `pathFloats` floats of table each (a path through p points at
  // resolution r takes (p - 1) * (r + 12) + 1), so the tweens a painting makes for its
  // tiles allocate nothing even in a system that never held as many.
  void ReserveSide(size_t callbacks, size_t waiters, size_t paths, size_t pathFloats);

  // ---- scenes' systems ---------------------------------------------------------------
  // A scene takes its system from here and gives it back when it unloads: the storage of
  // the last scene's system (its slots and side lists, grown to that scene's peak) is
  // wiped (every tween dropped without callbacks, waiting routines withdrawn, every old
  // handle forgotten) and handed to the next scene, so a level's paintings do not grow a
  // new system's lists from nothing again. Main thread only, like the scene.
  static std::unique_ptr<Tweens> ForScene();
  static void Recycle(std::unique_ptr<Tweens> system);

 private:
  void Wipe();  // back to a new system's state, keeping the room of every list
  enum class Kind : uint8_t;
  struct Hot;
  struct PathData;

  uint32_t Create(Kind kind, void* ptr, const void* target, const GameObject* owner, Vec4 end,
                  float duration);
  Tween HandleOf(uint32_t slot) const { return Tween(const_cast<Tweens*>(this), slot, gen_[slot]); }
  bool Live(Tween t) const;   // the handle names an active tween of this system
  bool Known(Tween t) const;  // the handle names this slot's current or last tween
  int64_t FrameNow() const;
  void Grow(size_t capacity);
  static size_t NextCapacity(size_t capacity);  // the pool's size after it grows once
  Vec4 From(uint32_t s) const { return Vec4(fromX_[s], fromY_[s], fromZ_[s], fromW_[s]); }
  Vec4 To(uint32_t s) const { return Vec4(toX_[s], toY_[s], toZ_[s], toW_[s]); }
  void SetFrom(uint32_t s, Vec4 v);
  void SetTo(uint32_t s, Vec4 v);
  bool AdvanceOne(uint32_t slot, int64_t frame, double before);
  // A started colour hold inside its loop whose advance at `now` would write nothing.
  static bool IdleHold(const Hot& h, double now);
  void Start(uint32_t slot);
  void Apply(uint32_t slot, float e);
  void Shift(uint32_t slot, int64_t loops);         // incremental loops: move on by `loops` cycles
  bool FinishLoops(uint32_t slot, double elapsed);  // false when the tween completed
  void Complete(uint32_t slot, int64_t lastLoop);
  bool KillSlot(uint32_t slot, bool complete);
  void WakeWaiters(uint32_t slot);
  void Release(uint32_t slot);
  Vec3 PathPoint(PathData& path, float p);  // moves the path's search cursor
  Tween MakePath(Transform* t, std::span<const Vec3> points, float duration, int resolution,
                 bool local);

  // Per-slot fields, one array each, indexed by slot. `hot_` holds what every frame reads
  // (the loop's end time, 1 / duration, state, kind, ease); values are split by component so
  // that a float tween reads only its x.
  std::vector<Hot> hot_;
  std::vector<void*> ptr_;  // what the tween writes (Transform*, float*, Color* ...)
  std::vector<float> fromX_, fromY_, fromZ_, fromW_;  // start value of the current loop
  std::vector<float> toX_, toY_, toZ_, toW_;          // end value (before the start: the target)
  std::vector<float> duration_;                       // seconds of one loop
  std::vector<LoopType> loopType_;
  std::vector<int32_t> loops_;      // total cycles; negative: forever
  std::vector<int32_t> loopsDone_;  // cycles finished
  std::vector<float> auxF_;         // jump height
  std::vector<int32_t> auxI_;       // axis, property id, jump count, path or callback index
  std::vector<uint32_t> gen_;       // generation, bumped when the slot is reused
  std::vector<int64_t> born_;       // frame of creation
  std::vector<float> delay_;        // before the start: the delay; after the end: time played
  std::vector<const void*> target_;
  std::vector<const GameObject*> owner_;
  std::vector<int32_t> onComplete_;  // index into callbacks_, -1: none
  std::vector<int32_t> waitList_;    // index into waitLists_, -1: nobody waits
  std::vector<uint32_t> nextFree_;

  std::vector<uint32_t> order_;  // slots not yet released, in creation order
  uint32_t freeHead_;
  uint32_t freeTail_;

  // Side pools, reused and never shrunk: only tweens that need them hold an entry.
  std::vector<std::function<void()>> callbacks_;
  std::vector<int32_t> freeCallbacks_;
  std::vector<std::function<void(float)>> updates_;
  std::vector<int32_t> freeUpdates_;
  std::vector<std::unique_ptr<detail::WaitList>> waitLists_;
  std::vector<int32_t> freeWaitLists_;
  std::vector<PathData> paths_;
  std::vector<int32_t> freePaths_;

  double now_ = 0.0;  // the sum of every dt advanced (a tween's loop times are on this clock)
  int64_t advances_ = 0;
  bool advancing_ = false;
};

// Builders and kills on the system of the target's scene, or of the running scene when
// the target has no object. See the Tweens members of the same names.
namespace tween {

Tween Move(Transform* t, Vec3 world, float duration);
Tween MoveX(Transform* t, float x, float duration);
Tween MoveY(Transform* t, float y, float duration);
Tween MoveZ(Transform* t, float z, float duration);
Tween LocalMove(Transform* t, Vec3 local, float duration);
Tween LocalMoveX(Transform* t, float x, float duration);
Tween LocalMoveY(Transform* t, float y, float duration);
Tween LocalMoveZ(Transform* t, float z, float duration);
Tween Scale(Transform* t, Vec3 localScale, float duration);
Tween Scale(Transform* t, float uniform, float duration);
Tween Rotate(Transform* t, Vec3 eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, Vec3 eulerDegrees, float duration,
                  RotateMode mode = RotateMode::Fast);
// The material's main colour "_Color", a property by id, or by name.
Tween Color(MeshRenderer* r, mp::Color end, float duration);
Tween Color(MeshRenderer* r, mp::Color end, int propertyId, float duration);
Tween Color(MeshRenderer* r, mp::Color end, std::string_view propertyName, float duration);
Tween ColorValue(mp::Color* value, GameObject* owner, mp::Color end, float duration);
Tween AnchorPos(RectTransform* rt, Vec2 anchoredPosition, float duration);
Tween SizeDelta(RectTransform* rt, Vec2 sizeDelta, float duration);
Tween Float(float* value, GameObject* owner, float end, float duration);
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate,
            GameObject* owner = nullptr);
Tween Jump(Transform* t, Vec3 endWorld, float jumpPower, int numJumps, float duration,
           bool snapping = false);
Tween LocalJump(Transform* t, Vec3 endLocal, float jumpPower, int numJumps, float duration,
                bool snapping = false);
Tween Path(Transform* t, std::span<const Vec3> worldPoints, float duration, int resolution = 10,
           PathMode mode = PathMode::Full3D);
Tween LocalPath(Transform* t, std::span<const Vec3> localPoints, float duration,
                int resolution = 10, PathMode mode = PathMode::Full3D);
Tween Path(Transform* t, const std::vector<Vec3>& worldPoints, float duration, int resolution = 10,
           PathMode mode = PathMode::Full3D);
Tween LocalPath(Transform* t, const std::vector<Vec3>& localPoints, float duration,
                int resolution = 10, PathMode mode = PathMode::Full3D);

// Kills every tween whose target is `t` (moves, scales, rotations, jumps, paths of that
// transform) without completing it; returns how many.
int Kill(Transform* t);
int KillTarget(const void* target);

}  // namespace tween

// Inline handle calls (the handle forwards to its system).
inline Tween& Tween::SetEase(Ease ease) {
  if (system_) system_->SetEase(*this, ease);
  return *this;
}
inline Tween& Tween::SetLoops(int loops, LoopType type) {
  if (system_) system_->SetLoops(*this, loops, type);
  return *this;
}
inline Tween& Tween::SetDelay(float seconds) {
  if (system_) system_->SetDelay(*this, seconds);
  return *this;
}
inline Tween& Tween::OnComplete(std::function<void()> fn) {
  if (system_) system_->SetOnComplete(*this, std::move(fn));
  return *this;
}
inline Tween& Tween::SetRelative(bool relative) {
  if (system_) system_->SetRelative(*this, relative);
  return *this;
}
inline void Tween::Kill(bool complete) {
  if (system_) system_->Kill(*this, complete);
}
inline bool Tween::IsActive() const { return system_ && system_->IsActive(*this); }
inline bool Tween::IsComplete() const { return system_ && system_->IsComplete(*this); }
inline float Tween::Elapsed() const { return system_ ? system_->Elapsed(*this) : 0.0f; }

}  // namespace mp
