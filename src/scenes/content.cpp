#include "scenes/content.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool ReadVec2(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = Vec2(j[0].get<float>(), j[1].get<float>());
  return true;
}

bool ReadInt(const Json& j, const char* key, int32_t& out, bool required) {
  if (!j.contains(key)) return !required;
  if (!j[key].is_number_integer()) return false;
  int64_t n = j[key].get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int32_t>(n);
  return true;
}

// layout.json into `out`; false with the problem (without the file name) in `problem`.
bool ParseLayout(const Json& j, GridLayout& out, std::string& problem) {
  out = GridLayout{};
  if (!j.is_object()) {
    problem = "expected an object";
    return false;
  }
  if (j.contains("cellSize") && !ReadVec2(j["cellSize"], out.cellSize)) {
    problem = "\"cellSize\" must be [width, height]";
    return false;
  }
  if (!j.contains("cells") || !j["cells"].is_array()) {
    problem = "expected a \"cells\" list";
    return false;
  }
  for (size_t i = 0; i < j["cells"].size(); ++i) {
    const Json& c = j["cells"][i];
    GridCellLayout cell;
    std::string type = c.is_object() && c.contains("type") && c["type"].is_string()
                           ? c["type"].get<std::string>()
                           : "";
    cell.type = type == "Normal" ? 0 : type == "Equip" ? 1 : type == "Dustbin" ? 2 : -1;
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string() || cell.type < 0 ||
        !c.contains("position") || !ReadVec2(c["position"], cell.position) ||
        !ReadInt(c, "number", cell.number, false)) {
      problem = "cell " + std::to_string(i) +
                " needs a \"name\", a \"type\" (Normal, Equip or Dustbin) and a \"position\" "
                "[x, y], and may have a whole \"number\"";
      return false;
    }
    cell.name = c["name"].get<std::string>();
    out.cells.push_back(cell);
  }
  if (j.contains("areas")) {
    if (!j["areas"].is_array()) {
      problem = "\"areas\" must be a list";
      return false;
    }
    for (size_t i = 0; i < j["areas"].size(); ++i) {
      const Json& a = j["areas"][i];
      GridAreaLayout area;
      if (!a.is_object() || !a.contains("name") || !a["name"].is_string() || !a.contains("tag") ||
          !a["tag"].is_string() || !a.contains("position") ||
          !ReadVec2(a["position"], area.position) || !a.contains("size") ||
          !ReadVec2(a["size"], area.size)) {
        problem = "area " + std::to_string(i) +
                  " needs a \"name\", a \"tag\", a \"position\" [x, y] and a \"size\" [w, h]";
        return false;
      }
      area.name = a["name"].get<std::string>();
      area.tag = a["tag"].get<std::string>();
      out.areas.push_back(area);
    }
  }
  if (!j.contains("buyButtons") || !j["buyButtons"].is_array()) {
    problem = "expected a \"buyButtons\" list";
    return false;
  }
  for (size_t i = 0; i < j["buyButtons"].size(); ++i) {
    const Json& b = j["buyButtons"][i];
    BuyButtonLayout button;
    if (!b.is_object() || !ReadInt(b, "colorNumber", button.colorNumber, true) ||
        !ReadInt(b, "availableCount", button.availableCount, true) || !b.contains("position") ||
        !ReadVec2(b["position"], button.position)) {
      problem = "buy button " + std::to_string(i) +
                " needs a whole \"colorNumber\" and \"availableCount\" and a \"position\" [x, y]";
      return false;
    }
    out.buyButtons.push_back(button);
  }
  if (!j.contains("buttonActiveOrder") ||
      !ReadIntList(j["buttonActiveOrder"], out.buttonActiveOrder)) {
    problem = "\"buttonActiveOrder\" must be a list of whole numbers";
    return false;
  }
  if (!j.contains("tutorialHands") || !j["tutorialHands"].is_array()) {
    problem = "expected a \"tutorialHands\" list";
    return false;
  }
  for (size_t i = 0; i < j["tutorialHands"].size(); ++i) {
    const Json& h = j["tutorialHands"][i];
    TutorialHandLayout hand;
    if (!h.is_object() || !h.contains("from") || !h["from"].is_string() ||
        (h.contains("to") && !h["to"].is_string())) {
      problem =
          "tutorial hand " + std::to_string(i) + " needs a \"from\" place (and may have a \"to\")";
      return false;
    }
    hand.from = h["from"].get<std::string>();
    if (h.contains("to")) hand.to = h["to"].get<std::string>();
    out.tutorialHands.push_back(hand);
  }
  problem = FindLayoutProblem(out);
  return problem.empty();
}

