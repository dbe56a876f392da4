// Keeping a finished picture: the level's stored record ("gallery/<level>", see gallery.h)
// made into the PNG or the time-lapse GIF (picture_export.h) and handed to the host's save
// service. The gallery's large view and the level end keep pictures the same way, with the
// same file names (and tell the player how it went through a SaveNote, save_note.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/image.h"

namespace mp {

class Engine;
struct LevelData;

// Whether the host can keep files at all (HostServices::saveBytes); where it cannot, the
// save buttons are hidden.
bool CanKeepPictures(Engine& engine);

// Level `index` of the running board, or null (no board, out of range, no picture).
const LevelData* BoardLevel(int32_t index);
// The background colour of the running board's pictures (transparent in a keepsake).
Color32 BoardSpace();

// "<level>.png" or "<level>-timelapse.gif": letters, digits, '-' and '_' of the level's
// name kept, anything else '_' ("picture" for an empty name).
std::string KeepsakeFileName(const std::string& elementName, bool gif);

// Saves level `levelIndex`'s finished picture (its record in `engine`'s preferences), the PNG
// (`gif` false) or the time-lapse GIF, through the host's save service; true with `shownWhere` =
// where it went (the host's words), false with the reason: the level is not finished, the host
// cannot keep files, the picture could not be encoded or the writing failed.
bool KeepFinishedPicture(Engine& engine, int32_t levelIndex, bool gif, std::string& shownWhere);

}  // namespace mp
