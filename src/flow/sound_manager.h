// The audio of the game scene: one effects source for every one-shot at a fixed volume per
// clip, a combo source whose pitch climbs by 0.01 with each painted tile, and a quiet
// ambient source. The sound setting ("volume", 0 or 1) sets the volume of every audio
// source that was in the scene when this object was created.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

namespace mp {

class SoundManager : public ComponentOf<SoundManager> {
 public:
  static constexpr const char* kTypeName = "SoundManager";

  static constexpr float kNatureVolume = 0.1f;  // ambient volume after start-up
  static constexpr float kComboPitchStep = 0.01f;

  // The audio object of the running scene; set in Awake, cleared when it goes.
  inline static SoundManager* instance = nullptr;

  AudioSource* sound = nullptr;        // every one-shot effect except the combo
  AudioSource* comboSound = nullptr;   // the combo; its pitch is the combo state
  AudioSource* natureSound = nullptr;  // ambient
  AudioClipPtr levelCompleteSound, gameoverSound, comboIncreasingSound, starsSound, coinSound,
      selectSound, endDragOnGridSound, colorSpinSound, dustBinSound, confettiPopSound;
  // Every active source of the scene when this object was created, in the engine's order.
  std::vector<AudioSource*> allAudioSource;

  void PlayLevelCompleteSound();  // levelCompleteSound at 0.5
  void PlayGameOverSound();       // gameoverSound at 1
  void PlayStarsSound();          // starsSound at 0.25
  void PlayCoinSound();           // coinSound at 0.05
  void PlaySelectSound();         // selectSound at 0.3
  void PlayEndDragOnGridSound();  // endDragOnGridSound at 0.25
  void PlayColorSpinSound();      // colorSpinSound at 0.5
  void PlayDustBinSound();        // dustBinSound at 0.5
  void PlayConfettiPopSound();    // confettiPopSound at 1
  // Raises the combo pitch by 0.01, then plays comboIncreasingSound at 0.1 on comboSound.
  // Nothing without a combo clip.
  void PlayComboIncreasingSound();
  // The combo starts again from pitch 1.
  void ResetComboPitch();
  // Every source of allAudioSource to volume `var` (0 silences, 1 full).
  void SetSoundVolume(int var);
  // Bound to scene controls; they play nothing.
  void PlayWooshSound();
  void PlaySearchingSound();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // `clip` once on `source` at `volume` (the source's own volume multiplies it).
  static void PlayOn(AudioSource* source, const AudioClipPtr& clip, float volume);
};

}  // namespace mp
