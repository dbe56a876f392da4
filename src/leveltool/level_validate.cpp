/*
 * Checks a content folder's levels and plays a chosen one with the bot. CheckLevels lists the
 * entries of levels.json, runs the game's loader and matches its log lines back to the entries,
 * which yields a problem text or a play index. RunBot takes such an index, writes a temporary
 * preferences file selecting the level, runs the headless host on string streams and reads the
 * outcome from the exit code and the report line.
 */
#include "leveltool/level_validate.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "board/tile_maker.h"
#include "hosts/headless/headless_host.h"
#include "platform/file.h"
#include "platform/log.h"
#include "scenes/content.h"
#include "scenes/content_reader.h"

namespace mp {

namespace {

// The last non-empty line of `text`.
std::string LastLine(const std::string& text) {
  const size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return "";
  const size_t newline = text.find_last_of('\n', end);
  const size_t start = newline == std::string::npos ? 0 : newline + 1;
  return text.substr(start, end - start + 1);
}

}  // namespace

bool CheckLevels(const std::string& dir, std::vector<LevelCheck>& out, std::string& error) {
  out.clear();
  const std::string levelsPath = JoinPath(dir, "levels.json");
  std::string readError;
  ContentJson j;
  // This read only supplies indices and names; when it fails, the list stays empty and the outcome
  // comes from LoadContent below.
  if (ReadContentJson(levelsPath, ContentLimits::kMaxLevelsJsonBytes, j, readError)) {
    if (j.is_object() && j.contains("levels") && j["levels"].is_array())
      for (size_t i = 0; i < j["levels"].size() && i < ContentLimits::kMaxLevels; ++i) {
        LevelCheck check;
        check.index = static_cast<int>(i);
        const ContentJson& e = j["levels"][i];
        if (e.is_object() && e.contains("elementName") && e["elementName"].is_string())
          check.name = e["elementName"].get<std::string>();
        out.push_back(check);
      }
  }

  Log log;
  log.SetSink({});
  GameContent content;
  const bool loaded = LoadContent(dir, log, content, error);
  // LoadContent names a left-out level as `levels.json: level <i> ["name"]: <problem>; ...`.
  int played = 0;
  for (LevelCheck& check : out) {
    const std::string tag = levelsPath + ": level " + std::to_string(check.index);
    // The character after the tag must be a colon or a space, so that "level 1" does not also
    // match "level 12". If several lines match, the last one sets the problem.
    for (const std::string_view line : log.History())
      if (line.compare(0, tag.size(), tag) == 0 && line.size() > tag.size() &&
          (line[tag.size()] == ':' || line[tag.size()] == ' ')) {
        size_t colon = line.find(": ", tag.size());
        check.problem = colon == std::string::npos ? line : line.substr(colon + 2);
        const std::string tail = "; the level is left out";
        if (check.problem.size() > tail.size() &&
            check.problem.compare(check.problem.size() - tail.size(), tail.size(), tail) == 0)
          check.problem.resize(check.problem.size() - tail.size());
      }
    // After a failed load, entries without a problem of their own take the folder's error; a
    // non-empty text keeps them from the lookup in content.levels.
    if (!loaded && check.problem.empty()) check.problem = error;
    if (!check.problem.empty()) continue;
    // Counts the levels that were kept: if entry 1 of three is left out, the play indices are 0,
    // -1, 1. This holds only while LoadContent logs a line with the expected tag for each level it
    // drops.
    check.playIndex = played;
    const LevelData& level = content.levels[static_cast<size_t>(played)];
    check.width = level.levelPatterns->width();
    check.height = level.levelPatterns->height();
    check.colors = static_cast<int>(
        TileMaker::DistinctColors(*level.levelPatterns, content.spaceColor).size());
    ++played;
  }
  return loaded;
}

BotRun RunBot(const std::string& dir, int playIndex) {
  BotRun run;
  std::error_code ignored;
  std::string pattern =
      (std::filesystem::temp_directory_path(ignored) / "mergepaint-level-prefsXXXXXX").string();
  // mkstemp needs a writable, NUL-terminated buffer ending in XXXXXX and replaces those characters
  // with the name it picks; prefsPath points into this vector, which must outlive its use.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  char* prefsPath = path.data();
  const int fd = ::mkstemp(prefsPath);
  if (fd < 0) {
    run.detail = "cannot make a preferences file";
    return run;
  }
  const std::string prefs =
      "{\"selectedPattern\": " + std::to_string(playIndex) + ", \"tutorial\": 1}\n";
  const bool written =
      ::write(fd, prefs.data(), prefs.size()) == static_cast<ssize_t>(prefs.size());
  ::close(fd);
  if (!written) {
    ::unlink(prefsPath);
    run.detail = std::string(prefsPath) + ": cannot write the preferences";
    return run;
  }
  std::istringstream in;
  std::ostringstream out, err;
  const int code = RunHeadless(
      {"--headless", "--bot", "--seed", "1", "--content", dir, "--prefs", prefsPath}, in, out, err);
  ::unlink(prefsPath);
  const std::string errors = err.str();
  if (code == 2 && errors.find("--bot") != std::string::npos) {
    run.available = false;
    run.detail = LastLine(errors);
    return run;
  }
  // The bot's report: {"bot":"level",...,"match":100,...}
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"bot\":\"level\"", 0) != 0) continue;
    // Malformed JSON becomes a discarded value instead of an exception, so match and frames stay
    // as they were while the line still becomes the detail.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_object() && j.contains("match") && j["match"].is_number_integer())
      run.match = j["match"].get<int>();
    if (j.is_object() && j.contains("frames") && j["frames"].is_number_integer())
      run.frames = j["frames"].get<int64_t>();
    run.detail = line;
  }
  run.completed = code == 0 && run.match == 100;
  // An error line replaces the report as the detail of a run that did not complete; the exit code
  // serves when there is neither.
  if (!run.completed && !LastLine(errors).empty()) run.detail = LastLine(errors);
  if (run.detail.empty()) run.detail = "exit code " + std::to_string(code);
  return run;
}

}  // namespace mp
