// The merged block: blocks launched from the stacks land on it and it shows the running
// total of their numbers in that total's palette colour (both "_Color" and "_ColorDim").
//
// The palette has a fixed length (TileMaker::colorsByBlockLevel, at least 20 entries) and
// the total is used unwrapped, so a total can outgrow it. Such a total still shows its
// number, but its colour is the palette's last entry: the block never reads outside the
// palette, and since no picture number reaches that far the drop area refuses the total.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/color.h"
#include "platform/component.h"

namespace mp {

class MeshRenderer;
class Text;
class TileMaker;

class BlockMergeHandler : public ComponentOf<BlockMergeHandler> {
 public:
  static constexpr const char* kTypeName = "BlockMergeHandler";

  TileMaker* tileMaker = nullptr;  // the board's shared instance, taken at Start
  std::vector<Text*> blockNumberTexts;
  int32_t blockNumber = 0;  // the running total
  MeshRenderer* blockMesh = nullptr;

  // Adds `number` to the total, writes the total on every label and colours the block.
  void AddBlock(int32_t number);
  // Total 0, labels "0", colour of palette entry 0 (white).
  void ResetMergedBlock();
  // The colour shown for `total`: its palette entry, the last entry beyond the palette,
  // white without a board or palette.
  Color TotalColor(int32_t total) const;

  void Start() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void Show();
};

}  // namespace mp
