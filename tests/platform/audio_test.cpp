// The audio model: sources, overlapping one-shots, the record of plays, the mixer's voices.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

namespace mp {
namespace {

// A frame of 0.1 s lets the 0.25 s clip end between two frames, so the tests can look just before
// and just after it.
constexpr float kDt = 0.1f;

struct AudioFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  AudioClipPtr pop = MakeToneClip("Pop", 0.25f, 440.0f, 8000);
  AudioClipPtr ambient = MakeToneClip("Ambient", 1.0f, 220.0f, 8000);
  // Loads the built scene at once. A source that plays on awake has therefore already started when
  // this returns.
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
};

using AudioSources = AudioFixture;

TEST_F(AudioSources, OneShotsOverlapAndAreRecordedWithScaleAndPitch) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("Managers")->AddComponent<AudioSource>(); });
  auto* source = s.Find("Managers")->GetComponent<AudioSource>();
  source->volume = 0.8f;
  source->pitch = 1.1f;
  engine.Step(kDt);
  source->PlayOneShot(pop, 0.5f);
  source->PlayOneShot(pop);
  AudioSystem& audio = AudioOf(engine);
  std::vector<ActiveVoice> voices = audio.ActiveVoices();
  ASSERT_EQ(voices.size(), 2u) << "the second one-shot does not cut the first";
  // A voice sounds at the source's volume times the scale of the shot: 0.8 * 0.5 = 0.4, and 0.8
  // for the shot without a scale.
  EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(voices[1].volume, 0.8f);
  EXPECT_FALSE(source->isPlaying()) << "one-shots are not the main clip";

  ASSERT_EQ(audio.played().size(), 2u);
  const PlayedSound& first = audio.played()[0];
  EXPECT_EQ(first.clip, "Pop");
  EXPECT_EQ(first.source, "Managers");
  // The record keeps the scale and the source's volume as separate values, not their product, so a
  // test can tell a quiet shot from a quiet source.
  EXPECT_FLOAT_EQ(first.volumeScale, 0.5f);
  EXPECT_FLOAT_EQ(first.pitch, 1.1f);
  EXPECT_FLOAT_EQ(first.volume, 0.8f);
  EXPECT_DOUBLE_EQ(first.time, engine.time().time);
  EXPECT_TRUE(first.oneShot);
  EXPECT_FLOAT_EQ(audio.played()[1].volumeScale, 1.0f);

  engine.Step(kDt);
  engine.Step(kDt);  // 0.2 s x pitch 1.1 = 0.22 s of 0.25: still sounding
  EXPECT_EQ(audio.ActiveVoices().size(), 2u);
  // The third step brings the clip to 0.3 s x 1.1 = 0.33 s, past its 0.25 s, and both voices are
  // gone.
  engine.Step(kDt);
  EXPECT_TRUE(audio.ActiveVoices().empty());
}

TEST_F(AudioSources, TheRecordKeepsTheNewestPlaysUpToItsLimit) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("Managers")->AddComponent<AudioSource>(); });
  auto* source = s.Find("Managers")->GetComponent<AudioSource>();
  engine.Step(kDt);
  AudioSystem& audio = AudioOf(engine);
  audio.recordLimit = 3;
  // Five plays with a limit of 3 leave numbers 3, 4 and 5, with the oldest of them at the front.
  for (int i = 1; i <= 5; ++i) source->PlayOneShot(pop, 0.1f * static_cast<float>(i));
  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_FLOAT_EQ(audio.played()[0].volumeScale, 0.3f);
  EXPECT_FLOAT_EQ(audio.played()[2].volumeScale, 0.5f);

  // Round the ring more than once, then change the limit either way: the newest plays stay,
  // oldest first.
  const auto scales = [&] {
    // Turns the scales back into play numbers. Rounding is needed because 0.1f times a whole
    // number is not exact in float.
    std::vector<int> out;
    for (const PlayedSound& p : audio.played())
      out.push_back(static_cast<int>(std::lround(p.volumeScale * 10.0f)));
    return out;
  };
  for (int i = 6; i <= 13; ++i) source->PlayOneShot(pop, 0.1f * static_cast<float>(i));
  EXPECT_EQ(scales(), (std::vector<int>{11, 12, 13}));
  // A larger limit gives room for later plays but does not bring back dropped ones, so the next
  // play makes four entries and not five.
  audio.recordLimit = 5;
  source->PlayOneShot(pop, 1.4f);
  EXPECT_EQ(scales(), (std::vector<int>{11, 12, 13, 14}));
  for (int i = 15; i <= 17; ++i) source->PlayOneShot(pop, 0.1f * static_cast<float>(i));
  EXPECT_EQ(scales(), (std::vector<int>{13, 14, 15, 16, 17}));
  // A smaller limit has to drop the oldest entries by the next play: of 13 to 17 just 17 stays,
  // and 18 joins it.
  audio.recordLimit = 2;
  source->PlayOneShot(pop, 1.8f);
  EXPECT_EQ(scales(), (std::vector<int>{17, 18}));
  EXPECT_FLOAT_EQ(audio.played().back().volumeScale, 1.8f);
  audio.ClearPlayed();
  EXPECT_TRUE(audio.played().empty());
  // After clearing, the record starts afresh: no older play reappears beside number 19.
  source->PlayOneShot(pop, 1.9f);
  EXPECT_EQ(scales(), (std::vector<int>{19}));
}

