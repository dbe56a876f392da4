// Animation players: clips of keys played by name, the default clip, events.
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/ui_image.h"

namespace mp {
namespace {

// A quarter of a second is exact in binary, so four steps add up to exactly 1.0 and the keys at
// 0.5 s are met without rounding.
constexpr float kDt = 0.25f;

struct AnimFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  // Registers the builder as scene 1 and loads it at once, so objects can be looked up in the
  // returned scene before a frame has run.
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
  // "Out": moves x 0 -> 10 over 1 s, scales 1 -> 2 by 0.5 s, shows "Mark" from 0.5 s,
  // fades the image out, and calls an event at 0.5 s.
  static AnimationClip OutClip(int* events) {
    AnimationClip clip;
    clip.name = "Out";
    clip.length = 1.0f;
    // This track has no path and so moves the player's own object, while the other one names the
    // child "Mark" relative to it.
    AnimationTrack self;
    self.localPosition = {{0.0f, Vec3(0)}, {1.0f, Vec3(10, 0, 0)}};
    self.localScale = {{0.0f, Vec3(1)}, {0.5f, Vec3(2)}};
    self.color = {{0.0f, Color::White()}, {1.0f, Color{1, 1, 1, 0}}};
    AnimationTrack mark;
    mark.path = "Mark";
    mark.active = {{0.0f, false}, {0.5f, true}};
    clip.tracks = {self, mark};
    // The event holds a pointer to the caller's counter, so that counter has to exist for as long
    // as the clip can play.
    clip.events = {{0.5f, [events] { ++*events; }}};
    return clip;
  }
};

using AnimationPlayers = AnimFixture;

TEST_F(AnimationPlayers, AClipPosesItsKeysAtEachTimeAndStopsAtItsLength) {
  int events = 0;
  Scene& s = Load([&](Scene& sc) {
    GameObject* panel = sc.CreateObject("Panel");
    panel->AddComponent<UiImage>();
    sc.CreateObject("Mark", panel->transform());
    panel->AddComponent<AnimationPlayer>()->AddClip(OutClip(&events));
  });
  GameObject* panel = s.Find("Panel");
  GameObject* mark = s.Find("Panel/Mark");
  auto* player = panel->GetComponent<AnimationPlayer>();
  ASSERT_TRUE(player->Play("Out"));
  EXPECT_FALSE(mark->activeSelf()) << "Play poses time 0 at once";
  struct Expect {
    float x, scale;
    bool markShown;
    int events;
    bool playing;
  };
  // Values between two keys are linear: at 0.25 s x is 10 * 0.25 = 2.5 and the scale, halfway to
  // its key at 0.5 s, is 1.5. The active flag is a step and changes at its key.
  const Expect steps[] = {
      {2.5f, 1.5f, false, 0, true},   // 0.25 s
      {5.0f, 2.0f, true, 1, true},    // 0.5 s: the step key and the event land exactly
      {7.5f, 2.0f, true, 1, true},    // 0.75 s: scale held after its last key
      {10.0f, 2.0f, true, 1, false},  // 1.0 s: the end, and stopped
      {10.0f, 2.0f, true, 1, false},  // stays
  };
  for (const Expect& e : steps) {
    engine.Step(kDt);
    SCOPED_TRACE(testing::Message() << "frame " << engine.time().frameCount);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition.x, e.x);
    EXPECT_FLOAT_EQ(panel->transform()->localScale.y, e.scale);
    EXPECT_EQ(mark->activeSelf(), e.markShown);
    EXPECT_EQ(events, e.events);
    EXPECT_EQ(player->IsPlaying(), e.playing);
  }
  EXPECT_FLOAT_EQ(panel->GetComponent<UiImage>()->color.a, 0.0f);
}

TEST_F(AnimationPlayers, TheDefaultClipStartsOverEachTimeTheObjectIsShown) {
  int events = 0;
  Scene& s = Load([&](Scene& sc) {
    GameObject* circle = sc.CreateObject("Circle");
    // The object is hidden before the player is added, so the default clip cannot start with the
    // scene and the first SetActive(true) is what starts it.
    circle->SetActive(false);
    sc.CreateObject("Mark", circle->transform());
    auto* player = circle->AddComponent<AnimationPlayer>();
    player->AddClip(OutClip(&events));
    player->defaultClip = "Out";
  });
  GameObject* circle = s.Find("Circle");
  auto* player = circle->GetComponent<AnimationPlayer>();
  EXPECT_FALSE(player->IsPlaying()) << "a hidden player plays nothing";
  circle->SetActive(true);
  EXPECT_TRUE(player->IsPlaying("Out"));
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_FLOAT_EQ(circle->transform()->localPosition.x, 5.0f);
  circle->SetActive(false);
  // No frame runs between hiding and showing. The time and the pose are back at the start straight
  // away, and the next step gives x = 2.5, where a resumed clip would give 7.5.
  circle->SetActive(true);
  EXPECT_FLOAT_EQ(player->time(), 0.0f);
  EXPECT_FLOAT_EQ(circle->transform()->localPosition.x, 0.0f) << "started over";
  engine.Step(kDt);
  EXPECT_FLOAT_EQ(circle->transform()->localPosition.x, 2.5f);
}

TEST_F(AnimationPlayers, ALoopingClipWrapsAndFiresItsEventsEveryLoop) {
  int events = 0;
  Scene& s = Load([&](Scene& sc) {
    AnimationClip pulse;
    pulse.name = "CoinTextScale";
    pulse.length = 0.5f;
    pulse.loop = true;
    AnimationTrack t;
    t.localScale = {{0.0f, Vec3(1)}, {0.5f, Vec3(2)}};
    pulse.tracks = {t};
    // A key at time 0 belongs to the start of a loop, so with a length of 0.5 s it is due at 0,
    // 0.5 and 1.0 s.
    pulse.events = {{0.0f, [&] { ++events; }}};
    sc.CreateObject("Coins")->AddComponent<AnimationPlayer>()->AddClip(pulse);
  });
  auto* player = s.Find("Coins")->GetComponent<AnimationPlayer>();
  player->Play("CoinTextScale");
  for (int i = 0; i < 5; ++i) engine.Step(kDt);  // 1.25 s: three loop starts passed
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(events, 3);
  // After 1.25 s the clip is 0.25 s into its third loop, halfway from scale 1 to 2.
  EXPECT_FLOAT_EQ(s.Find("Coins")->transform()->localScale.x, 1.5f);
  // An unknown name is reported by the return value and a log line that quotes the name.
  EXPECT_FALSE(player->Play("Missing"));
  EXPECT_TRUE(engine.log().Contains("no clip named \"Missing\""));
}

}  // namespace
}  // namespace mp
