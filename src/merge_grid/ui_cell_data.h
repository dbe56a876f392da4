// One cell of the merge grid: its number, how it takes a number (SetGridColorNumber: sums,
// equip and dustbin), and the player's hand on it: press, drag the coloured tile across the
// grid, release over another cell.
//
// Pointer events come from the UI layer to the cell whose hit area (`dragDetectorImage`, an
// image tagged "UIGrid" on the cell's own object) was pressed; the event data is not read,
// positions come from the primary pointer. The grid's canvas is a screen-space overlay, so a
// tile placed at the pointer's screen position sits under the finger.
//
// Outcome of a release, by the target under the pointer at the last drag event:
//   none, or the dragged cell   no sound; the dragged cell keeps its number
//   empty normal cell           end-drag, stars; target m, source empty; tutorial step
//   normal cell holding k       end-drag, stars (particles); target k + m; tutorial step
//   equip cell                  end-drag, colour spin; target shows m and paints it
//   dustbin                     end-drag, dustbin; the number is gone
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/event_system.h"
#include "platform/math.h"

namespace mp {

class GameObject;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
class UIMergeHandler;
class UiImage;

// Set per cell in the scene; never changed at run time.
enum class CellType : int32_t {
  Normal = 0,   // holds a number; the only kind that can be picked up
  Equip = 1,    // a number dropped on it is painted onto the board
  Dustbin = 2,  // a number dropped on it is discarded; always holds 0
};

class UICellData : public ComponentOf<UICellData>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "UICellData";

  // Numbers of this size and more take their colour modulo this (20 is white, 27 is 7).
  static constexpr int32_t kColorWrap = 20;

  CellType cellType = CellType::Normal;
  UIMergeHandler* uiMergeHandler = nullptr;   // own object or nearest ancestor; else instance
  UiImage* dragDetectorImage = nullptr;       // the hit area ("UIGrid"); MakeGridsActive flips it
  UiImage* imageToColor = nullptr;            // the coloured tile the player drags
  Text* colorNumberText = nullptr;            // the number in decimal digits
  int32_t colorNumber = 0;                    // the number held; 0 = empty
  GameObject* availableIndicator = nullptr;   // green highlight while this is the drop target
  GameObject* availableIndicator1 = nullptr;  // optional: shown while not the drop target
  RectTransform* dragRectParent = nullptr;    // the tile's rectangle, taken at start
  Vec3 startAnchorPos{0.0f};                  // the tile's home anchored position (z = 0)
  Transform* contentParent = nullptr;         // the tile's home parent, taken at start
  UICellData* targetCell = nullptr;           // the cell under the pointer at the last drag event
  bool isDragged = false;                     // true from an accepted press to the end of the drag
  ParticleSystem* starParticles = nullptr;    // optional: restarted when a number arrives loud

  // Gives the cell a number by its rules: a dustbin takes 0; an equip cell takes only the
  // increase over what it holds and paints it (PaintPixel, before storing); then the text,
  // the tile's visibility and its colour (numbers of 20 and more wrap for the colour only).
  // With playSound: the stars sound, the star particles and, in a normal cell, the tile
  // popping up (a merge: from 0.55 with an overshoot in 0.35 s) or bouncing in (a buy:
  // from 0.75 in 0.3 s).
  void SetGridColorNumber(int32_t updateNumber, bool playSound);

  // The three pointer events the cell handles.
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  void Start() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // Whether a press may lift this cell's tile (numbered, normal, grid unlocked).
  bool CanPickUp() const;
  UIMergeHandler* Grid();
};

}  // namespace mp
