// One row of the leaderboard: a made-up player or the player's own row. A rank is a whole
// number, smaller is better; the label shows "#" and the rank with its sign ("#-3").
#pragma once

#include <cstdint>
#include <string>

#include "platform/component.h"

namespace mp {

class GameObject;
class Text;
class UiImage;
struct UiSprite;

class PlayerRankInfo : public ComponentOf<PlayerRankInfo> {
 public:
  static constexpr const char* kTypeName = "PlayerRankInfo";

  Text* playerNameText = nullptr;  // the name shown in the row
  Text* playerRank = nullptr;      // "#" and the rank
  UiImage* flagImage = nullptr;    // the row's flag
  int32_t Rank = 0;                // the rank the row stands for
  GameObject* GiftIcon = nullptr;  // the gift marker; only the player's row ever shows it

  // Sets Rank, the rank label and the name; a null flag leaves the picture as it is.
  void SetPlayerRankAndName(int32_t rank, const std::string& name, const UiSprite* flag);
  // Adds `updateBy` to Rank and rewrites the rank label; name and flag stay.
  void UpdateRank(int32_t updateBy);

  // "#" followed by the decimal rank.
  static std::string RankLabel(int32_t rank);

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace mp
