// The emoji that reacts to a painting: a random happy one for the right colour, a random
// unhappy one for a wrong colour. Shown (the parent grows to full size over 0.5 s) when a
// painting starts and shrunk away (0.5 s) when it ends.
//
// Two states: idle (wonAnimationPlaying false) and showing (true). ActivateEmoji moves
// idle to showing and is ignored while showing; DeactivateEmoji moves showing to idle and is
// ignored while idle. The shown emoji stays shown inside the shrunken parent until the
// next ActivateEmoji hides it. Both lists must hold at least one object (an empty chosen
// list shows nothing).
#pragma once

#include <vector>

#include "platform/component.h"

namespace mp {

class GameObject;
class Transform;

class EmojiManager : public ComponentOf<EmojiManager> {
 public:
  static constexpr const char* kTypeName = "EmojiManager";
  static constexpr float kScaleDuration = 0.5f;  // seconds, growing and shrinking

  // The emoji manager of the running scene; the last created wins; cleared when it goes.
  inline static EmojiManager* instance = nullptr;

  std::vector<GameObject*> winEmojis;    // for a right colour (scene)
  std::vector<GameObject*> loseEmojis;   // for a wrong colour (scene)
  Transform* animationParent = nullptr;  // common parent; its local scale shows and hides
  bool wonAnimationPlaying = false;      // true from ActivateEmoji until DeactivateEmoji

  // Shows one random emoji of the matching list (see the file comment).
  void ActivateEmoji(bool hasWon);
  // Shrinks the showing emoji away.
  void DeactivateEmoji();
  // Hides every emoji: winEmojis, then loseEmojis, each in order.
  void DisableAllEmoji();

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
