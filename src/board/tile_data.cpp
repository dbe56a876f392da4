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
  if (!burstShown_) {  // a tile painted again keeps the burst of its first painting
    burstShown_ = true;
    burstAt_ = static_cast<float>(engine().time().time);
  }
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
  tween::Scale(holder->transform(), Vec3(0.0f), kLabelShrinkDuration).OnComplete([this, holder] {
    holder->SetActive(false);
    labelGone_ = true;
    // Its children are done with once its burst is over: the next tile may have them.
    if (TileMaker::instance) TileMaker::instance->NoteSpareParts(this);
  });
}

Task TileData::Jump() {
  Transform* t = transform();
  Vec3 landing = t->position();  // with the tiles' parent at the origin, local = world
  co_await tween::LocalJump(t, landing, kJumpHeight, 1, kJumpDuration, false);
}

namespace {

// The holder of a label: the parent of its parent.
GameObject* HolderOf(const Text* label) {
  if (!label) return nullptr;
  Transform* intermediate = label->transform()->parent();
  Transform* holder = intermediate ? intermediate->parent() : nullptr;
  return holder ? holder->gameObject() : nullptr;
}

}  // namespace

Text* TileData::Label() {
  gameObject()->MakeChildren();
  return colorNumberText;
}

GameObject* TileData::LabelHolder() { return HolderOf(Label()); }

void TileData::ShowLabel(bool shown) {
  if (shown) gameObject()->MakeChildren();
  if (colorNumberText) colorNumberText->SetEnabled(shown);
}

void TileData::OnMakeChildren() {
  TileMaker* board = TileMaker::instance;
  const GameObject* source = board ? board->plainBlock : nullptr;
  if (!source || source == gameObject()) return;
  board->NoteChildrenMade();
  if (TileData* from = board->TakeSpareParts())
    TakeParts(*from, *source);
  else
    scene()->CopyChildren(*source, *gameObject());
  ApplyState();
}

void TileData::ApplyState() {
  const TileMaker* board = TileMaker::instance;
  if (colorNumberText) {
    if (numbered_) colorNumberText->text = std::to_string(colorNumber);
    colorNumberText->SetEnabled(board ? board->labelsShown() : true);
  }
  if (labelGone_)
    if (GameObject* holder = HolderOf(colorNumberText)) {
      holder->transform()->localScale = Vec3(0.0f);
      holder->SetActive(false);
    }
  if (burstShown_) {
    for (ParticleSystem* p : colorParticle)
      if (p) p->startColor = targetColor;
    for (ParticleSystem* p : particleToActivate)
      if (p) {
        GameObject* burst = p->gameObject();
        burst->SetActive(true);
        // Playing since the first painting, as the burst shown then would be.
        for (Component* c : burst->components())
          if (auto* ps = CastTo<ParticleSystem>(c); ps && ps->isPlaying()) ps->PlayFrom(burstAt_);
      }
  }
}

bool TileData::PartsDone(double now, double burstSeconds) const {
  return labelGone_ && !gameObject()->childrenOnDemand() &&
         now >= static_cast<double>(burstAt_) + burstSeconds;
}

void TileData::TakeParts(TileData& from, const GameObject& original) {
  // The children keep their order and their local placement under the new tile.
  GameObject& source = *from.gameObject();
  while (source.transform()->childCount() > 0)
    source.transform()->GetChild(0)->SetParent(transform(), false);
  colorNumberText = from.colorNumberText;
  colorParticle = from.colorParticle;
  particleToActivate = from.particleToActivate;
  from.colorNumberText = nullptr;
  for (ParticleSystem*& p : from.colorParticle) p = nullptr;
  for (ParticleSystem*& p : from.particleToActivate) p = nullptr;
  source.SetChildrenOnDemand(true);
  // Back to the template's state, as a fresh copy stands (what the game changes on them).
  const TileData* look = original.GetComponent<TileData>();
  if (GameObject* holder = HolderOf(colorNumberText)) {
    const GameObject* lookHolder = look ? HolderOf(look->colorNumberText) : nullptr;
    if (lookHolder) {
      holder->transform()->localPosition = lookHolder->transform()->localPosition;
      holder->transform()->localRotation = lookHolder->transform()->localRotation;
      holder->transform()->localScale = lookHolder->transform()->localScale;
      holder->SetActive(lookHolder->activeSelf());
    }
    if (look && look->colorNumberText)
      colorNumberText->gameObject()->SetActive(look->colorNumberText->gameObject()->activeSelf());
  }
  for (size_t i = 0; i < colorParticle.size(); ++i)
    if (colorParticle[i] && look && i < look->colorParticle.size() && look->colorParticle[i])
      colorParticle[i]->startColor = look->colorParticle[i]->startColor;
  for (ParticleSystem* p : particleToActivate)
    if (p) {
      p->gameObject()->SetActive(false);  // hidden, as the template's burst
      for (Component* c : p->gameObject()->components())
        if (auto* ps = CastTo<ParticleSystem>(c)) ps->Stop();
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
