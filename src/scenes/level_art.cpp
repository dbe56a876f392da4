/*
 * Parses the text form of a level picture: one pass over the lines, then the checks across them,
 * then the images. The line loop collects colours, order letters, scale and rows, so the
 * declarations may come in any order as long as they precede the picture keyword. Rows and order
 * are matched against the colour map only afterwards, which is why an order line may name a
 * character before its color line. The first problem ends the parse with a name and line message,
 * and out is assigned only after the last check.
 */
#include "scenes/level_art.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

namespace mp {

namespace {

// The alpha byte starts at 255 and is overwritten only by an eight-digit colour, so "#e23a4e"
// gives 226, 58, 78, 255. On failure out is left untouched.
bool ParseHexColor(std::string hex, Color32& out) {
  if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int v = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = hex[i * 2 + k];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    bytes[i] = static_cast<uint8_t>(v);
  }
  out = Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
  return true;
}

// Stripping '\r' lets files with Windows line ends parse the same as those with plain newlines.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

bool ParseLevelArt(std::string_view text, const std::string& name, LevelArt& out,
                   std::string& error) {
  std::map<char, Color32> colors;
  std::vector<char> colorChars;  // picture colours (not the background)
  char background = 0;
  std::string order;
  int scale = 8;
  std::vector<std::string> rows;
  bool inPicture = false;
  int lineNumber = 0;
  int pictureLine = 0;
  auto fail = [&](int line, const std::string& problem) {
    error = name + ":" + std::to_string(line) + ": " + problem;
    return false;
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNumber;
    // This holds inside the picture too: blank lines add no row, and a line beginning with '#' is
    // a comment even there.
    if (line.empty() || line[0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    if (inPicture) {
      rows.push_back(line);
    } else {
      std::istringstream words(line);
      std::string keyword;
      words >> keyword;
      if (keyword == "color" || keyword == "background") {
        std::string ch, hex;
        words >> ch >> hex;
        Color32 c;
        // The size counts bytes, so a non-ASCII character in UTF-8 is refused.
        if (ch.size() != 1 || !ParseHexColor(hex, c))
          return fail(lineNumber, keyword + " needs one character and a colour rrggbb[aa]");
        // Background and picture colours share this map, so one character cannot serve as both.
        if (colors.count(ch[0])) return fail(lineNumber, "character '" + ch + "' given twice");
        colors[ch[0]] = c;
        if (keyword == "background") {
          if (background) return fail(lineNumber, "a second background");
          background = ch[0];
        } else {
          colorChars.push_back(ch[0]);
        }
      } else if (keyword == "order") {
        // Words are joined, also over several order lines, so "R P" and "RP" mean the same.
        std::string word;
        while (words >> word) order += word;
      } else if (keyword == "guide-scale") {
        if (!(words >> scale) || scale < 1 || scale > 64)
          return fail(lineNumber, "guide-scale must be a whole number from 1 to 64");
      } else if (keyword == "picture") {
        inPicture = true;
        pictureLine = lineNumber;
      } else {
        return fail(lineNumber, "unknown keyword \"" + keyword + "\"");
      }
    }
    if (end == text.size()) break;
  }

  if (!background) return fail(lineNumber, "no background colour");
  if (rows.empty()) return fail(lineNumber, "no picture rows");
  if (order.empty()) return fail(lineNumber, "no colour order");
  // Blank lines never become rows, so width is at least 1.
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) {
    const std::string& row = rows[static_cast<size_t>(r)];
    if (static_cast<int>(row.size()) != width)
      return fail(pictureLine + 1 + r, "row is " + std::to_string(row.size()) +
                                           " wide; the first row is " + std::to_string(width));
    for (int x = 0; x < width; ++x) {
      auto it = colors.find(row[static_cast<size_t>(x)]);
      if (it == colors.end())
        return fail(pictureLine + 1 + r,
                    std::string("character '") + row[static_cast<size_t>(x)] + "' has no colour");
      int y = height - 1 - r;  // the top text row is the top image row
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          it->second;
    }
  }
  std::vector<Color32> orderPixels;
  for (char c : order) {
    auto it = colors.find(c);
    if (it == colors.end() || c == background)
      return fail(lineNumber, std::string("order names '") + c + "', which is no picture colour");
    orderPixels.push_back(it->second);
  }
  // Each declared colour must be ordered, even one that no row uses.
  for (char c : colorChars)
    if (order.find(c) == std::string::npos)
      return fail(lineNumber, std::string("colour '") + c + "' is missing from the order");

  out.picture = Image(width, height, pixels);
  out.order = Image(static_cast<int>(orderPixels.size()), 1, orderPixels);
  std::vector<Color32> guide(static_cast<size_t>(width * scale) *
                             static_cast<size_t>(height * scale));
  // Integer division repeats pixels: at scale 8, guide columns 0 to 7 read picture column 0 and
  // columns 8 to 15 read column 1.
  for (int y = 0; y < height * scale; ++y)
    for (int x = 0; x < width * scale; ++x)
      guide[static_cast<size_t>(y) * static_cast<size_t>(width * scale) + static_cast<size_t>(x)] =
          out.picture.GetPixel32(x / scale, y / scale);
  out.guide = Image(width * scale, height * scale, guide);
  return true;
}

}  // namespace mp
