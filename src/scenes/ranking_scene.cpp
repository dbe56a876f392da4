// The opponent's panels and the leaderboard (they join with the ranking).
#include "scenes/scene_parts.h"

namespace mp {

void BuildRankingPart(GameSceneParts& /*parts*/) {}

}  // namespace mp
