// The leaderboard list: names, gift ranks, row creation and start-up.
#include "ranking/rank_ui_manager.h"

#include <algorithm>

#include "flow/game_manager.h"
#include "flow/progress_limits.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "ranking/player_rank_info.h"

namespace mp {

// "Evelyn" stands twice (19 and 29), so it is drawn twice as often as any other name.
const std::array<const char*, 66> RankUIManager::kRandomNames = {
    "Liam",   "Noah",     "Oliver",  "Ethan",    "William",   "Elijah",    "James",    "Benjamin",
    "Lucas",  "Mason",    "Olivia",  "Emma",     "Ava",       "Sophia",    "Isabella", "Charlotte",
    "Amelia", "Mia",      "Harper",  "Evelyn",   "Joy",       "Dusti",     "Mayme",    "Dalia",
    "Jesse",  "Marcia",   "Hana",    "Forest",   "Rex",       "Evelyn",    "Kali",     "Onita",
    "Sharla", "Lisha",    "Luciano", "Latrisha", "Johnna",    "Kate",      "Tammi",    "Simona",
    "Rocky",  "Maria",    "Christa", "Ashlee",   "Syble",     "Lakia",     "Alma",     "Marilyn",
    "Daphne", "Mirella",  "Lai",     "Melonie",  "Rose",      "Yvette",    "Meredith", "Rosalee",
    "Mirna",  "Lashunda", "Antony",  "Otha",     "Florencia", "Augustine", "Sabrina",  "Kathey",
    "Sona",   "Lajuana"};

namespace {

// A null reference counts as the origin, so the row then stands at (0, pos, 0).
Vec3 Offset(const RectTransform* reference, float pos) {
  Vec3 p = reference ? reference->transform()->localPosition : Vec3(0.0f);
  p.y += pos;
  return p;
}

// A row at exactly y 0 joins neither list. The test is on the row's local y, while
// InstantiatePanel goes by the offset `pos`, so the two agree on the side as long as the reference
// itself stands at y 0.
void AppendBySide(RankUIManager& m, RectTransform* rect) {
  float y = rect->transform()->localPosition.y;
  if (y > 0.0f)
    m.UpperRectTransforms.push_back(rect);
  else if (y < 0.0f)
    m.LowerRectTransforms.push_back(rect);
}

}  // namespace

bool RankUIManager::IsGiftRank(int32_t rank) const {
  // The zero test must come first, since a remainder by 0 is undefined; an interval of 0 means no
  // rank has a gift.
  return GiftInterval != 0 && rank % GiftInterval == 0;
}

void RankUIManager::InstantiatePanel(int32_t rank, float pos, bool setUpperAndLowerRef) {
  if (!fakeInfoPanelObject) return;
  // Above the player the gift row takes the slot asked for and the rank's own row moves one pitch
  // up: rank 19800 at 250 puts the gift at 250 and the row at 300. The gift is made first so that
  // the row, the higher of the two, is the last in playerInfoPanels and ends up as the upper end.
  if (giftedLeaderboard && IsGiftRank(rank) && rank <= kGiftLimitAbove && pos > 0.0f) {
    InstantiateGiftPanel(rank, pos, true);
    pos += kPitch;
  }
  GameObject* row = TakeRow(*fakeInfoPanelObject);
  row->transform()->localPosition = Offset(referenceRectTransform, pos);
  if (auto* info = row->GetComponent<PlayerRankInfo>()) {
    std::string name = GetName();
    const UiSprite* flag = GetFlag();
    // Without flags a row shows the template's picture (a kept row may show another).
    const auto* shape = fakeInfoPanelObject->GetComponent<PlayerRankInfo>();
    if (!flag && shape && shape->flagImage) flag = &shape->flagImage->sprite;
    info->SetPlayerRankAndName(rank, name, flag);
  }
  RectTransform* rect = row->GetComponent<RectTransform>();
  if (!rect) rect = row->AddComponent<RectTransform>();
  playerInfoPanels.push_back(rect);
  row->SetActive(true);
  // Scroll counts on from these: the next row of a climb gets the upper value minus 1, the next of
  // a fall the lower value plus 1. Gift rows leave both alone, so no rank is skipped.
  if (pos > 0.0f)
    upperLastAddedPanelScore = rank;
  else
    lowerLastAddedPanelScore = rank;
  // Both ends move to the new row although it lies at only one of them. That works within a scroll
  // because a climb reads just the upper end and a fall just the lower.
  if (setUpperAndLowerRef) upperLastPanelTransform = lowerLastPanelTransform = rect;
  AppendBySide(*this, rect);
  // The gift row under a row below the player becomes the new lower end only. (Pointing the
  // upper end at it too, as a plain "both ends" reference would, sends the rows of a later
  // climb below the player and garbles the list whenever one of the five rows below the
  // player is a gift rank, i.e. from ranks ending in 95..99 of each 200.)
  if (giftedLeaderboard && rank <= kGiftLimitBelow && pos < 0.0f && IsGiftRank(rank)) {
    RectTransform* upper = upperLastPanelTransform;
    InstantiateGiftPanel(rank, pos - kPitch, true);
    upperLastPanelTransform = upper;
  }
}

void RankUIManager::InstantiateGiftPanel(int32_t rank, float pos, bool setUpperAndLowerRef) {
  GameObject* chosen =
      pos > 0.0f && rank < lastRewardedRank ? giftPanelObject : giftTakenPanelObject;
  // Without the template no row is made, but InstantiatePanel and Start have already counted its
  // slot, so an empty pitch stays in the list.
  if (!chosen || !giftPanelObject) return;
  GameObject* gift = TakeRow(*chosen);
  gift->transform()->localPosition = Offset(referenceRectTransform, pos);
  RectTransform* rect = gift->GetComponent<RectTransform>();
  if (!rect) rect = gift->AddComponent<RectTransform>();
  playerInfoPanels.push_back(rect);
  gift->SetActive(true);
  if (setUpperAndLowerRef) upperLastPanelTransform = lowerLastPanelTransform = rect;
  AppendBySide(*this, rect);
}

// The row comes back with the name, flag and position of its last use, so the caller has to set
// them before showing it.
GameObject* RankUIManager::TakeRow(GameObject& from) {
  // Searches from the back, so the row put away last is used first; testing before the decrement
  // ends the loop after index 0 without the unsigned index wrapping.
  for (size_t i = spareRows_.size(); i-- > 0;) {
    if (spareRows_[i].from != &from) continue;
    GameObject* row = spareRows_[i].row;
    spareRows_.erase(spareRows_.begin() + static_cast<std::ptrdiff_t>(i));
    row->transform()->SetAsLastSibling();
    return row;
  }
  GameObject* row = scene()->Instantiate(from, from.transform()->parent());
  // Recorded so that PutAway recognises the row later and keeps it instead of destroying it.
  madeRows_.push_back({&from, row});
  return row;
}

// Touches none of the position lists: Scroll erases the row from them first. Put a row away once
// per TakeRow, because a second entry in spareRows_ would hand the same row out twice.
void RankUIManager::PutAway(GameObject* row) {
  row->SetActive(false);
  for (const KeptRow& made : madeRows_)
    if (made.row == row) {
      // The whole entry is copied, template included, so the row can only return as the kind it
      // was made from.
      spareRows_.push_back(made);
      return;
    }
  scene()->Destroy(row);  // not one of ours
}

std::string RankUIManager::GetName() {
  if (randomNames.empty()) return std::string();
  // Each draw is independent, so neighbouring rows can share a name. The bound is the list's size,
  // so the index is valid only as Range leaves its upper end out.
  return randomNames[engine().random().Range(0, static_cast<int>(randomNames.size()))];
}

const UiSprite* RankUIManager::GetFlag() {
  if (AllFlags.empty()) return nullptr;
  // Points into AllFlags, so it holds only until that list changes; InstantiatePanel uses it at
  // once.
  return &AllFlags[engine().random().Range(0, static_cast<int>(AllFlags.size()))];
}

std::string RankUIManager::RankChangeLabel(int32_t change) {
  // Only the plus has to be added, as to_string writes the minus itself.
  return change >= 0 ? "+" + std::to_string(change) : std::to_string(change);
}

void RankUIManager::UpdatePlayerRank(int32_t var) {
  if (updateRankText) updateRankText->text = RankChangeLabel(var);
  // The sign turns here, because climbing makes the rank number smaller: +150 from 19950 scrolls
  // up with -150 to 19800, and -120 scrolls down with 120. A change of 0 counts as a climb.
  if (var >= 0)
    StartRoutine(ScrollUpAnimation(-var));
  else
    StartRoutine(ScrollDownAnimation(-var));
}

void RankUIManager::UpdateRank() {
  for (GameObject* o : RankRewardButton)
    if (o) o->SetActive(false);
  for (GameObject* o : NoThanksRankReward)
    if (o) o->SetActive(false);
  // Applies the same change again from the rank reached so far: after +150 took 19950 to 19800,
  // another call heads for 19650.
  UpdatePlayerRank(updateRank);
}

void RankUIManager::ActiveNextMatchButton() {
  for (GameObject* o : nextMatchButton)
    if (o) o->SetActive(true);
}

void RankUIManager::Awake() {
  instance = this;
  madeRows_.clear();  // a copied board keeps none of the original's rows
  spareRows_.clear();
  if (!fakeInfoPanelObject) return;
  // The rows of the list and its scroll, made hidden now (see the top of the header).
  const size_t rows = kSpareRows + 4 * kSpareGiftRows;
  madeRows_.reserve(rows);
  spareRows_.reserve(rows);
  playerInfoPanels.reserve(rows);
  UpperRectTransforms.reserve(rows);
  LowerRectTransforms.reserve(rows);
  targetPositions.reserve(rows);
  logLine_.reserve(64);
  size_t flagName = 0;  // room for the longest flag's name in every row
  for (const UiSprite& flag : AllFlags) flagName = std::max(flagName, flag.name.size());
  for (GameObject* from : {fakeInfoPanelObject, giftPanelObject, giftTakenPanelObject}) {
    if (!from) continue;
    const int count = from == fakeInfoPanelObject ? kSpareRows : kSpareGiftRows;
    for (int i = 0; i < count; ++i) {
      GameObject* row = scene()->Instantiate(*from, from->transform()->parent());
      row->SetActive(false);
      if (auto* info = row->GetComponent<PlayerRankInfo>(); info && info->flagImage)
        info->flagImage->sprite.name.reserve(flagName);
      // Entered twice on purpose: madeRows_ remembers the row's template for good, spareRows_
      // loses the entry when TakeRow hands the row out.
      madeRows_.push_back({from, row});
      spareRows_.push_back({from, row});
    }
  }
}

void RankUIManager::OnDestroy() {
  // A board created later may have taken over `instance`; destroying the older one must not clear
  // it.
  if (instance == this) instance = nullptr;
}

void RankUIManager::Start() {
  // Without a game manager (a leaderboard shown on its own) the scene's value stays.
  if (GameManager::instance) updateRank = GameManager::instance->updatePlayerRank;
  Prefs& prefs = engine().prefs();
  // The scene's rank is used just once, to seed the store; from then on the stored rank wins.
  if (!prefs.HasKey("PlayerRank")) prefs.SetInt("PlayerRank", playerRank);
  playerRank = ClampRank(prefs.GetInt("PlayerRank"));
  // Has to follow the loading of playerRank, which seeds it. On a first run at 19950 the gift of
  // 19800 above is below that mark and so still to be won.
  if (!prefs.HasKey("lastRewardedRank")) prefs.SetInt("lastRewardedRank", playerRank);
  lastRewardedRank = ClampRank(prefs.GetInt("lastRewardedRank"));

  playerInfoPanels.clear();
  UpperRectTransforms.clear();
  LowerRectTransforms.clear();
  referenceRectTransform =
      fakeInfoPanelObject ? fakeInfoPanelObject->GetComponent<RectTransform>() : nullptr;
  playerRankInfo = playerInfoPanel ? playerInfoPanel->GetComponent<PlayerRankInfo>() : nullptr;
  // Nothing is built and no scroll starts, so CheckReward does not follow either.
  if (!fakeInfoPanelObject || !playerRankInfo) {
    engine().log().Write(
        "RankUIManager: the leaderboard needs a row template and the "
        "player's row with PlayerRankInfo");
    return;
  }

  // Rows above; a gift rank reserves one more slot for its gift row (even beyond the limit).
  int a = 0;
  // Built from the player outwards, since Scroll takes the front of the list as the nearest row.
  // With gifts on and the player at 19803: 19802 at 50, 19801 at 100, the gift at 150, 19800 at
  // 200, 19799 at 250, 19798 at 300.
  for (int k = 1; k <= 5; ++k) {
    int32_t r = playerRank - k;
    InstantiatePanel(r, static_cast<float>((a + 1)) * kPitch, false);
    a += giftedLeaderboard && IsGiftRank(r) ? 2 : 1;
  }
  // The newest entry is the highest row at this point; it must be read before rows below are
  // appended. The template was checked above, so the list is not empty.
  upperLastPanelTransform = playerInfoPanels.back();

  int b = 0;
  // The gift of the player's own rank fills the first slot below, at -50, and pushes the next rank
  // to -100. Its negative offset makes it a taken one. Rank 20000 is over the limit and gets none.
  if (giftedLeaderboard && playerRank <= kGiftLimitAbove && IsGiftRank(playerRank)) {
    InstantiateGiftPanel(playerRank, -kPitch, false);
    b = 1;
  }
  // Here the gift follows its row. With the player at 19798: 19799 at -50, 19800 at -100, its gift
  // at -150, 19801 at -200.
  for (int k = 1; k <= 5; ++k) {
    int32_t r = playerRank + k;
    InstantiatePanel(r, -static_cast<float>((b + 1)) * kPitch, false);
    b += giftedLeaderboard && IsGiftRank(r) ? 2 : 1;
  }
  // The gift below is made after its row, so the newest entry is the lowest either way. This also
  // replaces what gift rows above wrote here.
  lowerLastPanelTransform = playerInfoPanels.back();

  playerRankInfo->SetPlayerRankAndName(playerRank, "You", nullptr);
  if (updateRankText) updateRankText->text = RankChangeLabel(updateRank);
  // Comes last because the scroll works on the lists and both ends set above.
  UpdatePlayerRank(updateRank);
}

void RankUIManager::VisitFields(FieldVisitor& v) {
  v.Value("playerRank", playerRank);
  v.Ref("fakeInfoPanelObject", fakeInfoPanelObject);
  v.Ref("playerInfoPanel", playerInfoPanel);
  v.Ref("giftPanelObject", giftPanelObject);
  v.Ref("giftTakenPanelObject", giftTakenPanelObject);
  v.Ref("playerInfoPanels", playerInfoPanels);
  v.Ref("removedPanel", removedPanel);
  v.Ref("referenceRectTransform", referenceRectTransform);
  // Flags are passed as names only, through a local list; what a visitor writes there does not
  // reach AllFlags.
  std::vector<std::string> flags;
  for (const UiSprite& s : AllFlags) flags.push_back(s.name);
  v.Value("AllFlags", flags);
  v.Ref("Flag", Flag);
  v.Value("randomNames", randomNames);
  v.Ref("upperLastPanelTransform", upperLastPanelTransform);
  v.Ref("lowerLastPanelTransform", lowerLastPanelTransform);
  v.Ref("UpperRectTransforms", UpperRectTransforms);
  v.Ref("LowerRectTransforms", LowerRectTransforms);
  // Flattened to x, y, z in turn, so three positions give nine numbers; this too is a one-way
  // copy.
  std::vector<float> targets;
  for (const Vec3& t : targetPositions) {
    targets.push_back(t.x);
    targets.push_back(t.y);
    targets.push_back(t.z);
  }
  v.Value("targetPositions", targets);
  v.Ref("playerRankInfo", playerRankInfo);
  v.Value("rankOfPanelNearToPlayer", rankOfPanelNearToPlayer);
  v.Value("upperLastAddedPanelScore", upperLastAddedPanelScore);
  v.Value("lowerLastAddedPanelScore", lowerLastAddedPanelScore);
  v.Value("lastRewardedRank", lastRewardedRank);
  v.Value("updateRank", updateRank);
  v.Ref("nextMatchButton", nextMatchButton);
  v.Ref("characterListAtGift", characterListAtGift);
  v.Ref("RankRewardButton", RankRewardButton);
  v.Ref("NoThanksRankReward", NoThanksRankReward);
  v.Ref("updateRankText", updateRankText);
  v.Value("giftedLeaderboard", giftedLeaderboard);
  v.Value("GiftInterval", GiftInterval);
  v.Ref("GiftPanel", GiftPanel);
  v.Ref("RareCharacterRewardParent", RareCharacterRewardParent);
  v.Ref("CoinRewardParent", CoinRewardParent);
  v.Ref("GiftAnimationObject", GiftAnimationObject);
  v.Ref("AnimatedCoinParent", AnimatedCoinParent);
  v.Ref("coinRewardText", coinRewardText);
  v.Value("rewardCharacter", rewardCharacter);
}

}  // namespace mp
