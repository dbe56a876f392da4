// What the merge grid draws over what: at the level's end the cell panel slides down across
// the row of buy buttons while they shrink away, and it covers them as it passes.
#ifdef MP_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui_image.h"
#include "render/draw_list.h"
#include "scenes/scenes.h"

namespace mp {
namespace {

bool Under(const GameObject* object, const GameObject* ancestor) {
  for (const Transform* t = object->transform(); t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

TEST(GridDrawOrder, TheCellPanelIsDrawnOverTheBuyButtonsItSlidesAcrossAtTheLevelsEnd) {
  Engine engine;
  engine.log().SetSink(nullptr);
  std::string error;
  ASSERT_TRUE(RegisterScenes(engine, SceneOptions{std::string(MP_SOURCE_DIR) + "/content"}, error))
      << error;
  engine.LoadScene(0);
  for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
  Scene& scene = *engine.scene();
  const GameObject* cells = scene.Find("Canvas/MergeGrid/Cells");
  const GameObject* buttons = scene.Find("Canvas/MergeGrid/BuyButtons");
  ASSERT_TRUE(cells && buttons);
  ASSERT_TRUE(buttons->activeSelf()) << "the board has shown the buy buttons";

  DrawList list;
  list.Collect(scene);
  int lastButton = -1, firstCell = -1, buttonImages = 0, cellImages = 0;
  for (size_t i = 0; i < list.ui().size(); ++i) {
    const UiImage* image = list.ui()[i].image;
    if (!image) continue;
    if (Under(image->gameObject(), buttons)) {
      lastButton = static_cast<int>(i);
      ++buttonImages;
    }
    if (Under(image->gameObject(), cells)) {
      if (firstCell < 0) firstCell = static_cast<int>(i);
      ++cellImages;
    }
  }
  EXPECT_GE(buttonImages, 6) << "three buttons with their plates";
  EXPECT_GE(cellImages, 9) << "every cell";
  EXPECT_LT(lastButton, firstCell) << "every image of the buttons comes before the cells'";
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
