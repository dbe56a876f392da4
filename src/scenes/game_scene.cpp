#include "scenes/game_scene.h"

#include "board/wave_handler.h"
#include "platform/canvas.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "scenes/drawn_sprites.h"
#include "scenes/scene_parts.h"
#include "ui_fx/tween_animations.h"

#include <string>
#include <utility>

#include "board/coin.h"
#include "board/emoji_manager.h"
#include "board/paint_ball.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/camera_fit.h"
#include "flow/camera_fit_board.h"
#include "flow/level_loader.h"
#include "flow/screen_layout.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/button.h"
#include "platform/game_object.h"
#include "platform/physics.h"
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
constexpr Color kBackground{0.96f, 0.93f, 0.88f, 1.0f};  // also the web page's (shell.html)
constexpr float kLoaderFillSeconds = 1.5f;
constexpr float kTileSize = 0.94f;  // a thin gap between neighbouring tiles

// The camera: 20 units above the tiles (which stand at y = -0.5), a little towards the
// bottom of the board so the board sits in the upper part of the screen above the grid.
constexpr Vec3 kCameraPosition{0.0f, 19.5f, -3.5f};
// Where every paint wave starts: below the board, near the bottom of the screen.
constexpr Vec3 kPaintBallPosition{0.0f, 1.0f, -11.0f};
constexpr Color kCoinColor{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Color kCoinColorDim{0.85f, 0.58f, 0.10f, 1.0f};
// The camera fit (flow/camera_fit.h). Each level's field of view frames its picture on a
// 9 : 16 portrait screen (content/README.md), so that shape keeps the level's own value and
// every other shape is corrected from it, as often as the window changes shape. The bounds
// are the whole range a level may give (the content check: 1..179 degrees), so no level's
// value is clamped; they also weigh the correction: the wider a level's view, the more it
// follows the screen's shape.
constexpr float kFramedAspect = 9.0f / 16.0f;
constexpr float kFitMinFOV = 1.0f;
constexpr float kFitMaxFOV = 179.0f;
// The fit's widening is kept up to this view; wider shapes keep it and the board camera
// stands further back instead (the fit alone reaches 179 degrees on a landscape screen, where
// a big board is not drawn at all, and views past this show the outer tiles' sides more than
// their tops).
constexpr float kFitCeilingFOV = 140.0f;
constexpr int kCoinTargetLayer = 8;  // the coin-target plane's layer (hud_scene.cpp)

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

// Fits the camera to the screen at start-up (after the board has set the level's field of
// view) and again whenever the screen changes shape.
void AddCameraFit(Camera* camera) {
  auto* fit = camera->gameObject()->AddComponent<CameraFOVAdjuster>();
  fit->mainCamera = camera;
  fit->minFOV = kFitMinFOV;
  fit->maxFOV = kFitMaxFOV;
  fit->framedAspect = kFramedAspect;
  fit->ceilingFOV = kFitCeilingFOV;
  fit->followScreen = true;
}

// The finished picture stays above the level-end panels: the match and result cards low on
// the screen (hud_scene.cpp) and the grown target number with the marks and the emoji at
// the grid's top (640 units up, 60 either way).
constexpr float kLevelEndRoom = 720.0f;

// The screen layout on the canvas and the board camera beside the fit, wired to the parts
// they read: the grid, the top band of the heads-up display, the coin target and its plane.
void AddLayoutAndBoardCamera(Scene& scene, const GameSceneParts& parts) {
  GameObject* canvas = parts.canvas->gameObject();
  auto rect = [&scene](const char* path) {
    GameObject* o = scene.Find(path);
    return o ? o->GetComponent<RectTransform>() : nullptr;
  };
  auto* layout = canvas->AddComponent<ScreenLayout>();
  layout->canvas = canvas->GetComponent<Canvas>();
  layout->levelEndRoom = kLevelEndRoom;
  layout->grid = rect("Canvas/MergeGrid");
  for (const char* path : {"Canvas/HUD/Coins", "Canvas/HUD/Settings", "Canvas/HUD/GuidePanel",
                           "Canvas/HUD/GuidePanel/GuideName", "Canvas/Ranking/OpponentInfo/Panel"})
    if (RectTransform* rt = rect(path)) layout->topBand.push_back(rt);
  for (const char* path : {"Canvas/MergeGrid", "Canvas/MergeGrid/TargetNumber"})
    if (RectTransform* rt = rect(path)) layout->underBoard.push_back(rt);
  // Beside the grid: in landscape they move into its column with it.
  for (const char* path : {"Canvas/Emoji/EmojiParent", "Canvas/HUD/LevelCompletePanel",
                           "Canvas/HUD/GameOverPanel", "Canvas/HUD/MatchPanel"})
    if (RectTransform* rt = rect(path)) layout->followGrid.push_back(rt);

  auto* view = parts.camera->gameObject()->AddComponent<BoardCamera>();
  view->camera = parts.camera;
  view->layout = layout;
  view->coinTarget = parts.coinTarget ? parts.coinTarget->transform() : nullptr;
  if (GameObject* plane = scene.Find("CoinTargetPlane")) view->coinTargetPlane = plane->transform();
  view->panBlockMask = kDefaultRaycastLayers & ~LayerBit(kCoinTargetLayer);
  // In the block stacks' mode the board is framed the same way, above the grid's place, and
  // the stacks' row takes the grid's place (stacks/stacks_layout.h).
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

GameObject* PillButton(Scene& scene, const char* name, Transform* parent, Vec2 anchor,
                       Vec2 position, Vec2 size, const char* caption, Color face,
                       std::function<void()> onClick, float fontSize) {
  GameObject* o = UiObject(scene, name, parent, anchor, position, size);
  auto* image = o->AddComponent<UiImage>();
  image->color = face;
  image->raycastTarget = true;
  image->sprite = DrawnPanel(size, size.y * 0.5f);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = image;
  button->onClick = std::move(onClick);
  Text* label = UiText(scene, "Label", o->transform(), Vec2(0.5f), Vec2(0.0f), size, fontSize);
  label->text = caption;
  label->color = Color::White();
  return o;
}

void Pulse(GameObject* o, float scale, float seconds) {
  auto* motion = o->AddComponent<TweenAnimations>();
  motion->animationType = AnimationType::ScaleLoop;
  motion->targetScale = Vec3(scale, scale, 1.0f);
  motion->duration = seconds;
}

void Turn(GameObject* o, float seconds) {
  auto* motion = o->AddComponent<TweenAnimations>();
  motion->animationType = AnimationType::ScaleLoop;
  motion->targetScale = Vec3(0.12f, 1.0f, 1.0f);  // edge on: the canvas draws no rotation
  motion->duration = seconds;
}

void Bob(GameObject* o, float height, float seconds) {
  auto* motion = o->AddComponent<TweenAnimations>();
  motion->animationType = AnimationType::PositionLoop;
  const Vec2 at = o->GetComponent<RectTransform>()->anchoredPosition;
  motion->targetPosition = Vec3(at.x, at.y + height, 0.0f);
  motion->duration = seconds;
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

namespace {

// A gold coin: hidden template, copied above every tile painted in its true colour; it
// flies to the coin-target marker.
GameObject* BuildCoinTemplate(Scene& scene, Transform* target) {
  GameObject* coin = scene.CreateObject("Coin");
  coin->transform()->localScale = Vec3(0.6f, 0.08f, 0.6f);
  auto* body = coin->AddComponent<MeshRenderer>();
  body->mesh = MeshKind::Cylinder;
  body->material.SetColor(Material::kColor, kCoinColor);
  body->material.SetColor(Material::kColorDim, kCoinColorDim);
  coin->AddComponent<CoinMoveToTarget>()->target = target;
  coin->SetActive(false);
  return coin;
}

// The paint ball: hidden template where every wave starts; a white sphere with a trail and
// sparkles, all recoloured with the paint at launch.
GameObject* BuildPaintBallTemplate(Scene& scene, GameObject* coin) {
  GameObject* ball = scene.CreateObject("PaintBall");
  ball->transform()->localPosition = kPaintBallPosition;
  ball->transform()->localScale = Vec3(0.35f);
  auto* ballRenderer = ball->AddComponent<MeshRenderer>();
  ballRenderer->mesh = MeshKind::Sphere;
  ballRenderer->material.SetColor(Material::kColor, Color::White());
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->startWidth = 0.3f;
  auto* stars = ball->AddComponent<ParticleSystem>();  // on the ball: one object per copy
  stars->burstCount = 0;
  stars->emissionRate = 24.0f;
  stars->loop = true;
  stars->startSpeed = 0.6f;
  stars->startLifetime = 0.35f;
  stars->startSize = 0.07f;
  auto* flight = ball->AddComponent<PaintBallMoveToTarget>();
  flight->paintBallMesh = ballRenderer;
  flight->trailRenderer = trail;
  flight->starParticles = {stars};
  flight->coin = coin;
  ball->SetActive(false);
  return ball;
}

// The effect spawner: a small burst template and the coin template.
void BuildParticleManager(Scene& scene, GameObject* coin) {
  GameObject* spawner = scene.CreateObject("ParticleManager");
  GameObject* burst = scene.CreateObject("Sparkle", spawner->transform());
  auto* effect = burst->AddComponent<ParticleSystem>();
  effect->burstCount = 12;
  effect->startLifetime = 0.5f;
  burst->SetActive(false);
  auto* manager = spawner->AddComponent<ParticleManager>();
  manager->particle = burst;
  manager->coin = coin;
}

// The emoji above the board: three happy and three unhappy faces under a parent that
// starts shrunk to nothing.
void BuildEmoji(Scene& scene, Transform* canvas) {
  GameObject* root = scene.CreateObject("Emoji", canvas);
  root->AddComponent<RectTransform>()->Stretch();
  auto* emoji = root->AddComponent<EmojiManager>();
  // Left of the grid's target number, in the row between the board and the cells: it never
  // covers the picture, the number or the like mark (right of the number).
  GameObject* parent = UiObject(scene, "EmojiParent", root->transform(), Vec2(0.5f, 0.0f),
                                Vec2(-250.0f, 640.0f), Vec2(130.0f, 130.0f));
  parent->transform()->localScale = Vec3(0.0f);
  emoji->animationParent = parent->transform();
  auto face = [&](const std::string& name, bool win, int index) {
    GameObject* o =
        UiObject(scene, name.c_str(), parent->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(130.0f));
    auto* picture = o->AddComponent<UiImage>();
    picture->sprite = DrawnEmoji(win, index);
    picture->raycastTarget = false;
    o->SetActive(false);
    return o;
  };
  for (int i = 0; i < 3; ++i) {
    emoji->winEmojis.push_back(face("WinEmoji" + std::to_string(i), true, i));
    emoji->loseEmojis.push_back(face("LoseEmoji" + std::to_string(i), false, i));
  }
}

}  // namespace

// The loader's look: a field of bright cubes rippling in the idle wave under the game's
// name and a bar that fills while the loader waits for the SDK.
void BuildLoaderLook(Scene& scene) {
  GameObject* field = scene.CreateObject("LoaderCubes");
  field->transform()->localPosition = Vec3(0.0f, -0.5f, kCameraPosition.z);
  auto* wave = field->AddComponent<WaveHandler>();
  wave->waveSpeed = 3.0f;
  wave->waveHeight = 0.35f;
  wave->waveRadius = 40.0f;
  const Color colours[] = {{0.96f, 0.33f, 0.42f, 1.0f}, {0.30f, 0.70f, 0.98f, 1.0f},
                           {1.0f, 0.82f, 0.22f, 1.0f},  {0.42f, 0.86f, 0.46f, 1.0f},
                           {0.70f, 0.45f, 0.96f, 1.0f}, {1.0f, 0.56f, 0.22f, 1.0f}};
  constexpr int kColumns = 13, kRows = 23;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      GameObject* cube = scene.CreateObject("Cube", field->transform());
      cube->transform()->localPosition =
          Vec3((static_cast<float>(x) - (kColumns - 1) * 0.5f) * 1.1f, 0.0f,
               (static_cast<float>(y) - (kRows - 1) * 0.5f) * 1.1f);
      cube->transform()->localScale = Vec3(0.92f);
      auto* body = cube->AddComponent<MeshRenderer>();
      body->mesh = MeshKind::Cube;
      const Color c = colours[(x * 7 + y * 3 + (x * y) % 5) % 6];
      body->material.SetColor(Material::kColor, c);
      body->material.SetColor(Material::kColorDim, Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, 1.0f});
      wave->cubes.push_back(cube);
    }

  GameObject* canvas = scene.CreateObject("LoaderCanvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->expand = true;
  const Vec2 plateSize(820.0f, 260.0f);
  GameObject* plate =
      UiObject(scene, "Title", canvas->transform(), Vec2(0.5f), Vec2(0.0f, 160.0f), plateSize);
  auto* plateImage = plate->AddComponent<UiImage>();
  plateImage->sprite = DrawnPanel(plateSize, 80.0f);
  plateImage->raycastTarget = false;
  UiText(scene, "Name", plate->transform(), Vec2(0.5f), Vec2(0.0f, 6.0f), plateSize, 130.0f)->text =
      "Merge Paint";
  const Vec2 barSize(600.0f, 44.0f);
  GameObject* track =
      UiObject(scene, "Progress", canvas->transform(), Vec2(0.5f), Vec2(0.0f, -120.0f), barSize);
  auto* trackImage = track->AddComponent<UiImage>();
  trackImage->sprite = DrawnPanel(barSize, 22.0f);
  trackImage->color = Color{0.22f, 0.18f, 0.3f, 0.35f};
  trackImage->raycastTarget = false;
  GameObject* fill = UiObject(scene, "Fill", track->transform(), Vec2(0.5f), Vec2(0.0f), barSize);
  auto* fillImage = fill->AddComponent<UiImage>();
  fillImage->sprite = DrawnPanel(barSize, 22.0f);
  fillImage->color = Color{0.42f, 0.78f, 0.46f, 1.0f};
  fillImage->type = UiImage::Type::Filled;
  fillImage->fillAmount = 0.0f;
  fillImage->raycastTarget = false;
  tween::Float(&fillImage->fillAmount, fill, 1.0f, kLoaderFillSeconds);
}

void BuildLoaderScene(Scene& scene) {
  AddMainCamera(scene);
  BuildLoaderLook(scene);
  scene.CreateObject("Loader")->AddComponent<LevelLoader>();
}

void BuildGameScene(Scene& scene, const GameContent& content, const std::string& version) {
  GameSceneParts parts;
  parts.scene = &scene;
  parts.content = &content;
  parts.version = version;
  BuildFlowPart(parts);
  parts.camera = AddMainCamera(scene);
  AddCameraFit(parts.camera);

  GameObject* light = scene.CreateObject("Directional Light");
  light->transform()->SetLocalEulerAngles(Vec3(55.0f, -30.0f, 0.0f));
  light->AddComponent<Light>();

  // The board at the world origin; its tiles go under "Tiles", the template's parent.
  GameObject* board = scene.CreateObject("Board");
  GameObject* tiles = scene.CreateObject("Tiles", board->transform());
  GameObject* tileTemplate = BuildTileTemplate(scene, tiles->transform());

  GameObject* coinTarget = scene.CreateObject("CoinTarget");
  GameObject* coin = BuildCoinTemplate(scene, coinTarget->transform());
  GameObject* ball = BuildPaintBallTemplate(scene, coin);
  BuildParticleManager(scene, coin);

  // UI: a screen-space canvas (canvas units, 1080 x 1920 reference, scaled to the screen).
  GameObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>()->expand = true;  // the whole reference fits every screen
  BuildEmoji(scene, canvas->transform());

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
  BuildStacksPart(parts);
  BuildRankingPart(parts);
  BuildGalleryPart(parts);
  AddLayoutAndBoardCamera(scene, parts);
}

}  // namespace mp
