#include "merge_grid/ui_cell_data.h"

#include <string>

#include "board/tile_maker.h"
#include "flow/sound_manager.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace mp {

namespace {
constexpr float kMergePopFrom = 0.55f, kMergePopSeconds = 0.35f;  // scale, seconds
constexpr float kBuyBounceFrom = 0.75f, kBuyBounceSeconds = 0.3f;
// One sound of the scene's sound manager; a scene without one plays nothing.
void Play(void (SoundManager::*sound)()) {
  if (SoundManager::instance) (SoundManager::instance->*sound)();
}
}  // namespace

UIMergeHandler* UICellData::Grid() {
  if (!uiMergeHandler) uiMergeHandler = UIMergeHandler::instance;
  return uiMergeHandler;
}

void UICellData::SetGridColorNumber(int32_t updateNumber, bool playSound) {
  UIMergeHandler* grid = Grid();
  int32_t n = updateNumber;
  if (cellType == CellType::Dustbin) n = 0;
  if (cellType == CellType::Equip) {
    int32_t d = n - colorNumber;
    n = d > 0 ? d : 0;
    // Paint before storing: the grid locks at once, and the painting sees the increase.
    // A painting that cannot start (no tile carries the wanted number, or nothing is
    // wanted) gives the controls back at once; their reopening empties the equip cell, as
    // after every painting, so the cell keeps nothing.
    if (d >= 1 && grid) {
      grid->PaintPixel(n);
      if (grid->canControl) n = 0;
    }
  }
  const int32_t before = colorNumber;
  colorNumber = n;
  if (playSound) {
    Play(&SoundManager::PlayStarsSound);
    if (starParticles) {
      starParticles->gameObject()->SetActive(false);
      starParticles->gameObject()->SetActive(true);
    }
  }
  if (colorNumberText) colorNumberText->text = std::to_string(n);
  if (imageToColor) {
    imageToColor->gameObject()->SetActive(n != 0);
    if (grid) imageToColor->color = grid->GetColor(n < kColorWrap ? n : n % kColorWrap);
    // A number arriving with its sound shows it: a merge pops the new number up from half
    // size past its own, a buy lands with a small bounce.
    if (playSound && n != 0 && cellType == CellType::Normal) {
      Transform* tile = imageToColor->transform();
      tween::Kill(tile);
      const bool merged = before != 0;
      tile->localScale = Vec3(merged ? kMergePopFrom : kBuyBounceFrom);
      tween::Scale(tile, 1.0f, merged ? kMergePopSeconds : kBuyBounceSeconds)
          .SetEase(merged ? Ease::OutBack : Ease::OutBounce);
    }
  }
}

bool UICellData::CanPickUp() const {
  const UIMergeHandler* grid = uiMergeHandler ? uiMergeHandler : UIMergeHandler::instance;
  return colorNumber != 0 && cellType == CellType::Normal && grid && grid->canControl;
}

void UICellData::OnPointerDown(const PointerEventData& /*e*/) {
  if (!CanPickUp() || !imageToColor) return;
  isDragged = true;
  // Lifted under the grid's own object so that it is drawn above every cell.
  imageToColor->transform()->SetParent(Grid()->transform(), true);
  Play(&SoundManager::PlaySelectSound);
}

void UICellData::OnDrag(const PointerEventData& /*e*/) {
  if (!CanPickUp() || !isDragged || !imageToColor) return;
  Vec2 pointer = engine().input().pointerPosition();
  imageToColor->transform()->SetPosition(Vec3(pointer.x, pointer.y, 0.0f));
  targetCell = Grid()->GetClosestAvailableCell(this);
}

void UICellData::OnEndDrag(const PointerEventData& /*e*/) {
  UIMergeHandler* grid = Grid();
  if (cellType != CellType::Normal || !grid || !grid->canControl || !isDragged) return;
  isDragged = false;
  if (imageToColor) {
    Transform* tile = imageToColor->transform();
    tile->SetParent(contentParent, true);
    tile->SetSiblingIndex(1);
    if (dragRectParent) dragRectParent->anchoredPosition = Vec2(startAnchorPos.x, startAnchorPos.y);
  }
  grid->DisableAllAvailableIndicator();
  if (!targetCell || targetCell == this) return;

  UICellData* t = targetCell;
  int32_t m = colorNumber;
  Play(&SoundManager::PlayEndDragOnGridSound);
  if (t->colorNumber == 0 && t->cellType == CellType::Normal)
    Play(&SoundManager::PlayStarsSound);
  else if (t->cellType == CellType::Equip)
    Play(&SoundManager::PlayColorSpinSound);
  if (t->cellType != CellType::Dustbin)
    t->SetGridColorNumber(t->colorNumber + m, t->colorNumber != 0);
  SetGridColorNumber(0, false);
  TileMaker* board = grid->tileMaker ? grid->tileMaker : TileMaker::instance;
  if (board && board->tutorialActivated && t->colorNumber != 0 && t->cellType != CellType::Equip)
    board->OnCompleteTutorialStep(true);
  if (t->cellType == CellType::Dustbin) Play(&SoundManager::PlayDustBinSound);
}

void UICellData::Start() {
  if (!uiMergeHandler) uiMergeHandler = gameObject()->GetComponentInParent<UIMergeHandler>();
  if (imageToColor) {
    dragRectParent = imageToColor->gameObject()->GetComponent<RectTransform>();
    if (dragRectParent)
      startAnchorPos =
          Vec3(dragRectParent->anchoredPosition.x, dragRectParent->anchoredPosition.y, 0.0f);
    contentParent = imageToColor->transform()->parent();
  }
}

void UICellData::VisitFields(FieldVisitor& v) {
  v.Value("cellType", cellType);
  v.Ref("uiMergeHandler", uiMergeHandler);
  v.Ref("dragDetectorImage", dragDetectorImage);
  v.Ref("imageToColor", imageToColor);
  v.Ref("colorNumberText", colorNumberText);
  v.Value("colorNumber", colorNumber);
  v.Ref("availableIndicator", availableIndicator);
  v.Ref("availableIndicator1", availableIndicator1);
  v.Ref("dragRectParent", dragRectParent);
  v.Value("startAnchorPos", startAnchorPos);
  v.Ref("contentParent", contentParent);
  v.Ref("targetCell", targetCell);
  v.Value("isDragged", isDragged);
  v.Ref("starParticles", starParticles);
}

}  // namespace mp
