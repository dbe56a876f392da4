// The desktop sound: the engine's voices played by OpenAL sources, checked through the
// device (OpenAL's null output, so no sound card is needed).
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../../hosts/sound/audio_out.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace mp {
namespace {

constexpr float kDt = 1.0f / 60;

ALint State(ALuint id) {
  ALint state = 0;
  alGetSourcei(id, AL_SOURCE_STATE, &state);
  return state;
}
float Floatv(ALuint id, ALenum what) {
  ALfloat value = -1.0f;
  alGetSourcef(id, what, &value);
  return value;
}
ALint Intv(ALuint id, ALenum what) {
  ALint value = -1;
  alGetSourcei(id, what, &value);
  return value;
}

struct AudioOutFixture : ::testing::Test {
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  AudioOut out;
  std::optional<std::string> savedDrivers;
  AudioClipPtr blip = MakeToneClip("Blip", 0.2f, 880.0f, 8000);
  AudioClipPtr whoosh = MakeToneClip("Whoosh", 3.0f, 330.0f, 8000);
  AudioClipPtr music = MakeToneClip("Music", 1.0f, 220.0f, 11025);

  void SetUp() override {
    if (const char* d = std::getenv("ALSOFT_DRIVERS")) savedDrivers = d;
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine.log().SetSink({});
    if (!out.Open(engine.log()))
      GTEST_SKIP() << "OpenAL would not open even its null output: "
                   << engine.log().History().back();
  }
  void TearDown() override {
    out.Close();
    if (savedDrivers)
      setenv("ALSOFT_DRIVERS", savedDrivers->c_str(), 1);
    else
      unsetenv("ALSOFT_DRIVERS");
  }
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.Step(kDt);
      out.Update(*engine.scene());
    }
  }
  ALuint OnlySource(const AudioSource* s, const AudioClipPtr& clip) {
    std::vector<ALuint> ids = out.SourcesOf(s, clip.get());
    EXPECT_EQ(ids.size(), 1u) << clip->name;
    return ids.empty() ? 0 : ids[0];
  }
};

using DesktopAudio = AudioOutFixture;

TEST_F(DesktopAudio, OverlappingOneShotsAndALoopEachSoundOnTheirOwnSourceUntilTheirVoiceEnds) {
  AudioClipPtr loopClip = music;
  Scene& s = Load([loopClip](Scene& sc) {
    auto* m = sc.CreateObject("Music")->AddComponent<AudioSource>();
    m->clip = loopClip;
    m->loop = true;
    m->volume = 0.3f;
    sc.CreateObject("Sfx")->AddComponent<AudioSource>()->playOnAwake = false;
  });
  auto* musicSource = s.Find("Music")->GetComponent<AudioSource>();
  auto* sfx = s.Find("Sfx")->GetComponent<AudioSource>();
  sfx->volume = 0.8f;
  sfx->pitch = 1.5f;
  sfx->PlayOneShot(whoosh, 0.5f);
  for (int i = 0; i < 30; ++i) engine.Step(kDt);  // the mix starts late: 0.75 s into the whoosh
  sfx->PlayOneShot(blip);
  Frames(1);

  ASSERT_EQ(out.voicesMixed(), 3u);
  const ALuint loop = OnlySource(musicSource, music);
  const ALuint long_shot = OnlySource(sfx, whoosh);
  const ALuint short_shot = OnlySource(sfx, blip);
  ASSERT_NE(long_shot, short_shot) << "the second one-shot does not take the first one's source";
  struct Expect {
    const char* what;
    ALuint id;
    float gain, pitch;
    ALint looping;
  } expected[] = {
      {"music", loop, 0.3f, 1.0f, AL_TRUE},
      {"whoosh", long_shot, 0.4f, 1.5f, AL_FALSE},
      {"blip", short_shot, 0.8f, 1.5f, AL_FALSE},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(State(e.id), AL_PLAYING) << e.what;
    EXPECT_FLOAT_EQ(Floatv(e.id, AL_GAIN), e.gain) << e.what;
    EXPECT_FLOAT_EQ(Floatv(e.id, AL_PITCH), e.pitch) << e.what;
    EXPECT_EQ(Intv(e.id, AL_LOOPING), e.looping) << e.what;
  }
  // The whoosh starts where the game has got to (31 frames at 1.5x: 0.775 s into the clip);
  // the device has played on since, in real time, far less than half a second here.
  const float whooshAt = Floatv(long_shot, AL_SEC_OFFSET);
  EXPECT_GE(whooshAt, 0.77f);
  EXPECT_LT(whooshAt, 1.5f);
  EXPECT_LT(Floatv(short_shot, AL_SEC_OFFSET), 0.2f) << "a new one-shot starts at its beginning";

  // A source's volume and pitch are followed while its voices sound.
  musicSource->volume = 0.6f;
  musicSource->pitch = 0.5f;
  Frames(1);
  EXPECT_FLOAT_EQ(Floatv(loop, AL_GAIN), 0.6f);
  EXPECT_FLOAT_EQ(Floatv(loop, AL_PITCH), 0.5f);
  EXPECT_EQ(OnlySource(musicSource, music), loop) << "a voice keeps its source across frames";
  EXPECT_EQ(out.sourcesStarted(), 3u) << "a followed voice is not started again";

  // The blip (0.2 s at 1.5x) ends in game time: its source stops and goes back to the pool.
  Frames(10);
  EXPECT_TRUE(out.SourcesOf(sfx, blip.get()).empty());
  EXPECT_EQ(State(short_shot), AL_STOPPED);
  EXPECT_EQ(Intv(short_shot, AL_BUFFER), 0);
  EXPECT_EQ(State(long_shot), AL_PLAYING);
  EXPECT_EQ(out.voicesMixed(), 2u);

  // Stopping the main clip leaves the one-shot; hiding the source stops that too.
  musicSource->Stop();
  Frames(1);
  EXPECT_EQ(State(loop), AL_STOPPED);
  EXPECT_EQ(State(long_shot), AL_PLAYING);
  sfx->gameObject()->SetActive(false);
  Frames(1);
  EXPECT_EQ(State(long_shot), AL_STOPPED);
  EXPECT_EQ(out.voicesMixed(), 0u);
}