// Whether a hand's place ("button N", "cell N", "area NAME") names something of the layout.
bool PlaceExists(const GridLayout& layout, const std::string& place) {
  auto index = [&](const char* prefix, size_t count) {
    size_t n = std::strlen(prefix);
    if (place.compare(0, n, prefix) != 0 || place.size() == n) return false;
    for (size_t i = n; i < place.size(); ++i)
      if (place[i] < '0' || place[i] > '9') return false;
    return std::stoul(place.substr(n)) < count;
  };
  if (index("button ", layout.buyButtons.size()) || index("cell ", layout.cells.size()))
    return true;
  if (place.compare(0, 5, "area ") == 0)
    for (const GridAreaLayout& a : layout.areas)
      if (a.name == place.substr(5)) return true;
  return false;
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
  if (j.contains("blockStacks")) {
    if (!j["blockStacks"].is_boolean()) {
      error = path + ": \"blockStacks\" must be true or false";
      return false;
    }
    out.blockStacks = j["blockStacks"].get<bool>();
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

GridLayout DefaultGridLayout() {
  GridLayout l;
  l.cellSize = Vec2(150.0f, 150.0f);
  // Cells 0-3 on the top row and 4-6 with the dustbin below; the equip cell on the right,
  // inside the large "MergeBack" drop zone.
  const float xs[4] = {-420.0f, -260.0f, -100.0f, 60.0f};
  for (int i = 0; i < 7; ++i)
    l.cells.push_back({"Cell" + std::to_string(i), 0, 0, Vec2(xs[i % 4], i < 4 ? 120.0f : -40.0f)});
  l.cells.push_back({"Dustbin", 2, 0, Vec2(60.0f, -40.0f)});
  l.cells.push_back({"Equip", 1, 0, Vec2(310.0f, 40.0f)});
  l.areas.push_back({"MergeBack", "MergeBack", Vec2(310.0f, 40.0f), Vec2(340.0f, 330.0f)});
  l.buyButtons = {
      {1, 10, Vec2(-300.0f, 0.0f)}, {2, 10, Vec2(0.0f, 0.0f)}, {3, 10, Vec2(300.0f, 0.0f)}};
  l.buttonActiveOrder = {0, 0, 0, 1, 0, 0};
  l.tutorialHands = {{"button 0", ""}, {"cell 0", "area MergeBack"}, {"button 0", ""},
                     {"button 1", ""}, {"cell 1", "cell 0"},         {"cell 0", "area MergeBack"}};
  return l;
}

std::string FindLayoutProblem(const GridLayout& layout) {
  for (size_t i = 0; i < layout.cells.size(); ++i) {
    const GridCellLayout& c = layout.cells[i];
    if (c.type < 0 || c.type > 2) return "cell " + std::to_string(i) + " has no valid type";
    if (c.number < 0) return "cell " + std::to_string(i) + " holds a negative number";
    for (size_t k = 0; k < i; ++k)
      if (layout.cells[k].name == c.name) return "two cells are named \"" + c.name + "\"";
  }
  bool mergeBack = false;
  for (const GridAreaLayout& a : layout.areas) {
    if (a.tag != "MergeBack" && a.tag != "Gift")
      return "area \"" + a.name + "\" has tag \"" + a.tag + "\"; expected MergeBack or Gift";
    mergeBack = mergeBack || a.tag == "MergeBack";
  }
  if (mergeBack && layout.cells.size() < 9)
    return "a \"MergeBack\" area stands for the ninth cell, but there are only " +
           std::to_string(layout.cells.size()) + " cells";
  // Bought numbers land on Normal cells and are painted from the one Equip cell (the colour
  // wheel and its glow stand on it); without them no level can be finished.
  size_t normal = 0, equip = 0;
  for (const GridCellLayout& c : layout.cells) {
    normal += c.type == 0;
    equip += c.type == 1;
  }
  if (normal == 0) return "no Normal cell; bought numbers need one to land on";
  if (equip != 1) return std::to_string(equip) + " Equip cells; the grid paints from exactly one";
  for (size_t i = 0; i < layout.buyButtons.size(); ++i) {
    int32_t n = layout.buyButtons[i].colorNumber;
    if (n < 1 || n > TileMaker::kMaxColors)
      return "buy button " + std::to_string(i) + " offers " + std::to_string(n) +
             "; buy numbers run from 1 to " + std::to_string(TileMaker::kMaxColors);
  }
  if (layout.tutorialHands.size() != 6)
    return std::to_string(layout.tutorialHands.size()) +
           " tutorial hands; the tutorial has 6 steps";
  for (size_t i = 0; i < layout.tutorialHands.size(); ++i) {
    const TutorialHandLayout& h = layout.tutorialHands[i];
    if (!PlaceExists(layout, h.from) || (!h.to.empty() && !PlaceExists(layout, h.to)))
      return "tutorial hand " + std::to_string(i) + " points at a place the layout does not have";
  }
  for (size_t step : {0u, 2u, 3u}) {
    if (layout.buttonActiveOrder.size() <= step || layout.buttonActiveOrder[step] < 0 ||
        static_cast<size_t>(layout.buttonActiveOrder[step]) >= layout.buyButtons.size())
      return "\"buttonActiveOrder\" must name a buy button for tutorial step " +
             std::to_string(step);
  }
  return "";
}

bool LoadContent(const std::string& dir, Log& log, GameContent& out, std::string& error) {
  out = GameContent{};
  error.clear();
  const std::string levelsPath = JoinPath(dir, "levels.json");
  if (!LoadPalette(JoinPath(dir, "palette.json"), out.palette, error)) return false;
  if (!LoadTuning(JoinPath(dir, "tuning.json"), out, error)) return false;
  out.gridLayout = DefaultGridLayout();
  const std::string layoutPath = JoinPath(dir, "layout.json");
  {
    // A folder without layout.json plays the built-in layout without a word.
    Json layout;
    std::string problem;
    errno = 0;
    if (!ReadJson(layoutPath, layout, problem)) {
      if (errno != ENOENT) log.Write(problem + "; the built-in grid layout is used");
    } else if (!ParseLayout(layout, out.gridLayout, problem)) {
      log.Write(layoutPath + ": " + problem + "; the built-in grid layout is used");
      out.gridLayout = DefaultGridLayout();
    }
  }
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
