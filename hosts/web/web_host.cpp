#include "web_host.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "hosts/session/app_session.h"
#include "hosts/sound/audio_out.h"
#include "local_storage_prefs.h"
#include "platform/engine.h"
#include "render/font_atlas.h"
#include "render/renderer.h"
#include "web_pointer.h"

namespace mp {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kPrefsKey = "mergepaint.prefs";
constexpr const char* kContentDir = "/content";
constexpr int kMaxPixels = 2160 * 3840;  // the framebuffer's cap on very dense screens

WebHost* gRunning = nullptr;

// Tells the page that the first frame is on screen (it hides the loading bar and keeps
// the time for the load figures).
EM_JS(void, NotifyFirstFrame, (), {
  if (Module['onFirstFrame']) Module['onFirstFrame']();
});

// pagehide is the last event a closing or bfcached page is sure to get (visibilitychange
// comes first on most browsers; both write the preferences).
EM_JS(void, ListenForPageHide, (), {
  window.addEventListener(
      'pagehide', function() { _mp_pagehide(); });
});

// Module.webAudio(): the page's Web Audio context as OpenAL made it ({state, sources}), for
// the browser test (the loader's minifier renames OpenAL's own objects).
// clang-format off
EM_JS(void, ExposeWebAudio, (), {
  Module['webAudio'] = function() {
    const ctx = typeof AL !== 'undefined' && AL.currentCtx;
    return ctx ? {'state': ctx.audioCtx.state, 'sources': Object.keys(ctx.sources).length}
               : {'state': 'none', 'sources': 0};
  };
});
// clang-format on

EM_JS(void, ShowFatal, (const char* text), {
  if (Module['onFatal']) Module['onFatal'](UTF8ToString(text));
});

// Hands the player `size` bytes as the file `name` of type `type`. With `mayShare`, where
// the browser shares files, the system share sheet opens with the file and 1 is returned:
// the outcome comes later through _mp_save_settled (kShared, kShareClosed, or kDownloaded
// when the browser refused the share: no user activation left, or not allowed, and the file
// was downloaded instead). Else the file is downloaded at once (a link with `download` to an
// object URL, revoked once the browser has taken it) and 0 is returned; -1 when the page
// could not even make the file.
// The body is JavaScript: the formatter would split its `===` into `== =`. Names the page
// or the browser give are quoted, so the loader's minifier keeps them.
// clang-format off
EM_JS(int, KeepFile, (const char* name, const char* type, const uint8_t* data, int size,
                      int mayShare), {
  try {
    const fileName = UTF8ToString(name);
    const mime = UTF8ToString(type);
    const blob = new Blob([HEAPU8.slice(data, data + size)], {'type': mime});
    const download = function() {
      const url = URL.createObjectURL(blob);
      const link = document.createElement('a');
      link.href = url;
      link.download = fileName;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    };
    let file = null;
    if (mayShare && navigator['share'] && navigator['canShare'] && typeof File === 'function') {
      try {
        file = new File([blob], fileName, {'type': mime});
        if (!navigator['canShare']({'files': [file]})) file = null;
      } catch (e) {
        file = null;
      }
    }
    if (!file) {
      download();
      return 0;
    }
    // Called now, in the frame of the tap that asked (the tap's user activation still
    // holds: browsers allow a share for a few seconds after it).
    let shared;
    try {
      shared = navigator['share']({'files': [file]});
    } catch (e) {
      shared = Promise.reject(e);
    }
    shared.then(function() { _mp_save_settled(0); },
                function(e) {
                  if (e && e.name === 'AbortError') {
                    _mp_save_settled(1);  // the player closed the sheet
                  } else {
                    download();
                    _mp_save_settled(2);
                  }
                });
    return 1;
  } catch (e) {
    return -1;
  }
});
// clang-format on

}  // namespace

struct WebHost::State : HostIo {
  AppSession session;
  Renderer renderer;
  WebPointer pointer;
  AudioOut audio;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  Vec2 screen{1080.0f, 1920.0f};
  double lastFrameMs = 0.0;  // 0: the next frame is a first one (the session's default step)
  bool firstFrameShown = false;
  // The save the share sheet holds: its file name; the line once it ended.
  std::string sharing;
  std::string settledLine;
  bool settled = false;

  Engine& engine() { return session.engine(); }
  void Fit();
  void Frame();
  void StartAudio();
  bool SaveBytes(const std::string& fileName, const std::vector<uint8_t>& bytes,
                 std::string& shownWhere);
  bool SaveRecording(std::string& shownWhere);
  void Settle(int outcome);
  void ReadInput(Input& input, bool takePointer) override;
  void Draw(const Scene& scene) override { renderer.Render(scene, screen); }
};

