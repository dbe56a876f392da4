/*
 * Runs the merge grid: finds cells for bought and dragged numbers, locks and reopens the controls
 * around a painting, and animates the surrounding UI. A buy goes through InstantiateColor to the
 * first empty cell; a drag asks GetClosestAvailableCell for its target. An increase in the equip
 * cell comes back through PaintPixel, which clears canControl and calls the board; EnableControls
 * sets it again and empties the last cell of uICellDatas. The order of that list therefore
 * matters, as several methods address cells by position.
 */
#include "merge_grid/ui_merge_handler.h"

#include <climits>
#include <string>

#include "board/tile_maker.h"
#include "merge_grid/color_button.h"
#include "merge_grid/ui_cell_data.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/visuals.h"

namespace mp {

namespace {

bool IsDropTag(const std::string& tag) {
  return tag == "UIGrid" || tag == "MergeBack" || tag == "Gift";
}

// Whether the hit lies under the ray caster's canvas (every hit counts without one).
bool UnderRaycaster(const UiRaycastHit& hit, const Canvas* raycaster) {
  if (!raycaster) return true;
  return hit.gameObject->transform()->IsChildOf(raycaster->transform());
}

}  // namespace

// ---- the model ---------------------------------------------------------------------

Color UIMergeHandler::GetColor(int32_t colorNumber) {
  // The number indexes the board's palette directly, so it must be in range and a board must
  // exist. UICellData wraps larger numbers first: 27 arrives as 7.
  if (!tileMaker) tileMaker = TileMaker::instance;
  return tileMaker->colorsByBlockLevel[static_cast<size_t>(colorNumber)];
}

UICellData* UIMergeHandler::GetEmptyCell() {
  // Equip and dustbin cells can hold 0 too, so the type test is what keeps a purchase out of them.
  for (UICellData* cell : uICellDatas)
    if (cell && cell->colorNumber == 0 && cell->cellType == CellType::Normal) return cell;
  return nullptr;
}

bool UIMergeHandler::InstantiateColor(int32_t colorNumber) {
  UICellData* cell = GetEmptyCell();
  if (!cell) return false;
  cell->SetGridColorNumber(colorNumber, true);
  TileMaker* board = tileMaker ? tileMaker : TileMaker::instance;
  if (board && board->tutorialActivated) board->OnCompleteTutorialStep(true);
  return true;
}

void UIMergeHandler::UpdateAllGridColorAtStart() {
  // Passing a cell its own number redraws it. In an equip cell the increase works out as 0, so it
  // ends up empty and nothing is painted.
  for (UICellData* cell : uICellDatas)
    if (cell) cell->SetGridColorNumber(cell->colorNumber, false);
}

void UIMergeHandler::PaintPixel(int32_t colorNumber) {
  // The lock must come before the call to the board: a painting that cannot start reopens the
  // controls inside that call, and UICellData tests canControl right after PaintPixel returns.
  // Locking later would overwrite the reopening.
  canControl = false;
  if (frontImage) frontImage->SetActive(true);
  if (colorWheelAnimation && !colorWheelAnimation->defaultClip.empty())
    colorWheelAnimation->Play(colorWheelAnimation->defaultClip);
  if (glowAnimation) {
    GameObject* glow = glowAnimation->gameObject();
    glow->SetActive(true);
    tween::Scale(glow->transform(), Vec3(1.0f), kGlowDuration).SetEase(Ease::OutBack);
    if (!glowAnimation->defaultClip.empty()) glowAnimation->Play(glowAnimation->defaultClip);
  }
  if (!tileMaker) tileMaker = TileMaker::instance;
  if (tileMaker) tileMaker->PaintColorAndAnimatePixel(colorNumber, Vec3(0.0f));
}

void UIMergeHandler::EnableControls() {
  canControl = true;
  if (frontImage) frontImage->SetActive(false);
  // The last cell is treated as the equip cell. Giving it 0 while it holds 5 yields an increase of
  // -5, cut to 0, so this empties it without starting another painting.
  if (!uICellDatas.empty() && uICellDatas.back()) uICellDatas.back()->SetGridColorNumber(0, false);
  if (glowAnimation) {
    GameObject* glow = glowAnimation->gameObject();
    tween::Scale(glow->transform(), Vec3(0.0f), kGlowDuration)
        .SetEase(Ease::Linear)
        .OnComplete([glow] { glow->SetActive(false); });
  }
  if (colorWheelAnimation) colorWheelAnimation->Stop();
}

void UIMergeHandler::MakeGridsActive(int32_t gridIndex) {
  for (size_t i = 0; i < uICellDatas.size(); ++i) {
    UICellData* cell = uICellDatas[i];
    // Cells before gridIndex accept the pointer, the rest do not: 2 leaves cells 0 and 1. The
    // signed 64-bit comparison makes a negative index switch them all off.
    if (cell && cell->dragDetectorImage)
      cell->dragDetectorImage->raycastTarget = static_cast<int64_t>(i) < gridIndex;
  }
}

// ---- the drop-target search ----------------------------------------------------------

UICellData* UIMergeHandler::GetClosestAvailableCell(UICellData* /*fromCellData*/) {
  // The highlight follows the result, so the green cell is the one UICellData stores as its
  // target. It may be the dragged cell itself, which the release ignores.
  UICellData* cell = GetCellThroughRaycast();
  if (cell)
    MakeGreenCell(cell);
  else
    DisableAllAvailableIndicator();
  return cell;
}

UICellData* UIMergeHandler::GetCellThroughRaycast() {
  Vec2 pointer = engine().input().pointerPosition();
  RaycastAll(*scene(), pointer, raycastHits_);
  const std::vector<UiRaycastHit>& hits = raycastHits_;
  UiImage* best = nullptr;
  int bestOrder = INT_MIN;
  for (const UiRaycastHit& hit : hits) {
    if (!UnderRaycaster(hit, raycaster)) continue;
    auto* image = hit.gameObject->GetComponent<UiImage>();
    if (!image) continue;
    const Canvas* canvas = CanvasOf(image->gameObject());
    int order = canvas ? canvas->sortingOrder : 0;
    // The highest canvas order wins, and equal orders keep the earlier hit. An image without a
    // drop tag does not raise bestOrder, so it cannot cover a cell: an untagged image at 5 over a
    // UIGrid image at 2 still yields the latter.
    if (order <= bestOrder) continue;
    if (!IsDropTag(image->gameObject()->tag)) continue;
    best = image;
    bestOrder = order;
  }
  if (!best) return nullptr;
  // MergeBack stands for the ninth cell; the other drop tags need a UICellData on the image's own
  // object.
  if (best->gameObject()->tag == "MergeBack")
    return uICellDatas.size() > 8 ? uICellDatas[8] : nullptr;
  return best->gameObject()->GetComponent<UICellData>();
}

void UIMergeHandler::MakeGreenCell(UICellData* activeCell) {
  DisableAllAvailableIndicator();
  if (!activeCell) return;
  if (activeCell->availableIndicator) activeCell->availableIndicator->SetActive(true);
  if (activeCell->availableIndicator1) activeCell->availableIndicator1->SetActive(false);
}

void UIMergeHandler::DisableAllAvailableIndicator() {
  for (UICellData* cell : uICellDatas) {
    if (!cell) continue;
    if (cell->availableIndicator) cell->availableIndicator->SetActive(false);
    if (cell->availableIndicator1) cell->availableIndicator1->SetActive(true);
  }
}

// ---- feedback --------------------------------------------------------------------------

void UIMergeHandler::EnableLikeDislike(bool isLike) {
  size_t index = isLike ? 0 : 1;
  if (index < likeDislike.size()) ScaleAndDisableLikeDislike(likeDislike[index]);
}

void UIMergeHandler::ScaleAndDisableLikeDislike(Transform* transformToScale) {
  if (!transformToScale) return;
  transformToScale->gameObject()->SetActive(true);
  // Growth starts from zero and ends at the scale Start took from the first mark, which serves for
  // both marks.
  transformToScale->localScale = Vec3(0.0f);
  tween::Scale(transformToScale, targetScaleOfLikeDislike, kMarkGrowDuration)
      .SetEase(Ease::OutBack);
}

void UIMergeHandler::ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(int32_t num) {
  if (targetNumberText) targetNumberText->text = std::to_string(num);
  for (size_t i = 0; i < 2 && i < likeDislike.size(); ++i) {
    Transform* mark = likeDislike[i];
    if (!mark) continue;
    GameObject* object = mark->gameObject();
    // The mark is switched off when the shrink ends; doing it at once would hide the animation.
    tween::Scale(mark, Vec3(0.0f), kMarkShrinkDuration).SetEase(Ease::OutBack).OnComplete([object] {
      object->SetActive(false);
    });
  }
}

void UIMergeHandler::SetFadeColorCircle(Color32 circleColor) {
  if (fadeCircleImage) fadeCircleImage->color = ToColor(circleColor);
  if (!fadeCircleRectTrans) return;
  Transform* circle = fadeCircleRectTrans->transform();
  Transform* parent = circle->parent();
  auto* parentRect = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  Vec2 local(0.0f);
  // The pointer is in screen coordinates while localPosition is relative to the parent; if the
  // conversion fails, the circle stays where it was.
  if (parentRect &&
      ScreenPointToLocalPointInRectangle(parentRect, engine().input().pointerPosition(), local))
    circle->localPosition = Vec3(local.x, local.y, 0.0f);
  // Off then on, so that an already active circle goes through activation again.
  circle->gameObject()->SetActive(false);
  circle->gameObject()->SetActive(true);
}

void UIMergeHandler::OnLevelComplete() {
  // With fewer than four panels nothing moves; a null panel is skipped by itself. Panel 0 gets two
  // tweens, scale and width, and the position tweens reuse the current value of the axis they
  // leave alone.
  if (InGameUIs.size() < 4) return;
  const Ease ease = Ease::InOutSine;
  if (RectTransform* p = InGameUIs[0])
    tween::Scale(p->transform(), Vec3(1.1f), kPanelDuration).SetEase(ease);
  if (RectTransform* p = InGameUIs[1])
    tween::AnchorPos(p, Vec2(p->anchoredPosition.x, -750.0f), kPanelDuration).SetEase(ease);
  if (RectTransform* p = InGameUIs[0])
    tween::SizeDelta(p, Vec2(175.0f, p->sizeDelta.y), kPanelDuration).SetEase(ease);
  if (RectTransform* p = InGameUIs[2])
    tween::Scale(p->transform(), Vec3(0.0f), kPanelDuration).SetEase(ease);
  if (RectTransform* p = InGameUIs[3])
    tween::AnchorPos(p, Vec2(35.0f, p->anchoredPosition.y), kPanelDuration).SetEase(ease);
}

// ---- tutorial ----------------------------------------------------------------------------

void UIMergeHandler::ActivateTutorial(int32_t tutorial) {
  DisableButtonAndTutorial();
  // Steps 0, 2 and 3 unlock one buy button, looked up by step number in buttonActiveOrder. Entry 1
  // is not read here, since step 1 is a grid step like 4 and 5.
  if (tutorial < 4 && tutorial != 1 && tutorial >= 0 &&
      static_cast<size_t>(tutorial) < buttonActiveOrder.size()) {
    int32_t button = buttonActiveOrder[static_cast<size_t>(tutorial)];
    if (button >= 0 && static_cast<size_t>(button) < buyButtons.size() &&
        buyButtons[static_cast<size_t>(button)])
      buyButtons[static_cast<size_t>(button)]->interactable = true;
  }
  if (tutorial >= 0 && static_cast<size_t>(tutorial) < handWithAnimations.size() &&
      handWithAnimations[static_cast<size_t>(tutorial)])
    handWithAnimations[static_cast<size_t>(tutorial)]->SetActive(true);
  if (tutorial == 1) MakeGridsActive(1);
  if (tutorial == 4 || tutorial == 5) MakeGridsActive(2);
}

void UIMergeHandler::DisableButtonAndTutorial() {
  for (Button* button : buyButtons)
    if (button) button->interactable = false;
  for (GameObject* hand : handWithAnimations)
    if (hand) hand->SetActive(false);
}

// ---- lifecycle ---------------------------------------------------------------------------

void UIMergeHandler::Awake() {
  instance = this;
  canControl = true;
  raycastHits_.reserve(16);  // in the scene's build, so a drag allocates nothing
}

void UIMergeHandler::Start() {
  tileMaker = TileMaker::instance;
  if (!raycaster) raycaster = gameObject()->GetComponentInParent<Canvas>();
  eventSystem = EventSystem::Of(engine());
  // Must be taken before a mark is shown, since ScaleAndDisableLikeDislike sets the scale to zero.
  if (!likeDislike.empty() && likeDislike[0]) targetScaleOfLikeDislike = likeDislike[0]->localScale;
  if (fadeCircleRectTrans)
    fadeCircleImage = fadeCircleRectTrans->gameObject()->GetComponent<UiImage>();
}

void UIMergeHandler::OnDestroy() {
  // A grid destroyed after another has taken over must not clear the other's pointer.
  if (instance == this) instance = nullptr;
}

void UIMergeHandler::VisitFields(FieldVisitor& v) {
  v.Ref("uICellDatas", uICellDatas);
  v.Ref("raycaster", raycaster);
  // eventSystem is the engine's service, not a scene object: nothing to copy or dump.
  v.Ref("tileMaker", tileMaker);
  v.Value("canControl", canControl);
  v.Ref("colorWheelAnimation", colorWheelAnimation);
  v.Ref("glowAnimation", glowAnimation);
  v.Ref("buyButtonsParent", buyButtonsParent);
  v.Ref("likeDislike", likeDislike);
  v.Value("targetScaleOfLikeDislike", targetScaleOfLikeDislike);
  v.Ref("targetNumberText", targetNumberText);
  v.Ref("fadeCircleRectTrans", fadeCircleRectTrans);
  v.Ref("fadeCircleImage", fadeCircleImage);
  v.Ref("frontImage", frontImage);
  v.Ref("InGameUIs", InGameUIs);
  v.Ref("buyButtons", buyButtons);
  v.Ref("handWithAnimations", handWithAnimations);
  v.Value("buttonActiveOrder", buttonActiveOrder);
}

}  // namespace mp
