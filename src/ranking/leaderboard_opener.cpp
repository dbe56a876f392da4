#include "ranking/leaderboard_opener.h"

#include "flow/game_manager.h"
#include "platform/game_object.h"
#include "platform/transform.h"

namespace mp {

void LeaderboardOpener::Update() {
  // The leaderboard's rows are built by its Start, which runs in the frame after it is
  // shown: it waits at scale 0 for that frame, so its first drawn frame holds the list.
  if (revealing_ && leaderboard) {
    revealing_ = false;
    leaderboard->transform()->localScale = Vec3(1.0f);
  }
  if (opened || !GameManager::instance) return;
  GameState state = GameManager::instance->gameState;
  if (state != GameState::LevelComplete && state != GameState::GameOver) return;
  opened = true;
  Invoke(
      [this] {
        if (!leaderboard) return;
        leaderboard->transform()->localScale = Vec3(0.0f);
        leaderboard->SetActive(true);
        revealing_ = true;
      },
      delay);
}

void LeaderboardOpener::VisitFields(FieldVisitor& v) {
  v.Ref("leaderboard", leaderboard);
  v.Value("delay", delay);
  v.Value("opened", opened);
}

}  // namespace mp
