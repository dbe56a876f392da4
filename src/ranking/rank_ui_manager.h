// The made-up leaderboard shown after a match. Only the player's rank is real ("PlayerRank");
// the rows around it are invented on the spot (a rank next to the player's, a random name and
// flag). A gift row sits one pitch (50 units) below every rank that is a multiple of
// GiftInterval. Rows above the player have positive local y, rows below negative.
//
// Start-up builds five rows above and five below the player and starts the scroll: up for a
// climb (a won level), down for a fall (a lost one). The scroll streams rows past the player's
// lifted row, recycling one row per frame, until the player has reached the new rank; rows
// below then step down one pitch, the player's row settles into the gap and CheckReward runs:
// a gift passed on the way up hands out the next reward of the cycle coin, character, coin.
//
// Rows are kept rather than made and destroyed: a row that scrolls out of sight is hidden
// and is the next row of its kind that scrolls in (moved to the end of its parent's children,
// where a new copy would go), and the scene's start makes the rows the list shows at once,
// hidden, so neither the list's start nor its scroll makes an object.
//
// The component must first become active after GameManager::updatePlayerRank was drawn for
// the match that just ended (the leaderboard object starts hidden).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/task.h"
#include "platform/ui_image.h"

namespace mp {

class GameObject;
class PlayerRankInfo;
class RectTransform;
class Text;

class RankUIManager : public ComponentOf<RankUIManager> {
 public:
  static constexpr const char* kTypeName = "RankUIManager";

  static constexpr float kPitch = 50.0f;  // local units between neighbouring rows
  // Gift rows exist up to these ranks: above the player and the player's own, and below.
  static constexpr int32_t kGiftLimitAbove = 19999;
  static constexpr int32_t kGiftLimitBelow = 20000;
  static constexpr int32_t kCoinReward = 200;
  // Rows made hidden with the scene: the list shows at most 11 made-up rows at once and up to
  // two gift rows of each kind (more are made on demand and kept as well).
  static constexpr int kSpareRows = 12;
  static constexpr int kSpareGiftRows = 2;
  // The player's own character, once a gift has given one: the index of the player face
  // the versus panel shows (RandomOpponent).
  static constexpr const char* kCharacterKey = "PlayerCharacter";
  static const std::array<const char*, 66> kRandomNames;

  // Each one stores itself here when created; cleared when it goes.
  inline static RankUIManager* instance = nullptr;

  int32_t playerRank = 20000;  // seed of "PlayerRank"; during a scroll the rank shown
  GameObject* fakeInfoPanelObject = nullptr;        // made-up row template (PlayerRankInfo)
  GameObject* playerInfoPanel = nullptr;            // the player's row (not a copy)
  GameObject* giftPanelObject = nullptr;            // gift still to be won; its parent holds gifts
  GameObject* giftTakenPanelObject = nullptr;       // gift already behind the player
  std::vector<RectTransform*> playerInfoPanels;     // live rows and gift rows, creation order
  RectTransform* removedPanel = nullptr;            // the row recycled this scroll frame
  RectTransform* referenceRectTransform = nullptr;  // origin of every row position
  std::vector<UiSprite> AllFlags;                   // flags for made-up rows; not empty
  UiImage* Flag = nullptr;                          // not read
  std::vector<std::string> randomNames{kRandomNames.begin(), kRandomNames.end()};  // fixed
  RectTransform* upperLastPanelTransform = nullptr;  // the highest row
  RectTransform* lowerLastPanelTransform = nullptr;  // the lowest row
  std::vector<RectTransform*> UpperRectTransforms;   // rows above the player, order added
  std::vector<RectTransform*> LowerRectTransforms;   // rows below the player, order added
  std::vector<Vec3> targetPositions;                 // lower rows' ends for the final shift
  PlayerRankInfo* playerRankInfo = nullptr;          // the player's row component
  int32_t rankOfPanelNearToPlayer = 50;          // rank of the made-up row last nearest the player
  int32_t upperLastAddedPanelScore = 0;          // rank of the latest row created above the player
  int32_t lowerLastAddedPanelScore = 0;          // ... at or below the player's level
  int32_t lastRewardedRank = 19700;              // loaded from "lastRewardedRank" at start-up
  int32_t updateRank = 0;                        // this match's change, positive for a climb
  std::vector<GameObject*> nextMatchButton;      // shown at the end (next match)
  std::vector<GameObject*> characterListAtGift;  // not read
  std::vector<GameObject*> RankRewardButton;     // hidden by UpdateRank()
  std::vector<GameObject*> NoThanksRankReward;   // hidden by UpdateRank()
  Text* updateRankText = nullptr;                // "+150" or "-120"
  bool giftedLeaderboard = false;                // whether gift rows are placed at all
  int32_t GiftInterval = 200;                    // not 0
  GameObject* GiftPanel = nullptr;
  GameObject* RareCharacterRewardParent = nullptr;
  GameObject* CoinRewardParent = nullptr;
  GameObject* GiftAnimationObject = nullptr;
  GameObject* AnimatedCoinParent = nullptr;
  Text* coinRewardText = nullptr;
  int32_t rewardCharacter = 0;  // the character a gift gives: stored as "PlayerCharacter"

