/*
 * Runs the game without a window from command-line flags and returns a process exit code.
 * RunHeadless parses the flags into options, answers help and version itself, and otherwise calls
 * Run. Run starts a session, steps the opening frames or a replay, then runs the script and then
 * the bot, all on the same engine, so each stage continues from the state the one before left. The
 * code is 2 for bad arguments or an unreadable script, 1 when the start, script, bot or finish
 * fails, and 0 otherwise.
 */
#include "headless_host.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "bot.h"
#include "driver.h"
#include "hosts/session/app_session.h"
#include "hosts/session/content_places.h"
#include "hosts/session/flags.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace mp {

namespace {

// One flag: its name, the name of its value (null for a switch), a help line, and how it
// changes the options. To add a flag, add a row to Flags().
using HeadlessFlag = Flag<HeadlessOptions>;

// The table is static, so it is built on the first call and then shared by parsing and the usage
// text. A row's function either stores the value and returns true, or sets `problem` and returns
// false, leaving the options as they were.
const std::vector<HeadlessFlag>& Flags() {
  static const std::vector<HeadlessFlag> table = WithAppFlags<HeadlessOptions>({
      {"--headless", nullptr, "run without a window (this host)",
       [](HeadlessOptions&, const std::string&, std::string&) { return true; }},
      {"--dt", "S", "seconds per frame (default 1/60)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         double dt = 0.0;
         // The range is checked on the double, before it is narrowed to a float.
         if (!ReadDouble(v, dt) || dt <= 0.0 || dt > 10.0) {
           problem = "must be a number of seconds above 0 and at most 10";
           return false;
         }
         o.dt = static_cast<float>(dt);
         return true;
       }},
      {"--frames", "N", "run N frames before the script (replaces --seconds)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         int64_t n = 0;
         if (!ReadInt(v, n) || n < 0) {
           problem = "must be a whole number >= 0";
           return false;
         }
         o.frames = n;
         // Clearing the other option makes the last flag win: "--seconds 2 --frames 30" runs 30
         // frames.
         o.seconds.reset();
         return true;
       }},
      {"--seconds", "S", "run S seconds of game time before the script (replaces --frames)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         double s = 0.0;
         if (!ReadDouble(v, s) || s < 0.0) {
           problem = "must be a number of seconds >= 0";
           return false;
         }
         o.seconds = s;
         o.frames.reset();
         return true;
       }},
      {"--script", "FILE", "driver script to run (- for standard input)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         // An empty name is refused because Run takes an empty `script` to mean that none was
         // given.
         if (v.empty()) {
           problem = "needs a file name (or - for standard input)";
           return false;
         }
         o.script = v;
         return true;
       }},
      {"--screen", "WxH", "screen size in pixels (default 1080x1920)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         const size_t x = v.find('x');
         int64_t w = 0, h = 0;
         // The npos test has to come first, since npos + 1 wraps to 0 and would read the whole
         // text as the height. For "1080x1920" the x is at 4, giving 1080 and 1920.
         if (x == std::string::npos || !ReadInt(v.substr(0, x), w) ||
             !ReadInt(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > 65536 || h > 65536) {
           problem = "must be WIDTHxHEIGHT in pixels, such as 1080x1920";
           return false;
         }
         o.screen = Vec2(static_cast<float>(w), static_cast<float>(h));
         return true;
       }},
      {"--no-save", nullptr, "write no preferences (and take no lock: beside a running game)",
       [](HeadlessOptions& o, const std::string&, std::string&) {
         o.noSave = true;
         return true;
       }},
      {"--bot", nullptr, "the bot plays the game through the screen (after any script)",
       [](HeadlessOptions& o, const std::string&, std::string&) {
         o.bot = true;
         return true;
       }},
      {"--levels", "N", "levels the bot plays (default 1; the level list wraps around)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         int64_t n = 0;
         if (!ReadInt(v, n) || n < 1) {
           problem = "must be a whole number >= 1";
           return false;
         }
         o.botLevels = n;
         return true;
       }},
      {"--accuracy", "P", "the bot's chance of building the wanted number, 0..1 (default 1)",
       [](HeadlessOptions& o, const std::string& v, std::string& problem) {
         double p = 0.0;
         if (!ReadDouble(v, p) || p < 0.0 || p > 1.0) {
           problem = "must be a number from 0 to 1";
           return false;
         }
         o.botAccuracy = p;
         return true;
       }},
  });
  return table;
}

bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  // Checked separately because on some systems a folder opens like a file and fails only on
  // reading. The error_code overload doesn't throw, so a missing path falls through to the open
  // below, which reports it.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read script " + path + ": it is a folder";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read script " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream buffer;
  buffer << file.rdbuf();
  // Tests the file and not `buffer`: copying an empty file sets the fail bit on `buffer`, yet an
  // empty script is valid.
  if (file.bad()) {
    error = "cannot read script " + path + ": read error";
    return false;
  }
  text = buffer.str();
  return true;
}

