#include "board/tile_data.h"

#include <string>

#include "board/tile_maker.h"
#include "flow/sound_manager.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {

void TileData::SetColorNumber(int32_t number, Color color) {
  colorNumber = number;
  numbered_ = true;
  if (colorNumberText) colorNumberText->text = std::to_string(number);
  targetColor = color;
  colorInPainting = color;
}

void TileData::SetAsTargetColor() {
  ShowTargetLabel();
  if (tileRenderer) tween::Color(tileRenderer, highlightColor, kHighlightDuration);
}

void TileData::ShowTargetLabel() {
  if (colorNumberText) colorNumberText->gameObject()->SetActive(true);
}

Task TileData::JumpAndChangeColor() {
  isPainted = true;
  ChangeBlockColor();
  co_await Jump();
}

void TileData::ChangeBlockColor() {
  gameObject()->MakeChildren();  // the burst shows, and the label goes in a second
  for (ParticleSystem* p : colorParticle)
    if (p) p->startColor = targetColor;
  for (ParticleSystem* p : particleToActivate)
    if (p) p->gameObject()->SetActive(true);
  // One combo note per painted tile, a step higher each time (reset per colour).
  if (SoundManager::instance) SoundManager::instance->PlayComboIncreasingSound();
  if (!tileRenderer) return;
  Material& m = tileRenderer->material;
  m.SetColor(targetColor);
  // The main colour is "_Color", so this is targetColor: the tile shows it at once and the
  // two tweens below only hold it for a second before the label goes.
  Color end = m.GetColor(Material::kColor);
  m.SetColor(Material::kColor, targetColor);
  m.SetColor(Material::kColorDim, targetColor);
  tween::Color(tileRenderer, end, Material::kColor, kColorHoldDuration);
  tween::Color(tileRenderer, end, Material::kColorDim, kColorHoldDuration).OnComplete([this] {
    OnColorChangeComplete();
  });
}

void TileData::OnColorChangeComplete() {
  GameObject* holder = LabelHolder();
  if (!holder) return;
  tween::Scale(holder->transform(), Vec3(0.0f), kLabelShrinkDuration).OnComplete([holder] {
    holder->SetActive(false);
  });
}

Task TileData::Jump() {
  Transform* t = transform();
  Vec3 landing = t->position();  // with the tiles' parent at the origin, local = world
  co_await tween::LocalJump(t, landing, kJumpHeight, 1, kJumpDuration, false);
}

Text* TileData::Label() {
  gameObject()->MakeChildren();
  return colorNumberText;
}

GameObject* TileData::LabelHolder() {
  if (!Label()) return nullptr;
  Transform* intermediate = colorNumberText->transform()->parent();
  Transform* holder = intermediate ? intermediate->parent() : nullptr;
  return holder ? holder->gameObject() : nullptr;
}

void TileData::ShowLabel(bool shown) {
  if (shown) gameObject()->MakeChildren();
  if (colorNumberText) colorNumberText->SetEnabled(shown);
}

void TileData::OnMakeChildren() {
  const TileMaker* board = TileMaker::instance;
  const GameObject* source = board ? board->plainBlock : nullptr;
  if (!source || source == gameObject()) return;
  scene()->CopyChildren(*source, *gameObject());
  // The copies stand as the template's do: the number and its visibility are the tile's.
  if (colorNumberText) {
    if (numbered_) colorNumberText->text = std::to_string(colorNumber);
    colorNumberText->SetEnabled(board->labelsShown());
  }
}

void TileData::VisitFields(FieldVisitor& v) {
  v.Value("colorIndex", colorIndex);
  v.Value("colorNumber", colorNumber);
  v.Ref("colorNumberText", colorNumberText);
  v.Value("targetColor", targetColor);
  v.Value("highlightColor", highlightColor);
  v.Value("colorInPainting", colorInPainting);
  v.Ref("tileRenderer", tileRenderer);
  v.Value("isPainted", isPainted);
  v.Ref("colorParticle", colorParticle);
  v.Ref("particleToActivate", particleToActivate);
}

}  // namespace mp
