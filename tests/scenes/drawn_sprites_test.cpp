// The pictures the game scene draws for itself: the soft flash of a painted colour and the
// tutorial's pointing hand, and where the scene puts them.
#include "scenes/drawn_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "platform/scene.h"
#include "scenes/scenes.h"

namespace mp {
namespace {

TEST(DrawnSprites, TheFlashIsAWhiteDiscOpaqueInTheMiddleThatFadesSmoothlyToItsRim) {
  const UiSprite flash = DrawnSoftCircle();
  const std::shared_ptr<const Image> picture = flash.Picture();
  ASSERT_TRUE(picture);
  const Image& image = *picture;
  ASSERT_EQ(image.width(), image.height());
  EXPECT_GT(image.width(), 128) << "small pictures are drawn with nearest-pixel filtering";
  const float half = static_cast<float>(image.width()) * 0.5f;
  auto alphaAt = [&](float radius, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const int x =
        std::clamp(static_cast<int>(half + radius * half * std::cos(a)), 0, image.width() - 1);
    const int y =
        std::clamp(static_cast<int>(half + radius * half * std::sin(a)), 0, image.height() - 1);
    return static_cast<int>(image.GetPixel32(x, y).a);
  };
  // Along every direction: opaque in the middle, never brighter further out, half-faded
  // about two thirds of the way, clear at the rim; the same on every side.
  for (float degrees : {0.0f, 45.0f, 90.0f, 135.0f, 200.0f, 300.0f}) {
    SCOPED_TRACE(degrees);
    EXPECT_EQ(alphaAt(0.0f, degrees), 255);
    EXPECT_EQ(alphaAt(0.3f, degrees), 255);
    int previous = 255;
    for (float r = 0.0f; r <= 1.0f; r += 0.02f) {
      const int a = alphaAt(r, degrees);
      EXPECT_LE(a, previous + 1) << "radius " << r;
      previous = a;
    }
    EXPECT_NEAR(alphaAt(0.675f, degrees), 128, 20);
    EXPECT_LE(alphaAt(0.99f, degrees), 2);
  }
  // Round: the same mirrored left to right and across the diagonal. Every pixel is white so
  // that the image colour tints it, and the corners are clear.
  const int n = image.width();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const Color32 c = image.GetPixel32(x, y);
      ASSERT_EQ(c.r + c.g + c.b, 3 * 255) << x << ", " << y;
      ASSERT_NEAR(c.a, image.GetPixel32(n - 1 - x, y).a, 1) << x << ", " << y;
      ASSERT_NEAR(c.a, image.GetPixel32(y, x).a, 1) << x << ", " << y;
    }
  EXPECT_EQ(image.GetPixel32(0, 0).a, 0);
  EXPECT_EQ(image.GetPixel32(image.width() - 1, image.height() - 1).a, 0);
}

TEST(DrawnSprites, TheHandIsAnOutlinedHandWhoseRaisedFingerEndsAtItsFingertip) {
  const UiSprite hand = DrawnHand();
  const std::shared_ptr<const Image> picture = hand.Picture();
  ASSERT_TRUE(picture);
  const Image& image = *picture;
  EXPECT_EQ(image.width(), static_cast<int>(kHandSize.x * 2.0f));
  EXPECT_EQ(image.height(), static_cast<int>(kHandSize.y * 2.0f));
  auto opaque = [&](int x, int y) { return image.GetPixel32(x, y).a > 127; };
  // The highest opaque row is the finger's end: narrow, centred over the fingertip and a
  // finger's half-width above it.
  int top = -1;
  for (int y = image.height() - 1; y >= 0 && top < 0; --y)
    for (int x = 0; x < image.width(); ++x)
      if (opaque(x, y)) top = y;
  ASSERT_GE(top, 0);
  const Vec2 tip = kHandFingertip * kHandSize * 2.0f;
  int first = image.width(), last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (opaque(x, top - 6)) first = std::min(first, x), last = std::max(last, x);
  EXPECT_NEAR((first + last) * 0.5f, tip.x, 2.0f);
  EXPECT_LT(last - first, image.width() / 4) << "the finger is a finger, not the hand";
  EXPECT_GT(top, tip.y + 10.0f);
  EXPECT_LT(top, tip.y + 40.0f);
  // Not a square: the top-right (beside the finger) and the top-left corner are clear, and
  // the hand covers between a third and three quarters of its picture.
  EXPECT_FALSE(opaque(image.width() - 1, image.height() - 1));
  EXPECT_FALSE(opaque(0, image.height() - 1));
  EXPECT_FALSE(opaque(image.width() - 20, top - 6));
  int covered = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) covered += opaque(x, y) ? 1 : 0;
  const int all = image.width() * image.height();
  EXPECT_GT(covered, all / 3);
  EXPECT_LT(covered, all * 3 / 4);
  // The fingertip is skin, framed by a darker outline at the finger's side.
  const Color32 skin = image.GetPixel32(static_cast<int>(tip.x), static_cast<int>(tip.y));
  EXPECT_EQ(skin.a, 255);
  EXPECT_GT(skin.r, 200);
  int left = 0;
  while (left < image.width() && !opaque(left, static_cast<int>(tip.y))) ++left;
  EXPECT_NEAR(left, tip.x - 22.0f, 2.0f) << "a finger 22 units wide";
  const Color32 edge = image.GetPixel32(left + 2, static_cast<int>(tip.y));
  EXPECT_EQ(edge.a, 255);
  EXPECT_LT(edge.r + edge.g + edge.b, (skin.r + skin.g + skin.b) / 2);
}