// The canvas's CSS box times the device pixel ratio is the framebuffer, so one game pixel
// is one screen pixel on a phone.
void WebHost::State::Fit() {
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  if (cssW < 1.0 || cssH < 1.0) return;  // hidden or not laid out yet: keep the last size
  double ratio = emscripten_get_device_pixel_ratio();
  if (!(ratio > 0.0)) ratio = 1.0;
  const double pixels = cssW * cssH * ratio * ratio;
  if (pixels > kMaxPixels) ratio *= std::sqrt(kMaxPixels / pixels);
  const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  int curW = 0, curH = 0;
  emscripten_get_canvas_element_size(kCanvas, &curW, &curH);
  if (curW != w || curH != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  screen = Vec2(static_cast<float>(w), static_cast<float>(h));
  pointer.SetSizes(Vec2(static_cast<float>(cssW), static_cast<float>(cssH)), screen);
}

void WebHost::State::ReadInput(Input& input, bool takePointer) {
  Fit();
  input.SetScreenSize(screen);
  if (!takePointer) return;
  input.SetPointer(pointer.position(), pointer.TakeHeld());
  input.SetSecondPointer(pointer.secondPosition(), pointer.secondHeld());
  float steps = 0.0f, zoom = 1.0f;
  Vec2 at;
  pointer.TakeWheel(steps, zoom, at);
  if (steps != 0.0f) input.AddWheel(at, steps);
  if (zoom != 1.0f) input.AddZoom(at, zoom);
}

void WebHost::State::Frame() {
  const double now = emscripten_get_now();
  session.Frame(*this, lastFrameMs > 0.0 ? (now - lastFrameMs) / 1000.0 : -1.0);
  lastFrameMs = now;
  if (!firstFrameShown) {
    firstFrameShown = true;
    NotifyFirstFrame();
  }
}

// Browsers let an AudioContext run only after a user gesture, so the sound output (the
// desktop's, OpenAL over Web Audio) opens inside the first touch or click.
void WebHost::State::StartAudio() {
  if (audio.isOpen() || !session.started()) return;
  if (audio.Open(engine().log())) {
    session.SetSound(&audio);
    engine().log().Write("audio: Web Audio started");
  }
}

namespace {

// How the share sheet ended (KeepFile's report).
enum ShareOutcome : int { kShared = 0, kShareClosed = 1, kDownloaded = 2 };

const char* MimeOf(const std::string& fileName) {
  auto ends = [&](const char* tail) {
    const std::string t(tail);
    return fileName.size() >= t.size() &&
           fileName.compare(fileName.size() - t.size(), t.size(), t) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".gif")) return "image/gif";
  if (ends(".txt")) return "text/plain";
  return "application/octet-stream";
}

std::string DownloadedWhere(const std::string& fileName) { return "Downloads as " + fileName; }

}  // namespace

// Pictures go to the share sheet where the browser shares files, else to the downloads.
bool WebHost::State::SaveBytes(const std::string& fileName, const std::vector<uint8_t>& bytes,
                               std::string& shownWhere) {
  settled = false;  // an earlier share's outcome that nobody took is dropped
  const std::string mime = MimeOf(fileName);
  const bool picture = mime.rfind("image/", 0) == 0;
  const int kept = KeepFile(fileName.c_str(), mime.c_str(), bytes.data(),
                            static_cast<int>(bytes.size()), picture ? 1 : 0);
  if (kept < 0) {
    shownWhere = "the browser could not make the file";
    return false;
  }
  if (kept == 1) {
    sharing = fileName;
    shownWhere = kSaveUnderWay;
    engine().log().Write("web: sharing " + fileName);
    return true;
  }
  shownWhere = DownloadedWhere(fileName);
  engine().log().Write("web: downloaded " + fileName);
  return true;
}

void WebHost::State::Settle(int outcome) {
  switch (outcome) {
    case kShared:
      settledLine = "Shared " + sharing;
      break;
    case kShareClosed:
      settledLine = "Not shared: the share sheet was closed";
      break;
    default:
      settledLine = "Saved to " + DownloadedWhere(sharing);
      break;
  }
  engine().log().Write("web: " + settledLine);
  settled = true;
}

// The session's recording so far, as a text file named by the local time.
bool WebHost::State::SaveRecording(std::string& shownWhere) {
  const std::string text = session.RecordingText();
  if (text.empty()) {
    shownWhere = "this run is not recorded";
    return false;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string name = std::string("mergepaint-") + stamp + ".txt";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  return SaveBytes(name, bytes, shownWhere);
}

namespace {

WebHost::State* StateOf(void* user) { return static_cast<WebHost::State*>(user); }

Vec2 TouchPoint(const EmscriptenTouchPoint& t) {
  return Vec2(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebHost::State& s = *StateOf(user);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART) s.StartAudio();
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        s.pointer.TouchStart(static_cast<int>(t.identifier), TouchPoint(t));
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        s.pointer.TouchMove(static_cast<int>(t.identifier), TouchPoint(t));
        break;
      default:
        s.pointer.TouchEnd(static_cast<int>(t.identifier), TouchPoint(t));
        break;
    }
  }
  return EM_TRUE;  // no scrolling, zooming or the mouse events browsers copy from touches
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebHost::State& s = *StateOf(user);
  const Vec2 p(static_cast<float>(e->targetX), static_cast<float>(e->targetY));
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button != 0) return EM_FALSE;
      s.StartAudio();
      s.pointer.MouseDown(p);
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      s.pointer.MouseMove(p);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) s.pointer.MouseUp(p);
      return EM_FALSE;
  }
  return EM_FALSE;
}

