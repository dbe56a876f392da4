// Scene-wide managers of the game flow (the game state and the sound join here).
#include "scenes/scene_parts.h"

namespace mp {

void BuildFlowPart(GameSceneParts& /*parts*/) {}

}  // namespace mp
