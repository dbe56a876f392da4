/*
 * Moves a pointing hand over the screen to show the player the next move. Each Update compares the
 * merged total with the wanted number, picks a move and perhaps a stack, and advances a loop clock
 * that restarts when the choice changes. ScreenOf turns scene objects into screen points for
 * PlaceHand; if a point can't be had, the hand is hidden. Finish sets done_, which ends the work
 * of later Updates.
 */
#include "stacks/stacks_tutorial.h"

#include <algorithm>
#include <cmath>

#include "board/tile_maker.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "stacks/block_merge_handler.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"

namespace mp {

void StacksTutorial::Start() {
  if (!tileMaker) tileMaker = TileMaker::instance;
  if (!mainCamera) mainCamera = scene()->mainCamera();
  if (hand) hand->gameObject()->SetActive(false);
}

// Gives 0 once the counter is outside the order, which Update treats as nothing wanted. Update
// checks tileMaker before calling.
int32_t StacksTutorial::WantedNumber() const {
  const int32_t i = tileMaker->colorOrderCounter;
  const std::vector<int32_t>& order = tileMaker->colorOrderByNumberInLevel;
  return i >= 0 && static_cast<size_t>(i) < order.size() ? order[static_cast<size_t>(i)] : 0;
}

bool StacksTutorial::ScreenOf(const Transform* t, Vec2& point) const {
  if (!t || !mainCamera) return false;
  const Vec3 p = mainCamera->WorldToScreenPoint(t->position(), engine().input().screenSize());
  // At or behind the camera the projected x and y are no use for pointing, so point is left
  // untouched.
  if (p.z <= 0.0f) return false;
  point = Vec2(p.x, p.y);
  return true;
}

void StacksTutorial::PlaceHand(Vec2 screenPoint, float scale) {
  const Canvas* canvas = CanvasOf(hand->gameObject());
  const float sf = canvas ? canvas->ScaleFactor(engine().input().screenSize()) : 1.0f;
  hand->anchorMin = hand->anchorMax = Vec2(0.0f);
  // The fingertip offset shrinks with the hand, so the tip stays on the point. For pixel 600,
  // factor 2, fingertip 30 and scale 0.8, the pivot goes to 300 - 24 = 276.
  hand->anchoredPosition = screenPoint / sf - fingertip * scale;
  hand->transform()->localScale = Vec3(scale, scale, 1.0f);
  hand->gameObject()->SetActive(true);
}

void StacksTutorial::Finish() {
  done_ = true;
  move_ = Move::None;
  stack_ = -1;
  engine().prefs().SetInt(kTutorialKey, 1);
  if (hand) hand->gameObject()->SetActive(false);
}

void StacksTutorial::Update() {
  if (done_ || !tileMaker || !tileMaker->tutorialActivated || !input || !mergedBlock || !hand)
    return;
  // Only the frame in which a painting begins can finish the tutorial. With three colours the
  // counter must then be 2, as 2 + 1 >= 3.
  const bool painting = input->painting();
  // The last colour's painting has started: the tutorial is finished.
  if (painting && !wasPainting_ &&
      static_cast<size_t>(tileMaker->colorOrderCounter) + 1 >=
          tileMaker->colorOrderByNumberInLevel.size()) {
    wasPainting_ = true;
    Finish();
    return;
  }
  wasPainting_ = painting;

  const int32_t wanted = WantedNumber();
  const int32_t total = mergedBlock->blockNumber;
  Move move = Move::None;
  int stack = -1;
  if (!painting && wanted > 0 && input->canControl) {
    if (total == wanted) {
      move = Move::DragToBoard;
    } else if (total > wanted) {
      move = Move::DragToBin;
    } else {
      // Finds the largest number that does not overshoot: with 7 wanted and a total of 2, stacks
      // of 1, 3 and 10 give 3. On a tie the earlier stack stays chosen.
      for (size_t i = 0; i < stacks.size(); ++i) {
        const StackHandler* s = stacks[i];
        if (!s || s->stackNumber > wanted - total) continue;
        if (stack < 0 || s->stackNumber > stacks[static_cast<size_t>(stack)]->stackNumber)
          stack = static_cast<int>(i);
      }
      if (stack >= 0) move = Move::TapStack;
    }
  }
  if (move != move_ || stack != stack_) clock_ = 0.0f;
  move_ = move;
  stack_ = stack;
  // The remainder carries over, so the loop keeps its pace: 1.25 seconds becomes 0.05.
  clock_ = std::fmod(clock_ + engine().time().deltaTime, kLoopSeconds);
  const float t = clock_ / kLoopSeconds;

  Vec2 from, to;
  switch (move_) {
    // The sine runs 0, 1, 0 over the loop, so the hand's scale goes from 1.0 to 0.8 halfway and
    // back.
    case Move::TapStack:
      if (ScreenOf(stacks[static_cast<size_t>(stack_)]->transform(), from)) {
        // Presses in and out once a loop.
        PlaceHand(from, 1.0f - 0.2f * std::sin(t * 3.14159265f));
        return;
      }
      break;
    case Move::DragToBoard:
    case Move::DragToBin:
      // Both ends are projected anew each frame, so the path follows a moving camera. The hand is
      // halfway at 0.45 seconds and arrives at 0.9 of the 1.2.
      if (ScreenOf(mergedBlock->transform(), from) &&
          ScreenOf(move_ == Move::DragToBoard ? dropArea : bin, to)) {
        // Slides over three quarters of the loop and rests on the target for the rest.
        PlaceHand(from + (to - from) * std::min(1.0f, t / 0.75f), 1.0f);
        return;
      }
      break;
    case Move::None:
      break;
  }
  // Reached with no move to show, or when a point of the chosen move could not be projected.
  hand->gameObject()->SetActive(false);
}

void StacksTutorial::VisitFields(FieldVisitor& v) {
  v.Ref("tileMaker", tileMaker);
  v.Ref("mainCamera", mainCamera);
  v.Ref("input", input);
  v.Ref("mergedBlock", mergedBlock);
  v.Ref("stacks", stacks);
  v.Ref("dropArea", dropArea);
  v.Ref("bin", bin);
  v.Ref("hand", hand);
  v.Value("fingertip", fingertip);
}

}  // namespace mp
