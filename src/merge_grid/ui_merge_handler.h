// The merge grid of the game scene: the player's cells of numbers, the lock that keeps hands
// off them while a colour is painted, the painting effects (front image, colour wheel, glow)
// and the feedback around a turn (like and dislike marks, target number, fade circle, the
// in-game panels at level end) and the tutorial's buttons, hands and open cells.
//
// The order of `uICellDatas` carries meaning:
// - GetEmptyCell fills cells from the front of the list;
// - MakeGridsActive(n) opens the first n cells to input and closes the rest;
// - a drop on the area tagged "MergeBack" lands on the cell at position 8 (the ninth);
// - EnableControls empties the last cell (the equip cell in our layout).
// The grid never adds or removes cells; the scene owns them.
//
// Lock cycle: unlocked -> PaintPixel (locked: front image, colour wheel, glow) -> the board's
// painting ends and calls EnableControls -> unlocked. While locked no cell can be picked up
// and no number can be bought.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/event_system.h"
#include "platform/math.h"

namespace mp {

class AnimationPlayer;
class Button;
class Canvas;
class EventSystem;
class GameObject;
class RectTransform;
class Text;
class TileMaker;
class Transform;
class UICellData;
class UiImage;

class UIMergeHandler : public ComponentOf<UIMergeHandler> {
 public:
  static constexpr const char* kTypeName = "UIMergeHandler";

  // The grid of the running scene; set in Awake, cleared when it goes.
  inline static UIMergeHandler* instance = nullptr;

  // ---- the record ------------------------------------------------------------------
  std::vector<UICellData*> uICellDatas;  // every cell, in meaningful order (see above)
  Canvas* raycaster = nullptr;  // the canvas the drop-target search casts on (own or ancestor)
  EventSystem* eventSystem = nullptr;  // the engine's UI event system (not a scene object)
  TileMaker* tileMaker = nullptr;      // the board, taken at start (GetColor refetches it)
  bool canControl = true;              // the grid lock: false from PaintPixel to EnableControls
  AnimationPlayer* colorWheelAnimation = nullptr;  // its default clip plays while painting
  AnimationPlayer* glowAnimation = nullptr;        // its object grows in and plays while painting
  GameObject* buyButtonsParent = nullptr;          // shown by the board when its set-up ends
  std::vector<Transform*> likeDislike;             // 0 the like mark, 1 the dislike mark
  Vec3 targetScaleOfLikeDislike{1.0f};             // the like mark's scene scale, taken at start
  Text* targetNumberText = nullptr;                // shows the number wanted next
  RectTransform* fadeCircleRectTrans = nullptr;    // the fade circle; its parent is a rectangle
  UiImage* fadeCircleImage = nullptr;           // the image on the circle's object, taken at start
  GameObject* frontImage = nullptr;             // shown while a colour is painted
  std::vector<RectTransform*> InGameUIs;        // four in-game panels moved at level end
  std::vector<Button*> buyButtons;              // the buy buttons the tutorial opens one by one
  std::vector<GameObject*> handWithAnimations;  // the tutorial hand of each step 0..5
  std::vector<int32_t> buttonActiveOrder;       // steps 0, 2, 3: position in buyButtons to open

  // ---- the model -------------------------------------------------------------------
  // Palette entry `colorNumber` of the board (no wrap, no bound test: callers keep the
  // number inside the palette).
  Color GetColor(int32_t colorNumber);
  // The first cell of the list that is Normal and empty, or null.
  UICellData* GetEmptyCell();
  // Puts a bought number into the first empty normal cell (stars sound and particles) and,
  // in the tutorial, completes the step. False, changing nothing, when no cell is empty.
  bool InstantiateColor(int32_t colorNumber);
  // Every cell shows its own number again from the board's final palette, silently; the
  // equip and dustbin cells empty themselves by their rules.
  void UpdateAllGridColorAtStart();
  // The equip cell has taken a number: locks the grid, starts the painting effects and
  // hands the number, as received, to the board's painting.
  void PaintPixel(int32_t colorNumber);
  // Painting has ended: unlocks the grid, empties the last cell, shrinks and hides the glow.
  void EnableControls();
  // Cells before position gridIndex take input (their hit areas are ray-cast targets); the
  // rest do not. Nothing sets them back until the scene loads again.
  void MakeGridsActive(int32_t gridIndex);

  // ---- the drop-target search (used by the cells while dragging) --------------------
  // The cell under the pointer, highlighted (every other highlight cleared); null and no
  // highlight when there is none. `fromCellData` is not consulted: the result may be it.
  UICellData* GetClosestAvailableCell(UICellData* fromCellData);
  // The UI ray cast at the pointer: the first image tagged "UIGrid", "MergeBack" or "Gift"
  // on the canvas with the highest sorting order. "MergeBack" stands for the cell at
  // position 8; "UIGrid" and "Gift" for the cell on the image's object (a "Gift" without
  // one yields none, shielding what lies behind it).
  UICellData* GetCellThroughRaycast();
  // Highlights one cell, clears the others.
  void MakeGreenCell(UICellData* activeCell);
  // Clears every highlight (and shows every second indicator).
  void DisableAllAvailableIndicator();

  // ---- feedback --------------------------------------------------------------------
  // Grows the like mark (true) or the dislike mark (false).
  void EnableLikeDislike(bool isLike);
  // Shows the mark at scale 0 and grows it to targetScaleOfLikeDislike in 2 s (out-back).
  void ScaleAndDisableLikeDislike(Transform* transformToScale);
  // Shows `num` as the number wanted next; both marks shrink to 0 in 0.75 s (out-back) and
  // are hidden when their tweens end.
  void ScaleDownNDeactivateLikeDislikeNSetNextTargetNumber(int32_t num);
  // Tints the fade circle with the painted colour and restarts it under the pointer.
  void SetFadeColorCircle(Color32 circleColor);
  // Moves the four in-game panels aside together (0.75 s, in-out-sine).
  void OnLevelComplete();

  // ---- tutorial --------------------------------------------------------------------
  // Shows tutorial step `tutorial` (0..5): its buy button (steps 0, 2, 3), its hand, and the
  // cells it opens (step 1: the first; steps 4 and 5: the first two).
  void ActivateTutorial(int32_t tutorial);
  // Makes every buy button non-interactable, then hides every tutorial hand.
  void DisableButtonAndTutorial();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

  // Timings of the motions above, seconds.
  static constexpr float kGlowDuration = 0.25f;
  static constexpr float kMarkGrowDuration = 2.0f;
  static constexpr float kMarkShrinkDuration = 0.75f;
  static constexpr float kPanelDuration = 0.75f;

 private:
  std::vector<UiRaycastHit> raycastHits_;  // GetCellThroughRaycast's list, kept between calls
};

}  // namespace mp
