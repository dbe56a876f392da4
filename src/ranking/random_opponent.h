// The versus panel's opponent search: a face and a first name flicker every 0.1 s for 2 or
// 3 s, stop with "OPPONENT FOUND !", and 0.5 s later the panel leaves, the opponent moves to
// the in-game panel (SetOpponentInfo), "AiFaceNumber", "AiName" and "OpponentRank" are
// stored and the game state becomes Running. Faces 0..2 are male and get a male name,
// faces 3 and up female and get a female name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/task.h"

namespace mp {

class AnimationPlayer;
class GameObject;
class Text;

class RandomOpponent : public ComponentOf<RandomOpponent> {
 public:
  static constexpr const char* kTypeName = "RandomOpponent";

  static constexpr std::array<const char*, 10> kBoyNames = {
      "Liam",   "Noah",  "Oliver",   "Ethan", "William",
      "Elijah", "James", "Benjamin", "Lucas", "Mason"};
  static constexpr std::array<const char*, 10> kGirlNames = {
      "Olivia",    "Emma",   "Ava", "Sophia", "Isabella",
      "Charlotte", "Amelia", "Mia", "Harper", "Evelyn"};
  // Faces up to this index are male.
  static constexpr int32_t kLastMaleFace = 2;

  std::vector<GameObject*> AIfaces;        // versus-panel faces; one shown at a time
  std::vector<GameObject*> playerFaces;    // player faces (GeneratePlayerRandomFace only)
  std::vector<GameObject*> AiFacesInGame;  // not read here (reached through SetOpponentInfo)
  Text* opponentNameText = nullptr;        // the flickering name
  Text* searchingText = nullptr;           // the caption; "OPPONENT FOUND !" at the end
  // Fixed name tables (not scene values: a scene cannot change them).
  std::vector<std::string> boyNames{kBoyNames.begin(), kBoyNames.end()};
  std::vector<std::string> girlNames{kGirlNames.begin(), kGirlNames.end()};
  std::string opponentName;                     // the latest flicker's name
  int32_t randomFaceNumber = 0;                 // the latest flicker's face index
  AnimationPlayer* VSPanelAnimation = nullptr;  // must hold "VSPanelOut"

  // The search: waits 2 or 3 s, freezes the flicker, waits 0.5 s, hands off in one frame.
  Task StartRandomTimer();
  // One flicker step: a random face, shown alone, and a name of the face's sex.
  void GenerateAIRandomFace();
  std::string GenerateRandomBoyName();
  std::string GenerateRandomGirlName();
  // A random player face, shown alone (no step of the search calls it).
  void GeneratePlayerRandomFace();

  // Shows the player's stored character ("PlayerCharacter", an index of playerFaces) when
  // there is one, then starts the 0.1 s flicker (first step at once) and the search.
  void Start() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
