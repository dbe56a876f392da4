/*
 * Activates one random emoji and scales the common parent up or down to show or hide it. The
 * wonAnimationPlaying flag flips when a tween starts, not when it ends, so a new emoji can be
 * activated while the parent is still shrinking.
 */
#include "board/emoji_manager.h"

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/random.h"
#include "platform/transform.h"
#include "platform/tween.h"

namespace mp {

void EmojiManager::ActivateEmoji(bool hasWon) {
  if (wonAnimationPlaying) return;
  DisableAllEmoji();
  wonAnimationPlaying = true;
  const std::vector<GameObject*>& emojis = hasWon ? winEmojis : loseEmojis;
  if (!emojis.empty()) {
    // The pick is an index, so this relies on the integer Range leaving out its upper end: three
    // emojis give 0, 1 or 2.
    int pick = engine().random().Range(0, static_cast<int>(emojis.size()));
    // A null entry shows nothing, yet the state still counts as showing until DeactivateEmoji.
    if (GameObject* emoji = emojis[static_cast<size_t>(pick)]) emoji->SetActive(true);
  }
  if (animationParent) tween::Scale(animationParent, Vec3(1.0f), kScaleDuration);
}

void EmojiManager::DeactivateEmoji() {
  if (!wonAnimationPlaying) return;
  if (animationParent) tween::Scale(animationParent, Vec3(0.0f), kScaleDuration);
  wonAnimationPlaying = false;
}

void EmojiManager::DisableAllEmoji() {
  for (GameObject* o : winEmojis)
    if (o) o->SetActive(false);
  for (GameObject* o : loseEmojis)
    if (o) o->SetActive(false);
}

void EmojiManager::Awake() { instance = this; }

void EmojiManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void EmojiManager::VisitFields(FieldVisitor& v) {
  v.Ref("winEmojis", winEmojis);
  v.Ref("loseEmojis", loseEmojis);
  v.Ref("animationParent", animationParent);
  v.Value("wonAnimationPlaying", wonAnimationPlaying);
}

}  // namespace mp
