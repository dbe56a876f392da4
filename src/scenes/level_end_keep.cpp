#include "scenes/level_end_keep.h"

#include <string>

#include "board/level_data.h"
#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "scenes/gallery.h"
#include "scenes/keep_picture.h"
#include "scenes/save_note.h"

namespace mp {

namespace {

// The level the board has just finished, or -1: the level must have been won (a lost one
// may still hold the record of an earlier win) and its picture stored.
int32_t FinishedLevel(Engine& engine) {
  if (!GameManager::instance || GameManager::instance->gameState != GameState::LevelComplete ||
      !TileMaker::instance)
    return -1;
  const int32_t index = TileMaker::instance->selectedPattern;
  const LevelData* played = BoardLevel(index);
  if (!played || !HasGalleryRecord(engine.prefs(), played->elementName)) return -1;
  return index;
}

}  // namespace

void LevelEndKeep::Update() {
  if (offered || !showWith || !showWith->activeInHierarchy()) return;
  offered = true;
  level = FinishedLevel(engine());
  if (buttons) buttons->SetActive(level >= 0 && CanKeepPictures(engine()));
}

void LevelEndKeep::Save(bool gif) {
  if (level < 0) return;
  std::string where;
  const bool saved = KeepFinishedPicture(engine(), level, gif, where);
  if (saved) ++saves;
  if (savedNote) savedNote->Show(saved, where);
}

void LevelEndKeep::VisitFields(FieldVisitor& v) {
  v.Ref("buttons", buttons);
  v.Ref("savedNote", savedNote);
  v.Ref("showWith", showWith);
  v.Value("level", level);
  v.Value("offered", offered);
  v.Value("saves", saves);
}

}  // namespace mp
