/*
 * Opens a GLFW window with a GL context and turns its events into state the frame loop picks up.
 * Open must succeed before the window is swapped or measured. PollEvents then drives the static
 * handlers, which find their object through the window's user pointer and update the pointer or
 * set flags that the Take methods read and clear. The error log and the stop request are
 * file-wide, because GLFW's error callback and signal handlers carry no object.
 */
#include "desktop_window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <csignal>

#include "platform/log.h"
#include "render/gl.h"

namespace mp {

namespace {

Log* g_errorLog = nullptr;  // where GLFW's error callback writes (set while a window opens)
volatile std::sig_atomic_t g_stopRequested = 0;

// Ctrl+C or a polite kill ends the game like closing its window: the loop stops at the
// frame's end and the engine saves the preferences on the way out.
void OnStopSignal(int) { g_stopRequested = 1; }

void OnGlfwError(int code, const char* description) {
  if (g_errorLog) g_errorLog->Writef("window: GLFW error ", code, ": ", description);
}

}  // namespace

// glfwStarted_ covers an Open that failed after glfwInit. The log pointer is cleared last so
// errors during teardown are still written, which means the Log must outlive the window.
DesktopWindow::~DesktopWindow() {
  if (window_) glfwDestroyWindow(window_);
  if (glfwStarted_) glfwTerminate();
  g_errorLog = nullptr;
}

bool DesktopWindow::Open(const Settings& s, Log& log) {
  g_errorLog = &log;
  // Set before glfwInit, so its failures are reported too.
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    log.Write(
        "window: cannot start the window system (is there a display? without one, run under "
        "xvfb-run or use mergepaint --headless)");
    return false;
  }
  glfwStarted_ = true;

  GLFWmonitor* monitor = nullptr;
  int width = s.width, height = s.height;
  if (s.fullscreen) {
    monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (mode) {
      width = mode->width;
      height = mode->height;
    } else {
      log.Write("window: no monitor for --fullscreen; opening a window instead");
      monitor = nullptr;
    }
  }
  // Multisampling first when asked, then without it if the system refuses.
  for (int samples : {s.samples, 0}) {
    // Hints persist between attempts, so each one starts from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, samples);
    window_ = glfwCreateWindow(width, height, s.title.c_str(), monitor, nullptr);
    if (window_) {
      samples_ = samples;
      break;
    }
  }
  if (!window_) {
    log.Write("window: cannot open a window with OpenGL ES 3.0");
    return false;
  }
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  // GLFW_SAMPLES is only a hint; the count the context really has replaces the one asked for. The
  // query needs the context current.
  GLint sampleBuffers = 0;
  glGetIntegerv(GL_SAMPLES, &sampleBuffers);
  samples_ = sampleBuffers;

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // Must precede the callbacks, which dereference it.
  glfwSetWindowUserPointer(window_, this);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwSetMouseButtonCallback(window_, OnButton);
  glfwSetScrollCallback(window_, OnScroll);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetWindowIconifyCallback(window_, OnIconify);
  // Start the pointer where the cursor already is.
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(window_, &x, &y);
  OnCursor(window_, x, y);
  return true;
}

bool DesktopWindow::shouldClose() const {
  return !window_ || g_stopRequested || glfwWindowShouldClose(window_);
}

void DesktopWindow::PollEvents() { glfwPollEvents(); }

void DesktopWindow::Swap() { glfwSwapBuffers(window_); }

Vec2 DesktopWindow::framebufferSize() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

bool DesktopWindow::TakeOverlayToggle() {
  const bool t = overlayToggle_;
  overlayToggle_ = false;
  return t;
}

// For a 540x960 window with a 1080x1920 framebuffer, cursor (100, 200) becomes (200, 1520). Both
// sizes are read per event, so a resize needs no handling here.
void DesktopWindow::OnCursor(GLFWwindow* w, double x, double y) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  int ww = 0, wh = 0;
  glfwGetWindowSize(w, &ww, &wh);
  const Vec2 window(static_cast<float>(ww), static_cast<float>(wh));
  self->pointer_.OnMove(WindowToScreen(Vec2(static_cast<float>(x), static_cast<float>(y)), window,
                                       self->framebufferSize()));
}

void DesktopWindow::OnButton(GLFWwindow* w, int button, int action, int /*mods*/) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  double x = 0.0, y = 0.0;
  glfwGetCursorPos(w, &x, &y);
  // Move first, so the press lands at the current cursor position.
  OnCursor(w, x, y);
  self->pointer_.OnButton(action == GLFW_PRESS);
}

void DesktopWindow::OnScroll(GLFWwindow* w, double /*x*/, double y) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  // Steps are summed, so one NaN would spoil the total until it is taken.
  if (std::isfinite(y)) self->pointer_.OnScroll(static_cast<float>(y));
}

void DesktopWindow::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  // GLFW_PRESS excludes key repeat, so holding F3 toggles once.
  if (key == GLFW_KEY_F3 && action == GLFW_PRESS) self->overlayToggle_ = true;
}

void DesktopWindow::OnFocus(GLFWwindow* w, int focused) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (!focused) {
    // The button's real release may go to another window, so it is released here.
    self->pointer_.OnFocusLost();
    self->hidden_ = true;
  }
}

void DesktopWindow::OnIconify(GLFWwindow* w, int iconified) {
  auto* self = static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w));
  if (iconified) self->hidden_ = true;
}

// Regaining focus does not clear hidden_, so a brief loss is still reported, once.
bool DesktopWindow::TakeHidden() {
  const bool h = hidden_;
  hidden_ = false;
  return h;
}

}  // namespace mp
