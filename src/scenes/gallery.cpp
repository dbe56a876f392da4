/*
 * Shows the levels page by page as thumbnails, finished ones repainted from their stored record
 * and the others as grey shapes, and opens a finished one large so that it can be saved. Records
 * live in the preferences as text under the level's element name, and SplitRecord is the shared
 * first step of both functions that check them. ShowPage sets the current page, which ShowLarge
 * needs to turn a slot into a level index. ShowLarge then remembers that index for SaveShown,
 * until CloseLarge resets it to -1.
 */
#include "scenes/gallery.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/tile_maker.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"
#include "scenes/keep_picture.h"
#include "scenes/picture_export.h"
#include "scenes/save_note.h"

namespace mp {

namespace {

constexpr Color32 kSilhouette{96, 96, 110, 255};

// Zero while there is no TileMaker, which ShowPage turns into a single empty page.
int32_t LevelCount() {
  return TileMaker::instance ? static_cast<int32_t>(TileMaker::instance->levelDatas.size()) : 0;
}

// The level's shape in one flat colour, its background transparent.
std::shared_ptr<const Image> Silhouette(const Image& picture, Color32 space) {
  auto out = std::make_shared<Image>(picture.width(), picture.height(), Color32{0, 0, 0, 0});
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const Color32 c = picture.GetPixel32(x, y);
      // Compares red, green and blue but not alpha, so a pixel of the space colour is background
      // whatever its opacity.
      if (!(c.r == space.r && c.g == space.g && c.b == space.b)) out->SetPixel32(x, y, kSilhouette);
    }
  return out;
}

}  // namespace

