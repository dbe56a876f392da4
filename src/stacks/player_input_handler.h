// The 3D input: reads the primary pointer every frame.
//
//   press on a "Stack"        launches that stack's top block
//   press on "MergedBlock"    picks the merged block up
//   held                      the block floats 1 unit above the dragInputLayer surface under
//                             the pointer (100-unit ray); over "DropArea" the indicator shows
//                             paintAreaIndicatorColors[1] for a wanted total, [2] otherwise,
//                             elsewhere [0]
//   release over "DropArea"   with a total that is one of the level's numbers: paints it
//                             (TileMaker::PaintColorAndAnimatePixel); the block stays
//   release over "Bin"        the total is thrown away (back to 0) and the block goes home
//   other release             the block goes home (startBlockPosition); over no surface it
//                             stays where it was
//
// Sharing the pointer with the merge grid: a press that the UI takes (a pointer handler
// pressed through EventSystem, or any UI ray-cast hit under the pointer) is not a 3D
// press. The merge grid's lock (UIMergeHandler::canControl false while a colour is being
// painted) also keeps new presses off, so a painting cannot start while one runs.
//
// A painting started here locks the grid the way the grid's own painting does and turns
// canControl off; when the board hands the controls back (the grid's lock opens again, or
// without a grid once the board's routines are done) OnColoringPixelOver runs with the
// board's paintedAllTiles, so after the last colour the 3D input stays off.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/math.h"

namespace mp {

class BlockMergeHandler;
class Camera;
class GameObject;
class MeshRenderer;
class TileMaker;
class Transform;
struct RaycastHit;

class PlayerInputHandler : public ComponentOf<PlayerInputHandler> {
 public:
  static constexpr const char* kTypeName = "PlayerInputHandler";
  inline static PlayerInputHandler* instance = nullptr;

  static constexpr int kTargetFrameRate = 120;
  static constexpr float kDragRayLength = 100.0f;  // world units
  static constexpr float kFloatHeight = 1.0f;      // the held block above the hit point

  BlockMergeHandler* blockMergeHandler = nullptr;
  TileMaker* tileMaker = nullptr;  // the board's shared instance, taken at Start
  Camera* mainCamera = nullptr;    // the scene's main camera, taken at Start
  Transform* target = nullptr;     // landing point of launched blocks
  int32_t dragInputLayer = 0;      // layer mask of the surfaces the held block follows
  bool isClickedOnMergedBlock = false;
  Transform* mergeBlockTransform = nullptr;     // the merged block's transform, taken at Start
  Vec3 startBlockPosition{0.0f};                // the merged block's home (world)
  std::vector<Color> paintAreaIndicatorColors;  // 0 idle, 1 wanted total, 2 other total
  MeshRenderer* paintInputAreaMesh = nullptr;   // the drop area's indicator surface
  bool canControl = true;                       // the pointer is read only while true

  // Ends a painting that started from here: when not fullyPainted the input is allowed
  // again; the merged block is reset to 0 and goes home. Runs when the board hands the
  // controls back after such a painting (fullyPainted: the picture is complete).
  void OnColoringPixelOver(bool fullyPainted);

  // Moves the merged block's home (the stacks' row was fitted to the screen again); the
  // block follows at once unless it is held or a painting from it is under way.
  void SetHome(Vec3 home);
  // A painting started here has not been handed back yet.
  bool painting() const { return painting_; }

  // True when `number` is one of the level's colour numbers (TileMaker's
  // randomColorNeedCount).
  bool IsWantedNumber(int32_t number) const;

  // Asks for 120 frames per second.
  void Awake() override;
  // Takes the main camera, the board, the merged block's transform and its home.
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void WatchPainting();
  bool UiTakesPointer() const;
  bool CastPointer(float maxDistance, int32_t mask, RaycastHit& hit) const;
  void SetIndicator(int index);

  bool painting_ = false;  // a painting started here has not been handed back yet
};

}  // namespace mp
