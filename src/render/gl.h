// The one place the renderer includes OpenGL: ES 3.0 on the desktop (through EGL, no
// loader) and WebGL2 under Emscripten share this header. Keep every call within ES 3.0.
#pragma once

#include <GLES3/gl3.h>
