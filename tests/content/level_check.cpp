/*
 * Judges a content folder level by level and gathers every problem as a line of text. An unusable
 * levels.json ends the check with a single line, while trouble inside a level is added to the list
 * and the next level is still examined. For each level the images are read first; then the
 * picture's distinct colours are collected, and that list serves the count, the search for near
 * twins and the comparison with the order in both directions. The art file comes last, redrawn and
 * compared with the PNGs.
 */
#include "level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/color.h"
#include "platform/file.h"
#include "platform/image.h"
#include "scenes/level_art.h"

namespace mp::content_check {

namespace {

bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Alpha counts as well, and the limit is inclusive: reds of 200 and 206 are near, 200 and 207 are
// not. The bytes widen to int before subtraction, so a negative difference is handled by abs.
bool Near(Color32 a, Color32 b) {
  return std::abs(a.r - b.r) <= kNearColour && std::abs(a.g - b.g) <= kNearColour &&
         std::abs(a.b - b.b) <= kNearColour && std::abs(a.a - b.a) <= kNearColour;
}

bool Has(const std::vector<Color32>& list, Color32 c) {
  return std::any_of(list.begin(), list.end(), [c](Color32 x) { return Same(x, c); });
}

std::string Hex(Color32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return text;
}

// The stem of "levels/<stem>.png".
std::string Stem(const std::string& path) {
  // "levels/broken.png" gives "broken". Only the last dot is cut, so "a.b.png" gives "a.b".
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::vector<std::string> CheckLevels(const std::string& dir) {
  std::vector<std::string> problems;
  std::string text, error;
  if (!ReadFile(JoinPath(dir, "levels.json"), text, error)) return {error};
  // Malformed JSON does not throw here; it gives a discarded value, which is no object and so is
  // reported as a missing list.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array())
    return {"levels.json: no \"levels\" list"};
  // The colour of empty board, which is not painted and so not counted. It stays fully transparent
  // black unless tuning.json gives a SpaceColor of four values.
  Color32 space{0, 0, 0, 0};
  if (ReadFile(JoinPath(dir, "tuning.json"), text, error)) {
    const nlohmann::json tuning = nlohmann::json::parse(text, nullptr, false);
    if (tuning.is_object() && tuning.contains("SpaceColor") && tuning["SpaceColor"].size() == 4) {
      const auto& s = tuning["SpaceColor"];
      space = Color32{s[0].get<uint8_t>(), s[1].get<uint8_t>(), s[2].get<uint8_t>(),
                      s[3].get<uint8_t>()};
    }
  }

  int index = 0;
  for (const nlohmann::json& level : root["levels"]) {
    const std::string name = level.is_object() ? level.value("elementName", "") : "";
    // The index advances before any continue, so a bad entry does not shift the numbers of the
    // levels after it.
    const std::string head =
        "levels.json: level " + std::to_string(index++) + " \"" + name + "\": ";
    if (!level.is_object()) {
      problems.push_back(head + "not an object");
      continue;
    }
    // A guide that enlarges the picture ("guideScale") has no file of its own.
    std::optional<Image> images[3];
    // guidePicture must stay last: a files count of 2 leaves it out.
    const char* fields[] = {"picture", "colorOrder", "guidePicture"};
    const int files = level.contains("guideScale") ? 2 : 3;
    bool readable = true;
    for (int i = 0; i < files; ++i) {
      const std::string file = level.value(fields[i], "");
      ImageResult r = LoadPng(JoinPath(dir, file));
      if (!r.image) {
        // The loader names the whole path; the author wants the file as levels.json says.
        const size_t at = r.error.rfind(file);
        problems.push_back(head + (at == std::string::npos ? r.error : r.error.substr(at)));
        // The loop goes on, so all unreadable images of a level are reported in one run.
        readable = false;
      }
      images[i] = std::move(r.image);
    }
    // Past this point the picture and the order are both loaded, which makes the dereferences
    // below valid.
    if (!readable) continue;
    const Image& picture = *images[0];
    const Image& order = *images[1];

    std::vector<Color32> colours;
    for (const Color32& c : picture.pixels())
      if (!Same(c, space) && !Has(colours, c)) colours.push_back(c);
    if (colours.size() > 19)
      problems.push_back(head + "its picture has " + std::to_string(colours.size()) +
                         " colours; at most 19 can be numbered");
    for (size_t i = 0; i < colours.size(); ++i)
      for (size_t j = i + 1; j < colours.size(); ++j)
        if (Near(colours[i], colours[j])) {
          problems.push_back(head + "picture colours " + Hex(colours[i]) + " and " +
                             Hex(colours[j]) +
                             " are nearly the same (a lossy or smoothed picture?)");
          // Ends both loops, so a smoothed picture with dozens of close shades yields one line
          // rather than one for each pair.
          i = j = colours.size();
        }
    std::vector<Color32> asked;
    // Only row 0 holds the order. A colour may appear twice without complaint, and empty-board
    // pixels are gaps.
    for (int x = 0; x < order.width(); ++x) {
      const Color32 c = order.GetPixel32(x, 0);
      if (Same(c, space)) continue;
      if (!Has(colours, c))
        problems.push_back(head + "order colour " + Hex(c) + " is not in the picture");
      asked.push_back(c);
    }
    for (const Color32& c : colours)
      if (!Has(asked, c))
        problems.push_back(head + "picture colour " + Hex(c) + " is missing from the order");

    // The picture is what its art file draws (when the folder keeps art files).
    const std::string art =
        JoinPath(JoinPath(dir, "art"), Stem(level.value("picture", "")) + ".txt");
    // A missing art file is no problem; the level is simply not compared.
    if (ReadFile(art, text, error)) {
      LevelArt drawn;
      // The branches exclude each other, so the art file adds at most one problem. Width and
      // height are compared as well as pixels because a 2 x 3 and a 3 x 2 picture can hold the
      // same pixel list.
      if (!ParseLevelArt(text, art, drawn, error)) {
        problems.push_back(head + error);
      } else if (drawn.picture.width() != picture.width() ||
                 drawn.picture.height() != picture.height() ||
                 drawn.picture.pixels() != picture.pixels() ||
                 drawn.order.pixels() != order.pixels()) {
        problems.push_back(head + "its PNGs differ from " + Stem(art) +
                           ".txt (run levelart on it)");
      } else if (files == 2 &&
                 drawn.guide.width() != picture.width() * level.value("guideScale", 0)) {
        problems.push_back(head + "its guideScale differs from the guide-scale of " + Stem(art) +
                           ".txt");
      }
    }
  }
  return problems;
}

}  // namespace mp::content_check
