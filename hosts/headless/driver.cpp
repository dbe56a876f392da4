/*
 * Carries out parsed script commands on an engine and reports the outcome as a Result. RunScript
 * parses a whole text and hands the list to RunAll, while RunStream parses and runs one line at a
 * time; both end up in Run, which switches on the command's op. Pointer, Pinch and the wheel case
 * set the engine's input first and then step a frame, so the game sees the new input in that
 * frame. The position and held state last sent are kept between commands, because a later move or
 * wheel reuses the held state. Checks and dumps read the scene, log or preferences without
 * stepping, so they show the state the last frame left.
 */
#include "driver.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "expect.h"
#include "layout_report.h"
#include "object_dump.h"
#include "platform/engine.h"
#include "screen_point.h"

namespace mp {

Driver::Driver(Engine& engine, float dt, std::ostream& out, std::ostream& err)
    : engine_(engine), dt_(dt), out_(out), err_(err) {}

void Driver::StepFrames(int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) engine_.Step(dt_);
}

// Compares against game time instead of dividing by dt, so the count follows what the engine's
// clock really did. If the time is 0.9999995 and the target 1.0, the gap of 0.0000005 is under
// 1e-6 and no extra frame runs. Zero or negative seconds step nothing.
int64_t Driver::StepSeconds(double seconds) {
  const double target = engine_.time().time + seconds;
  int64_t frames = 0;
  while (engine_.time().time + 1e-6 < target) {
    engine_.Step(dt_);
    ++frames;
  }
  return frames;
}

// Returns Failed so that a command can report and leave in one statement.
Driver::Result Driver::Fail(const ScriptCommand& command, const std::string& message) {
  out_.flush();
  err_ << message << " (line " << command.line << ")" << std::endl;
  return Result::Failed;
}

// Sets `error` only when it returns null; callers put their own prefix, such as "tap failed", in
// front of it.
GameObject* Driver::Resolve(const std::string& path, std::string& error) const {
  const Scene* scene = engine_.scene();
  if (!scene) {
    error = "no scene is loaded";
    return nullptr;
  }
  GameObject* object = scene->Find(path);
  if (!object) error = "no object at " + path;
  return object;
}

// Runs exactly one frame per call, so the number of calls is the length of a gesture in frames.
Driver::Result Driver::Pointer(Vec2 point, bool held) {
  pointer_ = point;
  held_ = held;
  engine_.input().SetPointer(point, held);
  engine_.Step(dt_);
  return Result::Continue;
}

