// mergepaint-level: makes levels from pictures, checks them and draws them.
//
//   mergepaint-level import PICTURE.png [--name NAME] [--max-colors N] [--order size|reading|hue]
//                    [--background RRGGBB|transparent|corner|none] [--fit] [--content DIR]
//   mergepaint-level validate [LEVEL...] [--content DIR]
//   mergepaint-level preview LEVEL --out FILE.png [--tile PX] [--content DIR]
//
// LEVEL is a level's elementName or its place in levels.json (0 is the first). DIR defaults
// to "content". docs/level_tool.md describes every step. Exit codes: 0 done, 1 a level or
// file failed, 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "leveltool/level_files.h"
#include "leveltool/level_preview.h"
#include "leveltool/level_validate.h"
#include "platform/file.h"
#include "platform/log.h"
#include "scenes/content.h"

namespace {

constexpr const char* kUsage =
    "usage: mergepaint-level import PICTURE.png [--name NAME] [--max-colors N]\n"
    "                        [--order size|reading|hue]\n"
    "                        [--background RRGGBB|transparent|corner|none] [--fit]\n"
    "                        [--content DIR]\n"
    "       mergepaint-level validate [LEVEL...] [--content DIR]\n"
    "       mergepaint-level preview LEVEL --out FILE.png [--tile PX] [--content DIR]\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "mergepaint-level: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

int Fail(const std::string& problem) {
  std::fprintf(stderr, "mergepaint-level: %s\n", problem.c_str());
  return 1;
}

// Flags with a value ("--name X" or "--name=X") and positional words.
struct Args {
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> flags;
  bool fit = false;
};

bool SplitArgs(const std::vector<std::string>& in, const std::vector<std::string>& valued,
               Args& out, std::string& error) {
  for (size_t i = 0; i < in.size(); ++i) {
    const std::string& a = in[i];
    if (a.rfind("--", 0) != 0) {
      out.words.push_back(a);
      continue;
    }
    if (a == "--fit") {
      out.fit = true;
      continue;
    }
    std::string name = a, value;
    size_t eq = a.find('=');
    bool inline_value = eq != std::string::npos;
    if (inline_value) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
    }
    bool known = false;
    for (const std::string& v : valued) known = known || v == name;
    if (!known) {
      error = "unknown flag " + name;
      return false;
    }
    if (!inline_value) {
      if (i + 1 >= in.size()) {
        error = name + " needs a value";
        return false;
      }
      value = in[++i];
    }
    out.flags.emplace_back(name, value);
  }
  return true;
}

std::string Flag(const Args& args, const std::string& name, const std::string& fallback) {
  std::string value = fallback;
  for (const auto& f : args.flags)
    if (f.first == name) value = f.second;
  return value;
}

