// The gallery's screen and the HUD button that opens it (Canvas/Gallery, see gallery.h).
#include <functional>
#include <string>

#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"
#include "scenes/drawn_sprites.h"
#include "scenes/gallery.h"
#include "scenes/save_note.h"
#include "scenes/scene_parts.h"

namespace mp {

namespace {

// Over the HUD, the grid and the leaderboard (60), under the screen transition (100).
constexpr int kGallerySortingOrder = 90;
// Opaque, so nothing beneath shows through, and the same values as the camera's kBackground in
// game_scene.cpp.
constexpr Color kBackdrop{0.96f, 0.93f, 0.88f, 1.0f};
constexpr Color kButtonFace{0.42f, 0.78f, 0.46f, 1.0f};
constexpr Color kCaption{0.25f, 0.24f, 0.32f, 1.0f};
constexpr float kThumbSize = 200.0f;
// Leaves 40 units between neighbouring 200-unit thumbnails; the 36-unit-high captions sit in that
// gap.
constexpr float kThumbStep = 240.0f;  // centre to centre, both ways

// A rounded button with a caption; a click calls `action` on the gallery.
GameObject* GalleryButton(Scene& scene, const char* name, Transform* parent, Vec2 anchor,
                          Vec2 position, Vec2 size, const char* caption,
                          std::function<void(Gallery&)> action, float fontSize = 40.0f) {
  return PillButton(
      scene, name, parent, anchor, position, size, caption, kButtonFace,
      [action] {
        // The gallery is looked up at the click, not captured when the button is built, so a click
        // without a live instance does nothing.
        if (Gallery::instance) action(*Gallery::instance);
      },
      fontSize);
}

// UiText already makes the label bold and gives it the game's label colour; only the colour is
// replaced here.
Text* Caption(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 position,
              Vec2 size, float fontSize) {
  Text* text = UiText(scene, name, parent, anchor, position, size, fontSize);
  text->color = kCaption;
  return text;
}

}  // namespace

// Runs after parts.scene and parts.canvas are set and after BuildHudPart: the HUD is found by
// path, and without it the gallery is built but gets no button to open it.
void BuildGalleryPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* root = scene.CreateObject("Gallery", parts.canvas);
  root->AddComponent<RectTransform>()->Stretch();
  auto* gallery = root->AddComponent<Gallery>();

  // The HUD's button, top left beside the guide panel (clear of the opponent's panel in the
  // top centre and of the board below).
  if (GameObject* hud = scene.Find("Canvas/HUD"))
    GalleryButton(
        scene, "GalleryButton", hud->transform(), Vec2(0.0f, 1.0f), Vec2(325.0f, -120.0f),
        Vec2(110.0f, 110.0f), "Gallery", [](Gallery& g) { g.Open(); }, 24.0f);

  GameObject* panel = scene.CreateObject("Panel", root->transform());
  panel->AddComponent<RectTransform>()->Stretch();
  // A canvas of its own lets the panel sort apart from the main canvas it hangs under.
  panel->AddComponent<Canvas>()->sortingOrder = kGallerySortingOrder;
  auto* back = panel->AddComponent<UiImage>();
  back->color = kBackdrop;
  back->raycastTarget = true;  // nothing under the gallery takes a tap
  gallery->panel = panel;
  Transform* p = panel->transform();

  Caption(scene, "Title", p, Vec2(0.5f, 1.0f), Vec2(0.0f, -110.0f), Vec2(800.0f, 120.0f), 90.0f)
      ->text = "Gallery";
  GalleryButton(scene, "Close", p, Vec2(1.0f, 1.0f), Vec2(-130.0f, -110.0f), Vec2(180.0f, 90.0f),
                "Close", [](Gallery& g) { g.Close(); });

