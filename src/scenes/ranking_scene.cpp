// The opponent's panels and the leaderboard, all under Canvas/Ranking:
//
//   Ranking                      LeaderboardOpener: shows the leaderboard 1 s after the level
//                                ends (won or lost)
//   Ranking/VSPanel              RandomOpponent, AnimationPlayer ("VSPanelOut"): the versus
//                                panel, in front of the game until the opponent is found
//   Ranking/OpponentInfo         SetOpponentInfo; its Panel (hidden until the search ends)
//                                shows the opponent and a give-up control (GameManager::GameOver)
//   Ranking/Leaderboard          RankUIManager (hidden until the level ends): rows, gift rows,
//                                the reward panel and the next-match control (GameManager::Restart)
//   Ranking/Leaderboard/Keep     LevelEndKeep: under the next-match control, saves the picture
//                                just finished and its time-lapse
//
// Faces and flags are small pictures drawn here: faces 0..2 are male (short hair), 3..5
// female (long hair).
#include <memory>
#include <string>
#include <vector>

#include "board/tile_maker.h"
#include "flow/game_manager.h"
#include "platform/animation.h"
#include "platform/button.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "ranking/leaderboard_opener.h"
#include "ranking/player_rank_info.h"
#include "ranking/random_opponent.h"
#include "ranking/rank_ui_manager.h"
#include "ranking/reward_coins.h"
#include "ranking/set_opponent_info.h"
#include "scenes/drawn_sprites.h"
#include "scenes/level_end_keep.h"
#include "scenes/save_note.h"
#include "scenes/scene_parts.h"

