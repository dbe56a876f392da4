// The two scenes, built in code from the content folder. docs/scene.md lists every
// object's path (driver scripts address objects by path).
//
// Loader (build index 0): "Main Camera" and "Loader" (LevelLoader).
// Game (build index 1): the main camera looking straight down at the board, a light, the
// board "Board" (TileMaker) at the world origin with the tiles' parent "Board/Tiles" and the
// hidden tile template "Board/Tiles/Tile", the hidden paint ball "PaintBall" below the
// board, the coin-target marker "CoinTarget", and the UI under "Canvas": the heads-up
// display "Canvas/HUD" (UIManager) and the merge grid "Canvas/MergeGrid" (UIMergeHandler).
#pragma once

#include <string>

#include "scenes/content.h"

namespace mp {

class GameObject;
class Scene;
class Transform;

// The hidden tile template under `parent`: a cube whose own material carries "_Color"
// and "_ColorDim", a TileData, the label holder -> intermediate -> label (Text), and the
// paint particles (a hidden "Burst" child shown when the tile is painted).
GameObject* BuildTileTemplate(Scene& scene, Transform* parent);

void BuildLoaderScene(Scene& scene);
// `version` ("0.9.0") is shown small under the settings; empty: not shown.
void BuildGameScene(Scene& scene, const GameContent& content, const std::string& version = "");

}  // namespace mp
