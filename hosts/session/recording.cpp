/*
 * Captures a run's input as checked text and feeds it back into an engine. Recorder and Replayer
 * both work through the engine's input hook and its today service: one notes what passes through,
 * the other overwrites it. RecordingToText and ParseRecording convert the Recording they share,
 * writing a frame as its differences from the stored one before it. Both hooks number the coming
 * frame as frameCount + 1, so a recording and its replay line up. The callbacks capture the object
 * itself, so the destructors take them out and the engine must outlive both classes.
 */
#include "recording.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/engine.h"
#include "platform/file.h"
#include "platform/words.h"

namespace mp {

namespace {

constexpr const char* kHeader = "mergepaint recording ";

// FNV-1a, 64 bits.
struct Digest {
  // The state carries over between Add calls, so the digest depends on the order in which the
  // pieces are added.
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void Add(const std::string& s) { Add(s.data(), s.size() + 1); }  // the NUL parts them
  std::string Hex() const {
    // Sixteen digits and the NUL. The zero padding keeps the width fixed, which the length test on
    // the content line in ParseRecording relies on.
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
  }
};

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));  // exact for a float
  return text;
}

// Takes the next word only if all of it is a number: "1.5x" fails because strtof stops at the x.
// The errno test refuses out-of-range values such as 1e99, and isfinite refuses "inf" and "nan",
// which strtof accepts. On failure v keeps its old value.
bool ReadFloat(Words& in, float& v) {
  std::string word;
  if (!in.Next(word)) return false;
  char* end = nullptr;
  errno = 0;
  const float f = std::strtof(word.c_str(), &end);
  if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(f)) return false;
  v = f;
  return true;
}

bool ReadFlag(Words& in, bool& v) {
  std::string word;
  if (!in.Next(word) || (word != "0" && word != "1")) return false;
  v = word == "1";
  return true;
}

// Digits only, so the result is never negative. The limit of 18 digits keeps the value below the
// int64_t maximum (about 9.2e18), so stoll cannot throw.
bool ReadInteger(const std::string& word, int64_t& v) {
  if (word.empty() || word.size() > 18 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  v = std::stoll(word);
  return true;
}

bool Same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

// Writes the fields that differ from `before`, or all of them when it is null. A position and its
// held flag go out together, so a press without movement still repeats the coordinates, as in
// "pointer 540 300 1".
std::string FrameLine(const RecordedFrame& f, const RecordedFrame* before) {
  std::string line = "frame " + std::to_string(f.frame);
  const Input::Raw& r = f.input;
  if (!before || f.dt != before->dt) line += " dt " + Number(f.dt);
  if (!before || !Same(f.screen, before->screen))
    line += " screen " + Number(f.screen.x) + " " + Number(f.screen.y);
  if (!before || !Same(r.position, before->input.position) || r.held != before->input.held)
    line +=
        " pointer " + Number(r.position.x) + " " + Number(r.position.y) + (r.held ? " 1" : " 0");
  if (!before || !Same(r.secondPosition, before->input.secondPosition) ||
      r.secondHeld != before->input.secondHeld)
    line += " second " + Number(r.secondPosition.x) + " " + Number(r.secondPosition.y) +
            (r.secondHeld ? " 1" : " 0");
  if (!before || r.wheel != before->input.wheel) line += " wheel " + Number(r.wheel);
  if (!before || r.zoom != before->input.zoom) line += " zoom " + Number(r.zoom);
  if (!before || !Same(r.zoomAt, before->input.zoomAt))
    line += " zoomat " + Number(r.zoomAt.x) + " " + Number(r.zoomAt.y);
  return line;
}

// A line with nothing after its frame number means nothing changed. Going through FrameLine keeps
// this test in step with what is written: a field added there is compared here too.
bool SameInput(const RecordedFrame& a, const RecordedFrame& b) {
  return FrameLine(a, &b) == "frame " + std::to_string(a.frame);
}

}  // namespace

std::string RecordingToText(const Recording& r) {
  std::string text = kHeader + std::to_string(Recording::kVersion) + "\n";
  text += "seed " + std::to_string(r.seed) + "\n";
  text += "content " + r.content + "\n";
  text += "prefs " + r.prefs + "\n";
  // The parser checks frame order only within each kind of line, so the dates can all stand before
  // the frames.
  for (const Recording::Day& day : r.days)
    text += "today " + std::to_string(day.frame) + " " + day.date + "\n";
  size_t set = 0;
  // Merges the set lines into the frame lines by number. `set` lives outside the lambda, so each
  // one is written once: with frames 40 and 50, a set for 41 comes out just before frame 50.
  auto setsUpTo = [&](int64_t frame) {
    for (; set < r.prefSets.size() && r.prefSets[set].frame <= frame; ++set)
      text += "set " + std::to_string(r.prefSets[set].frame) + " " +
              PrefsToJson(r.prefSets[set].values) + "\n";
  };
  for (size_t i = 0; i < r.frames.size(); ++i) {
    setsUpTo(r.frames[i].frame);
    text += FrameLine(r.frames[i], i ? &r.frames[i - 1] : nullptr) + "\n";
  }
  // Writes the sets that belong after the last stored frame, which no pass of the loop above
  // reached.
  setsUpTo(INT64_MAX);
  text += "end " + std::to_string(r.endFrame) + "\n";
  return text + RecordingCheckLine(text);
}

