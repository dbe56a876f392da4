// The 3D block stacks, the merged block and the drop area: the second way to play, built
// when the player's mode is the stacks (the preference "blockStacks", whose default for a
// new install is the content's tuning switch; flow/play_mode.h). The stacks then take the
// merge grid's place, and the grid is hidden (its number wanted next stays on screen,
// moved onto the main canvas).
//
//   Stacks                   the row: AllStackHandler (fills the stacks one frame after
//                            start-up), StacksLayout (fits the row and the drop area)
//   Stacks/Stack<N>          StackHandler, tagged "Stack", a box collider over the whole
//                            stack; its blocks stand on it, the top one last; a stack
//                            that loses its last block is filled again at once
//   Stacks/Stack<N>/Block    the hidden block template (StackBlockMovement, Label)
//   Stacks/Bin               tagged "Bin": a release of the merged block over it throws
//                            the total away
//   Stacks/MergedHome        where the merged block rests
//   MergedBlock              BlockMergeHandler, tagged "MergedBlock"; Label, Target (where
//                            launched blocks land, riding on the block)
//   DropArea                 tagged "DropArea": the surface over the board where a release
//                            paints, sized to the board; Indicator, the mat under the board
//                            that shows the state
//   StackFloor               the surface the held block follows everywhere else
//   PlayerInput              PlayerInputHandler
//   Canvas/StacksTutorial    a canvas over the HUD (sorting order 2) with StacksTutorial
//                            and its Hand, shown only while the first level teaches
//
// World layout (the camera looks straight down on the board, screen-up is +z): the board
// stands around the origin; the row stands on the floor (y = 0.5) where the hidden grid's
// rectangle is on the screen, scaled to it (StacksLayout). The drop area, the bin and the floor sit
// on a layer of their own (kDragLayer), the only one the held block's ray (dragInputLayer) can hit;
// a press ray finds the stacks and the merged block first, as they stand above the floor.
//
// The HUD's coin-target plane (CoinTargetPlane, high over the whole view) would catch
// every press ray: with the stacks on it moves onto the "Ignore Raycast" layer, and the
// coin-target ray's mask follows it there (nothing else is on that layer).
#include <iterator>
#include <string>

#include "flow/play_mode.h"
#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/drawn_sprites.h"
#include "scenes/scene_parts.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"
#include "stacks/stacks_layout.h"
#include "stacks/stacks_tutorial.h"

