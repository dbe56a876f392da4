#include "app_session.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "content_places.h"
#include "flow/play_mode.h"
#include "pictures_folder.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/file.h"
#include "platform/loading.h"
#include "platform/scene.h"
#include "platform/utf8.h"
#include "scenes/content.h"
#include "scenes/scenes.h"
#include "scenes/sounds.h"

#ifndef MP_VERSION
#define MP_VERSION "0.0.0"
#endif

namespace mp {

const char* AppVersion() { return MP_VERSION; }

std::string VersionLine(const std::string& program) { return program + " " + MP_VERSION; }

std::string DefaultPrefsPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/mergepaint/prefs.json";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/mergepaint/prefs.json";
  return "mergepaint-prefs.json";
}

namespace {

// The content folder read on another thread: its log lines are kept for the engine's log.
struct AsideContent {
  std::shared_ptr<GameContent> content = std::make_shared<GameContent>();
  std::vector<std::string> lines;
  bool ok = false;
  std::string error;
};

#ifndef __EMSCRIPTEN__  // the browser build reads it on its one thread
std::shared_ptr<AsideContent> ReadContentAside(const std::string& dir) {
  auto aside = std::make_shared<AsideContent>();
  Log log;
  log.SetSink([&lines = aside->lines](std::string_view line) { lines.emplace_back(line); });
  aside->ok = LoadContent(dir, log, *aside->content, aside->error);
  return aside;
}
#endif

}  // namespace

AppSession::AppSession() = default;
AppSession::~AppSession() {
  if (sounds_.joinable()) sounds_.join();
}

bool AppSession::Start(const AppOptions& options, Setup setup, std::string& error) {
#ifndef __EMSCRIPTEN__
  if (setup.soundsAside && !sounds_.joinable())
    sounds_ = std::thread([] {
      try {
        BuiltInSounds();  // made once, shared; a failure here is met again on first use
      } catch (...) {
      }
    });
#endif
  // A replay is read and checked against the content before anything else happens: a
  // refused one changes no file.
  Recording replay;
  std::string replayContent;
  if (!options.replayPath.empty()) {
    if (!options.recordPath.empty()) {
      error = "--record and --replay cannot be given together";
      return false;
    }
    std::string text, problem;
    if (!ReadFile(options.replayPath, text, problem)) {
      error = "cannot replay " + problem;
      return false;
    }
    if (!ParseRecording(text, replay, problem)) {
      error = "cannot replay " + options.replayPath + ": " + problem;
      return false;
    }
    std::string dir;
    if (!FindContent(options.contentDir, setup.exeDir, dir, error)) return false;
    if (!ContentIdentity(dir, replayContent, error)) return false;
    if (replayContent != replay.content) {
      error = "cannot replay " + options.replayPath + ": it was recorded with other content (" +
              replay.content + "; " + dir + " is " + replayContent + ")";
      return false;
    }
    PrefMap start;
    if (!ParsePrefsJson(replay.prefs, start, problem)) {
      error =
          "cannot replay " + options.replayPath + ": its preferences are damaged (" + problem + ")";
      return false;
    }
    // The recorded run's preferences at its start: in memory, or in the --prefs file.
    if (options.prefsPath.empty()) {
      setup.prefs = std::make_unique<MemoryPrefsBackend>(std::move(start));
    } else {
      // The file is locked first: a replay never writes over a running game's file.
      auto file = std::make_unique<FilePrefsBackend>(options.prefsPath);
      std::string why;
      if (!file->Lock(why)) {
        error = "the game is already open: " + why + "; close it first";
        return false;
      }
      if (!file->Save(start, error)) return false;
      setup.prefs = std::move(file);
    }
  }

  Engine::Options engineOptions;
  engineOptions.seed = options.seed.value_or(0);
  const std::string prefsLabel =
      setup.prefs ? std::string("the preferences") : "the preferences " + PrefsPathOf(options);
  // One writer per preferences file: a second copy of the game is refused before it reads
  // the file (it gets memory-only preferences, so its engine and log still exist).
  bool lockedOut = false;
  if (setup.prefs) {
    engineOptions.prefs = std::move(setup.prefs);
  } else {
    auto file = std::make_unique<FilePrefsBackend>(PrefsPathOf(options));
    std::string why;
    if (options.noSave) {
      file->SetReadOnly();
    } else if (!file->Lock(why)) {
      lockedOut = true;
      error = "the game is already open: " + why +
              "; close it first (mergepaint --headless --no-save plays beside it without "
              "saving)";
    }
    if (!lockedOut) engineOptions.prefs = std::move(file);
  }
  {
    LoadingNote note(prefsLabel);
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
  }
  Engine& engine = *engine_;
  if (options.seed) engine.Seed(*options.seed);  // also 0, "the clock" otherwise
  if (!options.replayPath.empty()) engine.Seed(replay.seed);
  if (setup.logSink) {
    engine.log().SetSink(std::move(setup.logSink));
  } else {
    engine.log().SetSink(
        &Log::PrintToStdout);  // flushed: a line printed before a crash is never lost
  }
  engine.input().SetScreenSize(setup.screen);
  if (setup.keepPictures) engine.services().saveBytes = SaveToPictures;
  if (setup.calendar) engine.services().today = LocalDate;
  if (lockedOut) return false;
  if (options.noSave) engine.log().Write("preferences: --no-save, nothing is written");
  if (options.mode) StorePlayMode(engine.prefs(), *options.mode);  // before the first scene
  InstallUiSystem(engine);  // pointer events for the canvases from the first frame
  if (setup.onSceneLoaded) engine.SetSceneLoadedHook(std::move(setup.onSceneLoaded));

  if (!FindContent(options.contentDir, setup.exeDir, contentDir_, error)) return false;
  std::future<std::shared_ptr<AsideContent>> aside;
#ifndef __EMSCRIPTEN__
  if (setup.contentAside && setup.prepare)
    aside = std::async(std::launch::async, ReadContentAside, contentDir_);
#endif
  if (setup.prepare && !setup.prepare(engine, contentDir_)) {
    error.clear();
    return false;  // (the content's thread is waited for as `aside` goes)
  }
  if (!options.recordPath.empty() || (setup.keepRecording && options.replayPath.empty())) {
    // What the run starts from: the seed, the content, the preferences before any scene.
    Recording start;
    start.seed = engine.seed();
    if (!ContentIdentity(contentDir_, start.content, error)) return false;
    start.prefs = engine.prefs().ToJson();
    recordPath_ = options.recordPath;
    recorder_ = std::make_unique<Recorder>(engine, std::move(start));
  }
  if (!options.replayPath.empty()) {
    engine.log().Write("Replaying " + options.replayPath + ": " + std::to_string(replay.endFrame) +
                       " frames, seed " + std::to_string(replay.seed));
    replayer_ = std::make_unique<Replayer>(engine, std::move(replay));
  }
  SceneOptions sceneOptions;
  sceneOptions.contentDir = contentDir_;
  sceneOptions.version = AppVersion();
  {
    LoadingNote note("the content folder " + contentDir_);
    if (aside.valid()) {
      const std::shared_ptr<AsideContent> read = aside.get();  // rethrows what it threw
      for (const std::string& line : read->lines) engine.log().Write(line);
      if (!read->ok) {
        error = read->error;
        return false;
      }
      RegisterLoadedScenes(engine, read->content, sceneOptions.version);
    } else if (!RegisterScenes(engine, sceneOptions, error)) {
      return false;
    }
  }
  if (!engine.HasScene(0)) {
    error = "no scene at build index 0 to start with";
    return false;
  }
  engine.LoadScene(0);
  return true;
}