std::string RecordingCheckLine(const std::string& body) {
  Digest d;
  d.Add(body.data(), body.size());
  return "check " + d.Hex() + "\n";
}

bool ParseRecording(const std::string& text, Recording& out, std::string& problem) {
  // The check sum first: a damaged file is called damaged, whatever line broke.
  const size_t at = text.rfind("check ");
  // rfind with position 0 looks only at the start of the text, so this is a starts-with test.
  if (text.rfind(kHeader, 0) != 0) {
    problem = "not a recording (no \"mergepaint recording\" first line)";
    return false;
  }
  // The last "check " must open a line; the same letters inside another line do not count as the
  // closing line.
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) {
    problem = "damaged: no check sum at the end (a cut-off file?)";
    return false;
  }
  Digest d;
  d.Add(text.data(), at);
  // Skips the six characters of "check ". Trailing line ends are dropped, so a changed or missing
  // final newline does not count as damage.
  std::string sum = text.substr(at + 6);
  while (!sum.empty() && (sum.back() == '\n' || sum.back() == '\r')) sum.pop_back();
  if (sum != d.Hex()) {
    problem = "damaged: the check sum does not match its contents";
    return false;
  }

  // Filled on the side and moved to `out` only at the very end, so a failed parse leaves the
  // caller's recording untouched.
  Recording r;
  const std::string_view body = std::string_view(text).substr(0, at);
  size_t lineStart = 0;
  std::string line;
  int number = 0;
  bool haveSeed = false, haveContent = false, havePrefs = false, haveEnd = false;
  // Lives across frame lines, so fields a line leaves out keep their last values. After "frame 1
  // dt 0.0166666675 screen 1080 1920", the line "frame 40 pointer 540 300 1" still yields that dt
  // and screen.
  RecordedFrame current;
  auto fail = [&](const std::string& what) {
    problem = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  // Line by line as std::getline splits them: the last line needs no newline.
  while (lineStart < body.size()) {
    // Without a further newline find gives npos, the largest size_t, so min picks the end of the
    // body.
    const size_t lineEnd = std::min(body.find('\n', lineStart), body.size());
    line.assign(body.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    ++number;
    if (number == 1) {
      int64_t version = 0;
      // The header test at the top guarantees that the first line is at least as long as kHeader,
      // so substr cannot throw.
      if (!ReadInteger(line.substr(std::strlen(kHeader)), version))
        return fail("no version after \"mergepaint recording\"");
      if (version != Recording::kVersion)
        return fail("version " + std::to_string(version) + " (this game reads version " +
                    std::to_string(Recording::kVersion) + ")");
      continue;
    }
    if (haveEnd) return fail("text after the end line");
    Words in(line);
    std::string key;
    in.Next(key);
    if (key == "seed") {
      std::string word;
      in.Next(word);
      // A seed is any 64-bit number: read it whole.
      if (word.empty() || word.size() > 20 ||
          !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail("the seed is not a whole number");
      errno = 0;
      r.seed = std::strtoull(word.c_str(), nullptr, 10);
      if (errno != 0) return fail("the seed is too large");
      haveSeed = true;
    } else if (key == "content") {
      in.Next(r.content);
      if (r.content.size() != 16) return fail("the content identity is not 16 hex digits");
      haveContent = true;
    } else if (key == "prefs") {
      // Keeps everything after "prefs " as it stands; the JSON is not parsed here, unlike that of
      // a set line.
      r.prefs = line.size() > 6 ? line.substr(6) : "";
      havePrefs = true;
    } else if (key == "frame") {
      std::string word;
      in.Next(word);
      int64_t frame = 0;
      if (!ReadInteger(word, frame) || frame < 1) return fail("a frame number must be >= 1");
      // Frame numbers must strictly rise, because the replayer walks the list once, from front to
      // back. Set and today lines may repeat a number but not go back.
      if (!r.frames.empty() && frame <= r.frames.back().frame)
        return fail("frame " + word + " comes after frame " +
                    std::to_string(r.frames.back().frame));
      current.frame = frame;
      Input::Raw& in2 = current.input;
      for (std::string field; in.Next(field);) {
        bool ok = false;
        if (field == "dt") {
          ok = ReadFloat(in, current.dt) && current.dt > 0.0f;
        } else if (field == "screen") {
          ok = ReadFloat(in, current.screen.x) && ReadFloat(in, current.screen.y);
        } else if (field == "pointer") {
          ok = ReadFloat(in, in2.position.x) && ReadFloat(in, in2.position.y) &&
               ReadFlag(in, in2.held);
        } else if (field == "second") {
          ok = ReadFloat(in, in2.secondPosition.x) && ReadFloat(in, in2.secondPosition.y) &&
               ReadFlag(in, in2.secondHeld);
        } else if (field == "wheel") {
          ok = ReadFloat(in, in2.wheel);
        } else if (field == "zoom") {
          ok = ReadFloat(in, in2.zoom);
        } else if (field == "zoomat") {
          ok = ReadFloat(in, in2.zoomAt.x) && ReadFloat(in, in2.zoomAt.y);
        } else {
          return fail("unknown field \"" + field + "\"");
        }
        if (!ok) return fail("a bad value for " + field);
      }
      // dt starts at 0 and a given dt must be positive, so 0 here means the first frame line named
      // none. Later lines inherit it.
      if (r.frames.empty() && current.dt <= 0.0f) return fail("the first frame has no dt");
      r.frames.push_back(current);
    } else if (key == "set") {
      std::string word;
      in.Next(word);
      Recording::PrefSet set;
      if (!ReadInteger(word, set.frame) || set.frame < 1)
        return fail("a frame number must be >= 1");
      if (!r.prefSets.empty() && set.frame < r.prefSets.back().frame)
        return fail("set " + word + " comes after set " + std::to_string(r.prefSets.back().frame));
      const std::string json(in.Rest());
      std::string problem2;
      if (!ParsePrefsJson(json, set.values, problem2)) return fail("preferences: " + problem2);
      r.prefSets.push_back(std::move(set));
    } else if (key == "today") {
      std::string word;
      Recording::Day day;
      if (in.Next(word)) in.Next(day.date);
      if (!ReadInteger(word, day.frame)) return fail("a today line needs a frame number");
      if (!r.days.empty() && day.frame < r.days.back().frame)
        return fail("today " + word + " comes after today " + std::to_string(r.days.back().frame));
      // Checks the shape only, not the calendar: "2026-99-99" passes.
      const bool dateShape = day.date.size() == 10 && day.date[4] == '-' && day.date[7] == '-' &&
                             std::all_of(day.date.begin(), day.date.end(),
                                         [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
      if (!dateShape) return fail("a today line needs a YYYY-MM-DD date");
      r.days.push_back(std::move(day));
    } else if (key == "end") {
      std::string word;
      in.Next(word);
      if (!ReadInteger(word, r.endFrame)) return fail("the end is not a frame number");
      // The end may lie far beyond the last frame line, since frames without a change have no
      // line: a last change at frame 40 with "end 900" is normal.
      if (!r.frames.empty() && r.endFrame < r.frames.back().frame)
        return fail("the end comes before the last frame");
      haveEnd = true;
    } else {
      return fail("unknown line \"" + key + "\"");
    }
  }
  if (!haveSeed || !haveContent || !havePrefs || !haveEnd) {
    problem = std::string("no ") +
              (!haveSeed      ? "seed"
               : !haveContent ? "content"
               : !havePrefs   ? "prefs"
                              : "end") +
              " line";
    return false;
  }
  out = std::move(r);
  return true;
}

bool ContentIdentity(const std::string& contentDir, std::string& identity, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<std::string> files = {"levels.json", "palette.json", "tuning.json", "layout.json"};
  std::error_code ec;
  std::vector<std::string> pictures;
  for (fs::directory_iterator it(fs::path(contentDir) / "levels", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_regular_file(ec)) pictures.push_back("levels/" + it->path().filename().string());
  // Directory iteration has no fixed order; sorting makes the same content give the same digest
  // everywhere.
  std::sort(pictures.begin(), pictures.end());
  files.insert(files.end(), pictures.begin(), pictures.end());
  Digest d;
  for (const std::string& name : files) {
    const std::string path = JoinPath(contentDir, name);
    if (!fs::exists(path, ec)) continue;  // an optional file (layout.json) that is not there
    std::string bytes;
    if (!ReadFile(path, bytes, error)) return false;
    // The name goes in before the bytes, so renaming a file changes the identity even when its
    // contents stay the same.
    d.Add(name);
    d.Add(bytes);
  }
  identity = d.Hex();
  return true;
}

// Seed, content and prefs are kept as `start` brings them; the recorder itself adds only frames,
// dates, sets and the end frame.
Recorder::Recorder(Engine& engine, Recording start)
    : engine_(engine), recording_(std::move(start)) {
  engine_.SetInputHook([this](Input& input, float& dt) {
    RecordedFrame f;
    f.frame = engine_.time().frameCount + 1;
    f.dt = dt;
    f.screen = input.screenSize();
    f.input = input.raw();
    // Comparing with the last stored frame is enough: every frame skipped since then had the same
    // input.
    if (recording_.frames.empty() || !SameInput(f, recording_.frames.back()))
      recording_.frames.push_back(f);
    // Moves on even when the frame is not stored, so a quiet stretch at the end of a run is
    // replayed at full length.
    recording_.endFrame = f.frame;
  });
  // The calendar is read through the recorder, which notes every new date it gives.
  HostServices& services = engine_.services();
  calendar_ = std::move(services.today);
  if (calendar_)
    services.today = [this] {
      std::string date = calendar_();
      // Stored under the plain frameCount, without the + 1 of the input hook. The replayer looks
      // dates up by the same count, so the two must change together.
      if (recording_.days.empty() || recording_.days.back().date != date)
        recording_.days.push_back({engine_.time().frameCount, date});
      return date;
    };
}

Recorder::~Recorder() {
  engine_.SetInputHook(nullptr);
  engine_.services().today = std::move(calendar_);  // the host's calendar again
}

// Preferences noted before the same coming frame share one set, and a later value for a key
// replaces the earlier one.
void Recorder::NotePref(const std::string& key, const PrefValue& value) {
  const int64_t frame = engine_.time().frameCount + 1;
  if (recording_.prefSets.empty() || recording_.prefSets.back().frame != frame)
    recording_.prefSets.push_back({frame, {}});
  recording_.prefSets.back().values[key] = value;
}

bool Recorder::Finish(const std::string& path, std::string& error) {
  // Input recording stops here whether or not the write succeeds. The calendar stays wrapped until
  // the destructor runs.
  engine_.SetInputHook(nullptr);
  // An existing recording at `path` stays whole until the finished file is renamed over it.
  const std::string temp = path + ".tmp";
  if (!WriteFile(temp, RecordingToText(recording_))) {
    // The message is built before the remove below, which could overwrite errno.
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

Replayer::Replayer(Engine& engine, Recording recording)
    : engine_(engine), recording_(std::move(recording)) {
  engine_.SetInputHook([this](Input& input, float& dt) {
    const int64_t frame = engine_.time().frameCount + 1;
    // Takes over a stored frame once its number is reached and otherwise keeps the last one: with
    // entries for 1 and 40, frames 2 to 39 repeat the input of frame 1.
    while (next_ < recording_.frames.size() && recording_.frames[next_].frame <= frame)
      current_ = recording_.frames[next_++];
    for (; nextSet_ < recording_.prefSets.size() && recording_.prefSets[nextSet_].frame <= frame;
         ++nextSet_)
      for (const auto& [key, value] : recording_.prefSets[nextSet_].values) {
        // A value that is not an int32_t is taken to be a string; std::get would throw on a
        // further kind of preference.
        if (const int32_t* n = std::get_if<int32_t>(&value)) {
          engine_.prefs().SetInt(key, *n);
        } else {
          engine_.prefs().SetString(key, std::get<std::string>(value));
        }
      }
    // dt is a reference, so the recorded step replaces the one the host passed in.
    dt = current_.dt;
    input.SetScreenSize(current_.screen);
    input.SetRaw(current_.input);
  });
  HostServices& services = engine_.services();
  // The host's calendar is taken away even when the recording has no dates, so the game cannot see
  // a date the recorded run did not have.
  calendar_ = std::move(services.today);
  if (!recording_.days.empty())
    services.today = [this] {
      const int64_t frame = engine_.time().frameCount;
      const Recording::Day* day = &recording_.days.front();  // an earlier call: the first
      // The last entry at or before the current frame wins. With dates from frames 0 and 500, a
      // call at 499 gets the first and one at 500 the second.
      for (const Recording::Day& d : recording_.days)
        if (d.frame <= frame) day = &d;
      return day->date;
    };
}

Replayer::~Replayer() {
  engine_.SetInputHook(nullptr);
  engine_.services().today = std::move(calendar_);
}

// Stays true when the host steps on past the end.
bool Replayer::done() const { return engine_.time().frameCount >= recording_.endFrame; }

}  // namespace mp