TEST_F(AudioSources, ASilentSourceStillRecordsItsPlaysWithItsVolume) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("Sfx")->AddComponent<AudioSource>(); });
  auto* source = s.Find("Sfx")->GetComponent<AudioSource>();
  source->volume = 0.0f;
  source->PlayOneShot(pop, 0.7f);
  AudioSystem& audio = AudioOf(engine);
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.0f);
  EXPECT_FLOAT_EQ(audio.played()[0].volumeScale, 0.7f);
  // A volume of 0 does not suppress the voice. It has to exist, because raising the volume makes
  // it audible in the middle of the shot.
  ASSERT_EQ(audio.ActiveVoices().size(), 1u);
  EXPECT_FLOAT_EQ(audio.ActiveVoices()[0].volume, 0.0f);
  source->volume = 1.0f;
  EXPECT_FLOAT_EQ(audio.ActiveVoices()[0].volume, 0.7f) << "a voice follows its source";
}

TEST_F(AudioSources, TheMainClipPlaysOnAwakeLoopsAndStopsWithItsSource) {
  AudioClipPtr amb = ambient;
  Scene& s = Load([amb](Scene& sc) {
    auto* a = sc.CreateObject("Ambient")->AddComponent<AudioSource>();
    a->clip = amb;
    a->loop = true;
    // This source has nothing to play. It shows that ActiveAudioSources counts shown sources and
    // not sounding ones: two while both are shown, one when "Ambient" is hidden.
    sc.CreateObject("Sfx")->AddComponent<AudioSource>()->playOnAwake = false;
  });
  auto* a = s.Find("Ambient")->GetComponent<AudioSource>();
  AudioSystem& audio = AudioOf(engine);
  EXPECT_TRUE(a->isPlaying());
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_FALSE(audio.played()[0].oneShot);
  for (int i = 0; i < 15; ++i) engine.Step(kDt);
  ASSERT_TRUE(a->isPlaying()) << "a loop outlives its clip";
  // Fifteen frames make 1.5 s, so the one-second loop has wrapped once and stands at 0.5 s.
  EXPECT_NEAR(audio.ActiveVoices()[0].position, 0.5, 1e-4);
  EXPECT_EQ(ActiveAudioSources(s).size(), 2u);
  // Adds a one-shot beside the main clip, so that hiding the object has two kinds of voice to
  // stop.
  a->PlayOneShot(pop);
  a->gameObject()->SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(audio.ActiveVoices().empty()) << "hiding stops the clip and its one-shots";
  EXPECT_EQ(ActiveAudioSources(s).size(), 1u);
  a->gameObject()->SetActive(true);
  EXPECT_TRUE(a->isPlaying()) << "plays again on show";
  s.Destroy(a->gameObject());
  // A destroyed object is cleared away in the course of a frame, so one step runs before the
  // voices are checked.
  engine.Step(kDt);
  EXPECT_TRUE(audio.ActiveVoices().empty());
}

}  // namespace
}  // namespace mp
