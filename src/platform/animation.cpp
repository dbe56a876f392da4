/*
 * Advances one keyframed clip at a time and writes its sampled values to the player's object and
 * its descendants. Play picks the clip and poses time 0; each Update then moves the playhead,
 * calls Pose to apply the tracks and FireEvents to run the callbacks passed. The methods share
 * playing_, a pointer into clips, so growing that vector means finding the clip again. Because a
 * callback may start or stop a clip, Update and FireEvents compare playing_ with the clip they
 * began with and leave when it differs.
 */
#include "platform/animation.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/rect_transform.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {

namespace {

template <class V>
V Mix(V a, V b, float u) {
  return a + (b - a) * u;
}
template <>
Color Mix(Color a, Color b, float u) {
  return Lerp(a, b, u);
}

// Keys must be sorted by time, as the search is binary. Past the two end tests t lies strictly
// inside the range, so the key found is neither the first nor the end. With keys at 0, 1 and 3 s,
// t = 1.5 picks 1 and 3 and mixes at 0.5 / 2 = 0.25.
template <class V>
V SampleLinear(const std::vector<Keyframe<V>>& keys, float t, V fallback) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float x, const Keyframe<V>& k) { return x < k.time; });
  const Keyframe<V>& b = *next;
  const Keyframe<V>& a = *(next - 1);
  float span = b.time - a.time;
  return span > 0.0f ? Mix(a.value, b.value, (t - a.time) / span) : b.value;
}

}  // namespace

Vec3 SampleKeys(const std::vector<Keyframe<Vec3>>& keys, float t, Vec3 fallback) {
  return SampleLinear(keys, t, fallback);
}
Vec2 SampleKeys(const std::vector<Keyframe<Vec2>>& keys, float t, Vec2 fallback) {
  return SampleLinear(keys, t, fallback);
}
Color SampleKeys(const std::vector<Keyframe<Color>>& keys, float t, Color fallback) {
  return SampleLinear(keys, t, fallback);
}
// Before the first key the fallback holds; Pose passes the object's present state, so nothing
// changes until then.
bool SampleKeys(const std::vector<Keyframe<bool>>& keys, float t, bool fallback) {
  bool v = fallback;
  for (const auto& k : keys) {
    if (k.time > t) break;
    v = k.value;
  }
  return v;
}

bool AnimationPlayer::Play(std::string_view clip) {
  const AnimationClip* c = FindClip(clip);
  // An unknown name leaves the clip now playing untouched.
  if (!c) {
    engine().log().Writef("AnimationPlayer ", gameObject()->Path(), ": no clip named \"", clip,
                          "\"");
    return false;
  }
  playing_ = c;
  current_ = c->name;
  time_ = 0.0f;
  // Events at time 0 wait for the next Update, which includes its starting point while this flag
  // is down.
  firedStart_ = false;
  Pose(0.0f);
  return true;
}

bool AnimationPlayer::IsPlaying(std::string_view clip) const {
  // current_ keeps its name after a clip ends, so the pointer has to be tested too.
  return playing_ && current_ == clip;
}

void AnimationPlayer::AddClip(AnimationClip clip) {
  for (auto& c : clips)
    if (c.name == clip.name) {
      bool wasPlaying = playing_ == &c;
      // Replaced in place with time_ kept, so a playing clip goes on from the same point with its
      // new tracks.
      c = std::move(clip);
      if (wasPlaying) playing_ = &c;
      return;
    }
  std::string name = current_;
  bool wasPlaying = playing_ != nullptr;
  clips.push_back(std::move(clip));
  // The vector may have moved: point at the playing clip again.
  playing_ = wasPlaying ? FindClip(name) : nullptr;
}

const AnimationClip* AnimationPlayer::FindClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

void AnimationPlayer::OnEnable() {
  if (!defaultClip.empty()) Play(defaultClip);
}

void AnimationPlayer::Update() {
  if (!playing_) return;
  const AnimationClip* clip = playing_;
  float length = std::max(0.0f, clip->length);
  float from = time_;
  float to = time_ + engine().time().deltaTime * speed;
  // A looping clip of length 0 must not enter here, as `to` would never shrink. With length 1,
  // from 0.9 and a step of 1.3, `to` is 2.2: events fire over 0.9 to 1, then 0 to 1, then 0 to
  // 0.2.
  if (clip->loop && length > 0.0f) {
    // Fire what the playhead passes, wrapping as often as the frame covers.
    while (to >= length) {
      FireEvents(from, length, !firedStart_);
      if (playing_ != clip) return;  // an event started another clip
      firedStart_ = false;
      from = 0.0f;
      to -= length;
    }
    FireEvents(from, to, !firedStart_);
    if (playing_ != clip) return;
    firedStart_ = true;
    time_ = to;
    Pose(time_);
    return;
  }
  to = std::min(to, length);
  time_ = to;
  // Posing first lets callbacks see the new pose; at the end the clip still counts as playing
  // while they run.
  Pose(to);
  FireEvents(from, to, !firedStart_);
  if (playing_ != clip) return;
  firedStart_ = true;
  if (to >= length) playing_ = nullptr;
}

// The start is left out unless includeFrom is set, so an event at 0.3 fires for the step 0.2 to
// 0.3 and not again for 0.3 to 0.4. Events due in one step run in list order, not by time.
void AnimationPlayer::FireEvents(float from, float to, bool includeFrom) {
  const AnimationClip* clip = playing_;
  for (const auto& e : clip->events) {
    bool after = includeFrom ? e.time >= from : e.time > from;
    if (after && e.time <= to && e.action) {
      // A copy keeps the callable alive while it runs, even if it replaces its own clip.
      auto action = e.action;
      action();
      if (playing_ != clip) return;
    }
  }
}

// Needs playing_ to be set. Paths are looked up on each call, a missing target is skipped, and an
// empty key list leaves its property alone.
void AnimationPlayer::Pose(float t) {
  for (const AnimationTrack& track : playing_->tracks) {
    Transform* target = track.path.empty() ? transform() : transform()->Find(track.path.c_str());
    if (!target) continue;
    GameObject* o = target->gameObject();
    if (!track.localPosition.empty())
      target->localPosition = SampleKeys(track.localPosition, t, target->localPosition);
    if (!track.anchoredPosition.empty())
      if (auto* rt = o->GetComponent<RectTransform>())
        rt->anchoredPosition = SampleKeys(track.anchoredPosition, t, rt->anchoredPosition);
    if (!track.localScale.empty())
      target->localScale = SampleKeys(track.localScale, t, target->localScale);
    if (!track.color.empty()) {
      if (auto* img = o->GetComponent<UiImage>())
        img->color = SampleKeys(track.color, t, img->color);
      else if (auto* txt = o->GetComponent<Text>())
        txt->color = SampleKeys(track.color, t, txt->color);
    }
    if (!track.active.empty()) {
      bool shown = SampleKeys(track.active, t, o->activeSelf());
      if (shown != o->activeSelf()) o->SetActive(shown);
    }
  }
}

void AnimationPlayer::VisitFields(FieldVisitor& v) {
  std::vector<std::string> names;
  for (const auto& c : clips) names.push_back(c.name);
  v.Value("clips", names);  // shown in dumps; clips are built in code
  v.Value("defaultClip", defaultClip);
  v.Value("speed", speed);
  bool playing = IsPlaying();
  v.Value("playing", playing);
  v.Value("currentClip", current_);
  v.Value("time", time_);
}

}  // namespace mp
