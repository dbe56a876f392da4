#include "flow/fps_display.h"

#include <cmath>
#include <cstdio>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {

std::string FPSDisplay::Label(float smoothedDuration) {
  if (!(smoothedDuration > 0.0f)) return "";
  // std::round rounds halves away from zero; printing the whole number then adds nothing.
  const double rate = std::round(static_cast<double>(1.0f / smoothedDuration));
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "(%.0f fps)", rate);
  return buffer;
}

void FPSDisplay::Update() {
  deltaTime += (engine().time().deltaTime - deltaTime) * kSmoothing;
  // Only frames of zero length so far: no rate to show, the label keeps its text.
  if (text && deltaTime > 0.0f) text->text = Label(deltaTime);
}

void FPSDisplay::VisitFields(FieldVisitor& v) {
  v.Value("deltaTime", deltaTime);
  v.Ref("text", text);
}

}  // namespace mp