namespace mp {

namespace {

constexpr int kVersusSortingOrder = 50;       // over the board, the grid and the HUD
constexpr int kLeaderboardSortingOrder = 60;  // over the level-end panels
constexpr int kConfirmSortingOrder = 70;      // the give-up question, over everything but
                                              // the screen transition
constexpr int kFaceCount = 6;                 // 0..2 male, 3..5 female
// The character a gift gives: a seventh player face, shown by the versus panel once owned.
constexpr int kRareCharacter = kFaceCount;
constexpr Color kPanelColor{0.16f, 0.18f, 0.28f, 1.0f};
// The leaderboard covers the finished level completely: through a see-through cover the
// level-end panel's text showed between the rows.
constexpr Color kLeaderboardColor{0.16f, 0.18f, 0.28f, 1.0f};
constexpr Color kCardColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGiftPanelColor{0.24f, 0.27f, 0.42f, 1.0f};  // opaque, over the rows
constexpr Color kPlayerRowColor{1.0f, 0.86f, 0.36f, 1.0f};
constexpr Color kGiftColor{0.98f, 0.55f, 0.25f, 1.0f};
constexpr Color kGiftTakenColor{0.70f, 0.70f, 0.74f, 1.0f};
constexpr Color kButtonColor{0.42f, 0.78f, 0.46f, 1.0f};
constexpr Color kKeepColor{0.33f, 0.55f, 0.87f, 1.0f};  // quieter than the next match's green
constexpr Color kCoinColor{1.0f, 0.80f, 0.22f, 1.0f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kInkColor{0.2f, 0.2f, 0.3f, 1.0f};
constexpr Color kDimColor{0.05f, 0.06f, 0.12f, 0.6f};
constexpr Color kDangerColor{0.92f, 0.36f, 0.36f, 1.0f};
constexpr Vec2 kRowSize{760.0f, 46.0f};

UiImage* AddImage(GameObject* o, Color color, bool raycastTarget) {
  auto* image = o->AddComponent<UiImage>();
  image->color = color;
  image->raycastTarget = raycastTarget;
  return image;
}

Text* Label(Scene& scene, const char* name, Transform* parent, Vec2 position, Vec2 size,
            float fontSize, const std::string& text, Color color = kWhite) {
  Text* label = UiText(scene, name, parent, Vec2(0.5f), position, size, fontSize);
  label->text = text;
  label->color = color;
  return label;
}

GameObject* Hidden(GameObject* o) {
  o->SetActive(false);
  return o;
}

// A face: the drawn face of `index` (0..2 male, 3..5 female, 6 the rare character).
GameObject* Face(Scene& scene, const std::string& name, Transform* parent, int index, float size) {
  GameObject* face = UiObject(scene, name.c_str(), parent, Vec2(0.5f), Vec2(0.0f), Vec2(size));
  AddImage(face, kWhite, false)->sprite = DrawnFace(index);
  return face;
}

// A rounded panel of `size` in `color`.
UiImage* AddPanel(GameObject* o, Vec2 size, Color color, bool raycastTarget, float radius = 28.0f) {
  UiImage* image = AddImage(o, color, raycastTarget);
  image->sprite = DrawnPanel(size, radius);
  return image;
}

// Flags of three stripes, drawn as 6 x 4 pictures.
std::vector<UiSprite> DrawnFlags() {
  struct Stripes {
    const char* name;
    Color32 a, b, c;
    bool vertical;
  };
  const Stripes flags[] = {
      {"flags/red-white-red", {200, 30, 40, 255}, {255, 255, 255, 255}, {200, 30, 40, 255}, false},
      {"flags/green-white-orange",
       {20, 150, 70, 255},
       {255, 255, 255, 255},
       {240, 130, 40, 255},
       true},
      {"flags/blue-white-red", {30, 60, 160, 255}, {255, 255, 255, 255}, {210, 40, 50, 255}, true},
      {"flags/black-red-gold", {20, 20, 20, 255}, {210, 20, 30, 255}, {250, 200, 20, 255}, false},
      {"flags/white-blue", {255, 255, 255, 255}, {40, 90, 200, 255}, {255, 255, 255, 255}, false},
      {"flags/orange-white-green",
       {240, 130, 40, 255},
       {255, 255, 255, 255},
       {20, 150, 70, 255},
       false}};
  std::vector<UiSprite> out;
  for (const Stripes& f : flags) {
    auto image = std::make_shared<Image>(6, 4, f.a);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        int band = f.vertical ? x / 2 : (3 - y) * 3 / 4;
        image->SetPixel32(x, y, band == 0 ? f.a : band == 1 ? f.b : f.c);
      }
    out.push_back(UiSprite{f.name, image});
  }
  return out;
}

// The row layout shared by the template and the player's row.
PlayerRankInfo* Row(Scene& scene, const char* name, Transform* parent, Color color) {
  GameObject* row = UiObject(scene, name, parent, Vec2(0.5f), Vec2(0.0f), kRowSize);
  AddPanel(row, kRowSize, color, false, 18.0f);
  auto* info = row->AddComponent<PlayerRankInfo>();
  info->playerRank = UiText(scene, "Rank", row->transform(), Vec2(0.5f), Vec2(-280.0f, 0.0f),
                            Vec2(180.0f, 44.0f), 32.0f);
  info->flagImage = AddImage(UiObject(scene, "Flag", row->transform(), Vec2(0.5f),
                                      Vec2(-130.0f, 0.0f), Vec2(54.0f, 36.0f)),
                             kWhite, false);
  info->playerNameText = UiText(scene, "Name", row->transform(), Vec2(0.5f), Vec2(110.0f, 0.0f),
                                Vec2(400.0f, 44.0f), 32.0f);
  return info;
}

GameObject* GiftRow(Scene& scene, const char* name, Transform* parent, Color color,
                    const char* caption) {
  GameObject* gift = UiObject(scene, name, parent, Vec2(0.5f), Vec2(0.0f), kRowSize);
  gift->tag = "Gift";
  AddPanel(gift, kRowSize, color, false, 18.0f);
  AddImage(UiObject(scene, "Box", gift->transform(), Vec2(0.5f), Vec2(-120.0f, 2.0f), Vec2(44.0f)),
           kWhite, false)
      ->sprite = DrawnGift();
  Label(scene, "Caption", gift->transform(), Vec2(20.0f, 0.0f), kRowSize, 30.0f, caption);
  return Hidden(gift);
}

GameObject* ActionButton(Scene& scene, const char* name, Transform* parent, Vec2 position,
                         Vec2 size, const char* caption, void (GameManager::*action)()) {
  GameObject* o = UiObject(scene, name, parent, Vec2(0.5f), position, size);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = AddPanel(o, size, kButtonColor, true, size.y * 0.4f);
  button->onClick = [action] {
    if (GameManager::instance) (GameManager::instance->*action)();
  };
  Label(scene, "Label", o->transform(), Vec2(0.0f), size, size.y * 0.5f, caption);
  return o;
}

// "VSPanelOut": the panel slides up out of the screen in 0.4 s and hides.
AnimationClip VersusOutClip() {
  AnimationClip clip;
  clip.name = "VSPanelOut";
  clip.length = 0.4f;
  AnimationTrack track;
  track.anchoredPosition = {{0.0f, Vec2(0.0f, -620.0f)}, {0.4f, Vec2(0.0f, 1200.0f)}};
  track.active = {{0.0f, true}, {0.4f, false}};
  clip.tracks.push_back(track);
  return clip;
}

// A looping wobble for the gift box and the rising coins.
AnimationClip LoopClip(const char* name, std::vector<Keyframe<Vec3>> scale,
                       std::vector<Keyframe<Vec2>> position, float length) {
  AnimationClip clip;
  clip.name = name;
  clip.length = length;
  clip.loop = true;
  AnimationTrack track;
  track.localScale = std::move(scale);
  track.anchoredPosition = std::move(position);
  clip.tracks.push_back(track);
  return clip;
}

GameObject* BuildVersusPanel(Scene& scene, Transform* root) {
  // Over the board, clear of the merge grid; it lets pointer rays through, so the grid's
  // buy buttons and tutorial work while the search runs.
  GameObject* panel = UiObject(scene, "VSPanel", root, Vec2(0.5f, 1.0f), Vec2(0.0f, -620.0f),
                               Vec2(1000.0f, 1100.0f));
  panel->AddComponent<Canvas>()->sortingOrder = kVersusSortingOrder;
  AddPanel(panel, Vec2(1000.0f, 1100.0f), kPanelColor, false, 56.0f);
  auto* search = panel->AddComponent<RandomOpponent>();
  auto* out = panel->AddComponent<AnimationPlayer>();
  out->AddClip(VersusOutClip());
  search->VSPanelAnimation = out;

  GameObject* you =
      UiObject(scene, "You", panel->transform(), Vec2(0.5f), Vec2(-80.0f, 290.0f), Vec2(300.0f));
  AddPanel(you, Vec2(300.0f), kCardColor, false, 48.0f);
  Label(scene, "Name", you->transform(), Vec2(270.0f, 0.0f), Vec2(200.0f, 70.0f), 56.0f, "You");
  for (int i = 0; i <= kRareCharacter; ++i) {
    GameObject* face = Face(scene, "PlayerFace" + std::to_string(i), you->transform(), i, 260.0f);
    face->SetActive(i == 0);
    search->playerFaces.push_back(face);
  }
  Label(scene, "VS", panel->transform(), Vec2(0.0f, 40.0f), Vec2(300.0f, 150.0f), 120.0f, "VS",
        kCoinColor);
  GameObject* opponent = UiObject(scene, "Opponent", panel->transform(), Vec2(0.5f),
                                  Vec2(0.0f, -190.0f), Vec2(300.0f));
  AddPanel(opponent, Vec2(300.0f), kCardColor, false, 48.0f);
  for (int i = 0; i < kFaceCount; ++i)
    search->AIfaces.push_back(
        Face(scene, "Face" + std::to_string(i), opponent->transform(), i, 260.0f));
  search->opponentNameText = Label(scene, "OpponentName", panel->transform(), Vec2(0.0f, -390.0f),
                                   Vec2(600.0f, 80.0f), 60.0f, "");
  search->searchingText = Label(scene, "Searching", panel->transform(), Vec2(0.0f, -500.0f),
                                Vec2(900.0f, 80.0f), 56.0f, "SEARCHING OPPONENT...");
  return panel;
}

// "Give up?": a dimmed screen (it takes every press, so nothing behind it reacts) with the
// question, GIVE UP (GameManager::GameOver) and KEEP PLAYING (closes it).
GameObject* BuildGiveUpConfirm(Scene& scene, Transform* parent) {
  GameObject* dim = scene.CreateObject("GiveUpConfirm", parent);
  dim->AddComponent<RectTransform>()->Stretch();
  dim->AddComponent<Canvas>()->sortingOrder = kConfirmSortingOrder;
  AddImage(dim, kDimColor, true);
  GameObject* panel = UiObject(scene, "Panel", dim->transform(), Vec2(0.5f), Vec2(0.0f, 100.0f),
                               Vec2(760.0f, 460.0f));
  AddPanel(panel, Vec2(760.0f, 460.0f), kCardColor, true, 48.0f);
  Label(scene, "Question", panel->transform(), Vec2(0.0f, 120.0f), Vec2(700.0f, 100.0f), 64.0f,
        "Give up this match?", kInkColor);
  Label(scene, "Note", panel->transform(), Vec2(0.0f, 30.0f), Vec2(700.0f, 60.0f), 36.0f,
        "It counts as lost.", kInkColor);
  GameObject* yes = UiObject(scene, "YesButton", panel->transform(), Vec2(0.5f),
                             Vec2(-175.0f, -130.0f), Vec2(320.0f, 110.0f));
  auto* yesButton = yes->AddComponent<Button>();
  yesButton->targetGraphic = AddPanel(yes, Vec2(320.0f, 110.0f), kDangerColor, true, 44.0f);
  yesButton->onClick = [dim] {
    dim->SetActive(false);
    if (GameManager::instance) GameManager::instance->GameOver();
  };
  Label(scene, "Label", yes->transform(), Vec2(0.0f), Vec2(320.0f, 110.0f), 44.0f, "GIVE UP");
  GameObject* no = UiObject(scene, "NoButton", panel->transform(), Vec2(0.5f),
                            Vec2(175.0f, -130.0f), Vec2(320.0f, 110.0f));
  auto* noButton = no->AddComponent<Button>();
  noButton->targetGraphic = AddPanel(no, Vec2(320.0f, 110.0f), kButtonColor, true, 44.0f);
  noButton->onClick = [dim] { dim->SetActive(false); };
  Label(scene, "Label", no->transform(), Vec2(0.0f), Vec2(320.0f, 110.0f), 40.0f, "KEEP PLAYING");
  return Hidden(dim);
}

void BuildOpponentInfo(Scene& scene, Transform* root) {
  GameObject* holder = scene.CreateObject("OpponentInfo", root);
  holder->AddComponent<RectTransform>()->Stretch();
  auto* info = holder->AddComponent<SetOpponentInfo>();
  GameObject* panel = UiObject(scene, "Panel", holder->transform(), Vec2(0.5f, 1.0f),
                               Vec2(0.0f, -110.0f), Vec2(300.0f, 150.0f));
  AddPanel(panel, Vec2(300.0f, 150.0f), kCardColor, false, 32.0f);
  GameObject* faces = UiObject(scene, "Faces", panel->transform(), Vec2(0.0f, 0.5f),
                               Vec2(75.0f, 0.0f), Vec2(120.0f));
  for (int i = 0; i < kFaceCount; ++i)
    info->AiFacesInGame.push_back(
        Hidden(Face(scene, "Face" + std::to_string(i), faces->transform(), i, 110.0f)));
  info->opponentNameTextInGame = UiText(scene, "Name", panel->transform(), Vec2(0.5f),
                                        Vec2(70.0f, 25.0f), Vec2(170.0f, 60.0f), 36.0f);
  // Giving up asks first; yes ends the level as lost, which leads to the leaderboard like
  // any level's end.
  GameObject* confirm = BuildGiveUpConfirm(scene, holder->transform());
  GameObject* giveUp = UiObject(scene, "GiveUpButton", panel->transform(), Vec2(0.5f),
                                Vec2(70.0f, -40.0f), Vec2(150.0f, 50.0f));
  auto* button = giveUp->AddComponent<Button>();
  button->targetGraphic = AddPanel(giveUp, Vec2(150.0f, 50.0f), kDangerColor, true, 20.0f);
  button->onClick = [confirm] { confirm->SetActive(true); };
  Label(scene, "Label", giveUp->transform(), Vec2(0.0f), Vec2(150.0f, 50.0f), 25.0f, "Give up");
  info->OpponentInfoPanelInGame = Hidden(panel);
}

// Under the next-match button: keep the picture just finished (level_end_keep.h).
void BuildKeep(Scene& scene, Transform* board, GameObject* nextMatch) {
  GameObject* keepRoot =
      UiObject(scene, "Keep", board, Vec2(0.5f), Vec2(0.0f, -760.0f), Vec2(1000.0f, 200.0f));
  auto* keep = keepRoot->AddComponent<LevelEndKeep>();
  keep->showWith = nextMatch;
  GameObject* buttons = UiObject(scene, "Buttons", keepRoot->transform(), Vec2(0.5f), Vec2(0.0f),
                                 Vec2(1000.0f, 200.0f));
  const Vec2 size(400.0f, 100.0f);
  PillButton(scene, "SavePng", buttons->transform(), Vec2(0.5f), Vec2(-230.0f, 45.0f), size,
             "Save picture", kKeepColor, [keep] { keep->Save(false); });
  PillButton(scene, "SaveGif", buttons->transform(), Vec2(0.5f), Vec2(230.0f, 45.0f), size,
             "Save time-lapse", kKeepColor, [keep] { keep->Save(true); });
  // Two lines for a path: "Saved to" and the place.
  Text* saved = Label(scene, "Saved", buttons->transform(), Vec2(0.0f, -50.0f),
                      Vec2(1000.0f, 80.0f), 30.0f, "");
  keep->savedNote = saved->gameObject()->AddComponent<SaveNote>();
  keep->savedNote->text = saved;
  keep->buttons = Hidden(buttons);
}

GameObject* BuildLeaderboard(Scene& scene, Transform* root, Transform* coinCounter) {
  GameObject* board = scene.CreateObject("Leaderboard", root);
  board->AddComponent<RectTransform>()->Stretch();
  board->AddComponent<Canvas>()->sortingOrder = kLeaderboardSortingOrder;
  AddImage(board, kLeaderboardColor, true);
  auto* rank = board->AddComponent<RankUIManager>();
  // A tap anywhere on the board while it climbs or falls runs the rest of the scroll at once.
  auto* skip = board->AddComponent<Button>();
  skip->transition = Button::Transition::None;
  skip->onClick = [rank] { rank->FastForward(); };
  rank->giftedLeaderboard = true;
  rank->rewardCharacter = kRareCharacter;
  rank->GiftInterval = 200;
  rank->AllFlags = DrawnFlags();

  Label(scene, "Title", board->transform(), Vec2(0.0f, 620.0f), Vec2(900.0f, 110.0f), 90.0f,
        "LEADERBOARD", kCoinColor);
  rank->updateRankText = Label(scene, "UpdateRankText", board->transform(), Vec2(0.0f, 500.0f),
                               Vec2(600.0f, 90.0f), 72.0f, "");

  // The rows' parent; its centre is the player's level (local y 0).
  GameObject* list =
      UiObject(scene, "List", board->transform(), Vec2(0.5f), Vec2(0.0f, 40.0f), Vec2(800.0f));
  PlayerRankInfo* rowTemplate = Row(scene, "Row", list->transform(), kCardColor);
  rank->fakeInfoPanelObject = Hidden(rowTemplate->gameObject());
  rank->giftPanelObject = GiftRow(scene, "GiftRow", list->transform(), kGiftColor, "GIFT");
  rank->giftTakenPanelObject =
      GiftRow(scene, "GiftTakenRow", list->transform(), kGiftTakenColor, "gift taken");
  // The player's row draws over the streaming rows (its own canvas, one order up).
  PlayerRankInfo* you = Row(scene, "PlayerRow", list->transform(), kPlayerRowColor);
  you->gameObject()->AddComponent<Canvas>()->sortingOrder = kLeaderboardSortingOrder + 1;
  you->flagImage->sprite = rank->AllFlags.front();
  GameObject* marker = UiObject(scene, "GiftIcon", you->gameObject()->transform(), Vec2(1.0f, 0.5f),
                                Vec2(-30.0f, 0.0f), Vec2(40.0f));
  AddImage(marker, kWhite, false)->sprite = DrawnGift();
  Pulse(marker, 1.2f, 0.45f);
  you->GiftIcon = Hidden(marker);
  rank->playerInfoPanel = you->gameObject();

  // The reward panel: the gift opening, then the character or the coins.
  GameObject* gift = UiObject(scene, "GiftPanel", board->transform(), Vec2(0.5f), Vec2(0.0f, 40.0f),
                              Vec2(800.0f, 700.0f));
  AddPanel(gift, Vec2(800.0f, 700.0f), kGiftPanelColor, true, 56.0f);
  // Over the player's row (order 61), which stands where the panel opens.
  gift->AddComponent<Canvas>()->sortingOrder = kLeaderboardSortingOrder + 2;
  Label(scene, "Title", gift->transform(), Vec2(0.0f, 270.0f), Vec2(760.0f, 100.0f), 72.0f,
        "RANK REWARD", kCoinColor);
  GameObject* box =
      UiObject(scene, "GiftAnimation", gift->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(220.0f));
  AddImage(box, kWhite, false)->sprite = DrawnGift();
  Bob(box, 24.0f, 0.5f);
  auto* wobble = box->AddComponent<AnimationPlayer>();
  wobble->AddClip(
      LoopClip("Open", {{0.0f, Vec3(1.0f)}, {0.25f, Vec3(1.15f)}, {0.5f, Vec3(1.0f)}}, {}, 0.5f));
  wobble->defaultClip = "Open";
  rank->GiftAnimationObject = Hidden(box);
  GameObject* character =
      UiObject(scene, "Character", gift->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(300.0f));
  Face(scene, "Face", character->transform(), kRareCharacter, 260.0f);
  Label(scene, "Caption", character->transform(), Vec2(0.0f, -190.0f), Vec2(700.0f, 70.0f), 54.0f,
        "RARE CHARACTER!");
  rank->RareCharacterRewardParent = Hidden(character);
  GameObject* coins =
      UiObject(scene, "Coins", gift->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(300.0f));
  GameObject* bigCoin =
      UiObject(scene, "Coin", coins->transform(), Vec2(0.5f), Vec2(0.0f, 40.0f), Vec2(160.0f));
  AddImage(bigCoin, kWhite, false)->sprite = DrawnCoin();
  Turn(bigCoin, 0.6f);
  rank->coinRewardText = Label(scene, "CoinRewardText", coins->transform(), Vec2(0.0f, -110.0f),
                               Vec2(400.0f, 90.0f), 72.0f, "");
  rank->CoinRewardParent = Hidden(coins);
  // The reward's coins fly to the coin counter and book the reward when they reach it.
  GameObject* flying = UiObject(scene, "AnimatedCoins", gift->transform(), Vec2(0.5f),
                                Vec2(0.0f, 40.0f), Vec2(400.0f, 100.0f));
  auto* flight = flying->AddComponent<RewardCoins>();
  flight->coins = RankUIManager::kCoinReward;
  flight->target = coinCounter;
  for (int i = 0; i < 5; ++i) {
    GameObject* coin = UiObject(scene, ("Coin" + std::to_string(i)).c_str(), flying->transform(),
                                Vec2(0.5f), Vec2(-160.0f + 80.0f * i, 0.0f), Vec2(50.0f));
    AddImage(coin, kWhite, false)->sprite = DrawnCoin();
    flight->flyingCoins.push_back(coin->transform());
  }
  rank->AnimatedCoinParent = Hidden(flying);
  rank->GiftPanel = Hidden(gift);

  // The way to the next match.
  GameObject* next = ActionButton(scene, "NextMatchButton", board->transform(), Vec2(0.0f, -560.0f),
                                  Vec2(520.0f, 130.0f), "NEXT MATCH", &GameManager::Restart);
  Pulse(next, 1.06f, 0.6f);
  rank->nextMatchButton = {Hidden(next)};
  BuildKeep(scene, board->transform(), next);
  return Hidden(board);
}

}  // namespace

void BuildRankingPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  GameObject* root = scene.CreateObject("Ranking", parts.canvas);
  root->AddComponent<RectTransform>()->Stretch();
  BuildOpponentInfo(scene, root->transform());
  GameObject* leaderboard = BuildLeaderboard(scene, root->transform(), parts.coinIcon);
  GameObject* versus = BuildVersusPanel(scene, root->transform());
  // The tutorial's first step waits until the search has left the board, so the player's
  // first painting is seen.
  if (parts.tileMaker) parts.tileMaker->tutorialCover = versus;
  auto* opener = root->AddComponent<LeaderboardOpener>();
  opener->leaderboard = leaderboard;
}

}  // namespace mp
