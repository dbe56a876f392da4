/*
 * Loads a content folder into a GameContent and checks it on the way. LoadContent clears the
 * output, runs LoadContentFiles and turns its failures and exceptions into one error string.
 * Palette and tuning are read before the levels, which are checked against their colours. A bad
 * palette, tuning or levels file ends the load, a bad layout gives way to the built-in grid, and a
 * level with a reported problem is left out with a log line. The checks report through a `problem`
 * text, which is empty when nothing is wrong.
 */
#include "scenes/content.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "board/tile_maker.h"
#include "platform/file.h"
#include "platform/image.h"
#include "platform/loading.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "scenes/content_reader.h"

namespace mp {

namespace {

using Json = ContentJson;

// Layout coordinates and sizes are canvas units; anything beyond this is a typing error
// (and would not fit a float's whole numbers).
constexpr double kMaxLayoutValue = 100000.0;

// Takes exactly two numbers, and writes `out` only when both pass.
bool ReadVec2(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  const double x = j[0].get<double>(), y = j[1].get<double>();
  // The negated form also turns down a NaN, for which every comparison is false.
  if (!(std::fabs(x) <= kMaxLayoutValue) || !(std::fabs(y) <= kMaxLayoutValue)) return false;
  out = Vec2(static_cast<float>(x), static_cast<float>(y));
  return true;
}

// A missing optional key succeeds and leaves `out` at the value it came with. A key that is
// present must hold an integer, so 2.0 is refused even where the key is optional.
bool ReadInt(const Json& j, const char* key, int32_t& out, bool required) {
  if (!j.contains(key)) return !required;
  if (!j[key].is_number_integer()) return false;
  int64_t n = j[key].get<int64_t>();
  // The value is read as 64 bits and checked before it is narrowed: 3000000000 fails here instead
  // of being cut down by the cast.
  if (n < INT32_MIN || n > INT32_MAX) return false;
  out = static_cast<int32_t>(n);
  return true;
}

// layout.json into `out`; false with the problem (without the file name) in `problem`.
bool ParseLayout(const Json& j, GridLayout& out, std::string& problem) {
  // The caller passes in the built-in layout, so it is wiped first; otherwise the file's cells
  // would be added to the built-in ones. On failure `out` may be left half filled, and the caller
  // has to restore it.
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
    // The type is checked before it is read, so an entry of the wrong shape leads to the message
    // below and not to an exception.
    std::string type = c.is_object() && c.contains("type") && c["type"].is_string()
                           ? c["type"].get<std::string>()
                           : "";
    // FindLayoutProblem counts cells by these numbers. An unknown or missing type becomes -1 and
    // is refused just below.
    cell.type = type == "Normal" ? 0 : type == "Equip" ? 1 : type == "Dustbin" ? 2 : -1;
    // The order of these tests matters: a lookup in a const Json needs the key to exist, so
    // `contains` comes before each access. The test also does the reading, filling in `position`
    // and `number` as it goes; a cell without a number keeps its initial one.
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
  // Areas may be left out, unlike the cells, the buy buttons and the hands, whose lists must be
  // present.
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
    // Both numbers are required here, so a button that lacks either is refused and does not fall
    // back to an initial value.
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
      !ReadContentIntList(j["buttonActiveOrder"], out.buttonActiveOrder)) {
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
    // A hand without a "to" keeps it empty, which FindLayoutProblem accepts as having no second
    // place.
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
  // Checks across lists wait until everything is read, since hands name buttons, cells and areas,
  // and the button order names buttons.
  problem = FindLayoutProblem(out);
  return problem.empty();
}

// Whether a hand's place ("button N", "cell N", "area NAME") names something of the layout.
bool PlaceExists(const GridLayout& layout, const std::string& place) {
  // Matches the prefix followed by nothing but digits, as an index from 0: with three buttons,
  // "button 2" exists and "button 3" does not.
  auto index = [&](const char* prefix, size_t count) {
    size_t n = std::strlen(prefix);
    if (place.compare(0, n, prefix) != 0 || place.size() == n) return false;
    // Without this scan `stoul` would take "2x" as 2 and would skip leading blanks or accept a
    // sign.
    for (size_t i = n; i < place.size(); ++i)
      if (place[i] < '0' || place[i] > '9') return false;
    return std::stoul(place.substr(n)) < count;
  };
  if (index("button ", layout.buyButtons.size()) || index("cell ", layout.cells.size()))
    return true;
  // The whole remainder is the name, so an area's name may contain spaces.
  if (place.compare(0, 5, "area ") == 0)
    for (const GridAreaLayout& a : layout.areas)
      if (a.name == place.substr(5)) return true;
  return false;
}

// One entry of levels.json; false with the problem (without the file name) in `problem`.
// `pixels` counts the pixels of every level's images so far (ContentLimits::kMaxTotalPixels).
bool LoadLevel(const std::string& dir, const Json& entry, LevelData& level, int64_t& pixels,
               std::string& problem) {
  if (!entry.is_object()) {
    problem = "not an object";
    return false;
  }
  // Reads a required string and sets `problem` on failure. `file` marks values that name a file,
  // which may not be empty; the other texts may be.
  auto text = [&](const char* key, std::string& value, bool file) {
    if (!entry.contains(key) || !entry[key].is_string()) {
      problem = std::string("\"") + key + "\" must be a string";
      return false;
    }
    value = entry[key].get<std::string>();
    if (file && value.empty()) {
      problem = std::string("\"") + key + "\" is empty; it must name a PNG file";
      return false;
    }
    return true;
  };
  std::string picture, order, guide;
  if (!text("elementName", level.elementName, false) || !text("picture", picture, true) ||
      !text("colorOrder", order, true) || !text("guideName", level.guideName, false))
    return false;
  // The guide is a picture of its own, or the level's picture enlarged.
  int guideScale = 0;
  if (entry.contains("guideScale")) {
    if (entry.contains("guidePicture")) {
      problem = "\"guidePicture\" and \"guideScale\" both given; a guide is one or the other";
      return false;
    }
    const Json& scale = entry["guideScale"];
    // The range is tested on the 64-bit value, before the cast to int further down.
    if (!scale.is_number_integer() || scale.get<int64_t>() < 1 ||
        scale.get<int64_t>() > ContentLimits::kMaxGuideScale) {
      problem = "\"guideScale\" must be a whole number from 1 to " +
                std::to_string(ContentLimits::kMaxGuideScale);
      return false;
    }
    guideScale = static_cast<int>(scale.get<int64_t>());
  } else if (!text("guidePicture", guide, true)) {
    return false;
  }
  if (!entry.contains("cameraFOV") || !entry["cameraFOV"].is_number_integer() ||
      entry["cameraFOV"].get<int64_t>() < 1 || entry["cameraFOV"].get<int64_t>() > 179) {
    problem = "\"cameraFOV\" must be a whole number of degrees from 1 to 179";
    return false;
  }
  level.cameraFOVs = static_cast<int32_t>(entry["cameraFOV"].get<int64_t>());
  // Loads one image and adds it to the running total shared by all levels. `out` is set only when
  // both the load and the total are within bounds; `pixels` stays raised on failure, and
  // LoadContentFiles puts it back.
  auto image = [&](const std::string& name, const PngLimits& limits,
                   std::shared_ptr<const Image>& out) {
    ImageResult r = LoadPng(JoinPath(dir, name), limits);
    if (!r.image) {
      problem = r.error;
      return false;
    }
    // Widening the width first keeps the product in 64 bits.
    pixels += int64_t{r.image->width()} * r.image->height();
    if (pixels > ContentLimits::kMaxTotalPixels) {
      problem = JoinPath(dir, name) + ": the levels' images hold more than " +
                std::to_string(ContentLimits::kMaxTotalPixels) + " pixels in all";
      return false;
    }
    out = std::make_shared<const Image>(std::move(*r.image));
    return true;
  };
  if (!image(picture, PictureLimits(), level.levelPatterns) ||
      !image(order, OrderLimits(), level.levelColorOrders))
    return false;
  // The guide's own file goes through the same loader, so it counts towards the total too.
  if (guideScale == 0) {
    std::shared_ptr<const Image> guideImage;
    if (!image(guide, GuideLimits(), guideImage)) return false;
    level.guideSprites = UiSprite{guide, std::move(guideImage)};
    return true;
  }
  const Image& shown = *level.levelPatterns;
  // The longer side decides: a picture of 32 by 20 at scale 16 is 512 across. This is checked now
  // because the enlargement itself is made later, when a level can no longer be left out for it.
  const int64_t side = int64_t{std::max(shown.width(), shown.height())} * guideScale;
  if (side > ContentLimits::kMaxGuideSide) {
    problem = JoinPath(dir, picture) + " enlarged " + std::to_string(guideScale) + " times is " +
              std::to_string(side) + " pixels across, over the guide's " +
              std::to_string(ContentLimits::kMaxGuideSide);
    return false;
  }
  // The enlarged guide is charged in advance although it does not exist yet; 32 by 20 at scale 16
  // adds 163840 pixels to the 640 already counted for the picture.
  pixels += int64_t{shown.width()} * shown.height() * guideScale * guideScale;
  if (pixels > ContentLimits::kMaxTotalPixels) {
    problem = JoinPath(dir, picture) + ": the levels' images hold more than " +
              std::to_string(ContentLimits::kMaxTotalPixels) + " pixels in all";
    return false;
  }
  // Made when the guide panel first shows it; named after the picture it enlarges.
  level.guideSprites =
      UiSprite{picture, nullptr,
               std::make_shared<const LazyPicture>([source = level.levelPatterns, guideScale] {
                 // `source` shares ownership of the picture, so the enlargement can still be made
                 // after `level` has been moved into the content.
                 return std::make_shared<const Image>(Enlarged(*source, guideScale));
               })};
  return true;
}

}  // namespace

// Compares the picture's colours with the palette and the colour order in both directions, and
// returns the first mismatch or an empty string. Both images must be loaded, as they are used
// without a null test; LoadContentFiles calls this only after LoadLevel has succeeded.
std::string FindContentProblem(const LevelData& level, Color spaceColor,
                               const std::vector<Color>& palette) {
  std::vector<Color> colors = TileMaker::DistinctColors(*level.levelPatterns, spaceColor);
  const Image& order = *level.levelColorOrders;
  for (Color c : colors) {
    if (c == Color::White()) return "picture colour " + ColorHex(c) + " is pure white";
    if (Contains(palette, c)) return "picture colour " + ColorHex(c) + " is also a palette colour";
    bool asked = false;
    // Only the top row of the order image is read, here and in the loop below; the search stops at
    // the first match.
    for (int x = 0; x < order.width() && !asked; ++x) asked = order.GetPixel(x, 0) == c;
    if (!asked) return "picture colour " + ColorHex(c) + " is missing from the colour order";
  }
  // A colour the picture lacks would be asked for and never painted: the level could not
  // end. (Background pixels in the order are passed over.)
  for (int x = 0; x < order.width(); ++x) {
    const Color c = order.GetPixel(x, 0);
    // Colours may repeat in the order, since just their presence in the picture is tested.
    if (c != spaceColor && !Contains(colors, c))
      return "order colour " + ColorHex(c) + " is not in the picture";
  }
  return "";
}

// The layout used when layout.json is absent or refused. It is not passed through
// FindLayoutProblem, so whoever edits it must keep that function's rules by hand.
GridLayout DefaultGridLayout() {
  GridLayout l;
  l.cellSize = Vec2(150.0f, 150.0f);
  // Cells 0-3 on the top row and 4-6 with the dustbin below; the equip cell on the right,
  // inside the large "MergeBack" drop zone.
  const float xs[4] = {-420.0f, -260.0f, -100.0f, 60.0f};
  // The column wraps after four cells: cell 5 takes xs[1] = -260 and the lower row at -40. The
  // fourth place of that row is left for the dustbin.
  for (int i = 0; i < 7; ++i)
    l.cells.push_back({"Cell" + std::to_string(i), 0, 0, Vec2(xs[i % 4], i < 4 ? 120.0f : -40.0f)});
  l.cells.push_back({"Dustbin", 2, 0, Vec2(60.0f, -40.0f)});
  // Added last, as index 8: with the seven Normal cells and the dustbin this makes the nine cells
  // that a "MergeBack" area calls for.
  l.cells.push_back({"Equip", 1, 0, Vec2(310.0f, 40.0f)});
  l.areas.push_back({"MergeBack", "MergeBack", Vec2(310.0f, 40.0f), Vec2(340.0f, 330.0f)});
  l.buyButtons = {
      {1, 10, Vec2(-300.0f, 0.0f)}, {2, 10, Vec2(0.0f, 0.0f)}, {3, 10, Vec2(300.0f, 0.0f)}};
  // One entry for each tutorial step. Steps 0, 2 and 3 name buttons 0, 0 and 1, the same buttons
  // the hands below point at in those steps.
  l.buttonActiveOrder = {0, 0, 0, 1, 0, 0};
  // Six hands, in step order. Places are written as PlaceExists reads them, and an empty second
  // place means the hand has just one.
  l.tutorialHands = {{"button 0", ""}, {"cell 0", "area MergeBack"}, {"button 0", ""},
                     {"button 1", ""}, {"cell 1", "cell 0"},         {"cell 0", "area MergeBack"}};
  return l;
}

// Returns the first problem found, or an empty string. Sizes of lists come first, which also
// bounds the pairwise name comparison further down; rules that tie lists together come last.
std::string FindLayoutProblem(const GridLayout& layout) {
  using L = GridLayoutLimits;
  auto count = [](size_t n, size_t most, const char* what) {
    return n <= most ? std::string()
                     : std::to_string(n) + " " + what + "; at most " + std::to_string(most) +
                           " fit the grid";
  };
  // All four counts are worked out before the loop starts, and the first one with a message wins.
  for (const std::string& problem :
       {count(layout.cells.size(), L::kMaxCells, "cells"),
        count(layout.areas.size(), L::kMaxAreas, "areas"),
        count(layout.buyButtons.size(), L::kMaxBuyButtons, "buy buttons"),
        count(layout.buttonActiveOrder.size(), L::kMaxActiveOrder,
              "\"buttonActiveOrder\" entries")})
    if (!problem.empty()) return problem;
  // Asks for "not inside the range" and not "outside it", so that a NaN is bad as well.
  auto badSize = [](Vec2 size) {
    return !(size.x >= L::kMinSide && size.x <= L::kMaxSide && size.y >= L::kMinSide &&
             size.y <= L::kMaxSide);
  };
  // Offsets are measured from the panel's centre, so the limit holds on both sides of zero.
  auto offCanvas = [](Vec2 p) {
    return !(std::fabs(p.x) <= L::kMaxOffsetX && std::fabs(p.y) <= L::kMaxOffsetY);
  };
  const std::string sizes = " must be " + std::to_string(static_cast<int>(L::kMinSide)) + " to " +
                            std::to_string(static_cast<int>(L::kMaxSide)) + " canvas units";
  const std::string canvas = " lies off the canvas (more than " +
                             std::to_string(static_cast<int>(L::kMaxOffsetX)) + " across or " +
                             std::to_string(static_cast<int>(L::kMaxOffsetY)) +
                             " up or down from the centre of its panel)";
  if (badSize(layout.cellSize)) return "\"cellSize\" of each side" + sizes;
  for (size_t i = 0; i < layout.cells.size(); ++i)
    if (offCanvas(layout.cells[i].position)) return "cell " + std::to_string(i) + canvas;
  for (size_t i = 0; i < layout.areas.size(); ++i) {
    if (badSize(layout.areas[i].size))
      return "area \"" + layout.areas[i].name + "\": each side of its size" + sizes;
    if (offCanvas(layout.areas[i].position))
      return "area \"" + layout.areas[i].name + "\"" + canvas;
  }
  for (size_t i = 0; i < layout.buyButtons.size(); ++i) {
    if (offCanvas(layout.buyButtons[i].position)) return "buy button " + std::to_string(i) + canvas;
    // Zero is allowed: a button may start with nothing available.
    if (layout.buyButtons[i].availableCount < 0 ||
        layout.buyButtons[i].availableCount > L::kMaxAvailable)
      return "buy button " + std::to_string(i) + " has an \"availableCount\" outside 0.." +
             std::to_string(L::kMaxAvailable);
  }
  for (size_t i = 0; i < layout.cells.size(); ++i) {
    const GridCellLayout& c = layout.cells[i];
    // ParseLayout already refuses unknown type names; this keeps the rule for a layout built in
    // any other way.
    if (c.type < 0 || c.type > 2) return "cell " + std::to_string(i) + " has no valid type";
    if (c.number < 0 || c.number > TileMaker::kMaxColors)
      return "cell " + std::to_string(i) + " holds " + std::to_string(c.number) +
             "; a cell starts with 0 (empty) to " + std::to_string(TileMaker::kMaxColors);
    // Each cell is compared with those before it, so a repeated name is found at its second use.
    for (size_t k = 0; k < i; ++k)
      if (layout.cells[k].name == c.name) return "two cells are named \"" + c.name + "\"";
  }
  bool mergeBack = false;
  for (const GridAreaLayout& a : layout.areas) {
    if (a.tag != "MergeBack" && a.tag != "Gift")
      return "area \"" + a.name + "\" has tag \"" + a.tag + "\"; expected MergeBack or Gift";
    mergeBack = mergeBack || a.tag == "MergeBack";
  }
  // The ninth cell is index 8, which is the Equip cell in the built-in layout.
  if (mergeBack && layout.cells.size() < 9)
    return "a \"MergeBack\" area stands for the ninth cell, but there are only " +
           std::to_string(layout.cells.size()) + " cells";
  // Bought numbers land on Normal cells and are painted from the one Equip cell (the colour
  // wheel and its glow stand on it); without them no level can be finished.
  size_t normal = 0, equip = 0;
  for (const GridCellLayout& c : layout.cells) {
    // A comparison adds 1 when true and 0 when false, so these are plain counts.
    normal += c.type == 0;
    equip += c.type == 1;
  }
  if (normal == 0) return "no Normal cell; bought numbers need one to land on";
  if (equip != 1) return std::to_string(equip) + " Equip cells; the grid paints from exactly one";
  // An empty button list passes this loop, but is refused by the step check at the end, where no
  // index can be below a size of zero.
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
    // `from` must always name a real place, while `to` is looked up only when it is given.
    if (!PlaceExists(layout, h.from) || (!h.to.empty() && !PlaceExists(layout, h.to)))
      return "tutorial hand " + std::to_string(i) + " points at a place the layout does not have";
  }
  // Just these steps are checked; the entries for steps 1, 4 and 5 may hold any number. The length
  // is tested before the element is read. With a single buy button, a 1 at step 3 is refused.
  for (size_t step : {0u, 2u, 3u}) {
    if (layout.buttonActiveOrder.size() <= step || layout.buttonActiveOrder[step] < 0 ||
        static_cast<size_t>(layout.buttonActiveOrder[step]) >= layout.buyButtons.size())
      return "\"buttonActiveOrder\" must name a buy button for tutorial step " +
             std::to_string(step);
  }
  return "";
}

