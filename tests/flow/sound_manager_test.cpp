// The sound: every effect on its source at its volume, the sound setting over the scene's
// sources with the quiet ambient source, and the combo pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "flow_fixture.h"
#include "scenes/sounds.h"

namespace mp {
namespace {

using testing::FlowHarness;

TEST(SoundManagerEffects, EachOperationPlaysItsClipOnceOnItsSourceAtItsVolume) {
  struct Case {
    void (SoundManager::*play)();
    const char* clip;
    const char* source;
    float volume;
  } cases[] = {
      {&SoundManager::PlayLevelCompleteSound, "levelComplete", "Audio/Effects", 0.5f},
      {&SoundManager::PlayGameOverSound, "gameover", "Audio/Effects", 1.0f},
      {&SoundManager::PlayStarsSound, "stars", "Audio/Effects", 0.25f},
      {&SoundManager::PlayCoinSound, "coin", "Audio/Effects", 0.05f},
      {&SoundManager::PlaySelectSound, "select", "Audio/Effects", 0.3f},
      {&SoundManager::PlayEndDragOnGridSound, "endDrag", "Audio/Effects", 0.25f},
      {&SoundManager::PlayColorSpinSound, "colorSpin", "Audio/Effects", 0.5f},
      {&SoundManager::PlayDustBinSound, "dustBin", "Audio/Effects", 0.5f},
      {&SoundManager::PlayConfettiPopSound, "confettiPop", "Audio/Effects", 1.0f},
      {&SoundManager::PlayComboIncreasingSound, "combo", "Audio/Combo", 0.1f},
  };
  FlowHarness h;
  h.Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    const size_t before = h.played().size();
    (h.sound().*c.play)();
    ASSERT_EQ(h.played().size(), before + 1);
    const PlayedSound& p = h.played().back();
    EXPECT_EQ(p.clip, c.clip);
    EXPECT_EQ(p.source, c.source);
    EXPECT_FLOAT_EQ(p.volumeScale, c.volume);
    EXPECT_TRUE(p.oneShot);
  }
  const size_t before = h.played().size();
  h.sound().PlayWooshSound();
  h.sound().PlaySearchingSound();
  EXPECT_EQ(h.played().size(), before);
}

TEST(SoundManagerSetting, TheStoredVolumeWithinZeroToOneReachesEverySourceButTheAmbient) {
  // A hand-edited or damaged file may hold any number: the sources get it clamped to 0..1,
  // and the stored value itself is left for the settings buttons to read.
  struct Case {
    int stored;
    float source;
  } cases[] = {{0, 0.0f}, {1, 1.0f}, {7, 1.0f}, {-1, 0.0f}};
  for (const Case& c : cases) {
    const int stored = c.stored;
    SCOPED_TRACE(stored);
    FlowHarness h;
    h.prefs().SetInt("volume", stored);
    h.Start();
    ASSERT_EQ(h.sound().allAudioSource.size(), 4u);  // Effects, Combo, Nature, Music
    EXPECT_FLOAT_EQ(h.Source("Audio/Effects")->volume, c.source);
    EXPECT_FLOAT_EQ(h.Source("Audio/Combo")->volume, c.source);
    EXPECT_FLOAT_EQ(h.Source("Audio/Music")->volume, c.source);
    EXPECT_FLOAT_EQ(h.Source("Audio/Nature")->volume, 0.1f);
    EXPECT_EQ(h.prefs().GetInt("volume"), stored);
    if (stored != 0 && stored != 1) continue;  // the toggle from 7 is the settings test's

    // A source made during play is not the setting's.
    auto* late = h.scene().CreateObject("Late")->AddComponent<AudioSource>();
    late->volume = 0.7f;
    h.game().ToggleSound();
    const float on = stored == 0 ? 1.0f : 0.0f;
    EXPECT_FLOAT_EQ(h.Source("Audio/Effects")->volume, on);
    EXPECT_FLOAT_EQ(h.Source("Audio/Nature")->volume, on);  // full, not 0.1, once toggled
    EXPECT_FLOAT_EQ(late->volume, 0.7f);
  }
}

TEST(SoundManagerCombo, EachTileRaisesThePitchByOneStepAndANewColourResetsIt) {
  FlowHarness h;
  h.Start();
  AudioSource* combo = h.Source("Audio/Combo");
  EXPECT_FLOAT_EQ(combo->pitch, 1.0f);
  for (int i = 1; i <= 10; ++i) {
    h.sound().PlayComboIncreasingSound();
    EXPECT_NEAR(h.played().back().pitch, 1.0f + 0.01f * static_cast<float>(i), 1e-5f);
  }
  EXPECT_NEAR(combo->pitch, 1.10f, 1e-5f);
  h.sound().ResetComboPitch();
  EXPECT_FLOAT_EQ(combo->pitch, 1.0f);
  h.sound().PlayComboIncreasingSound();
  EXPECT_NEAR(h.played().back().pitch, 1.01f, 1e-5f);

  // Without its clip the combo is silent and the pitch stays.
  h.sound().comboIncreasingSound = nullptr;
  const size_t before = h.played().size();
  h.sound().PlayComboIncreasingSound();
  EXPECT_EQ(h.played().size(), before);
  EXPECT_NEAR(combo->pitch, 1.01f, 1e-5f);
}

TEST(GameSoundClips, EveryClipIsShortAudibleAndWithinRangeAndTheAmbientLoopHasNoSeam) {
  const GameSounds& s = BuiltInSounds();
  const AudioClipPtr clips[] = {s.levelComplete, s.gameover,    s.comboNote,     s.stars,
                                s.coin,          s.select,      s.endDragOnGrid, s.colorSpin,
                                s.dustBin,       s.confettiPop, s.ambient};
  for (const AudioClipPtr& clip : clips) {
    ASSERT_NE(clip, nullptr);
    SCOPED_TRACE(clip->name);
    EXPECT_FALSE(clip->name.empty());
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_LE(clip->length(), 4.0f);
    float peak = 0.0f;
    for (float x : clip->samples) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
  }
  // Looping, the last sample runs into the first: that step is no bigger than the
  // largest step between neighbours inside the clip.
  const std::vector<float>& a = s.ambient->samples;
  float largest = 0.0f;
  for (size_t i = 1; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - a[i - 1]));
  EXPECT_LE(std::fabs(a.front() - a.back()), largest);
  EXPECT_EQ(&BuiltInSounds(), &s);  // made once and shared
}

