// One run of the game: the part every host (headless, desktop window, browser page) shares.
// A host supplies its window or page, its pointer source, its preferences store and its
// sound output; the session does the rest:
//   Start   the engine from the shared flags (seed, preferences), the log sink, the UI
//           system, the content folder found (content_places.h), the scenes registered and
//           build index 0 loaded;
//   Frame   one frame as the host's input -> Engine::Step -> sound -> the host's drawing,
//           with the frame time clamped here (FrameTime) and nowhere else;
//   Pause   the game is hidden, minimised or closing: preferences are written at once.
//   --record FILE / --replay FILE (recording.h): Start records from the first frame, or
//           sets the recording's seed and preferences and feeds its input (refusing other
//           content or a damaged file); Finish writes the recording.
// The game's layers never use this; it sits with the hosts.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <thread>

#include "app_options.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/prefs.h"
#include "recording.h"
#include "sound_output.h"

namespace mp {

class Engine;
class Scene;

// A host's window or page as a frame sees it.
class HostIo {
 public:
  virtual ~HostIo() = default;
  // The screen size and, when `takePointer`, the pointer for the coming frame.
  virtual void ReadInput(Input& input, bool takePointer) = 0;
  // Draws the scene after the step (and the sound).
  virtual void Draw(const Scene& scene) = 0;
};

class AppSession {
 public:
  static constexpr double kMaxFrameTime = 0.1;           // seconds: longer frames are cut
  static constexpr double kDefaultFrameTime = 1.0 / 60;  // the first frame, or no clock

  struct Setup {
    std::unique_ptr<PrefsBackend> prefs;  // null: the file PrefsPathOf(options)
    Log::Sink logSink;                    // null: standard output, flushed every line
    Vec2 screen{1080.0f, 1920.0f};        // the screen size until the first frame
    std::string exeDir;                   // where to look for content beside the program
    // The records of finished pictures are dated from the local calendar; false (the
    // headless host) dates them kNoCalendarDate, so runs and replays repeat exactly.
    bool calendar = false;
    // The pictures the player saves go to the pictures folder (SaveToPictures,
    // pictures_folder.h); false: the host offers no place to keep them.
    bool keepPictures = false;
    // The run is recorded in memory from its first frame, without --record (the browser
    // hands it over as a download): recorder() and RecordingText() have it.
    bool keepRecording = false;
    std::function<void(Scene&)> onSceneLoaded;
    // Once the content folder is known, before the scenes load (a window and renderer are
    // set up here); false stops Start (the hook has logged why).
    std::function<bool(Engine&, const std::string& contentDir)> prepare;
    // What needs neither the engine nor the window runs on other threads while `prepare`
    // works (a host without threads leaves both false): the content folder's reading and
    // checks (their log lines follow prepare's), and the synthesis of the game's sounds
    // (started first; the first scene that needs them waits for the rest).
    bool contentAside = false;
    bool soundsAside = false;
  };

  AppSession();
  ~AppSession();  // the engine last: it writes the preferences
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Checks a replay first (a refused one fails before anything is made: started() is false
  // and there is no log), then creates the engine (the log is usable from here on even when
  // Start fails), takes the
  // preferences file's lock (a second copy of the game is refused with "the game is already
  // open: ..."; --no-save takes no lock and writes nothing), finds the content, registers
  // the scenes and loads build index 0. False with `error` naming the
  // problem (no "mergepaint: " prefix; the host shows it where its user looks); empty
  // when `prepare` refused.
  bool Start(const AppOptions& options, Setup setup, std::string& error);

  Engine& engine() { return *engine_; }
  bool started() const { return engine_ != nullptr; }
  const std::string& contentDir() const { return contentDir_; }

  void SetSound(SoundOutput* sound) { sound_ = sound; }

  // A replay (--replay) has stepped its last recorded frame; always false without one.
  bool replayDone() const;
  bool replaying() const { return replayer_ != nullptr; }
  // The run's recorder (--record or Setup::keepRecording), else null: a script tells it the
  // preferences it sets.
  Recorder* recorder() { return recorder_.get(); }
  // The recording of the frames stepped so far (the --record format); empty without a
  // recorder.
  std::string RecordingText() const;
  // Ends the run's recording (--record): writes the file and logs "Recorded N frames to
  // FILE". False with `error` when it cannot be written; true without --record (a
  // recording kept in memory stays).
  bool Finish(std::string& error);

  // The step for a frame that took `elapsedSeconds` of real time: cut to kMaxFrameTime;
  // kDefaultFrameTime for a first frame (negative), zero or a time that is not finite.
  static float FrameTime(double elapsedSeconds);

  // An interactive frame: the host's input and pointer, a step of FrameTime(elapsed),
  // sound, drawing.
  void Frame(HostIo& io, double elapsedSeconds);
  // A frame whose step the caller makes (a script's): the host's screen size but not its
  // pointer, then `step`, sound, drawing.
  void ScriptedFrame(HostIo& io, const std::function<void()>& step);

  // Hidden, minimised, closing: preferences are written now.
  void Pause();

 private:
  void SoundAndDraw(HostIo& io);

  std::unique_ptr<Engine> engine_;
  SoundOutput* sound_ = nullptr;
  std::string contentDir_;
  std::string recordPath_;
  std::unique_ptr<Recorder> recorder_;
  std::unique_ptr<Replayer> replayer_;
  std::thread sounds_;  // making the sounds aside (Setup::soundsAside)
};

// Runs `body`; an exception that reaches here (nothing should: bad data is reported where
// it is read) becomes "<program>: stopped by an unexpected error: ..." on `err` and exit
// code 1, "... error while loading <what>: ..." when it left a LoadingNote
// (platform/loading.h) on its way.
int RunGuarded(const char* program, std::ostream& err, const std::function<int()>& body);

}  // namespace mp
