// Keeping the picture just finished, from the level end: two buttons on the leaderboard
// ("Save picture", "Save time-lapse") that save it as the gallery's large view does
// (keep_picture.h), and a line that tells where it went. They come with the next-match
// button once the leaderboard has climbed, and only after a won level whose picture the
// board stored ("gallery/<level>") on a host that can keep files; after a lost level or
// where the host cannot keep files they stay hidden.
#pragma once

#include <cstdint>

#include "platform/component.h"

namespace mp {

class GameObject;
class SaveNote;

class LevelEndKeep : public ComponentOf<LevelEndKeep> {
 public:
  static constexpr const char* kTypeName = "LevelEndKeep";

  GameObject* buttons = nullptr;   // SavePng, SaveGif and Saved; hidden until offered
  SaveNote* savedNote = nullptr;   // the line under the buttons: how the last save went
  GameObject* showWith = nullptr;  // the next-match button: the buttons come with it
  int32_t level = -1;              // the finished level's index once offered, else -1
  bool offered = false;            // set when showWith first showed
  int32_t saves = 0;               // files kept from here

  // Keeps the finished picture: a PNG (`gif` false) or the time-lapse GIF; nothing before
  // the buttons were offered.
  void Save(bool gif);

  void Update() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