std::string Hex(mp::Color32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

int Import(const Args& args) {
  if (args.words.size() != 1) return Usage("import takes one picture");
  mp::ImportOptions options;
  options.name = Flag(args, "--name", "");
  options.fit = args.fit;
  const std::string maxColors = Flag(args, "--max-colors", "19");
  char* end = nullptr;
  long n = std::strtol(maxColors.c_str(), &end, 10);
  if (maxColors.empty() || *end != '\0' || n < 1 || n > 19)
    return Usage("--max-colors must be a whole number from 1 to 19, not \"" + maxColors + "\"");
  options.maxColors = static_cast<int>(n);
  if (!mp::ParseColorOrderMode(Flag(args, "--order", "size"), options.order))
    return Usage("--order must be size, reading or hue");
  const std::string background = Flag(args, "--background", "");
  if (!background.empty() && !mp::ParseBackground(background, options.background))
    return Usage("--background must be RRGGBB, transparent, corner or none");

  const std::string dir = Flag(args, "--content", "content");
  mp::ImportResult result;
  std::string error;
  if (!mp::ImportPicture(args.words[0], dir, options, result, error)) return Fail(error);
  const mp::ImportedLevel& level = result.level;
  std::printf(
      "%s: level \"%s\" (%d x %d tiles%s), %zu colours (%d in the picture), "
      "background: %s, field of view %d\n",
      mp::JoinPath(dir, "levels.json").c_str(), result.entry.elementName.c_str(),
      level.picture.width(), level.picture.height(), level.shrunk ? ", shrunk" : "",
      level.colors.size(), level.sourceColors, level.background.c_str(), level.cameraFOV);
  std::string order;
  for (mp::Color32 c : level.colors) order += (order.empty() ? "" : " ") + Hex(c);
  std::printf("colour order: %s\n", order.c_str());
  for (const std::string* path :
       {&result.entry.picture, &result.entry.colorOrder, &result.entry.guidePicture})
    std::printf("%s\n", mp::JoinPath(dir, *path).c_str());
  return 0;
}

// Whether `word` names the check: its elementName or its place in levels.json.
bool Names(const mp::LevelCheck& check, const std::string& word) {
  return word == check.name || word == std::to_string(check.index);
}

int Validate(const Args& args) {
  const std::string dir = Flag(args, "--content", "content");
  std::vector<mp::LevelCheck> checks;
  std::string error;
  const bool loaded = mp::CheckLevels(dir, checks, error);
  if (checks.empty()) return Fail(error.empty() ? dir + "/levels.json: no level" : error);
  for (const std::string& word : args.words) {
    bool found = false;
    for (const mp::LevelCheck& c : checks) found = found || Names(c, word);
    if (!found) return Fail(mp::JoinPath(dir, "levels.json") + ": no level \"" + word + "\"");
  }
  bool botAvailable = loaded;
  int failures = 0;
  for (const mp::LevelCheck& check : checks) {
    bool wanted = args.words.empty();
    for (const std::string& word : args.words) wanted = wanted || Names(check, word);
    if (!wanted) continue;
    std::string line = "level " + std::to_string(check.index) + " \"" + check.name + "\": ";
    if (!check.problem.empty()) {
      std::printf("%scontent: %s\n", line.c_str(), check.problem.c_str());
      ++failures;
      continue;
    }
    line += "content: ok (" + std::to_string(check.width) + " x " + std::to_string(check.height) +
            ", " + std::to_string(check.colors) + " colours); bot: ";
    mp::BotRun run;
    if (botAvailable) run = mp::RunBot(dir, check.playIndex);
    botAvailable = botAvailable && run.available;
    if (!botAvailable) {
      std::printf("%snot available\n", line.c_str());
      continue;
    }
    if (run.completed)
      std::printf("%scompleted, %d %% match in %lld frames\n", line.c_str(), run.match,
                  static_cast<long long>(run.frames));
    else
      std::printf("%sFAILED (%s)\n", line.c_str(), run.detail.c_str());
    if (!run.completed) ++failures;
  }
  if (!loaded) std::printf("%s\n", error.c_str());
  return failures == 0 && loaded ? 0 : 1;
}

int Preview(const Args& args) {
  if (args.words.size() != 1) return Usage("preview takes one level");
  const std::string out = Flag(args, "--out", "");
  if (out.empty()) return Usage("preview needs --out FILE.png");
  const std::string dir = Flag(args, "--content", "content");
  std::vector<mp::LevelCheck> checks;
  std::string error;
  mp::CheckLevels(dir, checks, error);
  const mp::LevelCheck* check = nullptr;
  for (const mp::LevelCheck& c : checks)
    if (!check && Names(c, args.words[0])) check = &c;
  if (!check)
    return Fail(mp::JoinPath(dir, "levels.json") + ": no level \"" + args.words[0] + "\"" +
                (error.empty() ? "" : " (" + error + ")"));
  if (!check->problem.empty())
    return Fail(mp::JoinPath(dir, "levels.json") + ": level \"" + check->name +
                "\": " + check->problem);
  mp::Log log;
  log.SetSink({});
  mp::GameContent content;
  if (!mp::LoadContent(dir, log, content, error)) return Fail(error);
  const mp::LevelData& level = content.levels[static_cast<size_t>(check->playIndex)];
  int tile = mp::PreviewTileSize(check->width, check->height);
  const std::string tileText = Flag(args, "--tile", "");
  if (!tileText.empty()) {
    char* end = nullptr;
    long t = std::strtol(tileText.c_str(), &end, 10);
    if (*end != '\0' || t < 16 || t > 256) return Usage("--tile must be 16 to 256 pixels");
    tile = static_cast<int>(t);
  }
  mp::Image image = mp::RenderPreview(level, content.spaceColor, tile);
  if (!mp::SavePng(image, out, error)) return Fail(error);
  std::printf("%s: %d x %d pixels, level \"%s\"\n", out.c_str(), image.width(), image.height(),
              check->name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty() || all[0] == "--help" || all[0] == "-h") {
    std::fputs(kUsage, all.empty() ? stderr : stdout);
    return all.empty() ? 2 : 0;
  }
  const std::string command = all[0];
  all.erase(all.begin());
  Args args;
  std::string error;
  if (command == "import") {
    if (!SplitArgs(all, {"--name", "--max-colors", "--order", "--background", "--content"}, args,
                   error))
      return Usage(error);
    return Import(args);
  }
  if (command == "validate") {
    if (!SplitArgs(all, {"--content"}, args, error) || args.fit)
      return Usage(error.empty() ? "--fit is for import" : error);
    return Validate(args);
  }
  if (command == "preview") {
    if (!SplitArgs(all, {"--out", "--tile", "--content"}, args, error) || args.fit)
      return Usage(error.empty() ? "--fit is for import" : error);
    return Preview(args);
  }
  return Usage("unknown command \"" + command + "\"");
}
