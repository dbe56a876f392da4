#include "scenes/content.h"

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "board/tile_maker.h"
#include "platform/file.h"
#include "platform/image.h"
#include "platform/log.h"

namespace mp {

namespace {

using Json = nlohmann::json;

// Parses a JSON file; false with "<file>: <problem>" in `error`.
bool ReadJson(const std::string& path, Json& out, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  out = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  return true;
}

// An 8-bit colour written as [r, g, b, a], each 0..255.
bool ReadColor(const Json& j, Color& out) {
  if (!j.is_array() || j.size() != 4) return false;
  uint8_t bytes[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number_integer()) return false;
    int64_t v = j[i].get<int64_t>();
    if (v < 0 || v > 255) return false;
    bytes[i] = static_cast<uint8_t>(v);
  }
  out = ToColor(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
  return true;
}

bool ReadIntList(const Json& j, std::vector<int32_t>& out) {
  if (!j.is_array()) return false;
  out.clear();
  for (const Json& v : j) {
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out.push_back(static_cast<int32_t>(n));
  }
  return true;
}

std::string Hex(Color c) {
  Color32 b = ToColor32(c);
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", b.r, b.g, b.b, b.a);
  return text;
}

bool LoadPalette(const std::string& path, std::vector<Color>& out, std::string& error) {
  Json j;
  if (!ReadJson(path, j, error)) return false;
  if (!j.is_object() || !j.contains("colors") || !j["colors"].is_array()) {
    error = path + ": expected an object with a \"colors\" list";
    return false;
  }
  out.clear();
  for (size_t i = 0; i < j["colors"].size(); ++i) {
    Color c;
    if (!ReadColor(j["colors"][i], c)) {
      error = path + ": colour " + std::to_string(i) + " is not [r, g, b, a] with 0..255 each";
      return false;
    }
    if (Contains(out, c)) {
      error = path + ": colour " + std::to_string(i) + " (" + Hex(c) + ") is given twice";
      return false;
    }
    out.push_back(c);
  }
  if (out.size() < static_cast<size_t>(TileMaker::kMinPaletteSize)) {
    error = path + ": " + std::to_string(out.size()) + " colours; at least " +
            std::to_string(TileMaker::kMinPaletteSize) + " are needed";
    return false;
  }
  return true;
}

bool LoadTuning(const std::string& path, GameContent& out, std::string& error) {
  Json j;
  if (!ReadJson(path, j, error)) return false;
  if (!j.is_object()) {
    error = path + ": expected an object";
    return false;
  }
  if (!j.contains("SpaceColor") || !ReadColor(j["SpaceColor"], out.spaceColor)) {
    error = path + ": \"SpaceColor\" must be [r, g, b, a] with 0..255 each";
    return false;
  }
  const Json* tutorial = j.contains("tutorial") ? &j["tutorial"] : nullptr;
  if (!tutorial || !tutorial->is_object() || !tutorial->contains("randomColorNeedCount") ||
      !tutorial->contains("colorOrderByNumberInLevel") ||
      !ReadIntList((*tutorial)["randomColorNeedCount"], out.tutorialNumbers) ||
      !ReadIntList((*tutorial)["colorOrderByNumberInLevel"], out.tutorialOrder)) {
    error = path +
            ": \"tutorial\" must hold the integer lists \"randomColorNeedCount\" and "
            "\"colorOrderByNumberInLevel\"";
    return false;
  }
  return true;
}

// One entry of levels.json; false with the problem (without the file name) in `problem`.
bool LoadLevel(const std::string& dir, const Json& entry, LevelData& level, std::string& problem) {
  if (!entry.is_object()) {
    problem = "not an object";
    return false;
  }
  auto text = [&](const char* key, std::string& value) {
    if (!entry.contains(key) || !entry[key].is_string()) {
      problem = std::string("\"") + key + "\" must be a string";
      return false;
    }
    value = entry[key].get<std::string>();
    return true;
  };
  std::string picture, order, guide;
  if (!text("elementName", level.elementName) || !text("picture", picture) ||
      !text("colorOrder", order) || !text("guideName", level.guideName) ||
      !text("guidePicture", guide))
    return false;
  if (!entry.contains("cameraFOV") || !entry["cameraFOV"].is_number_integer() ||
      entry["cameraFOV"].get<int64_t>() < 1 || entry["cameraFOV"].get<int64_t>() > 179) {
    problem = "\"cameraFOV\" must be a whole number of degrees from 1 to 179";
    return false;
  }
  level.cameraFOVs = static_cast<int32_t>(entry["cameraFOV"].get<int64_t>());
  auto image = [&](const std::string& name, std::shared_ptr<const Image>& out) {
    ImageResult r = LoadPng(JoinPath(dir, name));
    if (!r.image) {
      problem = r.error;
      return false;
    }
    out = std::make_shared<const Image>(std::move(*r.image));
    return true;
  };
  std::shared_ptr<const Image> guideImage;
  if (!image(picture, level.levelPatterns) || !image(order, level.levelColorOrders) ||
      !image(guide, guideImage))
    return false;
  level.guideSprites = UiSprite{guide, std::move(guideImage)};
  return true;
}

}  // namespace

std::string FindContentProblem(const LevelData& level, Color spaceColor,
                               const std::vector<Color>& palette) {
  std::vector<Color> colors = TileMaker::DistinctColors(*level.levelPatterns, spaceColor);
  const Image& order = *level.levelColorOrders;
  for (Color c : colors) {
    if (c == Color::White()) return "picture colour " + Hex(c) + " is pure white";
    if (Contains(palette, c)) return "picture colour " + Hex(c) + " is also a palette colour";
    bool asked = false;
    for (int x = 0; x < order.width() && !asked; ++x) asked = order.GetPixel(x, 0) == c;
    if (!asked) return "picture colour " + Hex(c) + " is missing from the colour order";
  }
  return "";
}

bool LoadContent(const std::string& dir, Log& log, GameContent& out, std::string& error) {
  out = GameContent{};
  error.clear();
  const std::string levelsPath = JoinPath(dir, "levels.json");
  if (!LoadPalette(JoinPath(dir, "palette.json"), out.palette, error)) return false;
  if (!LoadTuning(JoinPath(dir, "tuning.json"), out, error)) return false;
  Json levels;
  if (!ReadJson(levelsPath, levels, error)) return false;
  if (!levels.is_object() || !levels.contains("levels") || !levels["levels"].is_array()) {
    error = levelsPath + ": expected an object with a \"levels\" list";
    return false;
  }

  const Json& list = levels["levels"];
  for (size_t i = 0; i < list.size(); ++i) {
    LevelData level;
    std::string problem;
    if (LoadLevel(dir, list[i], level, problem)) {
      problem = TileMaker::FindLevelProblem(level, out.spaceColor);
      if (problem.empty()) problem = FindContentProblem(level, out.spaceColor, out.palette);
    }
    if (!problem.empty()) {
      std::string label = "level " + std::to_string(i);
      if (!level.elementName.empty()) label += " \"" + level.elementName + "\"";
      log.Write(levelsPath + ": " + label + ": " + problem + "; the level is left out");
      continue;
    }
    out.levels.push_back(std::move(level));
  }
  if (out.levels.empty()) {
    error = levelsPath + ": no playable level";
    return false;
  }

  const LevelData& first = out.levels.front();
  size_t colorCount = TileMaker::DistinctColors(*first.levelPatterns, out.spaceColor).size();
  std::string problem = TileMaker::FindTutorialProblem(colorCount, out.tutorialNumbers,
                                                       out.tutorialOrder, out.palette.size());
  if (!problem.empty())
    log.Write(JoinPath(dir, "tuning.json") + ": " + problem + " of level 0 \"" + first.elementName +
              "\"; level 0 will be played without the tutorial");
  return true;
}

}  // namespace mp
