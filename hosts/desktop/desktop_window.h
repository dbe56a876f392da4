// The game's window: GLFW with an OpenGL ES 3.0 context made through EGL (the same GL
// the browser build gets as WebGL2), multisampled when asked and the system offers it (the
// host leaves anti-aliasing to the renderer, which picks what suits the GL). Collects the
// primary pointer and the few keys the host uses.
#pragma once

#include <string>

#include "platform/math.h"
#include "pointer_input.h"

struct GLFWwindow;

namespace mp {

class Log;

class DesktopWindow {
 public:
  struct Settings {
    int width = 540;  // screen coordinates (pixels on ordinary screens)
    int height = 960;
    bool fullscreen = false;  // the primary monitor at its current mode
    int samples = 0;          // multisampling of the window itself (0: none)
    std::string title = "Merge Paint";
  };

  DesktopWindow() = default;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;
  ~DesktopWindow();  // closes the window and ends GLFW

  // Opens the window with its context current and vsync on. False with a log line
  // naming the reason (no display, no GL ES 3.0).
  bool Open(const Settings& settings, Log& log);

  // True once the window was closed, or the program was asked to stop (Ctrl+C, SIGTERM).
  bool shouldClose() const;
  void PollEvents();
  void Swap();

  Vec2 framebufferSize() const;  // pixels
  int samples() const { return samples_; }
  PointerInput& pointer() { return pointer_; }
  // Whether F3 (the overlay key) was pressed since the last call.
  bool TakeOverlayToggle();
  // Whether the window lost the focus or was minimised since the last call (the game
  // writes its preferences then).
  bool TakeHidden();

 private:
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnButton(GLFWwindow* w, int button, int action, int mods);
  static void OnScroll(GLFWwindow* w, double x, double y);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnIconify(GLFWwindow* w, int iconified);

  GLFWwindow* window_ = nullptr;
  bool glfwStarted_ = false;
  int samples_ = 0;
  PointerInput pointer_;
  bool overlayToggle_ = false;
  bool hidden_ = false;
};

}  // namespace mp