namespace mp {

namespace {

constexpr int kDragLayer = 9;  // the drop area, the bin and the floor
// The row at scale 1, in its own units (x across, y up from the floor, z towards the top
// of the screen): three stacks, the merged block's home, the bin.
constexpr float kStackX[] = {-4.2f, -2.4f, -0.6f};
constexpr int32_t kStackNumbers[] = {1, 2, 5};  // every total from 1 up can be built
// Flat blocks in short stacks: the camera looks down on them, and a tall stack off the
// screen's centre is drawn as a long streak by the perspective. A stack refills when its
// last block goes, so six are enough.
constexpr int32_t kBlocksPerStack = 6;
constexpr Vec3 kBlockScale{0.9f, 0.2f, 0.9f};
constexpr float kStackBottomY = 0.1f;            // centre of the bottom block
constexpr Vec3 kStackOffset{0.0f, 0.22f, 0.0f};  // bottom to top
constexpr float kMergedSize = 1.3f;
constexpr Vec3 kMergedHome{1.6f, kMergedSize * 0.5f, 0.0f};
constexpr float kBinX = 3.8f;
constexpr Vec3 kBinSize{1.2f, 0.2f, 1.2f};
constexpr Vec2 kRowSize{9.05f, 1.6f};      // x from -4.65 to 4.4; z with room for the stacks
constexpr Vec2 kRowCenter{-0.125f, 0.0f};  // the middle of that extent
constexpr float kSurfaceY = 0.5f;          // top of the floor; the drop area's top is a hair higher
constexpr float kDropAreaSize = 14.0f;     // before the board is known
constexpr float kFloorSize = 400.0f;       // under every view a level asks for
constexpr Color32 kShade{150, 150, 160, 255};  // a block's shaded faces
constexpr Color kIdle{0.88f, 0.85f, 0.80f, 1.0f};
constexpr Color kWanted{0.55f, 0.85f, 0.55f, 1.0f};
constexpr Color kRefused{0.92f, 0.55f, 0.50f, 1.0f};
constexpr Color kLabelColor{0.23f, 0.24f, 0.30f, 1.0f};
constexpr Color kBinColor{0.45f, 0.45f, 0.50f, 1.0f};

Text* WorldLabel(Scene& scene, Transform* parent, Vec3 localPosition, float size) {
  GameObject* o = scene.CreateObject("Label", parent);
  o->transform()->localPosition = localPosition;
  Text* text = o->AddComponent<Text>();
  text->color = kLabelColor;
  text->characterSize = size;
  text->bold = true;
  return text;
}

// A flat, invisible surface for the held block's ray.
GameObject* Surface(Scene& scene, const char* name, Vec3 position, Vec3 size) {
  GameObject* o = scene.CreateObject(name);
  o->layer = kDragLayer;
  o->transform()->localPosition = position;
  o->AddComponent<BoxCollider>()->size = size;
  return o;
}

StackHandler* BuildStack(Scene& scene, Transform* parent, int index, AllStackHandler* all) {
  std::string name = "Stack" + std::to_string(index);
  GameObject* stack = scene.CreateObject(name, parent);
  stack->tag = "Stack";
  stack->transform()->localPosition = Vec3(kStackX[index], kStackBottomY, 0.0f);
  auto* handler = stack->AddComponent<StackHandler>();
  handler->stackNumber = kStackNumbers[index];
  handler->offset = kStackOffset;
  handler->allStackHandler = all;
  handler->refillWhenEmpty = true;
  handler->startCount = kBlocksPerStack;
  // One box over the full stack of startCount blocks (and a little more).
  auto* box = stack->AddComponent<BoxCollider>();
  float height = kStackOffset.y * static_cast<float>(handler->startCount);
  box->size = Vec3(1.1f, height + 0.2f, 1.1f);
  box->center = Vec3(0.0f, height * 0.5f - kBlockScale.y * 0.5f, 0.0f);

  GameObject* block = scene.CreateObject("Block", stack->transform());
  block->transform()->localScale = kBlockScale;
  auto* body = block->AddComponent<MeshRenderer>();
  body->mesh = MeshKind::Cube;
  auto* movement = block->AddComponent<StackBlockMovement>();
  movement->blockRenderer = body;
  movement->shadeColor = kShade;
  movement->blockNumberTexts.push_back(
      WorldLabel(scene, block->transform(), Vec3(0.0f, 0.55f, 0.0f), 0.4f));
  block->SetActive(false);
  handler->stackBlock = block;
  return handler;
}

// The grid's number wanted next, moved onto the main canvas above the stacks.
void KeepTargetNumber(GameSceneParts& parts) {
  if (!parts.mergeHandler || !parts.mergeHandler->targetNumberText) return;
  Transform* label = parts.mergeHandler->targetNumberText->transform();
  label->SetParent(parts.canvas, false);
  if (auto* rt = label->gameObject()->GetComponent<RectTransform>()) {
    rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0.0f);
    rt->anchoredPosition = Vec2(0.0f, 620.0f);  // until StacksLayout places it
  }
}

// The bin: a dark tray on the row, on the drag layer so the held block's ray finds it.
GameObject* BuildBin(Scene& scene, Transform* row) {
  GameObject* bin = scene.CreateObject("Bin", row);
  bin->tag = "Bin";
  bin->layer = kDragLayer;
  bin->transform()->localPosition = Vec3(kBinX, kBinSize.y * 0.5f, 0.0f);
  bin->AddComponent<BoxCollider>()->size = kBinSize;
  GameObject* tray = scene.CreateObject("Tray", bin->transform());
  tray->transform()->localScale = kBinSize;
  auto* mesh = tray->AddComponent<MeshRenderer>();
  mesh->mesh = MeshKind::Cube;
  mesh->material.SetColor(Material::kColor, kBinColor);
  mesh->material.SetColor(Material::kColorDim, Color{0.32f, 0.32f, 0.36f, 1.0f});
  Text* label =
      WorldLabel(scene, bin->transform(), Vec3(0.0f, kBinSize.y * 0.5f + 0.02f, 0.0f), 0.3f);
  label->text = "X";
  label->color = Color::White();
  return bin;
}

}  // namespace

