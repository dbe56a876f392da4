// Recordings of a run (--record FILE) and their replays (--replay FILE). A recording holds
// what a run needs to play again exactly: the seed every random draw came from, the
// content's identity, the preferences at the start, and for every frame where any of them
// changed, the frame's step, the screen size and the raw pointer input (both fingers, the
// wheel and the zoom gesture). Replaying sets the seed and the preferences, then feeds the
// engine that input frame by frame, so the game draws, logs and stores what it did.
//
// The file is text, one item per line, ending in a check sum over everything before it:
//   mergepaint recording 1
//   seed 42
//   content 1f2e3d4c5b6a7988
//   prefs {"tutorial":1}
//   today 0 2026-12-25
//   frame 1 dt 0.0166666675 screen 1080 1920
//   frame 40 pointer 540 300 1
//   set 41 {"tutorial":1}
//   end 900
//   check 0123456789abcdef
// A frame line names the fields that changed since the frame before: `dt S`, `screen W H`,
// `pointer X Y HELD`, `second X Y HELD`, `wheel STEPS`, `zoom FACTOR`, `zoomat X Y`. A set
// line holds preferences a script set from outside the game before that frame. A today line
// holds the date the host's calendar gave the game from that frame on (frame 0: while the
// first scene was built); a run without a calendar (the headless host) has none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/prefs.h"

namespace mp {

class Engine;

// What one frame's input was.
struct RecordedFrame {
  int64_t frame = 0;  // Time::frameCount of the frame (the first Step is frame 1)
  float dt = 0.0f;
  Vec2 screen{0.0f};
  Input::Raw input;
};

struct Recording {
  static constexpr int kVersion = 1;
  uint64_t seed = 0;
  std::string content;  // ContentIdentity() of the folder it was recorded with
  std::string prefs;    // the preferences at the start, PrefsToJson
  // The frames whose input differs from the frame before (the first frame always).
  std::vector<RecordedFrame> frames;
  // Preferences set from outside the game (a script's `pref`) before the frame.
  struct PrefSet {
    int64_t frame = 0;
    PrefMap values;
  };
  std::vector<PrefSet> prefSets;
  // The host's dates as the game read them: each from its frame on, in frame order.
  struct Day {
    int64_t frame = 0;
    std::string date;  // "YYYY-MM-DD"
  };
  std::vector<Day> days;
  int64_t endFrame = 0;  // the last frame the run stepped
};

// "check <16 hex digits>\n": the line that closes a recording whose text before it is `body`.
std::string RecordingCheckLine(const std::string& body);
// The recording as the file's text (check sum included).
std::string RecordingToText(const Recording& recording);
// Parses the file's text. False with `problem` ("line 5: ...", "the check sum does not
// match", ...) for anything but a whole, undamaged recording of a version this game reads.
bool ParseRecording(const std::string& text, Recording& out, std::string& problem);

// A 16-digit hex digest of what the game reads from the content folder (the four JSON files
// and every file under levels/), so a replay can tell other content from the recorded one.
// False with `error` when a file cannot be read.
bool ContentIdentity(const std::string& contentDir, std::string& identity, std::string& error);

// Records an engine's input from the next Step on, and the dates the host's calendar
// (HostServices::today, set before the recorder is made) gives the game. Keeps the frames
// in memory; Text is the recording so far, Finish writes the file (beside it first, then
// renamed over it).
class Recorder {
 public:
  Recorder(Engine& engine, Recording start);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  // A preference set from outside the game (a script's `pref`) before the next frame.
  void NotePref(const std::string& key, const PrefValue& value);
  // The file's text for the frames stepped so far.
  std::string Text() const { return RecordingToText(recording_); }
  bool Finish(const std::string& path, std::string& error);

 private:
  Engine& engine_;
  Recording recording_;
  std::function<std::string()> calendar_;  // the host's, read through the recorder
};

// Feeds an engine a recording's input, frame by frame, from the next Step on (the engine
// must not have stepped yet), and gives the game the recorded dates instead of the host's
// calendar (none when the recorded run had none). Past the end it holds the last input.
class Replayer {
 public:
  Replayer(Engine& engine, Recording recording);
  ~Replayer();
  Replayer(const Replayer&) = delete;
  Replayer& operator=(const Replayer&) = delete;
  // True once the engine has stepped the recording's last frame.
  bool done() const;
  int64_t endFrame() const { return recording_.endFrame; }

 private:
  Engine& engine_;
  Recording recording_;
  std::function<std::string()> calendar_;  // the host's, given back at the end
  size_t next_ = 0;
  size_t nextSet_ = 0;
  RecordedFrame current_;
};

}  // namespace mp
