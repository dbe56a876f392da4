// One pixel of the picture on the board: a small block with a number label.
//
// A tile is unnumbered when copied from the template, numbered by SetColorNumber, wanted
// while its number is asked for (SetAsTargetColor: label shown, body fading to the
// highlight colour), and painted once a paint ball lands (JumpAndChangeColor: new colour at
// once, particles, a 0.25 s hop; the label shrinks away 1 s later). Nothing reverses a
// state; only Jump() acts on a painted tile (the completion wave).
//
// The template supplies the renderer, the label hierarchy (holder -> intermediate ->
// label), the highlight colour and the particle lists (empty lists are allowed). The
// tiles' parent stands at the world origin without rotation or scale, so a hop ends where
// it started.
//
// A board's tiles are copies of the template alone (Scene::InstantiateAlone): the label
// hierarchy and the burst, the template's children, are copied into a tile only when
// something needs them (GameObject::SetChildrenOnDemand): when its number is to be seen
// (the board shows numbers, TileMaker::ShowLabels), when it is painted, or when anything
// looks into it (a path lookup, a dump, Label(), LabelHolder()). Until then colorNumberText
// is null and the particle lists name nothing; the children are made in the tile's state
// (its number written, the label shown as the board shows numbers, gone after a painting,
// the burst shown and playing since the painting), so what is seen and what a lookup
// finds is the same as with the children made at once. Once a painted tile's label has
// shrunk away and its burst is over, its children may go to the next tile that needs
// some (TileMaker keeps the list), so a large board holds children only for the tiles
// around the paint wave and those something has looked at.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/inline_vector.h"
#include "platform/task.h"

namespace mp {

class MeshRenderer;
class ParticleSystem;
class Text;

class TileData final : public ComponentOf<TileData> {
 public:
  static constexpr const char* kTypeName = "TileData";

  // Seconds: the hop, the colour hold before the label goes, the label's shrink, the fade
  // to the highlight colour.
  static constexpr float kJumpDuration = 0.25f;
  static constexpr float kJumpHeight = 1.0f;  // world units
  static constexpr float kColorHoldDuration = 1.0f;
  static constexpr float kLabelShrinkDuration = 0.25f;
  static constexpr float kHighlightDuration = 0.5f;

  int32_t colorIndex = 0;           // index of the pixel's colour in TileMaker::colorsInPainting
  int32_t colorNumber = 0;          // the number the player builds for this tile
  Text* colorNumberText = nullptr;  // the label, two levels below its holder object
  Color targetColor;                // the colour the tile takes when painted
  Color highlightColor;             // what an unpainted tile fades to while wanted
  Color colorInPainting;            // the picture's colour; never changed after numbering
  MeshRenderer* tileRenderer = nullptr;  // the body; its own material is recoloured
  bool isPainted = false;                // a paint ball has landed on the tile

 private:
  // In the room after isPainted (a board holds tens of thousands of tiles).
  bool numbered_ = false;    // SetColorNumber has written the number
  bool labelGone_ = false;   // the label has shrunk away after the painting
  bool burstShown_ = false;  // the first painting has shown the burst (at burstAt_)
  float burstAt_ = 0.0f;     // game time of that (a burst made later plays from it)

 public:
  // The game's tiles have one of each, kept inside the tile.
  InlineVector<ParticleSystem*, 1> colorParticle;       // start colour set to targetColor on paint
  InlineVector<ParticleSystem*, 1> particleToActivate;  // objects shown on paint

  // Stores the number and both colours and writes the number on the label. The body's
  // colour and the label's visibility stay as they are.
  void SetColorNumber(int32_t number, Color color);
  // Shows the label and fades the body to highlightColor over 0.5 s.
  void SetAsTargetColor();
  // The label's part of it: shows the label (a label not yet made is made shown).
  void ShowTargetLabel();
  // Marks the tile painted, recolours it and hops; completes when the hop ends (0.25 s).
  // The colour hold and the label's shrink go on after that.
  Task JumpAndChangeColor();
  // Particles, combo sound, the body in targetColor at once ("_Color" and "_ColorDim"),
  // held for 1 s by two colour tweens; the label goes when the "_ColorDim" one ends.
  void ChangeBlockColor();
  // Shrinks the label's holder to nothing over 0.25 s, then hides it.
  void OnColorChangeComplete();
  // A hop of 1 unit that lands where the tile stands; completes when it lands (0.25 s).
  Task Jump();

  // The label, and its holder (the parent of the label's parent); the tile's children are
  // made first if they are still to be made. Null without a label.
  Text* Label();
  GameObject* LabelHolder();
  // Shows or hides the number (Text enabled); a label not yet made is made to be shown,
  // and one to be hidden is left unmade (it is made hidden when something needs it).
  void ShowLabel(bool shown);

  void OnMakeChildren() override;
  void VisitFields(FieldVisitor& v) override;

  // Whether this tile's children may go to another tile: its label has shrunk away and
  // its burst is over at game time `now` (`burstSeconds` after the painting).
  bool PartsDone(double now, double burstSeconds) const;
  // Moves the children of `from` (done, see PartsDone) to this tile, whose children are
  // still to be made, and brings them to this tile's state; `from` makes children of its
  // own again when something needs them. `original` is the template both were copied
  // from.
  void TakeParts(TileData& from, const GameObject& original);

 private:
  // Brings freshly made or taken children to the tile's state: its number, the board's
  // showing of numbers, the label gone after a painting, the burst shown when painted.
  void ApplyState();
};

}  // namespace mp
