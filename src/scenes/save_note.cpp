#include "scenes/save_note.h"

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {

void SaveNote::Show(bool saved, const std::string& where) {
  waiting_ = saved && where == kSaveUnderWay && engine().services().takeSaveOutcome != nullptr;
  if (!text) return;
  if (waiting_) {
    text->text = kSharing;
  } else {
    // A path goes on a line of its own: a long one still fits the line's width.
    const bool path = !where.empty() && where[0] == '/';
    text->text = saved ? (path ? "Saved to\n" : "Saved to ") + where : "Not saved: " + where;
  }
}

void SaveNote::Clear() {
  waiting_ = false;  // a save still under way ends unseen (the host drops it at the next save)
  if (text) text->text.clear();
}

void SaveNote::Update() {
  if (!waiting_) return;
  const auto& take = engine().services().takeSaveOutcome;
  std::string line;
  if (!take || !take(line)) return;
  waiting_ = false;
  if (text) text->text = line;
}

void SaveNote::VisitFields(FieldVisitor& v) {
  v.Ref("text", text);
  v.Value("waiting", waiting_);
}

}  // namespace mp
