/*
 * Turns a level index into a saved PNG or GIF. The level is looked up on the running board, its
 * stored record is read from the preferences and parsed into paintings, and the encoded bytes go
 * to the host's saveBytes under a cleaned file name. Refusals made here set shownWhere before
 * returning false, and nothing is encoded until the record and the host have been checked.
 */
#include "scenes/keep_picture.h"

#include <vector>

#include "board/tile_maker.h"
#include "platform/engine.h"
#include "scenes/gallery.h"
#include "scenes/picture_export.h"

namespace mp {

bool CanKeepPictures(Engine& engine) { return static_cast<bool>(engine.services().saveBytes); }

const LevelData* BoardLevel(int32_t index) {
  const TileMaker* board = TileMaker::instance;
  if (!board || index < 0 || static_cast<size_t>(index) >= board->levelDatas.size()) return nullptr;
  const LevelData& level = board->levelDatas[static_cast<size_t>(index)];
  // A level without a picture counts as missing, so a caller holding a non-null result may
  // dereference levelPatterns.
  return level.levelPatterns ? &level : nullptr;
}

Color32 BoardSpace() {
  return TileMaker::instance ? ToColor32(TileMaker::instance->SpaceColor) : Color32{};
}

std::string KeepsakeFileName(const std::string& elementName, bool gif) {
  std::string stem;
  for (char c : elementName) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    // Each byte is judged alone, so a two-byte UTF-8 letter becomes two underscores.
    stem += plain ? c : '_';
  }
  if (stem.empty()) stem = "picture";
  return stem + (gif ? "-timelapse.gif" : ".png");
}

bool KeepFinishedPicture(Engine& engine, int32_t levelIndex, bool gif, std::string& shownWhere) {
  const LevelData* level = BoardLevel(levelIndex);
  GalleryRecord record;
  if (!level || !ReadGalleryRecord(engine.prefs(), level->elementName, record)) {
    shownWhere = "the picture is not finished";
    return false;
  }
  const HostServices& services = engine.services();
  if (!services.saveBytes) {
    shownWhere = "this device cannot keep files";
    return false;
  }
  std::vector<Painting> paintings;
  ParsePaintings(record.paintings, paintings);
  const std::vector<uint8_t> bytes =
      gif ? KeepsakeGif(*level->levelPatterns, BoardSpace(), paintings)
          : KeepsakePng(*level->levelPatterns, BoardSpace(), paintings);
  if (bytes.empty()) {
    shownWhere = "the picture could not be encoded";
    return false;
  }
  return services.saveBytes(KeepsakeFileName(level->elementName, gif), bytes, shownWhere);
}

}  // namespace mp
