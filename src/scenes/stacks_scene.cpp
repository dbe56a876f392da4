// The 3D block stacks, the merged block and the drop area (they join with the stacks).
#include "scenes/scene_parts.h"

namespace mp {

void BuildStacksPart(GameSceneParts& /*parts*/) {}

}  // namespace mp