// The power of `hz` in a clip relative to its whole power, in dB (one Goertzel bin over
// the whole clip).
float BandPowerDb(const AudioClip& clip, float hz) {
  const double w = 2.0 * 3.14159265358979 * hz / clip.sampleRate;
  double s1 = 0.0, s2 = 0.0, total = 0.0;
  for (float x : clip.samples) {
    const double s0 = x + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1, s1 = s0;
    total += static_cast<double>(x) * x;
  }
  const double bin =
      (s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2) / static_cast<double>(clip.samples.size());
  return static_cast<float>(10.0 * std::log10(bin / std::max(total, 1e-12) + 1e-30));
}

// The effects sound like one set: no click at either end (they rise and fall smoothly),
// nothing in the top octaves, the peaks below full scale and one loudness for all.
TEST(GameSoundClips, EveryEffectRisesAndFallsSmoothlyStaysInItsBandAndMatchesTheOthersLoudness) {
  const GameSounds& s = BuiltInSounds();
  const AudioClipPtr effects[] = {s.levelComplete, s.gameover,   s.comboNote,     s.stars,
                                  s.coin,          s.select,     s.endDragOnGrid, s.colorSpin,
                                  s.dustBin,       s.confettiPop};
  float quietest = 1.0f, loudest = 0.0f;
  for (const AudioClipPtr& clip : effects) {
    SCOPED_TRACE(clip->name);
    const std::vector<float>& v = clip->samples;
    ASSERT_GT(v.size(), 100u);
    float peak = 0.0f;
    for (float x : v) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 0.71f) << "-3 dBFS";
    // The first and last quarter millisecond stay near silence: a click would jump there.
    const size_t quarterMs = static_cast<size_t>(clip->sampleRate / 4000);
    for (size_t i = 0; i < quarterMs; ++i) {
      EXPECT_LT(std::fabs(v[i]), 0.05f * peak) << "start " << i;
      EXPECT_LT(std::fabs(v[v.size() - 1 - i]), 0.05f * peak) << "end " << i;
    }
    for (float hz : {12000.0f, 16000.0f, 19000.0f})
      EXPECT_LT(BandPowerDb(*clip, hz), -70.0f) << hz << " Hz";
    const float level = SoundingRms(v, clip->sampleRate);
    quietest = std::min(quietest, level);
    loudest = std::max(loudest, level);
  }
  EXPECT_LT(20.0f * std::log10(loudest / quietest), 3.5f) << "dB between the loudest and quietest";
}

}  // namespace
}  // namespace mp
