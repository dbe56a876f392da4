// Runs driver commands (script.h) against an engine: steps frames, moves the primary
// pointer, prints JSON dumps and checks expectations. The headless host feeds it a
// script; tests and the bot can drive it one command at a time. docs/driver.md is the
// user's guide.
//
// Output: JSON lines (dump, prefs) and notes go to `out`; failures go to `err` as one
// line each ("expect failed: Game activeSelf: got true, want false (line 4)"), after
// `out` is flushed so the two streams stay in order when they share a file.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/prefs.h"
#include "script.h"

namespace mp {

class Engine;
class GameObject;

class Driver {
 public:
  enum class Result { Continue, Quit, Failed };

  // Frames last `dt` seconds. The engine and the streams must outlive the driver.
  Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err);

  // One command. Pointer commands: `down/move/up` set the pointer and run one frame;
  // `tap` presses on the object's screen point for one frame and releases for one;
  // `drag` presses on the first object for one frame, moves in kDragSteps frames to the
  // second and releases there for one frame.
  Result Run(const ScriptCommand& command);
  // Commands in order until one fails or quits (Continue when all ran).
  Result RunAll(const std::vector<ScriptCommand>& commands);
  // A whole script: every line is read first, so a bad line fails before anything runs
  // (each bad line is reported with its number).
  Result RunScript(std::string_view text);
  // Line by line as the lines arrive (standard input): a bad line fails when it is read.
  Result RunStream(std::istream& in);

  // Frame stepping, also for the host's --frames and --seconds.
  void StepFrames(int64_t frames);
  // Steps until the game time has advanced by `seconds` (a frame that would end within
  // a microsecond of the target counts as reaching it). Returns the frames stepped.
  int64_t StepSeconds(double seconds);

  // Told of every preference a `pref` or `pref-str` command sets (a recording keeps them).
  void SetPrefHook(std::function<void(const std::string& key, const PrefValue& value)> hook) {
    prefHook_ = std::move(hook);
  }

  static constexpr int kDragSteps = 8;   // frames of movement between press and release
  static constexpr int kPinchSteps = 8;  // frames of pinching between press and release
  // The pinch's fingers start this part of the screen's smaller side apart.
  static constexpr float kPinchStartSpread = 0.2f;

 private:
  Result Fail(const ScriptCommand& command, const std::string& message);
  GameObject* Resolve(const std::string& path, std::string& error) const;
  Result Pointer(Vec2 point, bool held);
  Result Pinch(Vec2 centre, float scale);
  Result Expect(const ScriptCommand& command);
  Result ExpectPref(const ScriptCommand& command);
  Result Dump(const ScriptCommand& command);

  Engine& engine_;
  std::function<void(const std::string&, const PrefValue&)> prefHook_;
  float dt_;
  std::ostream& out_;
  std::ostream& err_;
  bool held_ = false;  // the pointer's held state as last set by a command
  Vec2 pointer_{0.0f};
};

}  // namespace mp
