#include "ranking/leaderboard_opener.h"

#include "flow/game_manager.h"
#include "platform/game_object.h"

namespace mp {

void LeaderboardOpener::Update() {
  if (opened || !GameManager::instance) return;
  GameState state = GameManager::instance->gameState;
  if (state != GameState::LevelComplete && state != GameState::GameOver) return;
  opened = true;
  Invoke(
      [this] {
        if (leaderboard) leaderboard->SetActive(true);
      },
      delay);
}

void LeaderboardOpener::VisitFields(FieldVisitor& v) {
  v.Ref("leaderboard", leaderboard);
  v.Value("delay", delay);
  v.Value("opened", opened);
}

}  // namespace mp