Driver::Result Driver::Run(const ScriptCommand& c) {
  // The conditional yields a temporary, so a0 refers to a copy that lives until Run returns; a
  // command without arguments gets an empty string here.
  const std::string& a0 = c.args.empty() ? std::string() : c.args[0];
  const Vec2 screen = engine_.input().screenSize();
  std::string error;
  switch (c.op) {
    case ScriptOp::Frames:
      StepFrames(c.count);
      return Result::Continue;
    case ScriptOp::Seconds:
      StepSeconds(c.x);
      return Result::Continue;
    case ScriptOp::Down:
      return Pointer(Vec2(c.x, c.y), true);
    case ScriptOp::Move:
      // Keeps the held state: after a down this drags, after an up it moves with nothing pressed.
      return Pointer(Vec2(c.x, c.y), held_);
    case ScriptOp::Up:
      return Pointer(Vec2(c.x, c.y), false);
    // The point is worked out once, before the press. If the press frame moves the object, the
    // release still lands where the press did.
    case ScriptOp::Tap: {
      GameObject* o = Resolve(a0, error);
      Vec2 p;
      if (!o || !ScreenPointOf(o, screen, p, error))
        return Fail(c, "tap failed: " + a0 + ": " + error);
      Pointer(p, true);
      return Pointer(p, false);
    }
    // Needs two paths. Both points are found before the press, so a missing target fails with no
    // frame run and the pointer untouched. The target is therefore where it stood before the drag
    // began.
    case ScriptOp::Drag: {
      GameObject* from = Resolve(a0, error);
      Vec2 a, b;
      if (!from || !ScreenPointOf(from, screen, a, error))
        return Fail(c, "drag failed: " + a0 + ": " + error);
      GameObject* to = Resolve(c.args[1], error);
      if (!to || !ScreenPointOf(to, screen, b, error))
        return Fail(c, "drag failed: " + c.args[1] + ": " + error);
      Pointer(a, true);
      // Starts at 1 because the press already covered the start point, and ends exactly on b. From
      // x 100 to x 900 the eight frames visit 200, 300 and so on up to 900. With the press and the
      // release the whole drag takes ten frames.
      for (int i = 1; i <= kDragSteps; ++i)
        Pointer(a + (b - a) * (static_cast<float>(i) / kDragSteps), true);
      return Pointer(b, false);
    }
    case ScriptOp::Dump:
      return Dump(c);
    case ScriptOp::Prefs:
      out_ << engine_.prefs().ToJson() << '\n';
      return Result::Continue;
    case ScriptOp::Pref:
      engine_.prefs().SetInt(a0, static_cast<int32_t>(c.count));
      // Called after the value is stored. The hook is optional, and calling an empty std::function
      // would throw, hence the test.
      if (prefHook_) prefHook_(a0, static_cast<int32_t>(c.count));
      return Result::Continue;
    case ScriptOp::PrefStr:
      engine_.prefs().SetString(a0, c.args[1]);
      if (prefHook_) prefHook_(a0, c.args[1]);
      return Result::Continue;
    case ScriptOp::Expect:
      return Expect(c);
    case ScriptOp::ExpectLog:
      if (!engine_.log().Contains(a0))
        return Fail(c, "expect-log failed: no log line contains \"" + a0 + "\"");
      return Result::Continue;
    case ScriptOp::ExpectPref:
      return ExpectPref(c);
    // Counts as done, not as a failure, so a script with screenshots carries on here.
    case ScriptOp::Screenshot:
      out_ << "screenshot " << a0 << ": skipped (the headless host draws nothing)\n";
      return Result::Continue;
    case ScriptOp::Layout: {
      Scene* scene = engine_.scene();
      if (!scene) return Fail(c, "layout failed: no scene is loaded");
      out_ << JsonLine(LayoutReport(*scene)) << '\n';
      return Result::Continue;
    }
    case ScriptOp::Pinch:
      return Pinch(Vec2(c.x, c.y), static_cast<float>(c.z));
    case ScriptOp::Wheel:
      // The mouse moves there (a wheel turns under the pointer), then one frame.
      pointer_ = Vec2(c.x, c.y);
      engine_.input().SetPointer(pointer_, held_);
      engine_.input().AddWheel(pointer_, static_cast<float>(c.z));
      engine_.Step(dt_);
      return Result::Continue;
    // Four frames at one point. The second press comes two frames after the first, about 0.033 s
    // at a dt of 1/60.
    case ScriptOp::DoubleTap: {
      const Vec2 p(c.x, c.y);
      Pointer(p, true);
      Pointer(p, false);
      Pointer(p, true);
      return Pointer(p, false);
    }
    case ScriptOp::Quit:
      return Result::Quit;
  }
  // Each case above returns, so only an op without a case gets here.
  return Fail(c, "unknown command");
}

// Two fingers on either side of the centre (the primary on the left), one frame; they spread
// or close in kPinchSteps frames, each changing their distance by the same factor, until it
// is `scale` times the first; then both lift, one frame.
Driver::Result Driver::Pinch(Vec2 centre, float scale) {
  Input& input = engine_.input();
  const Vec2 screen = input.screenSize();
  // On a 1080x1920 screen this is 0.2 * 1080 = 216 pixels, which puts each finger 108 pixels from
  // the centre.
  const float start = kPinchStartSpread * std::min(screen.x, screen.y);
  // Sets both fingers before the step so they change in the same frame. The left finger is also
  // stored as the driver's own pointer, so after a pinch that is the last position on record.
  auto place = [&](float distance, bool held) {
    const Vec2 half(distance * 0.5f, 0.0f);
    pointer_ = centre - half;
    held_ = held;
    input.SetPointer(pointer_, held);
    input.SetSecondPointer(centre + half, held);
    engine_.Step(dt_);
  };
  place(start, true);
  // Equal factors need a fractional power, so `scale` has to be above 0. With scale 2 and a start
  // of 216, step 4 gives 216 * 2^0.5, about 305, and step 8 gives 432, the distance at which the
  // fingers then lift.
  for (int i = 1; i <= kPinchSteps; ++i)
    place(start * std::pow(scale, static_cast<float>(i) / kPinchSteps), true);
  place(start * scale, false);
  return Result::Continue;
}

