// The block stacks: stacks of numbered blocks standing in the scene. Each tap on a stack
// sends its top block jumping onto the merged block (block_merge_handler.h), which adds
// the block's number to its total.
//
//   AllStackHandler     one per scene; fills every stack (AddBlocksToTheStack)
//   StackHandler        one per stack; its blocks, bottom first, and the launch of the top
//   StackBlockMovement  one per block; its number, colours, jump and hand-over on landing
//
// Rules:
// - A stack is empty until AddBlocksToTheStack fills it. The stacks scene part calls it
//   once, from AllStackHandler::Start (after the board has rebuilt its palette, which
//   happens in the board's Start: see AllStackHandler::Start).
// - A tap removes the top block from the list at once, before it lands, so quick taps
//   launch the blocks one after another from the top down; several can be in the air.
// - A landed block is hidden, never destroyed.
// - Blocks take the palette entry of the stack's number unwrapped: the palette must have
//   an entry for every stack's number (a number outside it gets white, see
//   AllStackHandler::BlockColor).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace mp {

class GameObject;
class MeshRenderer;
class StackBlockMovement;
class StackHandler;
class Text;
class TileMaker;
class Transform;

class AllStackHandler : public ComponentOf<AllStackHandler> {
 public:
  static constexpr const char* kTypeName = "AllStackHandler";
  inline static AllStackHandler* instance = nullptr;

  TileMaker* tileMaker = nullptr;            // the board; its shared instance when missing
  std::vector<StackHandler*> stackHandlers;  // the stacks to fill, in fill order

  // Fills every stack of stackHandlers, in list order.
  void AddBlocksToTheStack();
  // The palette colour of `number` (TileMaker::colorsByBlockLevel, unwrapped); white when
  // there is no board or the palette has no such entry.
  Color BlockColor(int32_t number) const;

  void Awake() override;
  // Fills the stacks once. Start-ups run in no fixed order, so when the board has not
  // built its palette yet (this Start runs first) the fill waits for the next frame.
  void Start() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool filled_ = false;
};

class StackHandler : public ComponentOf<StackHandler> {
 public:
  static constexpr const char* kTypeName = "StackHandler";
  static constexpr int32_t kDefaultStartCount = 10;

  GameObject* stackBlock = nullptr;  // template block; marks the bottom block's place
  int32_t startCount = kDefaultStartCount;
  Vec3 offset{0.0f};  // world units from one block to the next, bottom to top
  std::vector<StackBlockMovement*> stackBlockMovements;  // blocks on the stack, bottom first
  int32_t stackNumber = 1;                               // the number every block carries
  AllStackHandler* allStackHandler = nullptr;            // its shared instance when missing
  bool refillWhenEmpty = false;  // launching the last block fills the stack again at once

  // Starts a new stack of startCount copies of stackBlock: the first at the template's
  // world position and rotation, each next one `offset` further on, all under the
  // template's parent and shown, named after the template with their place from the
  // bottom ("Block0", "Block1", ...). Blocks of an earlier fill stay in the scene, off the list.
  void AddBlocksAtStart();
  // Launches the top block and takes it off the list; nothing when the stack is empty.
  // With refillWhenEmpty the stack that has just lost its last block is filled again
  // (AddBlocksAtStart), so it never runs dry and any total can always be built.
  void JumpBlock();

  void VisitFields(FieldVisitor& v) override;
};

class StackBlockMovement : public ComponentOf<StackBlockMovement> {
 public:
  static constexpr const char* kTypeName = "StackBlockMovement";
  static constexpr float kJumpPower = 2.0f;  // world units above the straight path

  Transform* target = nullptr;  // landing point; PlayerInputHandler::instance->target
  float jumpTime = 0.5f;        // seconds of the jump and of the half turn
  std::vector<Text*> blockNumberTexts;
  int32_t blockNumber = 0;
  MeshRenderer* blockRenderer = nullptr;
  Color32 shadeColor{255, 255, 255, 255};  // multiplier giving "_ColorDim"

  // One hop of kJumpPower to the target's current world position over jumpTime, and at
  // the same time a half turn to world z -180 (block at world x < 0) or +180: from an
  // unrotated block, through negative z angles on the left and positive ones otherwise.
  // OnMovementComplete runs when the hop ends. Both use the tweens' default ease.
  void JumpToTarget();
  // Adds blockNumber to the merged block of PlayerInputHandler::instance, then hides
  // this block.
  void OnMovementComplete();
  // Stores the number, writes it on every label (in LabelColorOn(blockColor)) and colours
  // the material: "_Color" = blockColor, "_ColorDim" = blockColor * shadeColor / 255 per
  // channel (alpha too).
  void SetBlockNumber(int32_t number, Color blockColor);
  // The colour of a number written on a block of `blockColor`: dark on light colours,
  // white on dark ones (by the colour's luminance), so every palette colour reads.
  static Color LabelColorOn(Color blockColor);

  // Takes the 3D input's target when none is set.
  void Start() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
