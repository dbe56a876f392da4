// The in-game opponent panel: shows the opponent stored by the last search ("AiFaceNumber",
// "AiName"). Its own object is shown from scene start so that it registers before the
// search ends; the panel it drives starts hidden.
#pragma once

#include <vector>

#include "platform/component.h"

namespace mp {

class GameObject;
class Text;

class SetOpponentInfo : public ComponentOf<SetOpponentInfo> {
 public:
  static constexpr const char* kTypeName = "SetOpponentInfo";

  // The last one created wins; cleared when it goes.
  inline static SetOpponentInfo* instance = nullptr;

  Text* opponentNameTextInGame = nullptr;         // the opponent's name on the game screen
  GameObject* OpponentInfoPanelInGame = nullptr;  // hidden until the search ends
  // Indexed like RandomOpponent::AIfaces; at least as many entries.
  std::vector<GameObject*> AiFacesInGame;

  // Shows AiFacesInGame["AiFaceNumber"] (the others stay as they are), writes "AiName" into
  // the name label and shows the panel.
  void ActiveOpponentInfo();

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
