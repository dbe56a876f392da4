/*
 * Fills the stacks with numbered blocks and carries each launched block's number over to the
 * merged total. One frame after start-up AllStackHandler has its StackHandlers clone their
 * template block, and each copy gets its number and colours through SetBlockNumber. JumpBlock
 * takes the last list entry and starts its jump. The end of that tween calls OnMovementComplete,
 * which passes the number to the merge handler and hides the block.
 */
#include "stacks/stack_handler.h"

#include <string>

#include "board/tile_maker.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/task.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"

namespace mp {

// ---- AllStackHandler ------------------------------------------------------------------

void AllStackHandler::Awake() { instance = this; }

void AllStackHandler::OnDestroy() {
  // Another handler's Awake may already have taken over the pointer, and then it must stay.
  if (instance == this) instance = nullptr;
}

void AllStackHandler::Start() {
  // The board rebuilds its palette in its own Start; every Start of the scene runs in the
  // same frame, so one frame later the palette is final whatever the order was.
  auto fill = [](AllStackHandler* self) -> Task {
    co_await NextFrame();
    // A call to AddBlocksToTheStack during the waiting frame has already done the fill. A second
    // one would leave the first copies standing in the scene, off the lists.
    if (!self->filled_) self->AddBlocksToTheStack();
  };
  // The handler goes in as a parameter, which the coroutine keeps in its own frame. A captured
  // pointer would live in the lambda object, which is gone once Start returns.
  StartRoutine(fill(this));
}

void AllStackHandler::AddBlocksToTheStack() {
  // Must come before the loop, because BlockColor answers white while tileMaker is null.
  if (!tileMaker) tileMaker = TileMaker::instance;
  filled_ = true;
  for (StackHandler* stack : stackHandlers)
    if (stack) stack->AddBlocksAtStart();
}

Color AllStackHandler::BlockColor(int32_t number) const {
  // With five palette entries, 4 is the last number that gets its own colour; 5 and -1 both get
  // white.
  if (!tileMaker || number < 0 ||
      static_cast<size_t>(number) >= tileMaker->colorsByBlockLevel.size())
    return Color::White();
  return tileMaker->colorsByBlockLevel[static_cast<size_t>(number)];
}

void AllStackHandler::VisitFields(FieldVisitor& v) {
  v.Ref("tileMaker", tileMaker);
  v.Ref("stackHandlers", stackHandlers);
}

// ---- StackHandler ---------------------------------------------------------------------

void StackHandler::AddBlocksAtStart() {
  if (!allStackHandler) allStackHandler = AllStackHandler::instance;
  // Cleared ahead of the template check, so a stack without a template ends up empty.
  stackBlockMovements.clear();
  if (!stackBlock) return;
  Transform* templ = stackBlock->transform();
  Vec3 p = templ->position();
  Quat rotation = templ->rotation();
  Color color = allStackHandler ? allStackHandler->BlockColor(stackNumber) : Color::White();
  for (int32_t i = 0; i < startCount; ++i) {
    GameObject* copy = scene()->Instantiate(*stackBlock, p, rotation, templ->parent());
    copy->name = stackBlock->name + std::to_string(i);  // "Block0" at the bottom
    copy->SetActive(true);
    if (auto* block = copy->GetComponent<StackBlockMovement>()) {
      block->SetBlockNumber(stackNumber, color);
      stackBlockMovements.push_back(block);
    }
    // Moves on even when the copy has no StackBlockMovement, so copy i stands at the template's
    // place plus i times offset: with a y offset of 0.5, copy 2 is 1.0 higher.
    p += offset;
  }
}

void StackHandler::JumpBlock() {
  if (stackBlockMovements.empty()) return;
  StackBlockMovement* top = stackBlockMovements.back();
  stackBlockMovements.pop_back();
  top->JumpToTarget();
  // The last block is still in the air here. The refill touches only the list, so that block's
  // jump goes on. With startCount 0 the list stays empty and the next tap does nothing.
  if (stackBlockMovements.empty() && refillWhenEmpty) AddBlocksAtStart();
}

void StackHandler::VisitFields(FieldVisitor& v) {
  v.Ref("stackBlock", stackBlock);
  v.Value("startCount", startCount);
  v.Value("offset", offset);
  v.Ref("stackBlockMovements", stackBlockMovements);
  v.Value("stackNumber", stackNumber);
  v.Ref("allStackHandler", allStackHandler);
  v.Value("refillWhenEmpty", refillWhenEmpty);
}

// ---- StackBlockMovement ---------------------------------------------------------------

void StackBlockMovement::Start() {
  if (!target && PlayerInputHandler::instance) target = PlayerInputHandler::instance->target;
}

void StackBlockMovement::JumpToTarget() {
  // A block tapped before its first frame has not taken the target yet.
  if (!target && PlayerInputHandler::instance) target = PlayerInputHandler::instance->target;
  Transform* t = transform();
  // Read once at launch, so a target that moves later does not bend the flight. Without a target
  // the block hops on the spot and still hands over its number.
  Vec3 end = target ? target->position() : t->position();
  // The callback uses this block, so the block must still exist when the hop ends.
  tween::Jump(t, end, kJumpPower, 1, jumpTime).OnComplete([this] { OnMovementComplete(); });
  // Both half turns are equally short, so the engine's shortest-way rotation would pick
  // one by rounding; the turn runs through the Euler angles instead, which from the
  // block's unrotated start is the same half turn, in the direction chosen here.
  float z = t->position().x < 0.0f ? -180.0f : 180.0f;
  tween::Rotate(t, Vec3(0.0f, 0.0f, z), jumpTime, RotateMode::FastBeyond360);
}

void StackBlockMovement::OnMovementComplete() {
  PlayerInputHandler* input = PlayerInputHandler::instance;
  if (input && input->blockMergeHandler) input->blockMergeHandler->AddBlock(blockNumber);
  // Runs even when there was no merge handler to take the number, so a landed block does not stay
  // on screen.
  gameObject()->SetActive(false);
}

void StackBlockMovement::SetBlockNumber(int32_t number, Color blockColor) {
  blockNumber = number;
  std::string label = std::to_string(number);
  const Color ink = LabelColorOn(blockColor);
  for (Text* text : blockNumberTexts)
    if (text) {
      text->text = label;
      text->color = ink;
    }
  // The labels are already written, so a block without a renderer still shows its number.
  if (!blockRenderer) return;
  // ToColor brings the bytes to the 0 to 1 range: a shade channel of 51 becomes 0.2 and turns a
  // block channel of 0.5 into 0.1.
  Color shade = ToColor(shadeColor);
  Color dim{blockColor.r * shade.r, blockColor.g * shade.g, blockColor.b * shade.b,
            blockColor.a * shade.a};
  blockRenderer->material.SetColor(Material::kColor, blockColor);
  blockRenderer->material.SetColor(Material::kColorDim, dim);
}

Color StackBlockMovement::LabelColorOn(Color blockColor) {
  // Rec. 709 weights, in which green counts most: pure green gives 0.7152 and gets dark ink, pure
  // red gives 0.2126 and gets white.
  const float luminance = 0.2126f * blockColor.r + 0.7152f * blockColor.g + 0.0722f * blockColor.b;
  return luminance > 0.4f ? Color{0.23f, 0.24f, 0.30f, 1.0f} : Color::White();
}

void StackBlockMovement::VisitFields(FieldVisitor& v) {
  v.Ref("target", target);
  v.Value("jumpTime", jumpTime);
  v.Ref("blockNumberTexts", blockNumberTexts);
  v.Value("blockNumber", blockNumber);
  v.Ref("blockRenderer", blockRenderer);
  v.Value("shadeColor", shadeColor);
}

}  // namespace mp
