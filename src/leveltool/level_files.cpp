#include "leveltool/level_files.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/file.h"
#include "platform/image.h"
#include "platform/log.h"
#include "scenes/content.h"

namespace mp {

namespace {

using OrderedJson = nlohmann::ordered_json;

bool ReadJsonFile(const std::string& path, OrderedJson& out, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  out = OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    error = path + ": not valid JSON";
    return false;
  }
  return true;
}

bool ReadColor(const OrderedJson& j, Color& out) {
  if (!j.is_array() || j.size() != 4) return false;
  uint8_t bytes[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number_integer() || j[i].get<int64_t>() < 0 || j[i].get<int64_t>() > 255)
      return false;
    bytes[i] = static_cast<uint8_t>(j[i].get<int64_t>());
  }
  out = ToColor(Color32{bytes[0], bytes[1], bytes[2], bytes[3]});
  return true;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool WriteWhole(const std::string& path, const std::string& text, std::string& error) {
  const std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) {
    error = path + ": cannot write " + tmp + " (" + std::strerror(errno) + ")";
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = path + ": cannot replace the file (" + std::strerror(errno) + ")";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool ReadContentColors(const std::string& dir, ContentColors& out, std::string& error) {
  out = ContentColors{};
  const std::string palettePath = JoinPath(dir, "palette.json");
  OrderedJson j;
  if (!ReadJsonFile(palettePath, j, error)) return false;
  if (!j.is_object() || !j.contains("colors") || !j["colors"].is_array()) {
    error = palettePath + ": expected an object with a \"colors\" list";
    return false;
  }
  for (size_t i = 0; i < j["colors"].size(); ++i) {
    Color c;
    if (!ReadColor(j["colors"][i], c)) {
      error = palettePath + ": colour " + std::to_string(i) + " is not [r, g, b, a]";
      return false;
    }
    out.palette.push_back(c);
  }
  const std::string tuningPath = JoinPath(dir, "tuning.json");
  if (!ReadJsonFile(tuningPath, j, error)) return false;
  if (!j.is_object() || !j.contains("SpaceColor") || !ReadColor(j["SpaceColor"], out.spaceColor)) {
    error = tuningPath + ": \"SpaceColor\" must be [r, g, b, a]";
    return false;
  }
  return true;
}

bool AppendLevelEntry(const std::string& levelsPath, const LevelEntry& entry, std::string& error) {
  OrderedJson doc;
  if (Exists(levelsPath)) {
    if (!ReadJsonFile(levelsPath, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
      error = levelsPath + ": expected an object with a \"levels\" list";
      return false;
    }
  } else {
    doc = OrderedJson::object();
    doc["levels"] = OrderedJson::array();
  }
  OrderedJson e = OrderedJson::object();
  e["elementName"] = entry.elementName;
  e["picture"] = entry.picture;
  e["colorOrder"] = entry.colorOrder;
  e["cameraFOV"] = entry.cameraFOV;
  e["guideName"] = entry.guideName;
  e["guidePicture"] = entry.guidePicture;
  doc["levels"].push_back(std::move(e));
  return WriteWhole(levelsPath, doc.dump(2) + "\n", error);
}

std::string LevelFileStem(const std::string& name) {
  std::string stem;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (std::isalnum(c))
      stem += static_cast<char>(std::tolower(c));
    else if (!stem.empty() && stem.back() != '_')
      stem += '_';
  }
  while (!stem.empty() && stem.back() == '_') stem.pop_back();
  return stem.empty() ? "level" : stem;
}

bool ImportPicture(const std::string& picturePath, const std::string& contentDir,
                   ImportOptions options, ImportResult& out, std::string& error) {
  out = ImportResult{};
  if (options.name.empty()) options.name = FileStem(picturePath);
  ContentColors colors;
  if (!ReadContentColors(contentDir, colors, error)) return false;
  ImageResult source = LoadPng(picturePath);
  if (!source.image) {
    error = source.error;
    return false;
  }
  if (!BuildLevel(*source.image, picturePath, options, colors.spaceColor, colors.palette, out.level,
                  error))
    return false;

  const std::string stem = "levels/" + LevelFileStem(options.name);
  out.entry = LevelEntry{options.name,        stem + ".png", stem + "_order.png",
                         out.level.cameraFOV, options.name,  stem + "_guide.png"};
  const struct {
    const std::string& path;
    const Image& image;
  } files[] = {{out.entry.picture, out.level.picture},
               {out.entry.colorOrder, out.level.order},
               {out.entry.guidePicture, out.level.guide}};
  for (const auto& f : files)
    if (Exists(JoinPath(contentDir, f.path))) {
      error = JoinPath(contentDir, f.path) + ": already exists; pick another --name";
      return false;
    }
  ::mkdir(JoinPath(contentDir, "levels").c_str(), 0755);
  for (const auto& f : files)
    if (!SavePng(f.image, JoinPath(contentDir, f.path), error)) return false;
  const std::string levelsPath = JoinPath(contentDir, "levels.json");
  if (!AppendLevelEntry(levelsPath, out.entry, error)) return false;

  // The game's own load must take the new level (the last entry) without a word.
  Log log;
  log.SetSink({});
  GameContent content;
  std::string loadError;
  const bool loaded = LoadContent(contentDir, log, content, loadError);
  if (!loaded || content.levels.empty() ||
      content.levels.back().elementName != out.entry.elementName) {
    std::string why = loaded ? "" : loadError;
    for (const std::string& line : log.History())
      if (line.find("\"" + out.entry.elementName + "\"") != std::string::npos) why = line;
    error = levelsPath + ": the new level \"" + out.entry.elementName +
            "\" was written but the game does not take it: " + why;
    return false;
  }
  return true;
}

}  // namespace mp
