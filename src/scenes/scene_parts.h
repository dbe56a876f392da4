// The game scene is built in parts, one file per subsystem, in this order:
//   flow   (flow_scene.cpp)     the game state, sound and other scene-wide managers
//   board  (game_scene.cpp)     camera, light, board, tile and paint-ball templates, canvas
//   hud    (hud_scene.cpp)      the heads-up display under the canvas
//   grid   (grid_scene.cpp)     the merge grid, its cells, buy buttons and tutorial hands
//   stacks (stacks_scene.cpp)   the 3D block stacks, the merged block and the drop area
//   ranking (ranking_scene.cpp) the opponent panels and the leaderboard
// Each part creates its own objects and wires them; parts reach each other's objects only
// through the fields of GameSceneParts (filled in as the parts are built) or, at run time,
// through the managers' shared instances.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/visuals.h"
#include "scenes/content.h"

namespace mp {

class Camera;
class GameObject;
class Scene;
class Text;
class TileMaker;
class Transform;
class UIManager;
class UIMergeHandler;

struct GameSceneParts {
  Scene* scene = nullptr;
  const GameContent* content = nullptr;
  Camera* camera = nullptr;     // the main camera ("Main Camera")
  GameObject* board = nullptr;  // "Board", with TileMaker
  TileMaker* tileMaker = nullptr;
  GameObject* coinTarget = nullptr;        // "CoinTarget", the board's coin-target marker
  Transform* canvas = nullptr;             // "Canvas", the screen-space canvas
  UIManager* uiManager = nullptr;          // set by the hud part
  Transform* coinIcon = nullptr;           // the counter's coin, set by the hud part
  UIMergeHandler* mergeHandler = nullptr;  // set by the grid part
  std::string version;                     // shown under the settings; empty: none
};

void BuildFlowPart(GameSceneParts& parts);
void BuildHudPart(GameSceneParts& parts);
void BuildGridPart(GameSceneParts& parts);
void BuildStacksPart(GameSceneParts& parts);
void BuildRankingPart(GameSceneParts& parts);
// The gallery (Canvas/Gallery) and its HUD button; after the hud part.
void BuildGalleryPart(GameSceneParts& parts);

// Small helpers for UI objects (canvas units; anchors and pivot 0..1).
GameObject* UiObject(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 position,
                     Vec2 size);
Text* UiText(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize);
// A pill-shaped button of `size` in `face` with a white caption ("Label", `fontSize`
// units); a click calls `onClick`.
GameObject* PillButton(Scene& scene, const char* name, Transform* parent, Vec2 anchor,
                       Vec2 position, Vec2 size, const char* caption, Color face,
                       std::function<void()> onClick, float fontSize = 40.0f);

// Decorations that move on their own while shown (TweenAnimations, easing in and out, to
// and fro): a pulse to `scale`, a coin's turn (squeezed edge on and back), a bob `height`
// units up from a centre-anchored element's place; `seconds` each way.
void Pulse(GameObject* o, float scale, float seconds);
void Turn(GameObject* o, float seconds);
void Bob(GameObject* o, float height, float seconds);

}  // namespace mp
