// The rank reward after the scroll: a gift passed on the way up opens the gift panel and
// hands out the next reward of the cycle (1 coins, 2 character, 3 coins). The coins are
// shown here and booked by the animated coin group when they reach the counter
// (RewardCoins); the character is stored at once ("PlayerCharacter") for the player's face.
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/visuals.h"
#include "ranking/player_rank_info.h"
#include "ranking/rank_ui_manager.h"

namespace mp {

namespace {

void Show(GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

Task RankUIManager::CheckReward() {
  co_await Seconds(0.0);
  GameObject* marker = playerRankInfo ? playerRankInfo->GiftIcon : nullptr;
  if (marker && marker->activeSelf()) {
    Prefs& prefs = engine().prefs();
    if (!prefs.HasKey("PlayerRankReward")) prefs.SetInt("PlayerRankReward", 1);
    prefs.SetInt("lastRewardedRank", playerRank);
    Show(GiftPanel, true);
    Show(GiftAnimationObject, true);
    co_await Seconds(2.0);
    Show(GiftAnimationObject, false);
    int32_t i = prefs.GetInt("PlayerRankReward");
    if (i == 2) {
      Show(RareCharacterRewardParent, true);
      prefs.SetInt(kCharacterKey, rewardCharacter);
      engine().log().Write("Rank Reward : Character");
      i = 3;
      prefs.SetInt("PlayerRankReward", i);
      co_await Seconds(2.0);
    } else {
      if (coinRewardText) coinRewardText->text = "+" + std::to_string(kCoinReward);
      Show(CoinRewardParent, true);
      co_await Seconds(1.0);
      Show(AnimatedCoinParent, true);
      engine().log().Write("Rank Reward : Coin");
      i = i + 1;
      if (i > 3) i = 1;
      prefs.SetInt("PlayerRankReward", i);
      co_await Seconds(2.0);
    }
    Show(GiftPanel, false);
  }
  ActiveNextMatchButton();
}

}  // namespace mp
