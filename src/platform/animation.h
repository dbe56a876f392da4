// Animation players: short keyframed motions of an object, played by clip name.
//
// A clip has tracks; each track moves one object (the player's own, or a descendant found
// by a path relative to it) through lists of (time, value) keys:
//   localPosition, anchoredPosition, localScale, color (the object's UiImage or Text)
//                  linear between keys, held before the first and after the last key;
//   active         the shown flag, a step: the last key at or before the time applies.
// Events call a function once when the playhead reaches their time.
//
// Timing: Play(name) starts the clip at time 0 and poses the object at once; the player's
// Update (every frame while it is active) advances by the frame time, poses, and fires the
// events passed. A clip that does not loop poses its end and stops at its length; a looping
// clip wraps (events fire again each loop). A default clip plays each time the player
// becomes active (so hiding and showing the object starts it over).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace mp {

template <class V>
struct Keyframe {
  float time = 0.0f;  // seconds from the clip's start
  V value{};
};

struct AnimationTrack {
  std::string path;  // "" = the player's object; else a child path ("Panel/Label")
  std::vector<Keyframe<Vec3>> localPosition;
  std::vector<Keyframe<Vec2>> anchoredPosition;
  std::vector<Keyframe<Vec3>> localScale;
  std::vector<Keyframe<Color>> color;
  std::vector<Keyframe<bool>> active;
};

struct AnimationEvent {
  float time = 0.0f;
  std::function<void()> action;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // any order
};

// The value of a key list at time t (keys sorted by time; an empty list gives `fallback`).
Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, float t, Vec3 fallback);
Vec2 SampleKeys(const std::vector<Keyframe<Vec2>>& keys, float t, Vec2 fallback);
Color SampleKeys(const std::vector<Keyframe<Color>>& keys, float t, Color fallback);
bool SampleKeys(const std::vector<Keyframe<bool>>& keys, float t, bool fallback);

class AnimationPlayer final : public ComponentOf<AnimationPlayer> {
 public:
  static constexpr const char* kTypeName = "AnimationPlayer";
  std::vector<AnimationClip> clips;
  std::string defaultClip;  // played when the player becomes active; "" = none
  float speed = 1.0f;       // playback rate

  // Starts the named clip from its beginning. False, with a line in the log naming the
  // object, when there is no such clip.
  bool Play(std::string_view clip);
  // Stops where it is (the pose stays).
  void Stop() { playing_ = nullptr; }
  bool IsPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view clip) const;
  // The clip playing now (or last played), and the time into it.
  const std::string& currentClip() const { return current_; }
  float time() const { return time_; }
  // Adds or replaces a clip of that name.
  void AddClip(AnimationClip clip);
  const AnimationClip* FindClip(std::string_view name) const;

  void OnEnable() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void Pose(float t);
  void FireEvents(float from, float to, bool includeFrom);
  const AnimationClip* playing_ = nullptr;  // points into `clips`
  std::string current_;
  float time_ = 0.0f;
  bool firedStart_ = false;  // events at time 0 have fired for this run

 public:
  // A copy plays nothing until told (the pointer above would point into the original).
  AnimationPlayer() = default;
  AnimationPlayer(const AnimationPlayer& o)
      : ComponentOf<AnimationPlayer>(o),
        clips(o.clips),
        defaultClip(o.defaultClip),
        speed(o.speed) {}
};

}  // namespace mp
