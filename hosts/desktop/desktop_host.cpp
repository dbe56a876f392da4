#include "desktop_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "../headless/driver.h"
#include "../headless/script.h"
#include "desktop_options.h"
#include "desktop_window.h"
#include "hosts/session/app_session.h"
#include "hosts/session/content_places.h"
#include "hosts/sound/audio_out.h"
#include "platform/alloc_count.h"
#include "platform/engine.h"
#include "platform/image.h"
#include "render/font_atlas.h"
#include "render/renderer.h"

namespace mp {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kScriptFrameTime = 1.0f / 60;  // scripts and screenshots: fixed, as headless
constexpr int kDefaultFrameRate = 60;          // when the game asks for none

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The program's start as near as the program can tell: static initialisation, which runs
// right after the system has loaded the program and its libraries.
const Clock::time_point g_programStart = Clock::now();

// Frame times for the overlay and the closing log line.
class FrameTimes {
 public:
  void Add(double seconds) {
    all_.push_back(seconds);
    recentSum_ += seconds;
    ++recentCount_;
  }
  // Mean work time of the frames since the last call, and how many there were (for the
  // overlay, a few times a second).
  double TakeRecentMean(int& count) {
    const double m = recentCount_ ? recentSum_ / recentCount_ : 0.0;
    count = recentCount_;
    recentSum_ = 0.0;
    recentCount_ = 0;
    return m;
  }
  // The frames since the last Clear (or since the start).
  std::string Summary() const {
    if (all_.empty()) return "no frames";
    std::vector<double> sorted(all_);
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double t : sorted) sum += t;
    const double mean = sum / static_cast<double>(sorted.size());
    const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    char text[160];
    std::snprintf(text, sizeof text, "%zu frames, frame time mean %.2f ms, 95th percentile %.2f ms",
                  sorted.size(), mean * 1000.0, p95 * 1000.0);
    return text;
  }
  void Clear() { all_.clear(); }

 private:
  std::vector<double> all_;
  double recentSum_ = 0.0;
  int recentCount_ = 0;
};

class DesktopSession : public HostIo {
 public:
  explicit DesktopSession(const DesktopOptions& options) : options_(options) {}

  // Runs the game; a recording (--record) is written when the run ends, however it ends.
  int Run() {
    int code = RunGame();
    std::string error;
    if (session_.started() && !session_.Finish(error)) {
      session_.engine().log().Write("mergepaint: " + error);
      code = 1;
    }
    return code;
  }

 private:
  int RunGame() {
    if (!options_.replayPath.empty() &&
        (!options_.script.empty() || !options_.screenshot.empty())) {
      std::cerr << "mergepaint: --replay plays the recording alone (no --script or --screenshot)"
                << std::endl;
      return 2;
    }
    std::string scriptText;
    if (!options_.script.empty() && !ReadScript(scriptText)) return 2;

    // The session's engine first (its log is where every line goes), then the window and
    // GL once the content is found, then the scenes.
    AppSession::Setup setup;
    setup.exeDir = ExecutableDir();
    setup.calendar = true;
    setup.keepPictures = true;
    setup.contentAside = true;
    setup.soundsAside = true;
    setup.onSceneLoaded = [this](Scene&) { renderer_.OnSceneLoaded(); };
    setup.prepare = [this](Engine& engine, const std::string& contentDir) {
      // The label font is baked while the window opens.
      std::future<LabelFont> font =
          std::async(std::launch::async, LoadLabelFont, DefaultFontCandidates(contentDir));
      DesktopWindow::Settings settings;
      settings.width = options_.width;
      settings.height = options_.height;
      settings.fullscreen = options_.fullscreen;
      if (!window_.Open(settings, engine.log())) return false;
      Renderer::Options renderOptions;
      renderOptions.fontCandidates = DefaultFontCandidates(contentDir);
      renderOptions.contentDir = contentDir;
      renderOptions.antialias = options_.antialias;
      renderOptions.font = std::make_shared<LabelFont>(font.get());
      if (!renderer_.Init(renderOptions, engine.log())) return false;
      screen_ = window_.framebufferSize();
      engine.input().SetScreenSize(screen_);
      return true;
    };
    std::string error;
    if (!session_.Start(options_, std::move(setup), error)) {
      // A refused replay is refused before the engine (and its log) is made.
      if (!error.empty() && session_.started())
        session_.engine().log().Write("mergepaint: " + error);
      else if (!error.empty())
        std::cerr << "mergepaint: " << error << std::endl;
      return 1;
    }
    Engine& engine = session_.engine();
    audio_.Open(engine.log());
    session_.SetSound(&audio_);
    overlay_ = options_.overlay;

    int code = 0;
    if (!options_.script.empty()) {
      code = RunScript(scriptText);
      if (code != 0 || !options_.screenshot.empty() || quit_) return Finish(code);
    } else if (!options_.screenshot.empty()) {
      const double target = engine.time().time + options_.screenshotSeconds;
      while (engine.time().time + 1e-6 < target && !window_.shouldClose())
        ScriptedFrame([&] { engine.Step(kScriptFrameTime); });
      return Finish(0);
    }
    Play();
    session_.Pause();  // the window closed: the preferences are written now
    const RenderStats& s = renderer_.stats();
    engine.log().Writef("desktop: ", times_.Summary(), "; ", s.drawCalls,
                        " draw calls in the last frame (", s.meshBatches, " mesh batches)");
    return 0;
  }

