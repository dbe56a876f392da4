// Shows the leaderboard once the level has ended, won or lost: watches the game state and,
// `delay` seconds after it first leaves Running for LevelComplete or GameOver, shows
// `leaderboard` (whose RankUIManager then builds the list, after the rank change was drawn).
// The leaderboard is shown at scale 0 and grows to 1 in the next frame, once its Start has
// built the rows: its first drawn frame already holds the list.
#pragma once

#include "platform/component.h"

namespace mp {

class GameObject;

class LeaderboardOpener : public ComponentOf<LeaderboardOpener> {
 public:
  static constexpr const char* kTypeName = "LeaderboardOpener";

  GameObject* leaderboard = nullptr;  // hidden until the level ends
  float delay = 1.0f;                 // seconds between the level's end and the leaderboard
  bool opened = false;                // set once the level's end was seen

  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool revealing_ = false;  // shown at scale 0; grows to 1 in the next Update
};

}  // namespace mp
