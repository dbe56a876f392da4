// The gallery: every level as a thumbnail, finished ones with their painted picture, match
// percentage and date (from the preferences "gallery/<level>" and "galleryDate/<level>"),
// the others as locked silhouettes, a page at a time. Tapping a finished one shows it
// large, where the player can keep the picture as a PNG and the time-lapse as a GIF
// through the host's save service. Opened from the HUD's gallery button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"

namespace mp {

class GameObject;
class Prefs;
class SaveNote;
class Text;
class UiImage;
struct LevelData;

// A finished level's stored record, read back.
struct GalleryRecord {
  int32_t matchPercent = 0;
  std::string paintings;  // PaintingsToText form
  std::string date;       // "YYYY-MM-DD"; empty when none was stored
};

// The record of level `elementName` in the preferences; false when it has none or the
// record is damaged (then the level shows as locked).
bool ReadGalleryRecord(const Prefs& prefs, const std::string& elementName, GalleryRecord& out);
// Whether ReadGalleryRecord would read a record, without making anything (the level end asks
// this in a frame of play).
bool HasGalleryRecord(const Prefs& prefs, std::string_view elementName);

class Gallery : public ComponentOf<Gallery> {
 public:
  static constexpr const char* kTypeName = "Gallery";
  static constexpr int kPageSize = 20;  // 4 columns, 5 rows

  inline static Gallery* instance = nullptr;

  GameObject* panel = nullptr;      // the whole screen; hidden while closed
  std::vector<GameObject*> thumbs;  // kPageSize slots: Image + Button, child "Caption"
  Text* pageText = nullptr;         // "1 / 6"
  GameObject* large = nullptr;      // the large view; hidden until a thumbnail is tapped
  UiImage* largeImage = nullptr;
  Text* largeCaption = nullptr;   // "<name>: 87% · 2026-12-25"
  Text* savedText = nullptr;      // where the last save went, or why it failed
  SaveNote* savedNote = nullptr;  // on savedText's object: fills it, follows a share
  // SavePng and SaveGif: shown in the large view only where the host can keep files.
  std::vector<GameObject*> saveButtons;

  // Opens on the first page (the large view closed).
  void Open();
  void Close();
  void ShowPage(int32_t page);  // clamped to the pages there are
  void NextPage() { ShowPage(page_ + 1); }
  void PreviousPage() { ShowPage(page_ - 1); }
  // Shows the level in thumbnail slot `slot` large; nothing for a locked or empty slot.
  void ShowLarge(int32_t slot);
  void CloseLarge();
  // Keeps the large view's picture: a PNG (`gif` false) or the time-lapse GIF.
  void SaveShown(bool gif);

  // KeepFinishedPicture (keep_picture.h): saves level `levelIndex`'s finished picture
  // through the host's save service, `shownWhere` = where it went or why it did not.
  bool SaveLevel(int32_t levelIndex, bool gif, std::string& shownWhere);

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  int32_t page_ = 0;
  int32_t thumbnailsShown_ = 0;  // slots showing a level on this page
  int32_t finishedShown_ = 0;    // of them, finished ones
  int32_t largeLevel_ = -1;      // level index in the large view, -1 when closed
};

}  // namespace mp
