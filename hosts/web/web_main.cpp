// The browser's entry point: starts the web host and returns; the page keeps the program
// alive and calls its frames. State hooks for tests and tools are exported below:
//   Module.ccall('mp_dump', 'string', ['string'], [path])  the driver's dump JSON of the
//       object at `path` ("Board/Tile"), or {"scene":N,"roots":[...]} for "";
//       {"error":"..."} when there is no such object
//   Module.ccall('mp_prefs', 'string', [], [])  every preference as one JSON line
//   Module.ccall('mp_screen_point', 'string', ['string'], [path])  the driver's screen
//       point of the object as [x,y] (framebuffer pixels, origin bottom-left)
//   Module.ccall('mp_layout', 'string', [], [])  the driver's `layout` line: the screen,
//       the board's and every drawn UI element's rectangle (framebuffer pixels)
//   Module.ccall('mp_audio', 'string', [], [])  the sound output as
//       {"open":true,"started":N,"mixing":M}: N sources started for the game's voices so
//       far, M sounding now
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "hosts/headless/layout_report.h"
#include "hosts/headless/object_dump.h"
#include "hosts/headless/screen_point.h"
#include "hosts/sound/audio_out.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "web_host.h"

namespace {

mp::WebHost gHost;
std::string gReply;  // the last hook's answer; valid until the next hook call

const char* Reply(const nlohmann::ordered_json& value) {
  gReply = mp::JsonLine(value);
  return gReply.c_str();
}

const char* Error(const std::string& text) { return Reply({{"error", text}}); }

mp::GameObject* Find(const char* path, std::string& error) {
  mp::WebHost* host = mp::WebHost::Running();
  mp::Scene* scene = host ? host->engine().scene() : nullptr;
  if (!scene) {
    error = "no scene is loaded";
    return nullptr;
  }
  mp::GameObject* object = scene->Find(path ? path : "");
  if (!object) error = std::string("no object at ") + (path ? path : "");
  return object;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* mp_dump(const char* path) {
  mp::WebHost* host = mp::WebHost::Running();
  if (!host) return Error("the game has not started");
  if (!path || !*path) {
    mp::Scene* scene = host->engine().scene();
    if (!scene) return Error("no scene is loaded");
    nlohmann::ordered_json roots = nlohmann::ordered_json::array();
    for (const mp::Transform* t : scene->roots()) roots.push_back(t->gameObject()->name);
    return Reply({{"scene", scene->buildIndex()}, {"roots", std::move(roots)}});
  }
  std::string error;
  mp::GameObject* object = Find(path, error);
  if (!object) return Error(error);
  return Reply(mp::ObjectToJson(*object));
}

EMSCRIPTEN_KEEPALIVE const char* mp_prefs() {
  mp::WebHost* host = mp::WebHost::Running();
  if (!host) return Error("the game has not started");
  gReply = host->engine().prefs().ToJson();
  return gReply.c_str();
}

// The page's pagehide listener (web_host.cpp).
EMSCRIPTEN_KEEPALIVE void mp_pagehide() {
  if (mp::WebHost* host = mp::WebHost::Running()) host->Pause();
}

EMSCRIPTEN_KEEPALIVE const char* mp_audio() {
  mp::WebHost* host = mp::WebHost::Running();
  if (!host) return Error("the game has not started");
  const mp::AudioOut& audio = host->audio();
  return Reply({{"open", audio.isOpen()},
                {"started", audio.sourcesStarted()},
                {"mixing", audio.voicesMixed()}});
}

EMSCRIPTEN_KEEPALIVE const char* mp_screen_point(const char* path) {
  std::string error;
  mp::GameObject* object = Find(path, error);
  if (!object) return Error(error);
  mp::Vec2 point;
  const mp::Vec2 screen = mp::WebHost::Running()->engine().input().screenSize();
  if (!mp::ScreenPointOf(object, screen, point, error)) return Error(error);
  return Reply(
      nlohmann::ordered_json::array({mp::FloatForJson(point.x), mp::FloatForJson(point.y)}));
}

EMSCRIPTEN_KEEPALIVE const char* mp_layout() {
  mp::WebHost* host = mp::WebHost::Running();
  mp::Scene* scene = host ? host->engine().scene() : nullptr;
  if (!scene) return Error("no scene is loaded");
  return Reply(mp::LayoutReport(*scene));
}

}  // extern "C"

int main() { return gHost.Start() ? 0 : 1; }
