// Reading the content folder's files: the one reader the game (content.h) and the level tool
// (leveltool/) share, so both take and refuse the same files with the same words.
//
// Only regular files are read, without blocking, and nothing larger than its limit: the
// limits below are checked from the file's size or the PNG's header before any work, so a
// hostile folder costs neither time nor memory. Every error names the file.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/image.h"

namespace mp {

// JSON as read from the content folder: objects keep their keys in the file's order (the
// level tool writes levels.json back as it found it).
using ContentJson = nlohmann::ordered_json;

// The limits (docs/reliability.md lists them with what each bad file gets).
struct ContentLimits {
  static constexpr int64_t kMaxJsonBytes = int64_t{1} << 20;        // palette, tuning, layout
  static constexpr int64_t kMaxLevelsJsonBytes = int64_t{4} << 20;  // levels.json
  static constexpr int kMaxLevels = 1000;  // entries of levels.json; later ones are left out
  static constexpr int64_t kMaxPngBytes = int64_t{32} << 20;
  static constexpr int kMaxPictureSide = 256;  // a level's picture: one pixel per tile
  static constexpr int kMaxOrderSide = 256;    // the colour-order image
  static constexpr int kMaxGuideSide = 2048;   // the guide picture
  static constexpr int kMaxGuideScale = 64;    // a guide made by enlarging the picture
  // Pixels of all the levels' images together (512 MiB decoded); a level that would go past
  // it is left out.
  static constexpr int64_t kMaxTotalPixels = int64_t{1} << 27;
};

// The PNG limits of each kind of content image.
PngLimits PictureLimits();
PngLimits OrderLimits();
PngLimits GuideLimits();

// Parses `text` as JSON (a UTF-8 byte-order mark at the start is skipped). False with
// "<name>: line L, column C: <reason>" in `error`.
bool ParseContentJson(std::string_view text, const std::string& name, ContentJson& out,
                      std::string& error);
// Reads and parses the regular file at `path` of at most `maxBytes` bytes.
bool ReadContentJson(const std::string& path, int64_t maxBytes, ContentJson& out,
                     std::string& error);

// An 8-bit colour written as [r, g, b, a], each 0..255.
bool ReadContentColor(const ContentJson& j, Color& out);

// A list of whole numbers that fit 32 bits.
bool ReadContentIntList(const ContentJson& j, std::vector<int32_t>& out);

// palette.json: at least TileMaker::kMinPaletteSize distinct colours. False with `error`
// naming the file and the problem.
bool ReadPalette(const std::string& path, std::vector<Color>& out, std::string& error);

// tuning.json.
struct ContentTuning {
  Color spaceColor;                      // "SpaceColor": the pictures' background
  std::vector<int32_t> tutorialNumbers;  // "tutorial"."randomColorNeedCount"
  std::vector<int32_t> tutorialOrder;    // "tutorial"."colorOrderByNumberInLevel"
  bool blockStacks = false;              // "blockStacks" (optional)
};
bool ReadTuning(const std::string& path, ContentTuning& out, std::string& error);

// "#rrggbbaa", as the content checks name colours.
std::string ColorHex(Color c);

}  // namespace mp