TEST(DrawnSprites, EveryTutorialHandPointsItsFingertipAtItsPlaceAndTheFlashIsSoft) {
  Engine engine;
  engine.log().SetSink(nullptr);
  std::string error;
  ASSERT_TRUE(RegisterScenes(engine, SceneOptions{std::string(MP_SOURCE_DIR) + "/content"}, error))
      << error;
  engine.LoadScene(0);
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
  Scene& scene = *engine.scene();
  // content/layout.json: each hand's starting place.
  const struct {
    const char* hand;
    const char* place;
  } hands[] = {{"Hand0", "BuyButtons/Button0"}, {"Hand1", "Cells/Cell0"},
               {"Hand2", "BuyButtons/Button0"}, {"Hand3", "BuyButtons/Button1"},
               {"Hand4", "Cells/Cell1"},        {"Hand5", "Cells/Cell0"}};
  const Image* picture = nullptr;
  for (const auto& h : hands) {
    SCOPED_TRACE(h.hand);
    GameObject* hand = scene.Find(std::string("Canvas/MergeGrid/Tutorial/") + h.hand);
    GameObject* place = scene.Find(std::string("Canvas/MergeGrid/") + h.place);
    ASSERT_TRUE(hand && place);
    const auto* image = hand->GetComponent<UiImage>();
    ASSERT_TRUE(image && image->sprite.Picture());
    if (!picture) picture = image->sprite.Picture().get();
    EXPECT_EQ(image->sprite.Picture().get(), picture) << "one picture for every hand";
    EXPECT_EQ(image->color, Color::White()) << "the hand is drawn in its own colours";
    const Rect r = ScreenRect(hand->GetComponent<RectTransform>());
    const Vec2 fingertip = r.min + kHandFingertip * r.size();
    const Vec2 target = ScreenRect(place->GetComponent<RectTransform>()).center();
    EXPECT_NEAR(fingertip.x, target.x, 1.0f);
    EXPECT_NEAR(fingertip.y, target.y, 1.0f);
  }
  GameObject* flash = scene.Find("Canvas/MergeGrid/Effects/FadeCircle");
  ASSERT_TRUE(flash);
  const auto* image = flash->GetComponent<UiImage>();
  ASSERT_TRUE(image && image->sprite.Picture());
  EXPECT_EQ(image->sprite.name, DrawnSoftCircle().name);
  EXPECT_EQ(image->sprite.Picture()->GetPixel32(0, 0).a, 0) << "round, not square";
}

}  // namespace
}  // namespace mp
