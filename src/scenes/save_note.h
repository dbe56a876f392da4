// The line under a save button that tells the player how the save went: "Saved to <where>"
// (a path on a second line, "Saved to\n/home/..."), or "Not saved: <why>"; for a save the host ends
// later (the browser's share sheet, see HostServices::takeSaveOutcome) "Sharing..." until the
// host's own line for how it ended.
#pragma once

#include <string>

#include "platform/component.h"

namespace mp {

class Text;

class SaveNote : public ComponentOf<SaveNote> {
 public:
  static constexpr const char* kTypeName = "SaveNote";
  static constexpr const char* kSharing = "Sharing...";

  Text* text = nullptr;  // where the line shows

  // Shows what a save returned (saveBytes's result and `shownWhere`).
  void Show(bool saved, const std::string& where);
  // Empties the line; a save still under way is no longer followed.
  void Clear();
  // While a save is under way: takes the host's line once it ended.
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  bool waiting_ = false;
};

}  // namespace mp
