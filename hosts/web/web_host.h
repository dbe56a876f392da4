// The web host: the game in the page's <canvas id="canvas"> through WebGL2, stepped once
// per animation frame (emscripten_set_main_loop), with the first finger or the left mouse
// button as the primary pointer, preferences in localStorage and Web Audio started by the
// first touch. The content folder is preloaded at /content and the label font at /fonts.
// Saved pictures open the system share sheet where the browser shares files, else they are
// downloaded; the session is recorded from its start, for the settings' download.
#pragma once

#include <memory>

namespace mp {

class AudioOut;
class Engine;

class WebHost {
 public:
  WebHost();
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Sets up GL, the engine and the scenes and starts the frame loop; returns at once (the
  // browser calls the frames). False, with a line in the log and on the page, when the
  // game cannot start (no WebGL2, unusable content).
  bool Start();

  // The running host, for the page's state hooks; null before Start succeeded.
  static WebHost* Running();
  Engine& engine();
  // The page is going away or hidden: the preferences are written now.
  void Pause();
  // The share sheet has closed (the page's report, see web_host.cpp's KeepFile).
  void SaveSettled(int outcome);
  // The sound output (open once the first touch started it).
  const AudioOut& audio() const;

  // Everything the browser's callbacks reach (defined in web_host.cpp).
  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace mp
