// The 3D block stacks, the merged block and the drop area: the second way to play, built
// only when the content's tuning turns it on ("blockStacks": true). The stacks then take
// the merge grid's place at the bottom of the portrait screen, and the grid is hidden
// (its number wanted next stays on screen, moved onto the main canvas).
//
//   Stacks                   AllStackHandler (fills the stacks one frame after start-up)
//   Stacks/Stack<N>          StackHandler, tagged "Stack", a box collider over the whole
//                            stack; its blocks stand on it, the top one last
//   Stacks/Stack<N>/Block    the hidden block template (StackBlockMovement, Label)
//   MergedBlock              BlockMergeHandler, tagged "MergedBlock"; Label, Target (where
//                            launched blocks land, riding on the block)
//   DropArea                 tagged "DropArea": the surface over the board where a release
//                            paints; Indicator, the mat under the board that shows the state
//   StackFloor               the surface the held block follows everywhere else
//   PlayerInput              PlayerInputHandler
//
// World layout (the camera looks straight down from 20 units above the board, screen-up
// is +z): the board stands around the origin, the stacks and the merged block in a row at
// z = -10.5, below the board, where the grid would be. The drop area and the floor sit on
// a layer of their own (kDragLayer), the only one the held block's ray (dragInputLayer)
// can hit; a press ray finds the stacks and the merged block first, as they stand above
// those surfaces.
//
// The HUD's coin-target plane (CoinTargetPlane, high over the whole view) would catch
// every press ray: with the stacks on it moves onto the "Ignore Raycast" layer, and the
// coin-target ray's mask follows it there (nothing else is on that layer).
#include <iterator>
#include <string>

#include "flow/ui_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/scene_parts.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"

namespace mp {

namespace {

constexpr int kDragLayer = 9;    // the drop area and the floor
constexpr float kRowZ = -10.5f;  // the stacks' and merged block's row
constexpr float kStackX[] = {-3.6f, -1.8f, 0.0f};
constexpr int32_t kStackNumbers[] = {1, 2, 5};  // every total from 1 up can be built
constexpr float kStackBottomY = -0.7f;          // centre of the bottom block
constexpr Vec3 kBlockScale{0.9f, 0.3f, 0.9f};
constexpr Vec3 kStackOffset{0.0f, 0.32f, 0.0f};  // bottom to top
constexpr Vec3 kMergedHome{2.8f, 0.0f, kRowZ};
constexpr float kMergedSize = 1.3f;
constexpr float kSurfaceY = 0.5f;  // top of the floor; the drop area's top is a hair higher
constexpr float kDropAreaSize = 14.0f;
constexpr Color32 kShade{150, 150, 160, 255};  // a block's shaded faces
constexpr Color kIdle{0.88f, 0.85f, 0.80f, 1.0f};
constexpr Color kWanted{0.55f, 0.85f, 0.55f, 1.0f};
constexpr Color kRefused{0.92f, 0.55f, 0.50f, 1.0f};
constexpr Color kLabelColor{0.23f, 0.24f, 0.30f, 1.0f};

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
  stack->transform()->localPosition = Vec3(kStackX[index], kStackBottomY, kRowZ);
  auto* handler = stack->AddComponent<StackHandler>();
  handler->stackNumber = kStackNumbers[index];
  handler->offset = kStackOffset;
  handler->allStackHandler = all;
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
    rt->anchoredPosition = Vec2(0.0f, 620.0f);
  }
}

}  // namespace

void BuildStacksPart(GameSceneParts& parts) {
  if (!parts.content || !parts.content->blockStacks) return;
  Scene& scene = *parts.scene;

  if (GameObject* plane = scene.Find("CoinTargetPlane"); plane && parts.uiManager) {
    plane->layer = kIgnoreRaycastLayer;
    parts.uiManager->coinTargetLayer = LayerBit(kIgnoreRaycastLayer);
  }
  if (parts.mergeHandler) {
    KeepTargetNumber(parts);
    parts.mergeHandler->gameObject()->SetActive(false);
  }

  GameObject* stacks = scene.CreateObject("Stacks");
  auto* all = stacks->AddComponent<AllStackHandler>();
  all->tileMaker = parts.tileMaker;
  for (int i = 0; i < static_cast<int>(std::size(kStackNumbers)); ++i)
    all->stackHandlers.push_back(BuildStack(scene, stacks->transform(), i, all));

  GameObject* merged = scene.CreateObject("MergedBlock");
  merged->tag = "MergedBlock";
  merged->transform()->localPosition = kMergedHome;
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
  Surface(scene, "StackFloor", Vec3(0.0f, kSurfaceY - 0.05f, 0.0f), Vec3(60.0f, 0.1f, 60.0f));

  GameObject* inputObject = scene.CreateObject("PlayerInput");
  auto* input = inputObject->AddComponent<PlayerInputHandler>();
  input->blockMergeHandler = mergeHandler;
  input->tileMaker = parts.tileMaker;
  input->mainCamera = parts.camera;
  input->target = target->transform();
  input->dragInputLayer = LayerBit(kDragLayer);
  input->paintAreaIndicatorColors = {kIdle, kWanted, kRefused};
  input->paintInputAreaMesh = mat;
}

}  // namespace mp
