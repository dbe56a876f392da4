#include "ranking/leaderboard_opener.h"

#if __has_include("flow/game_manager.h")
#include "flow/game_manager.h"
#define MP_HAVE_GAME_MANAGER 1
#endif
#include "platform/game_object.h"

namespace mp {

void LeaderboardOpener::Update() {
#ifdef MP_HAVE_GAME_MANAGER
  if (opened || !GameManager::instance) return;
  GameState state = GameManager::instance->gameState;
  if (state != GameState::LevelComplete && state != GameState::GameOver) return;
  opened = true;
  Invoke(
      [this] {
        if (leaderboard) leaderboard->SetActive(true);
      },
      delay);
#endif
}

void LeaderboardOpener::VisitFields(FieldVisitor& v) {
  v.Ref("leaderboard", leaderboard);
  v.Value("delay", delay);
  v.Value("opened", opened);
}

}  // namespace mp
