/*
 * Keeps a running total and redraws the merged block from it. Adding and resetting both change the
 * number first and then go through one private redraw, so labels and mesh colours cannot disagree.
 * The colour comes from the board's palette, with the total clamped to its ends. A missing board,
 * mesh or label is skipped.
 */
#include "stacks/block_merge_handler.h"

#include <string>

#include "board/tile_maker.h"
#include "platform/fields.h"
#include "platform/visuals.h"
#include "stacks/stack_handler.h"

namespace mp {

void BlockMergeHandler::Start() {
  if (!tileMaker) tileMaker = TileMaker::instance;
}

void BlockMergeHandler::AddBlock(int32_t number) {
  blockNumber += number;
  Show();
}

void BlockMergeHandler::ResetMergedBlock() {
  blockNumber = 0;
  Show();
}

Color BlockMergeHandler::TotalColor(int32_t total) const {
  if (!tileMaker || tileMaker->colorsByBlockLevel.empty()) return Color::White();
  const std::vector<Color>& palette = tileMaker->colorsByBlockLevel;
  // A total past the palette shows the last entry (see the file comment); a negative one,
  // which no block makes, shows entry 0.
  if (total < 0) return palette.front();
  // Negative totals have already returned, so the cast cannot wrap to a huge index. With 20
  // entries, totals 19 and 25 both give entry 19.
  if (static_cast<size_t>(total) >= palette.size()) return palette.back();
  return palette[static_cast<size_t>(total)];
}

void BlockMergeHandler::Show() {
  std::string label = std::to_string(blockNumber);
  const Color color = TotalColor(blockNumber);
  const Color ink = StackBlockMovement::LabelColorOn(color);
  for (Text* text : blockNumberTexts)
    if (text) {
      text->text = label;
      text->color = ink;
    }
  // The labels are already written, so a block without a mesh still shows its total.
  if (!blockMesh) return;
  blockMesh->material.SetColor(Material::kColor, color);
  blockMesh->material.SetColor(Material::kColorDim, color);
}

void BlockMergeHandler::VisitFields(FieldVisitor& v) {
  v.Ref("tileMaker", tileMaker);
  v.Ref("blockNumberTexts", blockNumberTexts);
  v.Value("blockNumber", blockNumber);
  v.Ref("blockMesh", blockMesh);
}

}  // namespace mp
