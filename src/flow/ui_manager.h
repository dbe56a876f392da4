// The heads-up display of the game scene. For now it holds the guide panel (the level's
// picture name and guide picture) that the board fills at start-up; the coin counter, the
// setting buttons, the panels and the coin-target marker join with the heads-up display
// issue (#4).
#pragma once

#include <string>

#include "platform/component.h"

namespace mp {

class Text;
class UiImage;
struct UiSprite;

class UIManager : public ComponentOf<UIManager> {
 public:
  static constexpr const char* kTypeName = "UIManager";

  // The display of the running scene; set in Awake, cleared when it goes.
  inline static UIManager* instance = nullptr;

  Text* imageName = nullptr;      // the picture's name in the guide panel
  UiImage* guideImage = nullptr;  // the guide picture in the guide panel

  // Fills the guide panel: the name label's text and the guide image's sprite.
  void SetGuideUI(const std::string& guideText, const UiSprite& guideSprite);

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
