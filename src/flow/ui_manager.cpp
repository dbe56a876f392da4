#include "flow/ui_manager.h"

#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {

void UIManager::SetGuideUI(const std::string& guideText, const UiSprite& guideSprite) {
  if (imageName) imageName->text = guideText;
  if (guideImage) guideImage->sprite = guideSprite;
}

void UIManager::Awake() { instance = this; }

void UIManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void UIManager::VisitFields(FieldVisitor& v) {
  v.Ref("imageName", imageName);
  v.Ref("guideImage", guideImage);
}

}  // namespace mp
