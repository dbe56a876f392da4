#include "flow/sound_manager.h"

#include <string>

#include "platform/engine.h"
#include "platform/scene.h"

namespace mp {

namespace {

constexpr const char* kVolumeKey = "volume";

}  // namespace

void SoundManager::Awake() {
  instance = this;
  // Sources made later in the scene (copies) are not in the list and ignore the setting.
  allAudioSource = ActiveAudioSources(*scene());
}

void SoundManager::Start() {
  // "volume" is in place by now: GameManager writes its default in Awake.
  SetSoundVolume(engine().prefs().GetInt(kVolumeKey));
  if (natureSound) natureSound->volume = kNatureVolume;
}

void SoundManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SoundManager::PlayOn(AudioSource* source, const AudioClipPtr& clip, float volume) {
  if (source && clip) source->PlayOneShot(clip, volume);
}

void SoundManager::PlayLevelCompleteSound() { PlayOn(sound, levelCompleteSound, 0.5f); }
void SoundManager::PlayGameOverSound() { PlayOn(sound, gameoverSound, 1.0f); }
void SoundManager::PlayStarsSound() { PlayOn(sound, starsSound, 0.25f); }
void SoundManager::PlayCoinSound() { PlayOn(sound, coinSound, 0.05f); }
void SoundManager::PlaySelectSound() { PlayOn(sound, selectSound, 0.3f); }
void SoundManager::PlayEndDragOnGridSound() { PlayOn(sound, endDragOnGridSound, 0.25f); }
void SoundManager::PlayColorSpinSound() { PlayOn(sound, colorSpinSound, 0.5f); }
void SoundManager::PlayDustBinSound() { PlayOn(sound, dustBinSound, 0.5f); }
void SoundManager::PlayConfettiPopSound() { PlayOn(sound, confettiPopSound, 1.0f); }

void SoundManager::PlayComboIncreasingSound() {
  if (!comboIncreasingSound || !comboSound) return;
  comboSound->pitch += kComboPitchStep;
  comboSound->PlayOneShot(comboIncreasingSound, 0.1f);
}

void SoundManager::ResetComboPitch() {
  if (comboSound) comboSound->pitch = 1.0f;
}

void SoundManager::SetSoundVolume(int var) {
  // The stored setting may hold any number (a hand-edited file); a source plays at 0..1.
  const float volume = var <= 0 ? 0.0f : 1.0f;
  for (AudioSource* source : allAudioSource)
    if (source) source->volume = volume;
}

// Scene controls and animation events may call these; they have no sound of their own.
void SoundManager::PlayWooshSound() {}
void SoundManager::PlaySearchingSound() {}

void SoundManager::VisitFields(FieldVisitor& v) {
  v.Ref("sound", sound);
  v.Ref("comboSound", comboSound);
  v.Ref("natureSound", natureSound);
  // Clips are shown by name (they are shared data, not scene objects).
  auto clip = [&v](const char* name, const AudioClipPtr& c) {
    std::string clipName = c ? c->name : "";
    v.Value(name, clipName);
  };
  clip("levelCompleteSound", levelCompleteSound);
  clip("gameoverSound", gameoverSound);
  clip("comboIncreasingSound", comboIncreasingSound);
  clip("starsSound", starsSound);
  clip("coinSound", coinSound);
  clip("selectSound", selectSound);
  clip("endDragOnGridSound", endDragOnGridSound);
  clip("colorSpinSound", colorSpinSound);
  clip("dustBinSound", dustBinSound);
  clip("confettiPopSound", confettiPopSound);
  v.Ref("allAudioSource", allAudioSource);
}

}  // namespace mp