void BuildStacksPart(GameSceneParts& parts) {
  if (!parts.content) return;
  Scene& scene = *parts.scene;
  const PlayMode fallback = parts.content->blockStacks ? PlayMode::Stacks : PlayMode::Grid;
  if (StoredPlayMode(scene.engine().prefs(), fallback) != PlayMode::Stacks) return;

  if (GameObject* plane = scene.Find("CoinTargetPlane"); plane && parts.uiManager) {
    plane->layer = kIgnoreRaycastLayer;
    parts.uiManager->coinTargetLayer = LayerBit(kIgnoreRaycastLayer);
  }
  if (parts.mergeHandler) {
    KeepTargetNumber(parts);
    parts.mergeHandler->gameObject()->SetActive(false);
  }

  GameObject* stacks = scene.CreateObject("Stacks");
  stacks->transform()->localPosition = Vec3(0.0f, kSurfaceY, -10.5f);
  auto* all = stacks->AddComponent<AllStackHandler>();
  all->tileMaker = parts.tileMaker;
  for (int i = 0; i < static_cast<int>(std::size(kStackNumbers)); ++i)
    all->stackHandlers.push_back(BuildStack(scene, stacks->transform(), i, all));
  GameObject* bin = BuildBin(scene, stacks->transform());
  GameObject* home = scene.CreateObject("MergedHome", stacks->transform());
  home->transform()->localPosition = kMergedHome;

  GameObject* merged = scene.CreateObject("MergedBlock");
  merged->tag = "MergedBlock";
  merged->transform()->localPosition = home->transform()->position();
  merged->transform()->localScale = Vec3(kMergedSize);
  merged->AddComponent<BoxCollider>();
  auto* mesh = merged->AddComponent<MeshRenderer>();
  mesh->mesh = MeshKind::Cube;
  mesh->material.SetColor(Material::kColor, Color::White());
  mesh->material.SetColor(Material::kColorDim, Color::White());
  auto* mergeHandler = merged->AddComponent<BlockMergeHandler>();
  mergeHandler->tileMaker = parts.tileMaker;
  mergeHandler->blockMesh = mesh;
  Text* total = WorldLabel(scene, merged->transform(), Vec3(0.0f, 0.55f, 0.0f), 0.45f);
  total->text = "0";
  mergeHandler->blockNumberTexts.push_back(total);
  GameObject* target = scene.CreateObject("Target", merged->transform());
  target->transform()->localPosition = Vec3(0.0f, 0.5f, 0.0f);

  GameObject* dropArea = Surface(scene, "DropArea", Vec3(0.0f, kSurfaceY + 0.01f - 0.05f, 0.0f),
                                 Vec3(kDropAreaSize, 0.1f, kDropAreaSize));
  dropArea->tag = "DropArea";
  GameObject* indicator = scene.CreateObject("Indicator", dropArea->transform());
  indicator->transform()->localPosition = Vec3(0.0f, -1.6f, 0.0f);  // under the tiles
  indicator->transform()->localScale = Vec3(kDropAreaSize, 0.1f, kDropAreaSize);
  auto* mat = indicator->AddComponent<MeshRenderer>();
  mat->mesh = MeshKind::Cube;
  mat->material.shader = "Unlit";
  mat->material.SetColor(kIdle);
  Surface(scene, "StackFloor", Vec3(0.0f, kSurfaceY - 0.05f, 0.0f),
          Vec3(kFloorSize, 0.1f, kFloorSize));

  GameObject* inputObject = scene.CreateObject("PlayerInput");
  auto* input = inputObject->AddComponent<PlayerInputHandler>();
  input->blockMergeHandler = mergeHandler;
  input->tileMaker = parts.tileMaker;
  input->mainCamera = parts.camera;
  input->target = target->transform();
  input->dragInputLayer = LayerBit(kDragLayer);
  input->paintAreaIndicatorColors = {kIdle, kWanted, kRefused};
  input->paintInputAreaMesh = mat;

  auto* layout = stacks->AddComponent<StacksLayout>();
  layout->mainCamera = parts.camera;
  layout->tileMaker = parts.tileMaker;
  layout->row = stacks->transform();
  layout->rowSize = kRowSize;
  layout->rowCenter = kRowCenter;
  layout->rowHeight = kStackBottomY + kStackOffset.y * kBlocksPerStack;
  layout->mergedBlock = merged->transform();
  layout->mergedHome = home->transform();
  layout->mergedSize = kMergedSize;
  layout->dropArea = dropArea->GetComponent<BoxCollider>();
  layout->indicator = indicator->transform();
  layout->stacks = all->stackHandlers;
  layout->stackOffset = kStackOffset;
  layout->input = input;
  if (parts.mergeHandler && parts.mergeHandler->targetNumberText)
    layout->targetLabel =
        parts.mergeHandler->targetNumberText->gameObject()->GetComponent<RectTransform>();
  if (parts.mergeHandler)  // the hidden grid's place, which the screen layout keeps free
    layout->area = parts.mergeHandler->gameObject()->GetComponent<RectTransform>();

  if (!parts.canvas) return;
  GameObject* teach = scene.CreateObject("StacksTutorial", parts.canvas);
  teach->AddComponent<RectTransform>()->Stretch();
  teach->AddComponent<Canvas>()->sortingOrder = 2;
  GameObject* hand = UiObject(scene, "Hand", teach->transform(), Vec2(0.0f), Vec2(0.0f), kHandSize);
  auto* picture = hand->AddComponent<UiImage>();
  picture->sprite = DrawnHand();
  picture->raycastTarget = false;
  hand->SetActive(false);
  auto* tutorial = teach->AddComponent<StacksTutorial>();
  tutorial->tileMaker = parts.tileMaker;
  tutorial->mainCamera = parts.camera;
  tutorial->input = input;
  tutorial->mergedBlock = mergeHandler;
  tutorial->stacks = all->stackHandlers;
  tutorial->dropArea = dropArea->transform();
  tutorial->bin = bin->transform();
  tutorial->hand = hand->GetComponent<RectTransform>();
  tutorial->fingertip = (kHandFingertip - Vec2(0.5f)) * kHandSize;
}

}  // namespace mp