// The order matters: the script file is read and the flags are checked against each other before
// the session starts, so these mistakes cost no start-up.
int Run(const HeadlessOptions& o, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string scriptText;
  std::string error;
  if (!o.script.empty() && o.script != "-" && !ReadWholeFile(o.script, scriptText, error)) {
    err << "mergepaint: " << error << std::endl;
    return 2;
  }

  // `frames` and `seconds` are tested for being set, not for their value, so even "--frames 0"
  // conflicts with a replay.
  if (!o.replayPath.empty() && (o.frames || o.seconds || !o.script.empty() || o.bot)) {
    err << "mergepaint: --replay plays the recording alone (no --frames, --seconds, --script "
           "or --bot)"
        << std::endl;
    return 2;
  }

  AppSession session;
  AppSession::Setup setup;
  // The sink holds `out` by reference and is handed to the session, so the stream must outlive it;
  // it belongs to the caller, so it does.
  setup.logSink = [&out](std::string_view line) {
    out << line << '\n';
    out.flush();  // a line printed before a crash is never lost
  };
  setup.screen = o.screen;
  setup.exeDir = ExecutableDir();
  setup.keepPictures = true;
  if (!session.Start(o, std::move(setup), error)) {
    out.flush();
    err << "mergepaint: " << error << std::endl;
    return 1;
  }
  Engine& engine = session.engine();

  // Declared after the session and so destroyed before it, which keeps the engine alive for as
  // long as the driver refers to it.
  Driver driver(engine, o.dt, out, err);
  // Without a recorder no hook is set and pref commands only change the preferences. The hook
  // keeps a plain pointer, so it relies on the session outliving the driver.
  if (Recorder* recorder = session.recorder())
    driver.SetPrefHook([recorder](const std::string& key, const PrefValue& value) {
      recorder->NotePref(key, value);
    });
  // Only one branch runs. A replay steps until it reports it is done; otherwise the requested
  // frames or seconds run.
  if (session.replaying()) {
    while (!session.replayDone()) engine.Step(static_cast<float>(o.dt));  // the recorded dt wins
  } else if (o.frames) {
    driver.StepFrames(*o.frames);
  } else if (o.seconds) {
    driver.StepSeconds(*o.seconds);
  } else if (o.script.empty() && !o.bot) {
    // Reached only when no frames, seconds, script or bot were asked for, so a bare run still
    // plays something. "--frames 0" counts as a request and steps nothing.
    driver.StepSeconds(kDemoSeconds);
  }
  Driver::Result result = Driver::Result::Continue;
  // Here "-" means the input stream, whose commands run as they arrive; a file's text was already
  // read above.
  if (o.script == "-") {
    result = driver.RunStream(in);
  } else if (!o.script.empty()) {
    result = driver.RunScript(scriptText);
  }
  // A script that ended with quit still lets the bot play; only a failed one stops it.
  if (o.bot && result != Driver::Result::Failed) {
    BotOptions botOptions;
    botOptions.levels = o.botLevels;
    botOptions.accuracy = o.botAccuracy;
    botOptions.seed = engine.seed();  // the --seed, or the one the engine drew
    Bot bot(engine, driver, botOptions, out, err);
    if (!bot.Run()) result = Driver::Result::Failed;
  }
  // Finish runs even after a failed script or bot, and its own failure turns a good result into a
  // bad one.
  if (!session.Finish(error)) {
    err << "mergepaint: " << error << std::endl;
    result = Driver::Result::Failed;
  }
  engine.prefs().Flush();
  out.flush();
  // Quit counts as success, the same as reaching the end.
  return result == Driver::Result::Failed ? 1 : 0;
}

}  // namespace

bool ParseHeadlessArgs(const std::vector<std::string>& args, HeadlessOptions& out,
                       std::string& error) {
  return ParseFlags(args, Flags(), out, error);
}

std::string HeadlessUsage() { return FlagUsage("usage: mergepaint --headless [flags]", Flags()); }

// Takes its streams as parameters, so a caller can supply the input and capture the output.
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  HeadlessOptions options;
  std::string error;
  if (!ParseHeadlessArgs(args, options, error)) {
    err << "mergepaint: " << error << " (see mergepaint --headless --help)" << std::endl;
    return 2;
  }
  // Looked at only once parsing has succeeded, so a command line that fails to parse returns 2
  // even with a help flag in it.
  if (options.help) {
    out << HeadlessUsage() << std::flush;
    return 0;
  }
  if (options.version) {
    out << VersionLine("mergepaint") << std::endl;
    return 0;
  }
  return RunGuarded("mergepaint", err, [&] {
    const int code = Run(options, in, out, err);
    out.flush();
    return code;
  });
}

// The entry point for a real process, bound to the standard streams.
int RunHeadless(const std::vector<std::string>& args) {
  return RunHeadless(args, std::cin, std::cout, std::cerr);
}

}  // namespace mp
