/*
 * Brings a picture into the content folder as a level and takes its writes back when a later step
 * fails. ImportPicture drives the rest: it settles the name, reads the folder's colours, decodes
 * the PNG, has BuildLevel make the level, then writes two pictures and extends levels.json. An
 * ImportUndo on the stack records those writes, and its destructor reverses them on an early
 * return. Keep() comes after the game's own loader has accepted the result.
 */
#include "leveltool/level_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/file.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "scenes/content.h"
#include "scenes/content_reader.h"

namespace mp {

namespace {

using OrderedJson = ContentJson;

// Cuts the folder and the last extension: "art/fox.v2.png" gives "fox.v2". A leading dot starts no
// extension, so ".png" stays whole. A path ending in '/' gives "", which FindLevelNameProblem
// refuses.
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
  // fclose stands first so the file is closed even after a short write. Its result counts too,
  // since buffered bytes may fail to be written only here.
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
  // The game's own readers, so the tool refuses what the game refuses.
  out = ContentColors{};
  ContentTuning tuning;
  if (!ReadPalette(JoinPath(dir, "palette.json"), out.palette, error) ||
      !ReadTuning(JoinPath(dir, "tuning.json"), tuning, error))
    return false;
  out.spaceColor = tuning.spaceColor;
  return true;
}

bool AppendLevelEntry(const std::string& levelsPath, const LevelEntry& entry, std::string& error) {
  OrderedJson doc;
  if (PathExists(levelsPath)) {
    if (!ReadContentJson(levelsPath, ContentLimits::kMaxLevelsJsonBytes, doc, error)) return false;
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
  if (entry.guidePicture.empty())
    e["guideScale"] = entry.guideScale;
  else
    e["guidePicture"] = entry.guidePicture;
  doc["levels"].push_back(std::move(e));
  // The whole document is written anew, so hand-made spacing in the old file is not kept.
  return WriteWhole(levelsPath, doc.dump(2) + "\n", error);
}

// Works on bytes: a run of other bytes becomes one '_', and none is put at the start, so "
// Sea--Star 2!" gives "sea_star_2". Different names can share a stem; ImportPicture then stops at
// the files that exist already.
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

std::string FindLevelNameProblem(const std::string& name) {
  if (name.empty()) return "the level's name is empty";
  if (!IsValidUtf8(name)) return "the level's name \"" + EscapeText(name) + "\" is not valid UTF-8";
  if (NeedsEscape(name))
    return "the level's name \"" + EscapeText(name) + "\" holds a control character";
  if (Utf8Length(name) > kMaxLevelNameLength)
    return "the level's name is " + std::to_string(Utf8Length(name)) + " characters; at most " +
           std::to_string(kMaxLevelNameLength) + " fit the screen";
  return "";
}

namespace {

// What an import has written so far, taken back when a later step fails, so a failed
// import leaves the folder as it found it.
class ImportUndo {
 public:
  ImportUndo(std::string levelsPath) : levelsPath_(std::move(levelsPath)) {}
  // Files go before the folder, because rmdir removes only an empty one. The rollback's own error
  // goes to a throwaway string, so the caller still sees why the import failed.
  ~ImportUndo() {
    if (kept_) return;
    for (const std::string& f : files_) std::remove(f.c_str());
    if (!folder_.empty())
      ::rmdir(folder_.c_str());  // only when the import made it (and it is empty)
    if (levelsTouched_) {
      std::string ignored;
      if (hadLevels_)
        WriteWhole(levelsPath_, levelsText_, ignored);
      else
        std::remove(levelsPath_.c_str());
    }
  }
  // A copy would run the rollback when it is destroyed, even after Keep() on the other object.
  ImportUndo(const ImportUndo&) = delete;
  ImportUndo& operator=(const ImportUndo&) = delete;

  void MadeFolder(std::string folder) { folder_ = std::move(folder); }
  void Wrote(std::string file) { files_.push_back(std::move(file)); }
  // Keeps levels.json's bytes as they are now, to put back.
  bool KeepLevels(std::string& error) {
    hadLevels_ = PathExists(levelsPath_);
    if (hadLevels_ &&
        !ReadRegularFile(levelsPath_, ContentLimits::kMaxLevelsJsonBytes, levelsText_, error))
      return false;
    // Set only once the old bytes are held. Were it set before a failed read, the destructor would
    // overwrite levels.json with an empty text.
    levelsTouched_ = true;
    return true;
  }
  void Keep() { kept_ = true; }

 private:
  std::string levelsPath_;
  std::string folder_;
  std::vector<std::string> files_;
  bool levelsTouched_ = false, hadLevels_ = false, kept_ = false;
  std::string levelsText_;
};

}  // namespace

bool ImportPicture(const std::string& picturePath, const std::string& contentDir,
                   ImportOptions options, ImportResult& out, std::string& error) {
  out = ImportResult{};
  // A name given is checked before anything is read; one taken from the file name once the
  // picture has been read (a folder's name is not a level's).
  auto badName = [&] {
    const std::string problem = FindLevelNameProblem(options.name);
    if (!problem.empty()) error = picturePath + ": " + problem + "; give another with --name";
    return !problem.empty();
  };
  const bool named = !options.name.empty();
  if (named && badName()) return false;
  ContentColors colors;
  if (!ReadContentColors(contentDir, colors, error)) return false;
  ImageResult source = LoadPng(picturePath);
  if (!source.image) {
    error = source.error;
    return false;
  }
  if (!named) {
    options.name = FileStem(picturePath);
    if (badName()) return false;
  }
  if (!BuildLevel(*source.image, picturePath, options, colors.spaceColor, colors.palette, out.level,
                  error))
    return false;

  const std::string stem = "levels/" + LevelFileStem(options.name);
  out.entry =
      LevelEntry{options.name, stem + ".png",       stem + "_order.png", out.level.cameraFOV,
                 options.name, /*guidePicture=*/"", out.level.guideScale};
  const struct {
    const std::string& path;
    const Image& image;
  } files[] = {{out.entry.picture, out.level.picture}, {out.entry.colorOrder, out.level.order}};
  // Both names are checked before the first write, so the rollback cannot remove a picture that
  // was there before the import.
  for (const auto& f : files)
    if (PathExists(JoinPath(contentDir, f.path))) {
      error = JoinPath(contentDir, f.path) + ": already exists; pick another --name";
      return false;
    }
  const std::string levelsPath = JoinPath(contentDir, "levels.json");
  ImportUndo undo(levelsPath);
  const std::string folder = JoinPath(contentDir, "levels");
  // A failure is not reported here, as an existing folder is the usual cause; if the folder is
  // truly missing, saving the first picture fails. MadeFolder is called only on success, so an
  // older folder is left alone.
  if (::mkdir(folder.c_str(), 0755) == 0) undo.MadeFolder(folder);
  for (const auto& f : files) {
    const std::string path = JoinPath(contentDir, f.path);
    if (!SavePng(f.image, path, error)) return false;
    undo.Wrote(path);
  }
  // The old bytes must be kept before the append replaces them.
  if (!undo.KeepLevels(error) || !AppendLevelEntry(levelsPath, out.entry, error)) return false;

  // The game's own load must take the new level (the last entry) without a word.
  Log log;
  log.SetSink({});
  GameContent content;
  std::string loadError;
  const bool loaded = LoadContent(contentDir, log, content, loadError);
  // A load can succeed without the new entry, so the last level's name is compared as well; the
  // empty test guards back().
  if (!loaded || content.levels.empty() ||
      content.levels.back().elementName != out.entry.elementName) {
    std::string why = loaded ? "" : loadError;
    // The last logged line that names the level in quotes replaces the general load error as the
    // reason.
    for (const std::string_view line : log.History())
      if (line.find("\"" + out.entry.elementName + "\"") != std::string::npos) why = line;
    error = levelsPath + ": the new level \"" + out.entry.elementName +
            "\" is not taken by the game, so nothing was added: " + why;
    return false;
  }
  undo.Keep();
  return true;
}

}  // namespace mp
