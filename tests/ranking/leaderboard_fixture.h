// A leaderboard panel on its own: row template, the player's row with its gift marker, both
// gift templates (tag "Gift"), the reward displays and two next-match controls. Frames are
// 1/64 s long so that waits land on exact frames.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "ranking/player_rank_info.h"
#include "ranking/rank_ui_manager.h"

namespace mp::testing {

constexpr float kFrame = 1.0f / 64.0f;

struct LeaderboardSetup {
  std::optional<int32_t> storedRank = std::nullopt;          // "PlayerRank"; none: first start ever
  std::optional<int32_t> storedLastRewarded = std::nullopt;  // "lastRewardedRank"
  int32_t change = 0;                                        // this match's rank change (+ climbs)
  bool gifted = true;
};

class LeaderboardFixture : public ::testing::Test {
 public:
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  RankUIManager* board = nullptr;
  GameObject* playerRow = nullptr;
  GameObject* giftIcon = nullptr;
  std::vector<GameObject*> nextMatch;

  LeaderboardFixture() { engine.log().SetSink({}); }

  // Builds the scene and steps its first frame (the list is built, the scroll waits).
  void Open(const LeaderboardSetup& setup) {
    Prefs& prefs = engine.prefs();
    if (setup.storedRank) prefs.SetInt("PlayerRank", *setup.storedRank);
    if (setup.storedLastRewarded) prefs.SetInt("lastRewardedRank", *setup.storedLastRewarded);
    engine.RegisterScene(1, [this, setup](Scene& s) { Build(s, setup); });
    engine.LoadScene(1);
    engine.Step(kFrame);
  }

  void Build(Scene& s, const LeaderboardSetup& setup) {
    GameObject* root = s.CreateObject("Leaderboard");
    root->AddComponent<RectTransform>();
    GameObject* list = s.CreateObject("List", root->transform());
    list->AddComponent<RectTransform>();
    GameObject* row = MakeRow(s, "Row", list->transform());
    row->SetActive(false);
    playerRow = MakeRow(s, "You", list->transform());
    giftIcon = s.CreateObject("GiftIcon", playerRow->transform());
    giftIcon->SetActive(false);
    playerRow->GetComponent<PlayerRankInfo>()->GiftIcon = giftIcon;
    GameObject* gift = MakeGift(s, "GiftRow", list->transform());
    GameObject* taken = MakeGift(s, "GiftTakenRow", list->transform());

    board = root->AddComponent<RankUIManager>();
    board->fakeInfoPanelObject = row;
    board->playerInfoPanel = playerRow;
    board->giftPanelObject = gift;
    board->giftTakenPanelObject = taken;
    board->AllFlags = {UiSprite{"flags/a", nullptr}, UiSprite{"flags/b", nullptr}};
    board->giftedLeaderboard = setup.gifted;
    board->updateRank = setup.change;
    board->updateRankText = s.CreateObject("Change", root->transform())->AddComponent<Text>();
    board->GiftPanel = Hidden(s, "GiftPanel", root);
    board->GiftAnimationObject = Hidden(s, "GiftAnimation", root);
    board->RareCharacterRewardParent = Hidden(s, "Character", root);
    board->CoinRewardParent = Hidden(s, "Coins", root);
    board->AnimatedCoinParent = Hidden(s, "FlyingCoins", root);
    board->coinRewardText = s.CreateObject("CoinText", root->transform())->AddComponent<Text>();
    nextMatch = {Hidden(s, "Next", root), Hidden(s, "Skip", root)};
    board->nextMatchButton = nextMatch;
  }

  static GameObject* Hidden(Scene& s, const char* name, GameObject* parent) {
    GameObject* o = s.CreateObject(name, parent->transform());
    o->SetActive(false);
    return o;
  }
  static GameObject* MakeRow(Scene& s, const char* name, Transform* parent) {
    GameObject* row = s.CreateObject(name, parent);
    row->AddComponent<RectTransform>();
    auto* info = row->AddComponent<PlayerRankInfo>();
    info->playerNameText = s.CreateObject("Name", row->transform())->AddComponent<Text>();
    info->playerRank = s.CreateObject("Rank", row->transform())->AddComponent<Text>();
    info->flagImage = s.CreateObject("Flag", row->transform())->AddComponent<UiImage>();
    return row;
  }
  static GameObject* MakeGift(Scene& s, const char* name, Transform* parent) {
    GameObject* gift = s.CreateObject(name, parent);
    gift->tag = "Gift";
    gift->AddComponent<RectTransform>();
    gift->SetActive(false);
    return gift;
  }

  // What a row stands for: its rank, or the gift template it was made from.
  static std::string Label(const RectTransform* rect) {
    const GameObject* o = rect->gameObject();
    if (auto* info = o->GetComponent<PlayerRankInfo>()) return std::to_string(info->Rank);
    return o->name == "GiftRow" ? "gift" : "taken";
  }
  static float Y(const RectTransform* rect) { return rect->transform()->localPosition.y; }

  // Every live row as "offset:label", top first.
  std::string Rows() const {
    std::vector<std::pair<float, std::string>> rows;
    for (RectTransform* r : board->playerInfoPanels) rows.emplace_back(Y(r), Label(r));
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::string out;
    for (auto& [y, label] : rows)
      out += (out.empty() ? "" : " ") + std::to_string(static_cast<int>(y)) + ":" + label;
    return out;
  }
  // Every live row and the player ("You") top-down, labels only.
  std::string Order() const {
    std::vector<std::pair<float, std::string>> rows;
    for (RectTransform* r : board->playerInfoPanels) rows.emplace_back(Y(r), Label(r));
    rows.emplace_back(playerRow->transform()->localPosition.y, "You");
    std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::string out;
    for (auto& [y, label] : rows) out += (out.empty() ? "" : " ") + label;
    return out;
  }

  bool NextMatchShown() const { return nextMatch.front()->activeSelf(); }
  float PlayerScale() const { return playerRow->transform()->localScale.x; }

  // Steps until the next-match controls show; returns the frames stepped (or -1).
  int RunToNextMatch(int maxFrames = 20000) {
    for (int i = 1; i <= maxFrames; ++i) {
      engine.Step(kFrame);
      if (NextMatchShown()) return i;
    }
    return -1;
  }
  // Steps until the settle ends (the player's row is back below 1.03 after its lift);
  // returns the frames stepped (or -1).
  int RunToScrollEnd(int maxFrames = 20000) {
    bool lifted = false;
    for (int i = 1; i <= maxFrames; ++i) {
      engine.Step(kFrame);
      if (PlayerScale() > 1.2f) lifted = true;
      if (lifted && PlayerScale() - 1.0f < 0.03f) return i;
    }
    return -1;
  }
};

}  // namespace mp::testing