  // ---- list (rows) ---------------------------------------------------------------------
  // Whether `rank` is a multiple of GiftInterval (0 and negative multiples included).
  bool IsGiftRank(int32_t rank) const;
  // One made-up row at offset `pos` from the reference, with the gift row of a gift rank.
  void InstantiatePanel(int32_t rank, float pos, bool setUpperAndLowerRef);
  // One gift row at offset `pos`: still to be won above the player below lastRewardedRank,
  // taken otherwise.
  void InstantiateGiftPanel(int32_t rank, float pos, bool setUpperAndLowerRef);
  std::string GetName();
  const UiSprite* GetFlag();  // null when there are no flags
  // Writes updateRankText ("+" for 0 and up) and starts the scroll for the change `var`.
  void UpdatePlayerRank(int32_t var);
  // Entry point for the scene: hides the reward choice controls and scrolls again.
  void UpdateRank();
  // Shows every object of nextMatchButton.
  void ActiveNextMatchButton();
  // "+150", "+0", "-120".
  static std::string RankChangeLabel(int32_t change);

  // ---- scroll (updateRank: the change of the rank number, negative for a climb) ---------
  Task ScrollUpAnimation(int32_t updateRank);
  // A tap on the board while it scrolls: the rest of the scroll (its pauses included) runs
  // at once, step for step as it would have run frame by frame, so it ends on the same rank,
  // rows, gifts and stored values; the reward then shows as usual. Nothing outside a scroll.
  void FastForward();
  bool scrolling() const { return scrolling_; }
  Task ScrollDownAnimation(int32_t updateRank);

  // ---- reward --------------------------------------------------------------------------
  // After the scroll: rewards a passed gift (next value of "PlayerRankReward"), then shows
  // the next-match controls.
  Task CheckReward();

  void Awake() override;
  void Start() override;  // builds the list and starts the scroll
  void OnDestroy() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // A kept row: the template it was copied from, and the row.
  struct KeptRow {
    const GameObject* from = nullptr;
    GameObject* row = nullptr;
  };
  // A hidden copy of `from` under its parent: a kept one (moved to the end of its parent's
  // children) or a new one.
  GameObject* TakeRow(GameObject& from);
  // Hides a row of the list and keeps it for TakeRow.
  void PutAway(GameObject* row);
  std::vector<KeptRow> madeRows_;   // every row copied, with its template
  std::vector<KeptRow> spareRows_;  // the hidden ones, ready for TakeRow
  std::string logLine_;             // a log line written without a new string
  Task Scroll(int32_t updateRank, bool climb);
  Task Pause(double seconds);
  bool scrolling_ = false;
  bool fastForward_ = false;
};

}  // namespace mp