Driver::Result Driver::Dump(const ScriptCommand& c) {
  if (c.args.empty()) {
    const Scene* scene = engine_.scene();
    if (!scene) return Fail(c, "dump failed: no scene is loaded");
    nlohmann::ordered_json roots = nlohmann::ordered_json::array();
    for (const Transform* t : scene->roots()) roots.push_back(t->gameObject()->name);
    // Two pairs that each begin with a string make nlohmann build an object here, not an array;
    // the ordered type prints "scene" before "roots".
    nlohmann::ordered_json line = {{"scene", scene->buildIndex()}, {"roots", std::move(roots)}};
    out_ << JsonLine(line) << '\n';
    return Result::Continue;
  }
  std::string error;
  GameObject* o = Resolve(c.args[0], error);
  if (!o) return Fail(c, "dump failed: " + error);
  out_ << JsonLine(ObjectToJson(*o)) << '\n';
  return Result::Continue;
}

// Needs a path, a field and the wanted text, in that order. A missing object, an unreadable field
// and a wrong value share one prefix, so the message still tells them apart.
Driver::Result Driver::Expect(const ScriptCommand& c) {
  const std::string& path = c.args[0];
  const std::string& field = c.args[1];
  const std::string& want = c.args[2];
  const std::string head = "expect failed: " + path + " " + field + ": ";
  std::string error;
  GameObject* o = Resolve(path, error);
  if (!o) return Fail(c, head + error);
  nlohmann::ordered_json actual;
  if (!ReadObjectField(*o, field, actual, error)) return Fail(c, head + error);
  if (!ExpectMatches(actual, want))
    return Fail(c, head + "got " + ExpectText(actual) + ", want " + want);
  return Result::Continue;
}

Driver::Result Driver::ExpectPref(const ScriptCommand& c) {
  const std::string& key = c.args[0];
  const std::string& want = c.args[1];
  const std::string head = "expect-pref failed: " + key + ": ";
  const PrefMap& all = engine_.prefs().All();
  const auto it = all.find(key);
  // A key that isn't set fails whatever is wanted; it is not treated as 0 or as an empty string.
  if (it == all.end()) return Fail(c, head + "not set, want " + want);
  nlohmann::ordered_json actual;
  // Keeps the stored type, because ExpectMatches chooses its rule by the JSON type.
  if (const int32_t* i = std::get_if<int32_t>(&it->second)) {
    actual = *i;
  } else {
    actual = std::get<std::string>(it->second);
  }
  if (!ExpectMatches(actual, want))
    return Fail(c, head + "got " + ExpectText(actual) + ", want " + want);
  return Result::Continue;
}

// Quit stops the list just as a failure does, but is passed up as Quit so the caller can tell the
// two apart.
Driver::Result Driver::RunAll(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands) {
    const Result r = Run(c);
    if (r != Result::Continue) {
      out_.flush();
      return r;
    }
  }
  out_.flush();
  return Result::Continue;
}

Driver::Result Driver::RunScript(std::string_view text) {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;
  if (!ParseScript(text, commands, errors)) {
    out_.flush();
    for (const std::string& e : errors) err_ << e << '\n';
    err_.flush();
    return Result::Failed;
  }
  return RunAll(commands);
}

// Commands before a bad line have already run by the time it is found, unlike in RunScript. End of
// input without a quit returns Continue.
Driver::Result Driver::RunStream(std::istream& in) {
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    ScriptCommand c;
    bool isCommand = false;
    std::string error;
    if (!ParseScriptLine(line, lineNumber, c, isCommand, error)) {
      out_.flush();
      err_ << error << std::endl;
      return Result::Failed;
    }
    // Lines without a command are skipped but still counted, so reported numbers match the input.
    if (!isCommand) continue;
    const Result r = Run(c);
    out_.flush();  // a tool reading our output sees each answer at once
    if (r != Result::Continue) return r;
  }
  return Result::Continue;
}

}  // namespace mp
