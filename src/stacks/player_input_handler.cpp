/*
 * Turns pointer input into stack launches, drags of the merged block and paintings. Every frame
 * first checks whether a painting has ended, then handles a press, a hold or a release. The
 * picked-up flag links those three across frames, and a separate painting flag lasts from the
 * release until the controls come back. The block's home position is shared by the release, the
 * end of a painting and the layout's updates.
 */
#include "stacks/player_input_handler.h"

#include <algorithm>

#include "board/tile_maker.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "stacks/block_merge_handler.h"
#include "stacks/stack_handler.h"

namespace mp {

void PlayerInputHandler::Awake() {
  instance = this;
  engine().time().targetFrameRate = kTargetFrameRate;
}

void PlayerInputHandler::OnDestroy() {
  // A newer handler may have replaced this one in its Awake, and its pointer must survive this
  // destruction.
  if (instance == this) instance = nullptr;
}

void PlayerInputHandler::Start() {
  if (!mainCamera) mainCamera = scene()->mainCamera();
  if (!tileMaker) tileMaker = TileMaker::instance;
  if (blockMergeHandler) {
    mergeBlockTransform = blockMergeHandler->transform();
    // Home is wherever the block stands now, so it must be at rest when this runs.
    startBlockPosition = mergeBlockTransform->position();
  }
}

bool PlayerInputHandler::IsWantedNumber(int32_t number) const {
  if (!tileMaker) return false;
  const std::vector<int32_t>& numbers = tileMaker->randomColorNeedCount;
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

bool PlayerInputHandler::UiTakesPointer() const {
  if (const EventSystem* events = EventSystem::Of(engine()); events && events->pressedHandler())
    return true;
  return !RaycastAll(*scene(), engine().input().pointerPosition()).empty();
}

bool PlayerInputHandler::CastPointer(float maxDistance, int32_t mask, RaycastHit& hit) const {
  if (!mainCamera) return false;
  const Input& input = engine().input();
  Ray ray = mainCamera->ScreenPointToRay(input.pointerPosition(), input.screenSize());
  return Raycast(*scene(), ray, maxDistance, mask, hit);
}

void PlayerInputHandler::SetIndicator(int index) {
  if (!paintInputAreaMesh || index < 0 ||
      static_cast<size_t>(index) >= paintAreaIndicatorColors.size())
    return;
  paintInputAreaMesh->material.SetColor(paintAreaIndicatorColors[static_cast<size_t>(index)]);
}

void PlayerInputHandler::WatchPainting() {
  if (!painting_) return;
  // With a grid, its reopened lock marks the end of the painting; without one, the board having no
  // running routines does.
  bool over = UIMergeHandler::instance ? UIMergeHandler::instance->canControl
                                       : !tileMaker || tileMaker->runningRoutines() == 0;
  if (over) OnColoringPixelOver(tileMaker && tileMaker->paintedAllTiles);
}

void PlayerInputHandler::Update() {
  // This must come before the canControl test: a painting turns canControl off, so a check placed
  // after it would never turn it on again.
  WatchPainting();
  if (!canControl) return;
  const Input& input = engine().input();
  if (input.pointerDown()) {
    // Cleared before the early returns, so a press the UI takes cannot carry on an earlier drag.
    isClickedOnMergedBlock = false;
    // The merge grid owns presses on the UI and keeps new ones off while it paints.
    if (UiTakesPointer()) return;
    if (UIMergeHandler::instance && !UIMergeHandler::instance->canControl) return;
    RaycastHit hit;
    if (!CastPointer(kUnlimited, kDefaultRaycastLayers, hit)) return;
    if (hit.gameObject->tag == "Stack") {
      if (auto* stack = hit.gameObject->GetComponent<StackHandler>()) stack->JumpBlock();
    } else if (hit.gameObject->tag == "MergedBlock") {
      isClickedOnMergedBlock = true;
    }
    return;
  }
  if (input.pointerHeld() && isClickedOnMergedBlock) {
    RaycastHit hit;
    // When the ray misses, the block and the indicator keep their last state.
    if (!CastPointer(kDragRayLength, dragInputLayer, hit)) return;
    if (mergeBlockTransform)
      mergeBlockTransform->SetPosition(hit.point + Vec3(0.0f, kFloatHeight, 0.0f));
    if (hit.gameObject->tag == "DropArea") {
      // With numbers 1 and 5 on the level, a total of 5 picks index 1 and a total of 4 picks index
      // 2.
      SetIndicator(IsWantedNumber(blockMergeHandler ? blockMergeHandler->blockNumber : 0) ? 1 : 2);
      return;
    }
    SetIndicator(0);
    return;
  }
  if (input.pointerUp() && isClickedOnMergedBlock) {
    // Cleared before the ray is cast, so the drag ends even when the release hits no surface.
    isClickedOnMergedBlock = false;
    RaycastHit hit;
    if (!CastPointer(kDragRayLength, dragInputLayer, hit)) return;
    int32_t total = blockMergeHandler ? blockMergeHandler->blockNumber : 0;
    if (hit.gameObject->tag == "DropArea" && IsWantedNumber(total)) {
      if (tileMaker) {
        // The same lock as the grid's painting: the board opens it when the painting ends.
        if (UIMergeHandler::instance) UIMergeHandler::instance->canControl = false;
        // The locks close before the board is called, because WatchPainting reads an open grid
        // lock as a finished painting and would end this one on the next frame.
        canControl = false;
        painting_ = true;
        tileMaker->PaintColorAndAnimatePixel(total, hit.point);
      }
    } else if (mergeBlockTransform) {
      // Over the bin the total is thrown away (its blocks are gone): a total that can
      // never be wanted, such as one past every colour number, is no dead end.
      if (hit.gameObject->tag == "Bin" && blockMergeHandler) blockMergeHandler->ResetMergedBlock();
      // An unwanted total dropped on the board also comes here: the block goes home with its total
      // kept, so more blocks can be added.
      mergeBlockTransform->SetPosition(startBlockPosition);
    }
    SetIndicator(0);
  }
}

void PlayerInputHandler::OnColoringPixelOver(bool fullyPainted) {
  // Cleared first, so WatchPainting does not report the same painting again on the next frame.
  painting_ = false;
  if (!fullyPainted) canControl = true;
  if (blockMergeHandler) blockMergeHandler->ResetMergedBlock();
  if (mergeBlockTransform) mergeBlockTransform->SetPosition(startBlockPosition);
}

void PlayerInputHandler::SetHome(Vec3 home) {
  startBlockPosition = home;
  // While the block is held or painting only the stored home changes; the later return home then
  // uses the new position.
  if (mergeBlockTransform && !isClickedOnMergedBlock && !painting_)
    mergeBlockTransform->SetPosition(home);
}

void PlayerInputHandler::VisitFields(FieldVisitor& v) {
  v.Ref("blockMergeHandler", blockMergeHandler);
  v.Ref("tileMaker", tileMaker);
  v.Ref("mainCamera", mainCamera);
  v.Ref("target", target);
  v.Value("dragInputLayer", dragInputLayer);
  v.Value("isClickedOnMergedBlock", isClickedOnMergedBlock);
  v.Ref("mergeBlockTransform", mergeBlockTransform);
  v.Value("startBlockPosition", startBlockPosition);
  v.Value("paintAreaIndicatorColors", paintAreaIndicatorColors);
  v.Ref("paintInputAreaMesh", paintInputAreaMesh);
  v.Value("canControl", canControl);
}

}  // namespace mp