namespace {

// Does the reading for LoadContent. A false return comes with `error` filled in, while problems
// that can be lived with go to `log`. `loading` is set ahead of each file and level, because
// LoadContent uses it to name the culprit when something throws.
bool LoadContentFiles(const std::string& dir, Log& log, GameContent& out, std::string& loading,
                      std::string& error) {
  const std::string levelsPath = JoinPath(dir, "levels.json");
  loading = JoinPath(dir, "palette.json");
  if (!ReadPalette(loading, out.palette, error)) return false;
  loading = JoinPath(dir, "tuning.json");
  ContentTuning tuning;
  if (!ReadTuning(loading, tuning, error)) return false;
  // The level checks below need this colour to tell background from picture, so tuning must be
  // read before them.
  out.spaceColor = tuning.spaceColor;
  out.tutorialNumbers = std::move(tuning.tutorialNumbers);
  out.tutorialOrder = std::move(tuning.tutorialOrder);
  out.blockStacks = tuning.blockStacks;
  // Put in place first, so a missing or unreadable layout.json needs no further step.
  out.gridLayout = DefaultGridLayout();
  loading = JoinPath(dir, "layout.json");
  // A folder without layout.json plays the built-in layout without a word.
  if (PathExists(loading)) {
    Json layout;
    std::string problem;
    // This reader's message is logged as it comes, while ParseLayout's gets the path put in front,
    // since it leaves the file name out.
    if (!ReadContentJson(loading, ContentLimits::kMaxJsonBytes, layout, problem)) {
      log.Write(problem + "; the built-in grid layout is used");
    } else if (!ParseLayout(layout, out.gridLayout, problem)) {
      log.Write(loading + ": " + problem + "; the built-in grid layout is used");
      // ParseLayout has wiped the built-in layout and may have stopped halfway, so it is set
      // again.
      out.gridLayout = DefaultGridLayout();
    }
  }
  loading = levelsPath;
  Json levels;
  if (!ReadContentJson(levelsPath, ContentLimits::kMaxLevelsJsonBytes, levels, error)) return false;
  if (!levels.is_object() || !levels.contains("levels") || !levels["levels"].is_array()) {
    error = levelsPath + ": expected an object with a \"levels\" list";
    return false;
  }

  const Json& list = levels["levels"];
  // The limit applies to entries in the file, before any are left out: a bad level among the first
  // ones is not replaced by one from beyond the limit.
  const size_t count = std::min(list.size(), static_cast<size_t>(ContentLimits::kMaxLevels));
  if (list.size() > count)
    log.Write(levelsPath + ": " + std::to_string(list.size()) + " levels; at most " +
              std::to_string(ContentLimits::kMaxLevels) + " are played, the rest are left out");
  int64_t pixels = 0;
  for (size_t i = 0; i < count; ++i) {
    LevelData level;
    std::string problem;
    std::string label = "level " + std::to_string(i);
    loading = levelsPath + ": " + label;
    // LoadLevel may have added some images before it failed, so the total is remembered to be
    // restored.
    const int64_t before = pixels;
    if (LoadLevel(dir, list[i], level, pixels, problem)) {
      // The checks run only on a level that loaded, as they look into its images, and the second
      // only when the first found nothing.
      problem = TileMaker::FindLevelProblem(level, out.spaceColor);
      if (problem.empty()) problem = FindContentProblem(level, out.spaceColor, out.palette);
    }
    if (!problem.empty()) {
      pixels = before;  // a level left out holds no memory
      // The name is the first thing LoadLevel reads, so it is usually known even when a later
      // field was wrong.
      if (!level.elementName.empty()) label += " \"" + level.elementName + "\"";
      log.Write(levelsPath + ": " + label + ": " + problem + "; the level is left out");
      continue;
    }
    // Levels that are left out close up: if entry 0 fails, entry 1 becomes out.levels[0], although
    // log lines keep using the file's numbering.
    out.levels.push_back(std::move(level));
  }
  if (out.levels.empty()) {
    error = levelsPath + ": no playable level";
    return false;
  }

  // The list is known not to be empty here. The tutorial belongs to the first level kept, whatever
  // its place in the file.
  const LevelData& first = out.levels.front();
  size_t colorCount = TileMaker::DistinctColors(*first.levelPatterns, out.spaceColor).size();
  std::string problem = TileMaker::FindTutorialProblem(colorCount, out.tutorialNumbers,
                                                       out.tutorialOrder, out.palette.size());
  // A tutorial that does not fit is logged and the load still succeeds.
  if (!problem.empty())
    log.Write(JoinPath(dir, "tuning.json") + ": " + problem + " of level 0 \"" + first.elementName +
              "\"; level 0 will be played without the tutorial");
  return true;
}

}  // namespace

// On success `out` is complete and `error` is empty. On failure `out` is empty again and `error`
// says why, so a caller does not see half-loaded content.
bool LoadContent(const std::string& dir, Log& log, GameContent& out, std::string& error) {
  out = GameContent{};
  error.clear();
  // Starts as the folder itself, so an exception before the first file is reached still has a name
  // to report.
  std::string loading = dir;
  // The limits keep memory small; should anything still throw (memory running out for
  // another reason), the error names what was being read instead of escaping unnamed.
  try {
    if (LoadContentFiles(dir, log, out, loading, error)) return true;
    error = EscapeText(error);  // printed as it is by the hosts
  } catch (const std::bad_alloc&) {
    // This handler stands before the general one because bad_alloc derives from std::exception,
    // and the first handler that matches is taken.
    error = loading + ": out of memory while loading it";
  } catch (const std::exception& e) {
    error = loading + ": " + e.what();
  }
  LoadingNote::Clear();  // dealt with here
  // Releases whatever was loaded before the failure, levels and their images included.
  out = GameContent{};
  return false;
}

}  // namespace mp
