/*
 * Flies a group of coins to a target and credits the reward at most once per show. OnEnable resets
 * the coins and booked_, then starts Fly. Fly and OnDisable both end in Book, where booked_ lets
 * only the first call through.
 */
#include "ranking/reward_coins.h"

#include "flow/game_manager.h"
#include "platform/ease.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/tween.h"

namespace mp {

void RewardCoins::Awake() {
  // Only reserves: the size stays 0, by which OnEnable knows the first show.
  homes_.reserve(flyingCoins.size());
  flights_.reserve(flyingCoins.size());
}

void RewardCoins::OnEnable() {
  // Later shows must not measure again, since the coins then lie where the last flight left them.
  if (homes_.size() != flyingCoins.size()) {
    homes_.clear();
    for (Transform* c : flyingCoins) homes_.push_back(c ? c->localPosition : Vec3(0.0f));
  }
  for (size_t i = 0; i < flyingCoins.size(); ++i)
    if (flyingCoins[i]) {
      flyingCoins[i]->localPosition = homes_[i];
      flyingCoins[i]->localScale = Vec3(1.0f);
      flyingCoins[i]->gameObject()->SetActive(true);
    }
  booked_ = false;
  StartRoutine(Fly());
}

void RewardCoins::OnDisable() {
  for (Transform* c : flyingCoins)
    if (c) tween::Kill(c);
  Book();
}

Task RewardCoins::Fly() {
  std::vector<Tween>& flights = flights_;
  flights.clear();
  for (Transform* c : flyingCoins) {
    if (!c) continue;
    // The target's world position is its place on the screen (canvas elements), so the
    // flight follows the counter wherever the layout puts it.
    const Vec3 to = target ? target->position() : c->position();
    flights.push_back(tween::Move(c, to, flightSeconds).SetEase(Ease::InQuad));
    tween::Scale(c, 0.6f, flightSeconds);
    co_await Seconds(stagger);
  }
  // With five coins at the default times the last takes off at 0.48 s and lands at about 1.08 s.
  for (Tween& t : flights) co_await t;
  for (Transform* c : flyingCoins)
    if (c) c->gameObject()->SetActive(false);
  Book();
}

void RewardCoins::Book() {
  if (booked_) return;
  booked_ = true;
  if (GameManager::instance) GameManager::instance->AddCoin(coins, true);
}

void RewardCoins::VisitFields(FieldVisitor& v) {
  v.Value("coins", coins);
  v.Ref("target", target);
  v.Ref("flyingCoins", flyingCoins);
  v.Value("flightSeconds", flightSeconds);
  v.Value("stagger", stagger);
  v.Value("booked", booked_);
}

}  // namespace mp
