/*
 * Copies the stored opponent's face and name from the prefs into the in-game panel and shows it;
 * `instance` gives access to the component that woke last.
 */
#include "ranking/set_opponent_info.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/visuals.h"

namespace mp {

void SetOpponentInfo::ActiveOpponentInfo() {
  Prefs& prefs = engine().prefs();
  int32_t face = prefs.GetInt("AiFaceNumber");
  // The sign is tested before the cast, which would turn a negative number into a huge index. An
  // unusable number just shows no face.
  if (face >= 0 && static_cast<size_t>(face) < AiFacesInGame.size() && AiFacesInGame[face])
    AiFacesInGame[face]->SetActive(true);
  if (opponentNameTextInGame) opponentNameTextInGame->text = prefs.GetString("AiName");
  if (OpponentInfoPanelInGame) OpponentInfoPanelInGame->SetActive(true);
}

void SetOpponentInfo::Awake() { instance = this; }

void SetOpponentInfo::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SetOpponentInfo::VisitFields(FieldVisitor& v) {
  v.Ref("opponentNameTextInGame", opponentNameTextInGame);
  v.Ref("OpponentInfoPanelInGame", OpponentInfoPanelInGame);
  v.Ref("AiFacesInGame", AiFacesInGame);
}

}  // namespace mp
