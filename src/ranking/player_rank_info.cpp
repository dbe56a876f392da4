/*
 * Keeps a leaderboard row's rank as a number and rebuilds its label from that number on each
 * change. Widgets that are not set are skipped, so Rank stays right without them.
 */
#include "ranking/player_rank_info.h"

#include "platform/game_object.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {

std::string PlayerRankInfo::RankLabel(int32_t rank) { return "#" + std::to_string(rank); }

void PlayerRankInfo::SetPlayerRankAndName(int32_t rank, const std::string& name,
                                          const UiSprite* flag) {
  Rank = rank;
  if (playerRank) playerRank->text = RankLabel(rank);
  if (playerNameText) playerNameText->text = name;
  if (flag && flagImage) flagImage->sprite = *flag;
}

void PlayerRankInfo::UpdateRank(int32_t updateBy) {
  // A negative step improves the rank: 5 with -2 becomes 3, shown as "#3".
  Rank += updateBy;
  if (playerRank) playerRank->text = RankLabel(Rank);
}

void PlayerRankInfo::VisitFields(FieldVisitor& v) {
  v.Ref("playerNameText", playerNameText);
  v.Ref("playerRank", playerRank);
  v.Ref("flagImage", flagImage);
  v.Value("Rank", Rank);
  v.Ref("GiftIcon", GiftIcon);
}

}  // namespace mp