// The wheel zooms the board; with the control key it is a trackpad's pinch. Taken, so the
// page neither scrolls nor zooms.
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
  const Vec2 p(static_cast<float>(e->mouse.targetX), static_cast<float>(e->mouse.targetY));
  StateOf(user)->pointer.Wheel(p, e->deltaY, static_cast<int>(e->deltaMode), e->mouse.ctrlKey);
  return EM_TRUE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
  StateOf(user)->pointer.Cancel();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  WebHost::State& s = *StateOf(user);
  if (e->hidden) {
    s.pointer.Cancel();
    s.session.Pause();
  }
  s.lastFrameMs = 0.0;  // no jump in game time on return
  return EM_FALSE;
}

void FrameThunk(void* user) { StateOf(user)->Frame(); }

}  // namespace

WebHost::WebHost() : s_(std::make_unique<State>()) {}
WebHost::~WebHost() {
  if (gRunning == this) gRunning = nullptr;
}

WebHost* WebHost::Running() { return gRunning; }
Engine& WebHost::engine() { return s_->engine(); }
const AudioOut& WebHost::audio() const { return s_->audio; }

void WebHost::SaveSettled(int outcome) { s_->Settle(outcome); }

void WebHost::Pause() {
  s_->pointer.Cancel();
  s_->session.Pause();
}

bool WebHost::Start() {
  State& s = *s_;
  AppOptions options;
  options.contentDir = kContentDir;
  AppSession::Setup setup;
  setup.prefs = std::make_unique<LocalStoragePrefsBackend>(kPrefsKey);
  setup.logSink = [](std::string_view line) {
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  };
  setup.onSceneLoaded = [&s](Scene&) { s.renderer.OnSceneLoaded(); };
  setup.calendar = true;       // the browser's local date
  setup.keepRecording = true;  // offered as a download from the settings
  setup.prepare = [&s](Engine& engine, const std::string& contentDir) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_TRUE;
    attrs.depth = EM_TRUE;
    s.gl = emscripten_webgl_create_context(kCanvas, &attrs);
    if (s.gl <= 0) {
      const char* text = "This browser has no WebGL2, which the game needs.";
      engine.log().Write(std::string("web: ") + text);
      ShowFatal(text);
      return false;
    }
    emscripten_webgl_make_context_current(s.gl);
    Renderer::Options renderOptions;
    renderOptions.contentDir = contentDir;
    renderOptions.fontCandidates = DefaultFontCandidates(contentDir);
    renderOptions.fontCandidates.insert(renderOptions.fontCandidates.begin(),
                                        "/fonts/DejaVuSans-Bold.ttf");
    if (!s.renderer.Init(renderOptions, engine.log())) {
      ShowFatal("The game could not set up its graphics.");
      return false;
    }
    s.Fit();
    engine.input().SetScreenSize(s.screen);
    HostServices& services = engine.services();
    services.saveBytes = [&s](const std::string& fileName, const std::vector<uint8_t>& bytes,
                              std::string& shownWhere) {
      return s.SaveBytes(fileName, bytes, shownWhere);
    };
    services.takeSaveOutcome = [&s](std::string& line) {
      if (!s.settled) return false;
      s.settled = false;
      line = s.settledLine;
      return true;
    };
    services.saveRecording = [&s](std::string& shownWhere) { return s.SaveRecording(shownWhere); };
    return true;
  };
  std::string error;
  if (!s.session.Start(options, std::move(setup), error)) {
    if (!error.empty()) {
      s.engine().log().Write("mergepaint: " + error);
      ShowFatal(error.c_str());
    }
    return false;
  }

  emscripten_set_touchstart_callback(kCanvas, &s, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, &s, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, &s, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, &s, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, &s, EM_TRUE, OnMouse);
  // Moves and releases anywhere on the page, so a drag that leaves the canvas ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &s, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, &s, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(kCanvas, &s, EM_TRUE, OnWheel);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &s, EM_TRUE, OnBlur);
  emscripten_set_visibilitychange_callback(&s, EM_TRUE, OnVisibility);
  ListenForPageHide();
  ExposeWebAudio();

  gRunning = this;
  emscripten_set_main_loop_arg(FrameThunk, &s, 0, EM_FALSE);
  return true;
}

}  // namespace mp

// KeepFile's report of how a share ended (ShareOutcome).
extern "C" EMSCRIPTEN_KEEPALIVE void mp_save_settled(int outcome) {
  if (mp::WebHost* host = mp::WebHost::Running()) host->SaveSettled(outcome);
}
