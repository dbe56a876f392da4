// Scene-wide managers of the game flow: the game state and the sound.
//
//   Managers                      GameManager
//   Managers/SoundManager         SoundManager
//   Managers/SoundManager/Effects AudioSource: every one-shot effect
//   Managers/SoundManager/Combo   AudioSource: the paint combo (its pitch climbs)
//   Managers/SoundManager/Nature  AudioSource: the ambient loop
#include "flow/game_manager.h"
#include "flow/sound_manager.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "scenes/scene_parts.h"
#include "scenes/sounds.h"

namespace mp {

namespace {

AudioSource* AddSource(Scene& scene, const char* name, Transform* parent) {
  auto* source = scene.CreateObject(name, parent)->AddComponent<AudioSource>();
  source->playOnAwake = false;
  return source;
}

}  // namespace

void BuildFlowPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* managers = scene.CreateObject("Managers");
  managers->AddComponent<GameManager>();

  GameObject* audio = scene.CreateObject("SoundManager", managers->transform());
  auto* sound = audio->AddComponent<SoundManager>();
  sound->sound = AddSource(scene, "Effects", audio->transform());
  sound->comboSound = AddSource(scene, "Combo", audio->transform());
  AudioSource* nature = AddSource(scene, "Nature", audio->transform());
  const GameSounds& clips = BuiltInSounds();
  nature->clip = clips.ambient;
  nature->loop = true;
  nature->playOnAwake = true;  // the ambient loop runs for the whole level
  sound->natureSound = nature;

  sound->levelCompleteSound = clips.levelComplete;
  sound->gameoverSound = clips.gameover;
  sound->comboIncreasingSound = clips.comboNote;
  sound->starsSound = clips.stars;
  sound->coinSound = clips.coin;
  sound->selectSound = clips.select;
  sound->endDragOnGridSound = clips.endDragOnGrid;
  sound->colorSpinSound = clips.colorSpin;
  sound->dustBinSound = clips.dustBin;
  sound->confettiPopSound = clips.confettiPop;
}

}  // namespace mp
