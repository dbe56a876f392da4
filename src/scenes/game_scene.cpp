#include "scenes/game_scene.h"

#include "scenes/scene_parts.h"

#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/level_loader.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace mp {

namespace {

// Look: unpainted tiles are a soft grey, wanted ones fade to a warm cream; the light side
// is "_Color", the shaded sides "_ColorDim".
constexpr Color kTileColor{0.90f, 0.90f, 0.92f, 1.0f};
constexpr Color kTileColorDim{0.70f, 0.71f, 0.76f, 1.0f};
constexpr Color kTileHighlight{1.0f, 0.92f, 0.64f, 1.0f};
constexpr Color kLabelColor{0.23f, 0.24f, 0.30f, 1.0f};
constexpr Color kBackground{0.96f, 0.93f, 0.88f, 1.0f};
constexpr float kTileSize = 0.94f;  // a thin gap between neighbouring tiles

// The camera: 20 units above the tiles (which stand at y = -0.5), a little towards the
// bottom of the board so the board sits in the upper part of the screen above the grid.
constexpr Vec3 kCameraPosition{0.0f, 19.5f, -3.5f};
// Where every paint wave starts: below the board, near the bottom of the screen.
constexpr Vec3 kPaintBallPosition{0.0f, 1.0f, -11.0f};

Camera* AddMainCamera(Scene& scene) {
  GameObject* o = scene.CreateObject("Main Camera");
  o->tag = "MainCamera";
  o->transform()->localPosition = kCameraPosition;
  // +z (forward) turns to -y and screen-up to +z: the picture's bottom row is at the
  // bottom of the screen.
  o->transform()->SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
  Camera* camera = o->AddComponent<Camera>();
  camera->backgroundColor = kBackground;
  return camera;
}

}  // namespace

GameObject* UiObject(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 position,
                     Vec2 size) {
  GameObject* o = scene.CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return o;
}

Text* UiText(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize) {
  GameObject* o = UiObject(scene, name, parent, anchor, position, size);
  Text* text = o->AddComponent<Text>();
  text->fontSize = fontSize;
  text->color = kLabelColor;
  text->bold = true;
  return text;
}

GameObject* BuildTileTemplate(Scene& scene, Transform* parent) {
  GameObject* tile = scene.CreateObject("Tile", parent);
  tile->transform()->localScale = Vec3(kTileSize);
  auto* body = tile->AddComponent<MeshRenderer>();
  body->mesh = MeshKind::Cube;
  body->material.SetColor(Material::kColor, kTileColor);
  body->material.SetColor(Material::kColorDim, kTileColorDim);
  auto* data = tile->AddComponent<TileData>();
  data->tileRenderer = body;
  data->highlightColor = kTileHighlight;

  // holder -> intermediate -> label; the holder shrinks away once the tile is painted.
  GameObject* holder = scene.CreateObject("LabelHolder", tile->transform());
  holder->transform()->localPosition = Vec3(0.0f, 0.55f, 0.0f);
  GameObject* pivot = scene.CreateObject("LabelPivot", holder->transform());
  GameObject* labelObject = scene.CreateObject("Label", pivot->transform());
  Text* label = labelObject->AddComponent<Text>();
  label->color = kLabelColor;
  label->characterSize = 0.5f;
  label->bold = true;
  data->colorNumberText = label;

  // Shown when the tile is painted: a splash in the new colour and white sparkles.
  GameObject* burst = scene.CreateObject("Burst", tile->transform());
  burst->transform()->localPosition = Vec3(0.0f, 0.5f, 0.0f);
  auto* splash = burst->AddComponent<ParticleSystem>();
  splash->burstCount = 10;
  splash->startSpeed = 2.5f;
  splash->startLifetime = 0.5f;
  splash->startSize = 0.18f;
  splash->gravity = 6.0f;
  auto* sparkle = burst->AddComponent<ParticleSystem>();
  sparkle->burstCount = 6;
  sparkle->startSpeed = 1.2f;
  sparkle->startLifetime = 0.4f;
  sparkle->startSize = 0.08f;
  burst->SetActive(false);
  data->colorParticle = {splash};
  data->particleToActivate = {sparkle};

  tile->SetActive(false);
  return tile;
}

void BuildLoaderScene(Scene& scene) {
  AddMainCamera(scene);
  scene.CreateObject("Loader")->AddComponent<LevelLoader>();
}

void BuildGameScene(Scene& scene, const GameContent& content) {
  GameSceneParts parts;
  parts.scene = &scene;
  parts.content = &content;
  BuildFlowPart(parts);
  parts.camera = AddMainCamera(scene);

  GameObject* light = scene.CreateObject("Directional Light");
  light->transform()->SetLocalEulerAngles(Vec3(55.0f, -30.0f, 0.0f));
  light->AddComponent<Light>();

  // The board at the world origin; its tiles go under "Tiles", the template's parent.
  GameObject* board = scene.CreateObject("Board");
  GameObject* tiles = scene.CreateObject("Tiles", board->transform());
  GameObject* tileTemplate = BuildTileTemplate(scene, tiles->transform());

  GameObject* ball = scene.CreateObject("PaintBall");
  ball->transform()->localPosition = kPaintBallPosition;
  ball->transform()->localScale = Vec3(0.35f);
  auto* ballRenderer = ball->AddComponent<MeshRenderer>();
  ballRenderer->mesh = MeshKind::Sphere;
  ballRenderer->material.SetColor(Material::kColor, Color::White());
  ball->AddComponent<TrailRenderer>();
  ball->SetActive(false);

  GameObject* coinTarget = scene.CreateObject("CoinTarget");

  // UI: a screen-space canvas (canvas units, 1080 x 1920 reference, scaled to the screen).
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();

  auto* maker = board->AddComponent<TileMaker>();
  maker->SpaceColor = content.spaceColor;
  maker->colorsByBlockLevel = content.palette;
  maker->plainBlock = tileTemplate;
  maker->paintBallParticle = ball;
  maker->coinTargetTransform = coinTarget->transform();
  maker->levelDatas = content.levels;
  // The tutorial level's fixed numbers and order (used only while the tutorial runs).
  maker->randomColorNeedCount = content.tutorialNumbers;
  maker->colorOrderByNumberInLevel = content.tutorialOrder;
  parts.board = board;
  parts.tileMaker = maker;
  parts.coinTarget = coinTarget;
  parts.canvas = canvas->transform();

  BuildHudPart(parts);
  BuildGridPart(parts);
  BuildRankingPart(parts);
}

}  // namespace mp
