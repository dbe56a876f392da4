// mergepaint-level: makes levels from pictures, checks them and draws them.
//
//   mergepaint-level import PICTURE.png [--name NAME] [--max-colors N] [--order size|reading|hue]
//                    [--background RRGGBB|transparent|corner|none] [--fit] [--content DIR]
//   mergepaint-level validate [LEVEL...] [--content DIR]
//   mergepaint-level preview LEVEL --out FILE.png [--tile PX] [--content DIR]
//
// LEVEL is a level's elementName or its place in levels.json (0 is the first). DIR defaults
// to "content". --help (also after a command) prints the usage, --version the version.
// docs/level_tool.md describes every step. Exit codes: 0 done, 1 a level or
// file failed, 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/session/app_options.h"
#include "hosts/session/app_session.h"
#include "hosts/session/flags.h"
#include "leveltool/level_files.h"
#include "leveltool/level_preview.h"
#include "leveltool/level_validate.h"
#include "platform/file.h"
#include "platform/loading.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "scenes/content.h"

namespace {

// The usage text is written by hand, apart from the flag rows in AllFlags and the command table in
// main. A new flag or command has to be added here as well to show up in it.
constexpr const char* kUsage =
    "usage: mergepaint-level import PICTURE.png [--name NAME] [--max-colors N]\n"
    "                        [--order size|reading|hue]\n"
    "                        [--background RRGGBB|transparent|corner|none] [--fit]\n"
    "                        [--content DIR]\n"
    "       mergepaint-level validate [LEVEL...] [--content DIR]\n"
    "       mergepaint-level preview LEVEL --out FILE.png [--tile PX] [--content DIR]\n"
    "       mergepaint-level [COMMAND] --help | --version\n";

// Problems quote names and file contents: printed with raw bytes escaped.
int Usage(const std::string& problem) {
  // Only the problem is escaped. kUsage is printed as it stands, because its line breaks are
  // wanted. Returning 2 lets callers write `return Usage(...)` and end with the exit code for bad
  // arguments.
  std::fprintf(stderr, "mergepaint-level: %s\n%s", mp::EscapeText(problem).c_str(), kUsage);
  return 2;
}

// Used once the arguments have been accepted: it prints no usage text and returns 1, the code for
// a failed level or file.
int Fail(const std::string& problem) {
  std::fprintf(stderr, "mergepaint-level: %s\n", mp::EscapeText(problem).c_str());
  return 1;
}

// The words and flags of one command, read by the shared flag parser.
struct Args {
  std::vector<std::string> words;  // positional: the picture or the levels
  // Keyed by the flag as typed, dashes included, with the value still unchecked text. A missing
  // key means the flag was not given, which is how Flag() knows to use its fallback.
  std::map<std::string, std::string> values;
  bool fit = false;
  bool help = false;
  bool version = false;
};

using ToolFlag = mp::Flag<Args>;

// Every flag of every command; a command's table takes the rows it names.
const std::vector<ToolFlag>& AllFlags() {
  // Built on the first call and shared afterwards. The setters only store: the comma operator
  // makes each one return true after its assignment, and numbers and modes are checked later by
  // the command that uses them. A nullptr in the second column goes with flags that take no value.
  static const std::vector<ToolFlag> rows = {
      {"--name", "NAME", "the level's name (default: from the file name)",
       [](Args& a, const std::string& v, std::string&) { return a.values["--name"] = v, true; }},
      {"--max-colors", "N", "at most N colours, 1 to 19 (default 19)",
       [](Args& a, const std::string& v, std::string&) {
         return a.values["--max-colors"] = v, true;
       }},
      {"--order", "MODE", "colour order: size, reading or hue (default size)",
       [](Args& a, const std::string& v, std::string&) { return a.values["--order"] = v, true; }},
      {"--background", "B", "RRGGBB, transparent, corner or none",
       [](Args& a, const std::string& v, std::string&) {
         return a.values["--background"] = v, true;
       }},
      {"--fit", nullptr, "shrink a picture larger than the biggest board",
       [](Args& a, const std::string&, std::string&) { return a.fit = true, true; }},
      {"--out", "FILE", "the preview picture to write",
       [](Args& a, const std::string& v, std::string&) { return a.values["--out"] = v, true; }},
      {"--tile", "PX", "preview tile size, 16 to 256 pixels",
       [](Args& a, const std::string& v, std::string&) { return a.values["--tile"] = v, true; }},
      {"--content", "DIR", "content folder (default: content)",
       [](Args& a, const std::string& v, std::string&) { return a.values["--content"] = v, true; }},
      {"--help", nullptr, "print the usage and exit",
       [](Args& a, const std::string&, std::string&) { return a.help = true, true; }},
      {"--version", nullptr, "print the version and exit",
       [](Args& a, const std::string&, std::string&) { return a.version = true, true; }},
  };
  return rows;
}

// Picks the rows a command accepts. The result follows the order of AllFlags, not that of `names`,
// and a name without a matching row adds nothing and gives no error.
std::vector<ToolFlag> FlagsNamed(const std::vector<std::string>& names) {
  std::vector<ToolFlag> table;
  for (const ToolFlag& f : AllFlags())
    for (const std::string& n : names)
      if (n == f.name) table.push_back(f);
  return table;
}

// The fallback is used only when the flag is absent. A flag given with an empty value returns that
// empty text, so callers that need something more must test for it.
std::string Flag(const Args& args, const std::string& name, const std::string& fallback) {
  const auto it = args.values.find(name);
  return it == args.values.end() ? fallback : it->second;
}

// Writes two lowercase digits per channel, so red 255, green 128, blue 0 gives "#ff8000". Alpha is
// not shown.
std::string Hex(mp::Color32 c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Checks every option before calling ImportPicture, so a bad argument ends with code 2 before any
// import work starts.
int Import(const Args& args) {
  if (args.words.size() != 1) return Usage("import takes one picture");
  mp::ImportOptions options;
  options.name = Flag(args, "--name", "");
  options.fit = args.fit;
  const std::string maxColors = Flag(args, "--max-colors", "19");
  char* end = nullptr;
  long n = std::strtol(maxColors.c_str(), &end, 10);
  // strtol leaves `end` at the first character it could not read, so "12x" stops at the x and is
  // refused. A number too large for long comes back as the largest or smallest long and fails the
  // range test.
  if (maxColors.empty() || *end != '\0' || n < 1 || n > 19)
    return Usage("--max-colors must be a whole number from 1 to 19, not \"" + maxColors + "\"");
  options.maxColors = static_cast<int>(n);
  if (!mp::ParseColorOrderMode(Flag(args, "--order", "size"), options.order))
    return Usage("--order must be size, reading or hue");
  const std::string background = Flag(args, "--background", "");
  // Empty text counts as not given and leaves options.background at its default. ParseBackground
  // sees only text the user supplied.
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
  // The separator is chosen while `order` is still unchanged, so the first colour gets no leading
  // space: "#ff0000 #00ff00".
  for (mp::Color32 c : level.colors) order += (order.empty() ? "" : " ") + Hex(c);
  std::printf("colour order: %s\n", order.c_str());
  for (const std::string* path : {&result.entry.picture, &result.entry.colorOrder})
    std::printf("%s\n", mp::JoinPath(dir, *path).c_str());
  return 0;
}

// Whether `word` names the check: its elementName or its place in levels.json.
bool Names(const mp::LevelCheck& check, const std::string& word) {
  // One word can match two levels: "2" fits both the level at place 2 and a level whose
  // elementName is "2". Validate then checks both, while Preview takes the first.
  return word == check.name || word == std::to_string(check.index);
}

int Validate(const Args& args) {
  const std::string dir = Flag(args, "--content", "content");
  std::vector<mp::LevelCheck> checks;
  std::string error;
  // The result is kept instead of returning at once, because CheckLevels can fail and still fill
  // `checks`. The levels it found are reported first; its error is printed last and makes the exit
  // code 1.
  const bool loaded = mp::CheckLevels(dir, checks, error);
  if (checks.empty()) return Fail(error.empty() ? dir + "/levels.json: no level" : error);
  // All words are looked up before any level is reported, so one mistyped name stops the command
  // before a bot run begins.
  for (const std::string& word : args.words) {
    bool found = false;
    for (const mp::LevelCheck& c : checks) found = found || Names(c, word);
    if (!found) return Fail(mp::JoinPath(dir, "levels.json") + ": no level \"" + word + "\"");
  }
  // Once false, this stays false: after a load failure or the first run that reports the bot
  // unavailable, the remaining levels skip RunBot. An unavailable bot is not counted as a failure.
  bool botAvailable = loaded;
  int failures = 0;
  for (const mp::LevelCheck& check : checks) {
    // With no words on the command line every level is wanted.
    bool wanted = args.words.empty();
    for (const std::string& word : args.words) wanted = wanted || Names(check, word);
    if (!wanted) continue;
    std::string line =
        "level " + std::to_string(check.index) + " \"" + mp::EscapeText(check.name) + "\": ";
    // A level with a content problem counts as failed and never reaches the bot, so playIndex is
    // used only for levels without a problem.
    if (!check.problem.empty()) {
      std::printf("%scontent: %s\n", line.c_str(), check.problem.c_str());
      ++failures;
      continue;
    }
    line += "content: ok (" + std::to_string(check.width) + " x " + std::to_string(check.height) +
            ", " + std::to_string(check.colors) + " colours); bot: ";
    mp::BotRun run;
    if (botAvailable) run = mp::RunBot(dir, check.playIndex);
    // When RunBot was skipped, `run` holds only its defaults. The test below then leaves the loop
    // body before `completed` or `match` is read.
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
  // Reads as (failures == 0 && loaded) ? 0 : 1, so levels that all pass still give 1 if loading
  // failed.
  return failures == 0 && loaded ? 0 : 1;
}

int Preview(const Args& args) {
  if (args.words.size() != 1) return Usage("preview takes one level");
  const std::string out = Flag(args, "--out", "");
  if (out.empty()) return Usage("preview needs --out FILE.png");
  const std::string dir = Flag(args, "--content", "content");
  std::vector<mp::LevelCheck> checks;
  std::string error;
  // The result is not tested here, since the wanted level may be in `checks` even after a failure.
  // `error` is added to the message only if the level is not found.
  mp::CheckLevels(dir, checks, error);
  // Points into `checks`, which must stay unchanged while this is in use.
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
  // `index` is the place in levels.json that users type; playIndex is the position in
  // content.levels. It is read only after the problem test above has passed.
  const mp::LevelData& level = content.levels[static_cast<size_t>(check->playIndex)];
  // The default size depends on the board's width and height; --tile replaces it.
  int tile = mp::PreviewTileSize(check->width, check->height);
  const std::string tileText = Flag(args, "--tile", "");
  if (!tileText.empty()) {
    char* end = nullptr;
    long t = std::strtol(tileText.c_str(), &end, 10);
    // "64px" is refused because `end` stops at the p. This check comes after loading, so a content
    // error is reported first, with code 1.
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
  if (all.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Asked for, the usage goes to stdout with code 0; with no arguments at all it goes to stderr
  // with code 2.
  if (all[0] == "--help" || all[0] == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (all[0] == "--version") {
    std::printf("%s\n", mp::VersionLine("mergepaint-level").c_str());
    return 0;
  }
  const std::string command = all[0];
  // Leaves only the command's own words and flags for ParseFlags.
  all.erase(all.begin());
  // `flags` must use the exact names in AllFlags, and the value `run` returns becomes the exit
  // code.
  struct Command {
    const char* name;
    std::vector<std::string> flags;
    int (*run)(const Args&);
  };
  const Command commands[] = {
      {"import",
       {"--name", "--max-colors", "--order", "--background", "--fit", "--content"},
       Import},
      {"validate", {"--content"}, Validate},
      {"preview", {"--out", "--tile", "--content"}, Preview},
  };
  for (const Command& c : commands) {
    if (command != c.name) continue;
    std::vector<std::string> names = c.flags;
    // Added here so that each command accepts both without listing them.
    names.insert(names.end(), {"--help", "--version"});
    const std::vector<ToolFlag> table = FlagsNamed(names);
    Args args;
    std::string error;
    // Parsing comes before the help test, so arguments that fail to parse end with code 2 even if
    // --help is among them.
    if (!mp::ParseFlags(all, table, args, error)) return Usage(error);
    if (args.help) {
      std::fputs(mp::FlagUsage(std::string("usage: mergepaint-level ") + c.name + " [flags]", table)
                     .c_str(),
                 stdout);
      return 0;
    }
    if (args.version) {
      std::printf("%s\n", mp::VersionLine("mergepaint-level").c_str());
      return 0;
    }
    // Nothing should throw (bad files are reported where they are read); if anything does,
    // the error names the command and what it was loading instead of aborting unnamed.
    return mp::RunGuarded("mergepaint-level", std::cerr, [&] {
      const std::string dir = Flag(args, "--content", "content");
      // The note is a named local so that it lives until c.run returns. For import it reads like
      // "cat.png into the content folder content"; the words test guards args.words[0] when no
      // picture was given.
      mp::LoadingNote note(std::string(c.name) == "import" && !args.words.empty()
                               ? args.words[0] + " into the content folder " + dir
                               : "the content folder " + dir);
      return c.run(args);
    });
  }
  // Reached only when no table row matched, as a matching row returns on every path.
  return Usage("unknown command \"" + command + "\"");
}
