// The first level's teaching in the block stacks: one hand on the screen that shows the
// next move, and the record that the tutorial is done.
//
// It runs while the board plays its tutorial (TileMaker::tutorialActivated: level 0 until
// the player has finished it once). Each frame, for the wanted number and the merged
// block's total:
//   total below the number    the hand taps the stack with the largest block that fits
//   total equal to it         the hand drags from the merged block to the board
//   total past it             the hand drags from the merged block to the bin
//   a painting under way      no hand
// When the painting of the order's last colour starts, "tutorial" = 1 is stored (as the
// grid's tutorial does at its last step), the hand goes and the component stops.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace mp {

class BlockMergeHandler;
class Camera;
class GameObject;
class PlayerInputHandler;
class RectTransform;
class StackHandler;
class TileMaker;
class Transform;

class StacksTutorial : public ComponentOf<StacksTutorial> {
 public:
  static constexpr const char* kTypeName = "StacksTutorial";
  static constexpr const char* kTutorialKey = "tutorial";  // the board's record of it
  static constexpr float kLoopSeconds = 1.2f;              // one tap or one drag of the hand

  TileMaker* tileMaker = nullptr;  // the board's shared instance when missing
  Camera* mainCamera = nullptr;    // the scene's main camera when missing
  PlayerInputHandler* input = nullptr;
  BlockMergeHandler* mergedBlock = nullptr;
  std::vector<StackHandler*> stacks;
  Transform* dropArea = nullptr;  // the hand drags to its centre
  Transform* bin = nullptr;
  RectTransform* hand = nullptr;  // on a canvas, anchored at its bottom-left corner
  Vec2 fingertip{0.0f};           // from the hand's pivot to the point it shows, canvas units

  // What the hand shows now.
  enum class Move { None, TapStack, DragToBoard, DragToBin };
  Move move() const { return move_; }
  int stackShown() const { return stack_; }  // the stack tapped, -1 otherwise
  bool done() const { return done_; }

  void Start() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  int32_t WantedNumber() const;
  bool ScreenOf(const Transform* t, Vec2& point) const;
  void PlaceHand(Vec2 screenPoint, float scale);
  void Finish();

  Move move_ = Move::None;
  int stack_ = -1;
  bool done_ = false;
  bool wasPainting_ = false;
  float clock_ = 0.0f;  // seconds into the hand's loop
};

}  // namespace mp