  bool ReadScript(std::string& text) {
    std::ifstream file(options_.script, std::ios::binary);
    if (!file) {
      std::cerr << "mergepaint: cannot read script " << options_.script << std::endl;
      return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
  }

  // HostIo: the window's size and pointer for the coming frame.
  void ReadInput(Input& input, bool takePointer) override {
    window_.PollEvents();
    const Vec2 fb = window_.framebufferSize();
    if (fb.x >= 1.0f && fb.y >= 1.0f) screen_ = fb;  // keep the last size while minimised
    input.SetScreenSize(screen_);
    if (takePointer) {
      PointerInput& p = window_.pointer();
      const bool held = p.TakeHeld();
      input.SetPointer(p.position(), held);
      if (const float steps = p.TakeWheel(); steps != 0.0f) input.AddWheel(p.position(), steps);
    }
    if (window_.TakeOverlayToggle()) overlay_ = !overlay_;
  }

  void Draw(const Scene&) override { Draw(); }

  void Draw() {
    if (overlay_) {
      // The lines are kept and rewritten in place, so the overlay adds no allocation to the
      // frames it counts.
      std::vector<std::string>& lines = overlayLines_;
      lines.resize(4);
      const RenderStats& s = renderer_.stats();
      char text[128];
      std::snprintf(text, sizeof text, "%.0f fps  %.1f ms of work a frame", overlayFps_,
                    overlayMs_);
      lines[0].assign(text);
      std::snprintf(text, sizeof text, "draw calls %d  meshes %d", s.drawCalls, s.instances);
      lines[1].assign(text);
      std::snprintf(text, sizeof text, "labels %d  sparks %d  trails %d  ui %d", s.labels,
                    s.particles, s.trails, s.uiItems);
      lines[2].assign(text);
      if (AllocationsCounted()) {
        std::snprintf(text, sizeof text, "allocations %.1f a frame", overlayAllocs_);
      } else {
        std::snprintf(text, sizeof text, "allocations not counted in this build");
      }
      lines[3].assign(text);
      renderer_.SetOverlay(lines);
    } else {
      renderer_.ClearOverlay();
    }
    if (const Scene* scene = session_.engine().scene()) renderer_.Render(*scene, screen_);
  }

  // The first picture on screen: the start-up's end, logged once.
  void NoteSwap() {
    if (firstSwapDone_) return;
    firstSwapDone_ = true;
    char text[96];
    std::snprintf(text, sizeof text, "desktop: first frame on screen %.1f ms after the start",
                  Seconds(Clock::now() - g_programStart) * 1000.0);
    session_.engine().log().Write(text);
  }

  void EndFrame(Clock::time_point start) {
    window_.Swap();
    NoteSwap();
    times_.Add(Seconds(Clock::now() - start));
    const double window = Seconds(Clock::now() - overlayClock_);
    if (window >= 0.25) {
      int frames = 0;
      overlayMs_ = times_.TakeRecentMean(frames) * 1000.0;
      overlayFps_ = frames / window;
      overlayClock_ = Clock::now();
      const uint64_t allocs = AllocationCount();
      overlayAllocs_ = frames ? static_cast<double>(allocs - overlayAllocsAt_) / frames : 0.0;
      overlayAllocsAt_ = allocs;
    }
  }

  // One frame whose stepping the script decides (the pointer belongs to the script).
  void ScriptedFrame(const std::function<void()>& step) {
    const Clock::time_point start = Clock::now();
    session_.ScriptedFrame(*this, step);
    EndFrame(start);
  }

  // The interactive loop: real frame times, the mouse as the pointer, paced to the
  // game's target frame rate.
  void Play() {
    Engine& engine = session_.engine();
    Clock::time_point last = Clock::now();
    double elapsed = -1.0;  // the first frame: the session's default step
    const double end = options_.playSeconds ? engine.time().time + *options_.playSeconds : 0.0;
    while (!window_.shouldClose() && !(options_.playSeconds && engine.time().time + 1e-6 >= end) &&
           !session_.replayDone()) {
      const Clock::time_point start = Clock::now();
      session_.Frame(*this, elapsed);
      EndFrame(start);
      if (window_.TakeHidden()) session_.Pause();
      const int rate =
          engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : kDefaultFrameRate;
      const auto period =
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
      std::this_thread::sleep_until(start + period);
      const Clock::time_point now = Clock::now();
      elapsed = Seconds(now - last);
      last = now;
    }
  }

  // Runs the script in the window, one drawn frame per stepped frame (the frames of a
  // tap or drag are drawn at its end). Returns the exit code.
  int RunScript(const std::string& text) {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;
    if (!ParseScript(text, commands, errors)) {
      for (const std::string& e : errors) std::cerr << options_.script << ": " << e << '\n';
      return 1;
    }
    Engine& engine = session_.engine();
    Driver driver(engine, kScriptFrameTime, std::cout, std::cerr);
    if (Recorder* recorder = session_.recorder())
      driver.SetPrefHook([recorder](const std::string& key, const PrefValue& value) {
        recorder->NotePref(key, value);
      });
    for (const ScriptCommand& c : commands) {
      if (window_.shouldClose()) {
        engine.log().Write("desktop: the window was closed before the script ended");
        return 1;
      }
      switch (c.op) {
        case ScriptOp::Frames:
          for (int64_t i = 0; i < c.count && !window_.shouldClose(); ++i)
            ScriptedFrame([&] { driver.StepFrames(1); });
          break;
        case ScriptOp::Seconds: {
          const double target = engine.time().time + c.x;
          while (engine.time().time + 1e-6 < target && !window_.shouldClose())
            ScriptedFrame([&] { driver.StepFrames(1); });
          break;
        }
        case ScriptOp::Screenshot:
          if (!c.args.empty() && !Capture(c.args[0])) return 1;
          break;
        default: {
          // Pointer commands step frames: show the last of them. The rest only read or
          // set state.
          const bool steps = c.op == ScriptOp::Down || c.op == ScriptOp::Move ||
                             c.op == ScriptOp::Up || c.op == ScriptOp::Tap ||
                             c.op == ScriptOp::Drag || c.op == ScriptOp::Pinch ||
                             c.op == ScriptOp::Wheel || c.op == ScriptOp::DoubleTap;
          Driver::Result r = Driver::Result::Continue;
          if (steps) {
            ScriptedFrame([&] { r = driver.Run(c); });
          } else {
            r = driver.Run(c);
          }
          if (r == Driver::Result::Failed) return 1;
          if (r == Driver::Result::Quit) {
            quit_ = true;
            return 0;
          }
        }
      }
    }
    return 0;
  }

  // Draws the current frame again and writes it as a PNG. Its log line gives the frame
  // times since the previous picture, so a script can time one phase of play.
  bool Capture(const std::string& path) {
    ReadInput(session_.engine().input(), false);
    Draw();
    const Image image =
        Renderer::ReadFramebuffer(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    window_.Swap();
    NoteSwap();
    std::string error;
    if (!SavePng(image, path, error)) {
      session_.engine().log().Write("screenshot: " + error);
      return false;
    }
    const RenderStats& s = renderer_.stats();
    session_.engine().log().Writef(
        "screenshot: wrote ", path, " (", image.width(), "x", image.height(), ", ",
        renderer_.AntialiasName(), ") at game time ", session_.engine().time().time, " s; ",
        s.drawCalls, " draw calls (", s.meshBatches, " mesh batches, ", s.instances, " meshes, ",
        s.labels, " labels); ", times_.Summary());
    times_.Clear();
    return true;
  }

  int Finish(int code) {
    if (options_.screenshot.empty()) return code;
    if (window_.shouldClose()) {
      session_.engine().log().Write("screenshot: the window was closed first; nothing written");
      return 1;
    }
    return Capture(options_.screenshot) ? code : 1;
  }

  const DesktopOptions& options_;
  // Destroyed from the bottom up: the sound device, the renderer (while the window's GL
  // context still exists), the window, and last the session's engine, which writes the
  // preferences.
  AppSession session_;
  DesktopWindow window_;
  Renderer renderer_;
  AudioOut audio_;
  Vec2 screen_{540.0f, 960.0f};
  bool overlay_ = false;
  bool quit_ = false;
  bool firstSwapDone_ = false;
  FrameTimes times_;
  double overlayMs_ = 0.0;   // step, draw and swap, without the wait for the next frame
  double overlayFps_ = 0.0;  // frames shown a second
  Clock::time_point overlayClock_ = Clock::now();
  double overlayAllocs_ = 0.0;    // heap allocations a frame, the whole frame's
  uint64_t overlayAllocsAt_ = 0;  // the count when the overlay's figures were last taken
  std::vector<std::string> overlayLines_;
};

}  // namespace

int RunDesktop(const std::vector<std::string>& args) {
  DesktopOptions options;
  std::string error;
  if (!ParseDesktopArgs(args, options, error)) {
    std::cerr << "mergepaint: " << error << " (see mergepaint --help)" << std::endl;
    return 2;
  }
  if (options.help) {
    std::cout << DesktopUsage() << std::flush;
    return 0;
  }
  if (options.version) {
    std::cout << VersionLine("mergepaint") << std::endl;
    return 0;
  }
  return RunGuarded("mergepaint", std::cerr, [&] {
    DesktopSession session(options);
    return session.Run();
  });
}

}  // namespace mp