namespace {

// A record's parts: "<percent>" or "<percent> <paintings>"; false when the percent is not
// 0 to 100 in at most three digits.
bool SplitRecord(std::string_view record, int32_t& percentOut, std::string_view& paintings) {
  // Without a space, find gives npos and the whole record is taken as the percent. "87 abc" splits
  // into 87 and "abc".
  const size_t space = record.find(' ');
  const std::string_view percent = record.substr(0, space);
  // Three digits at most also keep the sum below from overflowing. "101" passes here and is
  // refused by the range check, while "007" reads as 7.
  if (percent.empty() || percent.size() > 3 ||
      percent.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  int32_t value = 0;
  for (char c : percent) value = value * 10 + (c - '0');
  if (value > 100) return false;
  percentOut = value;
  // A view into the caller's text, valid only as long as that text. Both outputs are left
  // untouched on failure.
  paintings = space == std::string_view::npos ? std::string_view() : record.substr(space + 1);
  return true;
}

}  // namespace

// A yes-or-no counterpart of ReadGalleryRecord that works on views and checks the paintings
// without building the list. A record with a percent and no paintings counts.
bool HasGalleryRecord(const Prefs& prefs, std::string_view elementName) {
  thread_local std::string key;  // kept: the key is written into its room
  key.assign("gallery/").append(elementName);
  int32_t percent = 0;
  std::string_view paintings;
  if (!SplitRecord(prefs.GetStringView(key), percent, paintings) ||
      (!paintings.empty() && !PaintingsTextValid(paintings)))
    return false;
  key.assign("galleryDate/").append(elementName);
  prefs.GetStringView(key);  // read as ReadGalleryRecord does (a wrong kind is reported)
  return true;
}

// Use out only when this returns true: the percent and the paintings are already written when
// ParsePaintings refuses the text.
bool ReadGalleryRecord(const Prefs& prefs, const std::string& elementName, GalleryRecord& out) {
  const std::string record = prefs.GetString("gallery/" + elementName);
  std::string_view paintings;
  if (!SplitRecord(record, out.matchPercent, paintings)) return false;
  // Copied because the view points into the local record, which ends with this call.
  out.paintings = std::string(paintings);
  std::vector<Painting> parsed;
  if (!out.paintings.empty() && !ParsePaintings(out.paintings, parsed)) return false;
  out.date = prefs.GetString("galleryDate/" + elementName);
  return true;
}

void Gallery::Awake() { instance = this; }

void Gallery::OnDestroy() {
  // If another Gallery has woken since and taken over the pointer, it stays.
  if (instance == this) instance = nullptr;
}

void Gallery::Open() {
  if (!panel) return;
  panel->SetActive(true);
  CloseLarge();
  ShowPage(0);
}

void Gallery::Close() {
  CloseLarge();
  if (panel) panel->SetActive(false);
}

void Gallery::ShowPage(int32_t page) {
  const int32_t count = LevelCount();
  // Rounds up: with 9 to a page, 10 levels would give (10 + 8) / 9 = 2 pages. At least one page
  // keeps the clamp's range valid when there are no levels.
  const int32_t pages = std::max<int32_t>(1, (count + kPageSize - 1) / kPageSize);
  page_ = std::clamp<int32_t>(page, 0, pages - 1);
  if (pageText) pageText->text = std::to_string(page_ + 1) + " / " + std::to_string(pages);
  thumbnailsShown_ = 0;
  finishedShown_ = 0;
  const Color32 space = BoardSpace();
  Prefs& prefs = engine().prefs();
  for (size_t slot = 0; slot < thumbs.size(); ++slot) {
    GameObject* thumb = thumbs[slot];
    if (!thumb) continue;
    const LevelData* level = BoardLevel(page_ * kPageSize + static_cast<int32_t>(slot));
    thumb->SetActive(level != nullptr);
    // A slot past the last level was just switched off. Leaving here also keeps the null level
    // from being used below.
    if (!thumb->activeSelf()) continue;
    ++thumbnailsShown_;
    auto* image = thumb->GetComponent<UiImage>();
    // The caption is expected on the thumbnail's first child; without one the picture is still
    // set.
    Text* caption = thumb->transform()->childCount() > 0
                        ? thumb->transform()->GetChild(0)->gameObject()->GetComponent<Text>()
                        : nullptr;
    GalleryRecord record;
    const bool finished = ReadGalleryRecord(prefs, level->elementName, record);
    std::vector<Painting> paintings;
    if (finished) ParsePaintings(record.paintings, paintings);
    if (image) {
      UiSprite sprite;
      if (finished) {
        sprite.name = "gallery/" + level->elementName;
        sprite.picture =
            std::make_shared<Image>(PaintedPicture(*level->levelPatterns, space, paintings, 1));
      } else {
        // A prefix of its own keeps a level's locked and finished pictures apart by name.
        sprite.name = "locked/" + level->elementName;
        sprite.picture = Silhouette(*level->levelPatterns, space);
      }
      image->sprite = sprite;
    }
    if (caption)
      caption->text =
          finished ? std::to_string(record.matchPercent) + "% " + record.date : "Locked";
    if (finished) ++finishedShown_;
  }
}

void Gallery::ShowLarge(int32_t slot) {
  const int32_t index = page_ * kPageSize + slot;
  const LevelData* level = BoardLevel(index);
  GalleryRecord record;
  // The slot has its own range check, since -1 on the second page would otherwise name the last
  // level of the first. A refused slot changes nothing on screen.
  if (slot < 0 || slot >= kPageSize || !level ||
      !ReadGalleryRecord(engine().prefs(), level->elementName, record))
    return;
  std::vector<Painting> paintings;
  ParsePaintings(record.paintings, paintings);
  largeLevel_ = index;
  if (largeImage) {
    UiSprite sprite;
    sprite.name = "gallery/" + level->elementName;
    // The same painting as the thumbnail's, at the scale KeepsakeScale picks for this level in
    // place of 1.
    sprite.picture = std::make_shared<Image>(PaintedPicture(
        *level->levelPatterns, BoardSpace(), paintings, KeepsakeScale(*level->levelPatterns)));
    largeImage->sprite = sprite;
  }
  if (largeCaption)
    largeCaption->text = (level->guideName.empty() ? level->elementName : level->guideName) + ": " +
                         std::to_string(record.matchPercent) + "% " + record.date;
  // Clears the message of an earlier save, which belonged to another showing.
  if (savedNote) savedNote->Clear();
  for (GameObject* button : saveButtons)
    if (button) button->SetActive(CanKeepPictures(engine()));
  if (large) large->SetActive(true);
}

void Gallery::CloseLarge() {
  // Marks that no level is shown large, which makes SaveShown do nothing.
  largeLevel_ = -1;
  if (large) large->SetActive(false);
}

void Gallery::SaveShown(bool gif) {
  if (largeLevel_ < 0) return;
  std::string where;
  const bool saved = SaveLevel(largeLevel_, gif, where);
  if (savedNote) savedNote->Show(saved, where);
}

// Takes any level index and does not depend on what is shown large. SaveShown passes the
// remembered one.
bool Gallery::SaveLevel(int32_t levelIndex, bool gif, std::string& shownWhere) {
  return KeepFinishedPicture(engine(), levelIndex, gif, shownWhere);
}

void Gallery::VisitFields(FieldVisitor& v) {
  v.Ref("panel", panel);
  v.Ref("thumbs", thumbs);
  v.Ref("pageText", pageText);
  v.Ref("large", large);
  v.Ref("largeImage", largeImage);
  v.Ref("largeCaption", largeCaption);
  v.Ref("savedText", savedText);
  v.Ref("savedNote", savedNote);
  v.Ref("saveButtons", saveButtons);
  // From here on it is the gallery's running state, given by value, rather than references to
  // scene objects.
  v.Value("page", page_);
  v.Value("thumbnailsShown", thumbnailsShown_);
  v.Value("finishedShown", finishedShown_);
  v.Value("largeLevel", largeLevel_);
}

}  // namespace mp
