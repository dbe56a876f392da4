// The rank reward's coins: each time the group is shown, its coins fly one after another
// from where they stand to the coin counter (`target`, a UI element), and when the last one
// arrives the reward is booked: GameManager::AddCoin(coins) stores and shows the new count.
// Hidden before that (the reward panel closes), the coins still due are booked then, so a
// reward shown is never lost. The coins go back to their places for the next show.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"
#include "platform/tween.h"

namespace mp {

class Transform;

class RewardCoins : public ComponentOf<RewardCoins> {
 public:
  static constexpr const char* kTypeName = "RewardCoins";

  int32_t coins = 200;                  // booked once per show
  Transform* target = nullptr;          // the counter the coins fly to
  std::vector<Transform*> flyingCoins;  // the group's coins, in flight order
  float flightSeconds = 0.6f;           // one coin's flight
  float stagger = 0.12f;                // between one coin's take-off and the next

  bool booked() const { return booked_; }

  void Awake() override;  // room for the coins' places and flights
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Task Fly();
  void Book();
  std::vector<Vec3> homes_;     // each coin's local position at its first show
  std::vector<Tween> flights_;  // the running show's flights (one show at a time: a hidden
                                // group stops its routine)
  bool booked_ = false;
};

}  // namespace mp
