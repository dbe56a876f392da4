// The leaderboard scroll: the player's row is lifted, the made-up rows stream past it at a
// fixed distance per frame (speed × the fixed physics step) until the player stands at the
// new rank, the rows below step down one pitch and the player's row settles into the gap.
// Every "wait one frame" here resumes at the end of a frame, after the frame's tweens.
#include <algorithm>
#include <cmath>

#include "flow/progress_limits.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "ranking/player_rank_info.h"
#include "ranking/rank_ui_manager.h"

namespace mp {

namespace {

constexpr float kStartSpeed = 200.0f;
constexpr float kTopSpeed = 1700.0f;
constexpr float kSlowSpeed = 200.0f;
constexpr float kRecycleLine = 250.0f;    // rows beyond ±250 are destroyed
constexpr float kMakeRoomSpeed = 100.0f;  // units per second of the final shift
constexpr float kCountSeconds = 10.0f;    // the counting number would reach the target here

void Erase(std::vector<RectTransform*>& list, RectTransform* rect) {
  list.erase(std::remove(list.begin(), list.end(), rect), list.end());
}

bool Contains(const std::vector<RectTransform*>& list, RectTransform* rect) {
  return std::find(list.begin(), list.end(), rect) != list.end();
}

Vec3& PositionOf(RectTransform* rect) { return rect->transform()->localPosition; }

}  // namespace

// `seconds` of game time, resuming when a wait of Seconds(seconds) would (the routines'
// phase of the frame it falls due in), or at once when a fast-forward starts.
Task RankUIManager::Pause(double seconds) {
  const double due = engine().time().time + seconds;
  while (!fastForward_ && engine().time().time + 1e-9 < due) co_await NextFrame();
}

void RankUIManager::FastForward() {
  if (scrolling_) fastForward_ = true;
}

Task RankUIManager::ScrollUpAnimation(int32_t change) { return Scroll(change, true); }

Task RankUIManager::ScrollDownAnimation(int32_t change) { return Scroll(change, false); }

Task RankUIManager::Scroll(int32_t change, bool climb) {
  if (!playerRankInfo || !playerInfoPanel) co_return;
  // 1. Show the current rank for 2 s.
  playerRankInfo->SetPlayerRankAndName(playerRank, "You", nullptr);
  scrolling_ = true;
  co_await Pause(2.0);

  // 2. The new rank is saved before anything moves.
  float speed = kStartSpeed;
  const int32_t playerTargetRank = ClampRank(int64_t{playerRank} + change);
  engine().prefs().SetInt("PlayerRank", playerTargetRank);
  if (!fastForward_) co_await EndOfFrame();

  // 3. Lift the player's row towards (1.3, 1.3, 1), one tenth of the way per frame.
  Transform* player = playerInfoPanel->transform();
  const Vec3 lifted(1.3f, 1.3f, 1.0f);
  for (;;) {
    Vec3& s = player->localScale;
    s += (lifted - s) * 0.1f;
    if (1.3 - static_cast<double>(s.x) < 0.1) break;
    if (!fastForward_) co_await EndOfFrame();
  }
  float timer = 0.0f;
  removedPanel = nullptr;
  if (!fastForward_) co_await EndOfFrame();

  // 4. Scroll until the nearest row says the player has arrived.
  std::vector<RectTransform*>& farSide = climb ? UpperRectTransforms : LowerRectTransforms;
  std::vector<RectTransform*>& nearSide = climb ? LowerRectTransforms : UpperRectTransforms;
  for (;;) {
    const float step = speed * engine().time().fixedDeltaTime * (climb ? -1.0f : 1.0f);
    for (RectTransform* rect : playerInfoPanels) PositionOf(rect).y += step;
    for (RectTransform* rect : playerInfoPanels) {
      float y = PositionOf(rect).y;
      if (climb ? y < -kRecycleLine : y > kRecycleLine) removedPanel = rect;
      if (climb ? y < 0.0f : y > 0.0f) {
        Erase(farSide, rect);
        if (!Contains(nearSide, rect)) nearSide.push_back(rect);
      }
    }
    if (farSide.empty()) break;  // cannot happen: each recycled row is replaced far away
    RectTransform* nearest = farSide.front();
    PlayerRankInfo* nearestInfo = nearest->gameObject()->GetComponent<PlayerRankInfo>();
    int32_t n = rankOfPanelNearToPlayer;
    if (nearestInfo) {
      n = nearestInfo->Rank;
      rankOfPanelNearToPlayer = n;
    }
    if (climb ? playerTargetRank - n == 1 : n == playerTargetRank) break;

    const bool far = climb ? n - playerTargetRank >= 10 : n - playerTargetRank <= 10;
    if (far)
      speed += (kTopSpeed - speed) * 0.07f;
    else
      speed += (kSlowSpeed - speed) * 0.085f;

    if (climb && !nearestInfo && nearest->gameObject()->tag == "Gift") {
      if (playerRankInfo->GiftIcon) playerRankInfo->GiftIcon->SetActive(true);
      logLine_.assign("Get gift ..........");
      logLine_.append(nearest->gameObject()->name);
      engine().log().Write(logLine_);
    }

    if (removedPanel) {
      RectTransform* gone = removedPanel;
      Erase(UpperRectTransforms, gone);
      Erase(LowerRectTransforms, gone);
      Erase(playerInfoPanels, gone);
      PutAway(gone->gameObject());
      if (climb)
        InstantiatePanel(upperLastAddedPanelScore - 1,
                         PositionOf(upperLastPanelTransform).y + kPitch, true);
      else
        InstantiatePanel(lowerLastAddedPanelScore + 1,
                         PositionOf(lowerLastPanelTransform).y - kPitch, true);
    }

    timer += engine().time().deltaTime;
    const float share = std::clamp(timer / kCountSeconds, 0.0f, 1.0f);
    playerRank = static_cast<int32_t>(static_cast<float>(playerRank) +
                                      static_cast<float>(playerTargetRank - playerRank) * share);
    playerRankInfo->SetPlayerRankAndName(playerRank, "You", nullptr);
    removedPanel = nullptr;
    if (!fastForward_) co_await EndOfFrame();
  }

  // 5. Arrival: the rows below will step one pitch down.
  playerRank = playerTargetRank;
  targetPositions.clear();
  for (RectTransform* rect : LowerRectTransforms)
    targetPositions.push_back(PositionOf(rect) - Vec3(0.0f, kPitch, 0.0f));
  co_await Pause(1.0);
  if (!fastForward_) co_await EndOfFrame();

  // 6. Make room at 100 units per second.
  Vec3 targetPosition(0.0f);
  for (;;) {
    for (RectTransform* rect : LowerRectTransforms)
      PositionOf(rect).y -= kMakeRoomSpeed * engine().time().deltaTime;
    if (LowerRectTransforms.empty() ||
        targetPositions[0].y - PositionOf(LowerRectTransforms[0]).y > -1.0f) {
      for (size_t i = LowerRectTransforms.size(); i-- > 0;) {
        PositionOf(LowerRectTransforms[i]) = targetPositions[i];
        if (auto* info = LowerRectTransforms[i]->gameObject()->GetComponent<PlayerRankInfo>())
          info->UpdateRank(1);
      }
      playerRankInfo->SetPlayerRankAndName(playerTargetRank, "You", nullptr);
      if (climb && !UpperRectTransforms.empty())
        targetPosition = PositionOf(UpperRectTransforms[0]) - Vec3(0.0f, kPitch, 0.0f);
      else if (!climb && !LowerRectTransforms.empty())
        targetPosition = PositionOf(LowerRectTransforms[0]) + Vec3(0.0f, kPitch, 0.0f);
      else
        targetPosition = player->localPosition;
      if (!fastForward_) co_await EndOfFrame();
      break;
    }
    if (!fastForward_) co_await EndOfFrame();
  }

  // 7. Settle into the gap and shrink back.
  for (;;) {
    Vec3& s = player->localScale;
    s += (Vec3(1.0f) - s) * 0.1f;
    player->localPosition += (targetPosition - player->localPosition) * 0.5f;
    if (s.x - 1.0f < 0.03f) break;
    if (!fastForward_) co_await EndOfFrame();
  }
  scrolling_ = false;
  fastForward_ = false;
  StartRoutine(CheckReward());
  if (!climb) engine().log().Write("Continue");
}

}  // namespace mp