float AppSession::FrameTime(double elapsedSeconds) {
  if (!std::isfinite(elapsedSeconds) || elapsedSeconds <= 0.0)
    return static_cast<float>(kDefaultFrameTime);
  return static_cast<float>(std::min(kMaxFrameTime, elapsedSeconds));
}

void AppSession::Frame(HostIo& io, double elapsedSeconds) {
  io.ReadInput(engine_->input(), true);
  engine_->Step(FrameTime(elapsedSeconds));
  SoundAndDraw(io);
}

void AppSession::ScriptedFrame(HostIo& io, const std::function<void()>& step) {
  io.ReadInput(engine_->input(), false);
  step();
  SoundAndDraw(io);
}

void AppSession::SoundAndDraw(HostIo& io) {
  const Scene* scene = engine_->scene();
  if (!scene) return;
  if (sound_) sound_->Update(*scene);
  io.Draw(*scene);
}

bool AppSession::replayDone() const { return replayer_ && replayer_->done(); }

std::string AppSession::RecordingText() const {
  return recorder_ ? recorder_->Text() : std::string();
}

bool AppSession::Finish(std::string& error) {
  if (!recorder_ || recordPath_.empty()) return true;
  const int64_t frames = engine_->time().frameCount;
  const bool ok = recorder_->Finish(recordPath_, error);
  recorder_.reset();
  if (ok) engine_->log().Write("Recorded " + std::to_string(frames) + " frames to " + recordPath_);
  return ok;
}

void AppSession::Pause() {
  if (engine_) engine_->prefs().Flush();
}

int RunGuarded(const char* program, std::ostream& err, const std::function<int()>& body) {
  LoadingNote::Clear();
  std::string what;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    what = "out of memory";
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an error of unknown kind";
  }
  std::fflush(stdout);  // what the game printed comes before the error
  const std::string& loading = LoadingNote::Failed();
  err << program << ": stopped by an unexpected error"
      << (loading.empty() ? "" : " while loading " + EscapeText(loading)) << ": "
      << EscapeText(what) << std::endl;
  LoadingNote::Clear();
  return 1;
}

}  // namespace mp
