/*
 * Runs the opponent search on the versus panel. Start launches two things side by side: a
 * repeating flicker that keeps overwriting randomFaceNumber and opponentName, and a timed routine
 * that stops it and hands over whatever those two fields hold last. The hand-off fills the in-game
 * panel, stores the opponent in the prefs and then sets the game running.
 */
#include "ranking/random_opponent.h"

#include "flow/game_manager.h"
#include "flow/progress_limits.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/visuals.h"
#include "ranking/rank_ui_manager.h"
#include "ranking/set_opponent_info.h"

namespace mp {

namespace {

// Shows entry `index` of `objects` and hides every other one.
void ShowOnly(const std::vector<GameObject*>& objects, int32_t index) {
  // An index matching no entry hides them all, which is why Start checks the stored character's
  // range before calling.
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->SetActive(static_cast<int32_t>(i) == index);
}

}  // namespace

void RandomOpponent::Start() {
  // The player's own character, once a gift has given one, is the player's face.
  const Prefs& prefs = engine().prefs();
  if (prefs.HasKey(RankUIManager::kCharacterKey)) {
    const int32_t character = prefs.GetInt(RankUIManager::kCharacterKey);
    if (character >= 0 && static_cast<size_t>(character) < playerFaces.size())
      ShowOnly(playerFaces, character);
  }
  InvokeRepeating([this] { GenerateAIRandomFace(); }, 0.0, 0.1);
  StartRoutine(StartRandomTimer());
}

Task RandomOpponent::StartRandomTimer() {
  // The upper bound is exclusive, so this gives 2 or 3, and the same call with a list's size
  // yields a valid index.
  int seconds = engine().random().Range(2, 4);
  co_await Seconds(seconds);
  if (searchingText) searchingText->text = "OPPONENT FOUND !";
  // The flicker ends before the half-second pause, so the face and name left on screen are the
  // ones handed off below.
  CancelInvoke();
  co_await Seconds(0.5);

  // The hand-off, all in this frame.
  SetOpponentInfo* info = SetOpponentInfo::instance;
  if (info) {
    if (info->opponentNameTextInGame) info->opponentNameTextInGame->text = opponentName;
    // The in-game faces are a separate list matched by index to AIfaces; an index it lacks shows
    // no face, while the rest of the hand-off goes on.
    if (randomFaceNumber >= 0 &&
        static_cast<size_t>(randomFaceNumber) < info->AiFacesInGame.size() &&
        info->AiFacesInGame[randomFaceNumber])
      info->AiFacesInGame[randomFaceNumber]->SetActive(true);
  }
  if (VSPanelAnimation) VSPanelAnimation->Play("VSPanelOut");
  if (info && info->OpponentInfoPanelInGame) info->OpponentInfoPanelInGame->SetActive(true);
  Prefs& prefs = engine().prefs();
  prefs.SetInt("AiFaceNumber", randomFaceNumber);
  prefs.SetString("AiName", opponentName);
  const int32_t rank = ClampRank(prefs.GetInt("PlayerRank"));
  // The opponent's rank is drawn close to the player's clamped one: rank 100 gives 80 to 119.
  prefs.SetInt("OpponentRank", engine().random().Range(rank - 20, rank + 20));
  if (info) info->ActiveOpponentInfo();
  if (GameManager::instance) GameManager::instance->gameState = GameState::Running;
}

void RandomOpponent::GenerateAIRandomFace() {
  if (AIfaces.empty()) return;
  // With no faces the method has already returned, leaving the name and index as they were.
  // Otherwise a face may be drawn twice running, though its name is drawn afresh each time.
  randomFaceNumber = engine().random().Range(0, static_cast<int>(AIfaces.size()));
  for (size_t i = 0; i < AIfaces.size(); ++i) {
    if (static_cast<int32_t>(i) == randomFaceNumber) {
      if (AIfaces[i]) AIfaces[i]->SetActive(true);
      // The name is picked even when the face entry is null, so index and name stay a pair.
      opponentName =
          randomFaceNumber <= kLastMaleFace ? GenerateRandomBoyName() : GenerateRandomGirlName();
      if (opponentNameText) opponentNameText->text = opponentName;
    } else if (AIfaces[i]) {
      AIfaces[i]->SetActive(false);
    }
  }
}

std::string RandomOpponent::GenerateRandomBoyName() {
  // An empty list gives an empty name and avoids asking for a number from an empty range.
  if (boyNames.empty()) return std::string();
  return boyNames[engine().random().Range(0, static_cast<int>(boyNames.size()))];
}

std::string RandomOpponent::GenerateRandomGirlName() {
  if (girlNames.empty()) return std::string();
  return girlNames[engine().random().Range(0, static_cast<int>(girlNames.size()))];
}

void RandomOpponent::GeneratePlayerRandomFace() {
  if (playerFaces.empty()) return;
  // Writes the same randomFaceNumber that the hand-off reads as the opponent's face, so a call
  // during the search replaces that index until the next flicker.
  randomFaceNumber = engine().random().Range(0, static_cast<int>(playerFaces.size()));
  ShowOnly(playerFaces, randomFaceNumber);
}

void RandomOpponent::VisitFields(FieldVisitor& v) {
  v.Ref("AIfaces", AIfaces);
  v.Ref("playerFaces", playerFaces);
  v.Ref("AiFacesInGame", AiFacesInGame);
  v.Ref("opponentNameText", opponentNameText);
  v.Ref("searchingText", searchingText);
  v.Value("boyNames", boyNames);
  v.Value("girlNames", girlNames);
  v.Value("opponentName", opponentName);
  v.Value("randomFaceNumber", randomFaceNumber);
  v.Ref("VSPanelAnimation", VSPanelAnimation);
}

}  // namespace mp