TEST_F(DesktopAudio, PitchGoesToTheDeviceAsItsSizeWithinThePlayableRange) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("Sfx")->AddComponent<AudioSource>(); });
  auto* sfx = s.Find("Sfx")->GetComponent<AudioSource>();
  struct Case {
    float pitch, expected;
  } cases[] = {
      {1.25f, 1.25f},
      {-2.0f, 2.0f},
      {0.0f, AudioOut::kMinPitch},
      {100.0f, AudioOut::kMaxPitch},
  };
  sfx->clip = music;
  sfx->loop = true;  // sounds on at any pitch
  sfx->Play();
  Frames(1);
  const ALuint id = OnlySource(sfx, music);
  for (const Case& c : cases) {
    sfx->pitch = c.pitch;
    Frames(1);
    EXPECT_EQ(OnlySource(sfx, music), id);
    EXPECT_FLOAT_EQ(Floatv(id, AL_PITCH), c.expected) << "pitch " << c.pitch;
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "pitch " << c.pitch;
  }
}

TEST_F(DesktopAudio, BeyondThePoolTheQuietestVoicesDropAndGetASourceWhenOneFrees) {
  Scene& s = Load([](Scene& sc) {
    sc.CreateObject("Quiet")->AddComponent<AudioSource>()->volume = 0.1f;
    sc.CreateObject("Loud")->AddComponent<AudioSource>()->volume = 0.9f;
  });
  auto* quiet = s.Find("Quiet")->GetComponent<AudioSource>();
  auto* loud = s.Find("Loud")->GetComponent<AudioSource>();
  const size_t extra = 5;
  for (size_t i = 0; i < extra; ++i) quiet->PlayOneShot(whoosh);
  for (size_t i = 0; i < AudioOut::kPoolSize; ++i) loud->PlayOneShot(blip);
  Frames(1);
  EXPECT_EQ(out.voicesMixed(), AudioOut::kPoolSize);
  EXPECT_EQ(out.SourcesOf(loud, blip.get()).size(), AudioOut::kPoolSize);
  EXPECT_TRUE(out.SourcesOf(quiet, whoosh.get()).empty()) << "the quiet voices drop first";

  // The loud blips end (0.2 s); the quiet whooshes then sound, from where they have got to.
  Frames(15);
  const std::vector<ALuint> ids = out.SourcesOf(quiet, whoosh.get());
  ASSERT_EQ(ids.size(), extra);
  for (ALuint id : ids) {
    EXPECT_EQ(State(id), AL_PLAYING);
    EXPECT_GE(Floatv(id, AL_SEC_OFFSET), 0.19f) << "they got a source once the blips ended";
  }
  EXPECT_EQ(out.voicesMixed(), extra);
  EXPECT_EQ(out.buffersHeld(), 2u);

  // Without a device the mix does nothing, and a closed output holds nothing.
  out.Close();
  Frames(1);
  EXPECT_EQ(out.voicesMixed(), 0u);
  EXPECT_EQ(out.buffersHeld(), 0u);
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
