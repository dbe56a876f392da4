#include "app_session.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "content_places.h"
#include "flow/play_mode.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/loading.h"
#include "platform/scene.h"
#include "platform/utf8.h"
#include "scenes/scenes.h"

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

AppSession::AppSession() = default;
AppSession::~AppSession() = default;

bool AppSession::Start(const AppOptions& options, Setup setup, std::string& error) {
  Engine::Options engineOptions;
  engineOptions.seed = options.seed.value_or(0);
  const std::string prefsLabel =
      setup.prefs ? std::string("the preferences") : "the preferences " + PrefsPathOf(options);
  engineOptions.prefs = setup.prefs ? std::move(setup.prefs)
                                    : std::make_unique<FilePrefsBackend>(PrefsPathOf(options));
  {
    LoadingNote note(prefsLabel);
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
  }
  Engine& engine = *engine_;
  if (options.seed) engine.Seed(*options.seed);  // also 0, "the clock" otherwise
  if (setup.logSink) {
    engine.log().SetSink(std::move(setup.logSink));
  } else {
    engine.log().SetSink([](std::string_view line) {
      std::cout << line << '\n';
      std::cout.flush();  // a line printed before a crash is never lost
    });
  }
  engine.input().SetScreenSize(setup.screen);
  if (options.mode) StorePlayMode(engine.prefs(), *options.mode);  // before the first scene
  InstallUiSystem(engine);  // pointer events for the canvases from the first frame
  if (setup.onSceneLoaded) engine.SetSceneLoadedHook(std::move(setup.onSceneLoaded));

  if (!FindContent(options.contentDir, setup.exeDir, contentDir_, error)) return false;
  if (setup.prepare && !setup.prepare(engine, contentDir_)) {
    error.clear();
    return false;
  }
  SceneOptions sceneOptions;
  sceneOptions.contentDir = contentDir_;
  sceneOptions.version = AppVersion();
  {
    LoadingNote note("the content folder " + contentDir_);
    if (!RegisterScenes(engine, sceneOptions, error)) return false;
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
  std::cout.flush();
  const std::string& loading = LoadingNote::Failed();
  err << program << ": stopped by an unexpected error"
      << (loading.empty() ? "" : " while loading " + EscapeText(loading)) << ": "
      << EscapeText(what) << std::endl;
  LoadingNote::Clear();
  return 1;
}

}  // namespace mp