  // Thumbnails, 4 by 5, row by row from the top left.
  GameObject* grid = UiObject(scene, "Grid", p, Vec2(0.5f), Vec2(0.0f, 40.0f),
                              Vec2(4 * kThumbStep, 5 * kThumbStep));
  for (int slot = 0; slot < Gallery::kPageSize; ++slot) {
    // Columns 0 to 3 lie at x = -360, -120, 120 and 360, symmetric about the grid's centre.
    const float x = (static_cast<float>(slot % 4) - 1.5f) * kThumbStep;
    // Integer division gives the row, counted downwards: slot 0 is at y = 2 * 240 + 20 = 500 and
    // slot 19 (row 4) at -460. The extra 20 lifts the rows to balance the captions hanging below
    // them.
    const float y = (2.0f - static_cast<float>(slot / 4)) * kThumbStep + 20.0f;
    GameObject* thumb = UiObject(scene, ("Thumb" + std::to_string(slot)).c_str(), grid->transform(),
                                 Vec2(0.5f), Vec2(x, y), Vec2(kThumbSize, kThumbSize));
    auto* image = thumb->AddComponent<UiImage>();
    image->color = Color::White();
    image->raycastTarget = true;
    auto* button = thumb->AddComponent<Button>();
    button->targetGraphic = image;
    // The slot is copied into the handler, since the loop variable is gone by the time of a click.
    // It is a place on the page, not a level index, so the same handler serves every page.
    button->onClick = [slot] {
      if (Gallery::instance) Gallery::instance->ShowLarge(slot);
    };
    // Anchored to the thumbnail's bottom edge and set below it, as wide as the whole column step
    // so longer text has room.
    Caption(scene, "Caption", thumb->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, -22.0f),
            Vec2(kThumbStep, 36.0f), 28.0f);
    // The position in thumbs must equal the slot number the click handler passes to ShowLarge.
    gallery->thumbs.push_back(thumb);
  }

  // Neither paging button is disabled at the ends; ShowPage's clamping covers a press on the first
  // or last page.
  GalleryButton(scene, "Previous", p, Vec2(0.5f, 0.0f), Vec2(-300.0f, 140.0f), Vec2(200.0f, 90.0f),
                "<", [](Gallery& g) { g.PreviousPage(); });
  GalleryButton(scene, "Next", p, Vec2(0.5f, 0.0f), Vec2(300.0f, 140.0f), Vec2(200.0f, 90.0f), ">",
                [](Gallery& g) { g.NextPage(); });
  gallery->pageText =
      Caption(scene, "Page", p, Vec2(0.5f, 0.0f), Vec2(0.0f, 140.0f), Vec2(300.0f, 90.0f), 48.0f);

  // The large view, over the thumbnails.
  GameObject* large = UiObject(scene, "Large", p, Vec2(0.5f), Vec2(0.0f), Vec2(1000.0f, 1500.0f));
  auto* card = large->AddComponent<UiImage>();
  card->color = Color::White();
  // Taps on the card stop here instead of opening a thumbnail behind it.
  card->raycastTarget = true;
  card->sprite = DrawnPanel(Vec2(1000.0f, 1500.0f), 48.0f);
  Transform* l = large->transform();
  auto* picture =
      UiObject(scene, "Picture", l, Vec2(0.5f), Vec2(0.0f, 150.0f), Vec2(880.0f, 880.0f))
          ->AddComponent<UiImage>();
  picture->color = Color::White();
  gallery->largeImage = picture;
  gallery->largeCaption =
      Caption(scene, "Caption", l, Vec2(0.5f), Vec2(0.0f, -370.0f), Vec2(940.0f, 70.0f), 48.0f);
  gallery->saveButtons = {
      GalleryButton(scene, "SavePng", l, Vec2(0.5f), Vec2(-230.0f, -480.0f), Vec2(400.0f, 100.0f),
                    "Save picture", [](Gallery& g) { g.SaveShown(false); }),
      GalleryButton(scene, "SaveGif", l, Vec2(0.5f), Vec2(230.0f, -480.0f), Vec2(400.0f, 100.0f),
                    "Save time-lapse", [](Gallery& g) { g.SaveShown(true); })};
  gallery->savedText =
      Caption(scene, "Saved", l, Vec2(0.5f), Vec2(0.0f, -580.0f), Vec2(940.0f, 60.0f), 30.0f);
  // The note shares the label's object, so savedText has to be created first.
  gallery->savedNote = gallery->savedText->gameObject()->AddComponent<SaveNote>();
  gallery->savedNote->text = gallery->savedText;
  // Shares its name with the panel's own button but has another parent, so their paths differ;
  // this one returns to the thumbnails.
  GalleryButton(scene, "Close", l, Vec2(0.5f, 1.0f), Vec2(0.0f, -70.0f), Vec2(180.0f, 80.0f),
                "Back", [](Gallery& g) { g.CloseLarge(); });
  gallery->large = large;
  // Hidden separately from the panel, so activating the panel alone shows the thumbnails without
  // the large view.
  large->SetActive(false);
  // Only the panel is switched off: the root carrying the Gallery component stays active while the
  // screen is closed.
  panel->SetActive(false);
}

}  // namespace mp
