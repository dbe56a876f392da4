/*
 * Turns the text of the content folder's JSON files into checked values: colours, integer lists,
 * the palette and the tuning. A file's text is read within a size limit, parsed, tested for shape
 * and only then converted, and the first problem ends the work with false. The readers of single
 * values give just that false; their callers word the message, because they know the path and the
 * entry. Image limits are also built here.
 */
#include "scenes/content_reader.h"

#include <cstdio>

#include "board/tile_maker.h"
#include "platform/file.h"
#include "platform/utf8.h"

namespace mp {

namespace {

// Sees a parse through and keeps the parser's first complaint; builds nothing. Used only
// after a parse failed, to name the line and column without relying on exceptions (the
// browser build does not catch them).
class ErrorFinder : public nlohmann::json_sax<ContentJson> {
 public:
  // Stays empty until the parser complains, which is how ParseContentJson knows to fall back to a
  // general text.
  std::string message;

  // True from an event handler tells the parser to go on, so it runs through the valid part up to
  // the first error.
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..."
    message = e.what();
    for (const char* prefix : {"parse error at ", "] "}) {
      const size_t at = message.find(prefix);
      if (at != std::string::npos) {
        message.erase(0, at + std::char_traits<char>::length(prefix));
        break;
      }
    }
    // False stops the parse, so the first complaint is not overwritten.
    return false;
  }
};

PngLimits Square(int side, const char* role) {
  PngLimits limits;
  limits.maxWidth = side;
  limits.maxHeight = side;
  limits.maxFileBytes = ContentLimits::kMaxPngBytes;
  limits.role = role;
  return limits;
}

}  // namespace

// An empty list is accepted. On failure `out` may hold the numbers before the bad one, so callers
// must not use it.
bool ReadContentIntList(const ContentJson& j, std::vector<int32_t>& out) {
  if (!j.is_array()) return false;
  out.clear();
  for (const ContentJson& v : j) {
    // A number written with a fraction or exponent, such as 3.0, is parsed as floating point and
    // refused here.
    if (!v.is_number_integer()) return false;
    // Taken as 64 bits so that 2147483648 fails the range test below instead of being narrowed to
    // a negative number.
    const int64_t n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return false;
    out.push_back(static_cast<int32_t>(n));
  }
  return true;
}

PngLimits PictureLimits() { return Square(ContentLimits::kMaxPictureSide, "a level's picture"); }
PngLimits OrderLimits() { return Square(ContentLimits::kMaxOrderSide, "a colour-order image"); }
PngLimits GuideLimits() { return Square(ContentLimits::kMaxGuideSide, "a guide picture"); }

bool ParseContentJson(std::string_view text, const std::string& name, ContentJson& out,
                      std::string& error) {
  // With exceptions off, a failed parse comes back as a discarded value that carries no reason;
  // hence the second pass below.
  out = ContentJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!out.is_discarded()) return true;
  ErrorFinder finder;
  ContentJson::sax_parse(text.begin(), text.end(), &finder);
  // The parser quotes what it last read, which may be any bytes.
  error = name + ": " + (finder.message.empty() ? "not valid JSON" : EscapeText(finder.message));
  // Replaces the discarded marker with plain null, so the caller is left with an ordinary JSON
  // value.
  out = nullptr;
  return false;
}

bool ReadContentJson(const std::string& path, int64_t maxBytes, ContentJson& out,
                     std::string& error) {
  std::string text;
  if (!ReadRegularFile(path, maxBytes, text, error)) return false;
  return ParseContentJson(text, path, out, error);
}

// The channels are collected first and `out` is written only once all four are good, so a refused
// colour leaves it unchanged.
bool ReadContentColor(const ContentJson& j, Color& out) {
  if (!j.is_array() || j.size() != 4) return false;
  uint8_t bytes[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number_integer()) return false;
    const int64_t v = j[i].get<int64_t>();
    if (v < 0 || v > 255) return false;
    bytes[i] = static_cast<uint8_t>(v);
  }
  out = ToColor(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
  return true;
}

std::string ColorHex(Color c) {
  const Color32 b = ToColor32(c);
  // Needs ten bytes: '#', eight hex digits and the terminator. Opaque red gives "#ff0000ff".
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", b.r, b.g, b.b, b.a);
  return text;
}

bool ReadPalette(const std::string& path, std::vector<Color>& out, std::string& error) {
  out.clear();
  ContentJson j;
  if (!ReadContentJson(path, ContentLimits::kMaxJsonBytes, j, error)) return false;
  // The order matters: `contains` guards the indexing, since [] on a non-const object would insert
  // a missing key as null.
  if (!j.is_object() || !j.contains("colors") || !j["colors"].is_array()) {
    error = path + ": expected an object with a \"colors\" list";
    return false;
  }
  for (size_t i = 0; i < j["colors"].size(); ++i) {
    Color c;
    if (!ReadContentColor(j["colors"][i], c)) {
      error = path + ": colour " + std::to_string(i) + " is not [r, g, b, a] with 0..255 each";
      return false;
    }
    // Compares with the colours accepted so far, so the message names the later of two equal
    // entries, counting from 0.
    if (Contains(out, c)) {
      error = path + ": colour " + std::to_string(i) + " (" + ColorHex(c) + ") is given twice";
      return false;
    }
    out.push_back(c);
  }
  // Checked after the loop, when `out` holds only distinct colours, so repeats cannot make up the
  // minimum.
  if (out.size() < static_cast<size_t>(TileMaker::kMinPaletteSize)) {
    error = path + ": " + std::to_string(out.size()) + " colours; at least " +
            std::to_string(TileMaker::kMinPaletteSize) + " are needed";
    return false;
  }
  return true;
}

bool ReadTuning(const std::string& path, ContentTuning& out, std::string& error) {
  // Starts from the defaults, so nothing of an earlier read survives. After a failure, fields read
  // before the problem stay filled.
  out = ContentTuning{};
  ContentJson j;
  if (!ReadContentJson(path, ContentLimits::kMaxJsonBytes, j, error)) return false;
  if (!j.is_object()) {
    error = path + ": expected an object";
    return false;
  }
  if (!j.contains("SpaceColor") || !ReadContentColor(j["SpaceColor"], out.spaceColor)) {
    error = path + ": \"SpaceColor\" must be [r, g, b, a] with 0..255 each";
    return false;
  }
  // Points into `j`, which lives until the function returns; null when the key is absent, which
  // the next test checks before any use.
  const ContentJson* tutorial = j.contains("tutorial") ? &j["tutorial"] : nullptr;
  if (!tutorial || !tutorial->is_object() || !tutorial->contains("randomColorNeedCount") ||
      !tutorial->contains("colorOrderByNumberInLevel") ||
      !ReadContentIntList((*tutorial)["randomColorNeedCount"], out.tutorialNumbers) ||
      !ReadContentIntList((*tutorial)["colorOrderByNumberInLevel"], out.tutorialOrder)) {
    error = path +
            ": \"tutorial\" must hold the integer lists \"randomColorNeedCount\" and "
            "\"colorOrderByNumberInLevel\"";
    return false;
  }
  // The only optional key: left out, it keeps the default false, but a present value of another
  // type, such as 1 or "true", is an error.
  if (j.contains("blockStacks")) {
    if (!j["blockStacks"].is_boolean()) {
      error = path + ": \"blockStacks\" must be true or false";
      return false;
    }
    out.blockStacks = j["blockStacks"].get<bool>();
  }
  return true;
}

}  // namespace mp
