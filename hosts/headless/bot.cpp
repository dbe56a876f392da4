#include "bot.h"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "driver.h"
#include "platform/button.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/prefs.h"
#include "platform/rect_transform.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "screen_point.h"

namespace mp {

namespace {

// What the bot looks at (docs/scene.md lists them).
constexpr const char* kVersusPanel = "Canvas/Ranking/VSPanel";
constexpr const char* kOpponentPanel = "Canvas/Ranking/OpponentInfo/Panel";
constexpr const char* kTarget = "Canvas/MergeGrid/TargetNumber";
constexpr const char* kCells = "Canvas/MergeGrid/Cells/";
constexpr const char* kButtons = "Canvas/MergeGrid/BuyButtons/Button";
constexpr const char* kMergeBack = "Canvas/MergeGrid/Cells/MergeBack";
constexpr const char* kPainting = "Canvas/MergeGrid/Effects/FrontImage";
constexpr const char* kHands = "Canvas/MergeGrid/Tutorial/Hand";
constexpr const char* kMatchPanel = "Canvas/HUD/MatchPanel";
constexpr const char* kMatchText = "Canvas/HUD/MatchPanel/MatchPercentText";
constexpr const char* kLevelComplete = "Canvas/HUD/LevelCompletePanel";
constexpr const char* kGameOver = "Canvas/HUD/GameOverPanel";
constexpr const char* kLeaderboard = "Canvas/Ranking/Leaderboard";
constexpr const char* kNextMatch = "Canvas/Ranking/Leaderboard/NextMatchButton";
// The block stacks (docs/scene.md).
constexpr const char* kStacks = "Stacks";
constexpr const char* kStacksTarget = "Canvas/TargetNumber";
constexpr const char* kMergedBlock = "MergedBlock";
constexpr const char* kMergedLabel = "MergedBlock/Label";
constexpr const char* kMergedHome = "Stacks/MergedHome";
constexpr const char* kBin = "Stacks/Bin";
constexpr const char* kDropArea = "DropArea";
constexpr const char* kStacksHand = "Canvas/StacksTutorial/Hand";
constexpr int kStackCount = 3;
constexpr int kLandingFrames = 60;  // a block lands half a second after its tap

// The grid as content/layout.json ships it: seven normal cells, the dustbin, the equip
// cell; three buy buttons. The bot reads the names, not the numbers, from the screen.
const char* const kCellNames[] = {"Cell0", "Cell1", "Cell2",   "Cell3", "Cell4",
                                  "Cell5", "Cell6", "Dustbin", "Equip"};
constexpr int kNormalCells = 7;
constexpr int kDustbin = 7;
constexpr int kEquip = 8;
constexpr int kButtonCount = 3;
constexpr int kHandCount = 6;
constexpr int kTopNumber = 19;  // the highest number a picture uses

constexpr int kDragSteps = 8;     // frames of movement between press and release
constexpr int kSettleFrames = 2;  // frames after an action before the screen is read again
constexpr int kActionTries = 40;  // presses the bot spends on one step before it gives up

int32_t ReadNumber(const std::string& text) {
  if (text.empty()) return 0;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : static_cast<int32_t>(n);
}

std::string CellPath(int cell) { return std::string(kCells) + kCellNames[cell]; }

}  // namespace

Bot::Bot(Engine& engine, Driver& driver, BotOptions options, std::ostream& out, std::ostream& err)
    : engine_(engine),
      driver_(driver),
      options_(options),
      out_(out),
      err_(err),
      random_(options.seed) {}

// ---- reading the screen ------------------------------------------------------------------

GameObject* Bot::Find(const std::string& path) const {
  Scene* scene = engine_.scene();
  return scene ? scene->Find(path) : nullptr;
}

bool Bot::Shown(const std::string& path) const {
  const GameObject* o = Find(path);
  return o && o->activeInHierarchy();
}

std::string Bot::TextOf(const std::string& path) const {
  const GameObject* o = Find(path);
  const Text* text = o ? o->GetComponent<Text>() : nullptr;
  return text ? text->text : std::string();
}

bool Bot::PointOf(const std::string& path, Vec2& point) const {
  const GameObject* o = Find(path);
  std::string error;
  return o && ScreenPointOf(o, engine_.input().screenSize(), point, error);
}

int32_t Bot::NumberIn(int cell) const {
  // The tile image shows only while the cell holds a number; its label says which.
  const std::string tile = CellPath(cell) + "/Content/Tile";
  if (!Shown(tile)) return 0;
  return ReadNumber(TextOf(tile + "/Number"));
}

int32_t Bot::TargetNumber() const {
  const char* target = StacksShown() ? kStacksTarget : kTarget;
  return Shown(target) ? ReadNumber(TextOf(target)) : 0;
}

bool Bot::ButtonOpen(int button) const {
  const std::string path = kButtons + std::to_string(button);
  if (!Shown(path)) return false;
  const Button* b = Find(path)->GetComponent<Button>();
  return b && b->interactable && b->enabled();
}

int32_t Bot::ButtonNumber(int button) const {
  return ReadNumber(TextOf(kButtons + std::to_string(button) + "/Number"));
}

bool Bot::TutorialShowing() const {
  if (Shown(kStacksHand)) return true;
  for (int i = 0; i < kHandCount; ++i)
    if (Shown(kHands + std::to_string(i))) return true;
  return false;
}

bool Bot::EquipPoint(Vec2& point) const {
  // Inside the equip zone near its top-right corner: the zone takes the drop even while
  // the equip cell's own hit area is closed (the tutorial closes it).
  const GameObject* zone = Find(kMergeBack);
  const RectTransform* rt = zone ? zone->GetComponent<RectTransform>() : nullptr;
  if (rt && zone->activeInHierarchy()) {
    const Rect r = ScreenRect(rt);
    if (r.size().x > 0.0f && r.size().y > 0.0f) {
      point = r.max - r.size() * 0.06f;
      return true;
    }
  }
  return PointOf(CellPath(kEquip), point);
}

int Bot::FirstEmptyCell() const {
  for (int i = 0; i < kNormalCells; ++i)
    if (NumberIn(i) == 0) return i;
  return -1;
}

// ---- acting ------------------------------------------------------------------------------

void Bot::Frames(int64_t n) {
  driver_.StepFrames(n);
  frames_ += n;
}

namespace {
ScriptCommand PointerCommand(ScriptOp op, Vec2 p) {
  ScriptCommand c;
  c.op = op;
  c.x = p.x;
  c.y = p.y;
  return c;
}
}  // namespace

void Bot::Press(Vec2 p) {
  driver_.Run(PointerCommand(ScriptOp::Down, p));
  ++frames_;
}

void Bot::MoveTo(Vec2 p) {
  driver_.Run(PointerCommand(ScriptOp::Move, p));
  ++frames_;
}

void Bot::Release(Vec2 p) {
  driver_.Run(PointerCommand(ScriptOp::Up, p));
  ++frames_;
}

bool Bot::Tap(const std::string& path) {
  Vec2 p;
  if (!PointOf(path, p)) return false;
  Press(p);
  Release(p);
  Frames(kSettleFrames);
  return true;
}

bool Bot::DragPoints(Vec2 from, Vec2 to) {
  Press(from);
  for (int i = 1; i <= kDragSteps; ++i)
    MoveTo(from + (to - from) * (static_cast<float>(i) / kDragSteps));
  Release(to);
  Frames(kSettleFrames);
  return true;
}

template <typename Ready>
bool Bot::WaitFor(const char* what, Ready ready) {
  for (int64_t i = 0; i < kWaitFrames; ++i) {
    if (ready()) return true;
    Frames(1);
  }
  if (ready()) return true;
  waitingFor_ = what;
  return false;
}

bool Bot::Fail(const std::string& what) {
  out_.flush();
  err_ << "bot: level " << reports_.size() + 1 << ": " << what << " (after " << frames_
       << " frames)" << std::endl;
  return false;
}

// ---- one turn ----------------------------------------------------------------------------

int32_t Bot::PickNumber(int32_t wanted) {
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  if (chance(random_) < options_.accuracy) return wanted;
  // A wrong number: any other of 1..19.
  std::uniform_int_distribution<int32_t> other(1, kTopNumber - 1);
  const int32_t n = other(random_);
  return n >= wanted ? n + 1 : n;
}

int Bot::Build(int32_t number) {
  for (int tries = 0; tries < kActionTries; ++tries) {
    // A cell that already holds the number is used as it is.
    for (int i = 0; i < kNormalCells; ++i)
      if (NumberIn(i) == number) return i;

    // The first cell holding a number is the sum being built; what does not fit goes to
    // the dustbin.
    int sum = -1;
    for (int i = 0; i < kNormalCells && sum < 0; ++i)
      if (NumberIn(i) != 0) sum = i;
    if (sum >= 0 && NumberIn(sum) > number) {
      Vec2 from, bin;
      if (!PointOf(CellPath(sum), from) || !PointOf(CellPath(kDustbin), bin)) return -1;
      DragPoints(from, bin);
      continue;
    }
    // A second number beside the sum: merge it on when it fits, else throw it away.
    int extra = -1;
    for (int i = sum + 1; sum >= 0 && i < kNormalCells && extra < 0; ++i)
      if (NumberIn(i) != 0) extra = i;
    if (extra >= 0) {
      Vec2 from, to;
      if (!PointOf(CellPath(extra), from)) return -1;
      const bool fits = NumberIn(sum) + NumberIn(extra) <= number;
      if (!PointOf(CellPath(fits ? sum : kDustbin), to)) return -1;
      DragPoints(from, to);
      continue;
    }

    // Buy the largest offered number that still fits (the tutorial opens one button at a
    // time, so this also follows its steps).
    const int32_t missing = number - (sum >= 0 ? NumberIn(sum) : 0);
    int best = -1;
    for (int b = 0; b < kButtonCount; ++b) {
      if (!ButtonOpen(b)) continue;
      const int32_t n = ButtonNumber(b);
      if (n >= 1 && n <= missing && (best < 0 || n > ButtonNumber(best))) best = b;
    }
    if (best < 0 || FirstEmptyCell() < 0) {
      Frames(kSettleFrames);  // nothing offered yet (a tutorial step still to open)
      continue;
    }
    Tap(kButtons + std::to_string(best));
    tries = 0;  // a purchase is progress
  }
  return -1;
}

bool Bot::PaintFrom(int cell, int32_t number) {
  for (int tries = 0; tries < kActionTries; ++tries) {
    Vec2 from, to;
    if (!PointOf(CellPath(cell), from) || !EquipPoint(to)) return false;
    DragPoints(from, to);
    // The painting starts on the drop (the grid locks and shows its front image); a
    // drop that was not taken leaves the number in its cell.
    if (Shown(kPainting) || NumberIn(cell) != number) return true;
    Frames(kSettleFrames);
  }
  return false;
}

// ---- the block stacks --------------------------------------------------------------------

bool Bot::StacksShown() const { return Shown(kStacks); }

int32_t Bot::StackNumber(int stack) const {
  // Every block of a stack carries the stack's number on its label.
  const GameObject* o = Find(std::string(kStacks) + "/Stack" + std::to_string(stack));
  if (!o || !o->activeInHierarchy()) return 0;
  for (const Transform* child : o->transform()->children()) {
    const GameObject* block = child->gameObject();
    if (!block->activeInHierarchy()) continue;
    for (const Transform* part : block->transform()->children())
      if (const Text* label = part->gameObject()->GetComponent<Text>())
        if (const int32_t n = ReadNumber(label->text); n > 0) return n;
  }
  return 0;
}

int32_t Bot::MergedTotal() const { return ReadNumber(TextOf(kMergedLabel)); }

bool Bot::MergedAtHome() const {
  Vec2 block, home;
  if (!PointOf(kMergedBlock, block) || !PointOf(kMergedHome, home)) return false;
  return glm::length(block - home) < 2.0f;
}

bool Bot::DragMergedTo(const std::string& path) {
  Vec2 from, to;
  if (!PointOf(kMergedBlock, from) || !PointOf(path, to)) return false;
  return DragPoints(from, to);
}

bool Bot::BuildOnStacks(int32_t number) {
  for (int tries = 0; tries < kActionTries; ++tries) {
    const int32_t total = MergedTotal();
    if (total == number) return true;
    if (total > number) {  // past it: into the bin, and start again
      if (!DragMergedTo(kBin)) return false;
      if (!WaitFor("the total to be thrown away", [this] { return MergedTotal() == 0; }))
        return false;
      continue;
    }
    // Tap the largest blocks that fit, all at once, then wait for them to land.
    int32_t planned = total;
    while (planned < number) {
      int best = -1;
      for (int i = 0; i < kStackCount; ++i) {
        const int32_t n = StackNumber(i);
        if (n >= 1 && planned + n <= number && (best < 0 || n > StackNumber(best))) best = i;
      }
      if (best < 0) break;
      Vec2 p;
      if (!PointOf(std::string(kStacks) + "/Stack" + std::to_string(best), p)) return false;
      Press(p);
      Release(p);
      planned += StackNumber(best);
    }
    if (planned == total) {
      Frames(kSettleFrames);
      continue;
    }
    for (int i = 0; i < kLandingFrames && MergedTotal() != planned; ++i) Frames(1);
    tries = 0;  // taps are progress
  }
  return MergedTotal() == number;
}

bool Bot::PlayStacksTurn(int32_t number) {
  for (int tries = 0; tries < kActionTries; ++tries) {
    if (!BuildOnStacks(number)) return Fail("could not build " + std::to_string(number));
    if (!DragMergedTo(kDropArea)) return Fail("could not find the board");
    // A taken drop leaves the block on the board until the painting ends; a refused one
    // (no colour has that number) sends it home with its total, which goes to the bin.
    if (!MergedAtHome()) return true;
    if (!DragMergedTo(kBin)) return Fail("could not find the bin");
    number = TargetNumber();
  }
  return Fail("could not drop " + std::to_string(number) + " on the board");
}

bool Bot::PlayLevel(BotLevelReport& report) {
  const auto start = std::chrono::steady_clock::now();
  frames_ = 0;
  waitingFor_.clear();

  // The match starts with the opponent search; the level is played once it is found.
  if (!WaitFor("the opponent", [this] { return Shown(kOpponentPanel) && !Shown(kVersusPanel); }))
    return Fail("gave up waiting for " + waitingFor_);
  report.selectedPattern = engine_.prefs().GetInt("selectedPattern");
  report.levelNumber = engine_.prefs().GetInt("levelNumber");

  while (!Shown(kMatchPanel) && !Shown(kGameOver)) {
    if (!WaitFor("the grid", [this] {
          return Shown(kMatchPanel) || Shown(kGameOver) ||
                 (!Shown(kPainting) && TargetNumber() > 0);
        }))
      return Fail("gave up waiting for " + waitingFor_);
    if (Shown(kMatchPanel) || Shown(kGameOver)) break;
    const int32_t wanted = TargetNumber();
    const int32_t number = TutorialShowing() ? wanted : PickNumber(wanted);
    if (StacksShown()) {
      if (!PlayStacksTurn(number)) return false;
      // The last colour completes the picture and the stacks leave the screen.
      if (!WaitFor("the painting", [this] {
            return Shown(kMatchPanel) || Shown(kGameOver) || !StacksShown() ||
                   (MergedTotal() == 0 && MergedAtHome());
          }))
        return Fail("gave up waiting for " + waitingFor_);
      continue;
    }
    const int cell = Build(number);
    if (cell < 0) return Fail("could not build " + std::to_string(number));
    if (!PaintFrom(cell, number))
      return Fail("could not drop " + std::to_string(number) + " on the equip cell");
    if (!WaitFor("the painting", [this] { return !Shown(kPainting) && NumberIn(kEquip) == 0; }))
      return Fail("gave up waiting for " + waitingFor_);
  }

  if (!WaitFor("the level-complete panel",
               [this] { return Shown(kLevelComplete) || Shown(kGameOver); }))
    return Fail("gave up waiting for " + waitingFor_);
  if (Shown(kGameOver)) return Fail("the level ended as lost");
  report.match = ReadNumber(TextOf(kMatchText));

  if (!WaitFor("the next-match control", [this] { return Shown(kNextMatch); }))
    return Fail("gave up waiting for " + waitingFor_);
  report.coins = engine_.prefs().GetInt("coinCount");
  report.rank = engine_.prefs().GetInt("PlayerRank");
  for (int tries = 0; Shown(kNextMatch); ++tries) {
    if (tries >= kActionTries || !Tap(kNextMatch)) return Fail("could not press the next match");
  }
  // The scene loads again: the leaderboard is gone and the next search shows.
  if (!WaitFor("the next match", [this] { return !Shown(kLeaderboard) && Shown(kVersusPanel); }))
    return Fail("gave up waiting for " + waitingFor_);

  report.frames = frames_;
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

bool Bot::Run() {
  for (int64_t i = 0; i < options_.levels; ++i) {
    BotLevelReport report;
    if (!PlayLevel(report)) return false;
    reports_.push_back(report);
    out_ << ReportLine(report) << '\n';
    out_.flush();
  }
  return true;
}

std::string Bot::ReportLine(const BotLevelReport& r) {
  nlohmann::ordered_json line = {{"bot", "level"},
                                 {"selectedPattern", r.selectedPattern},
                                 {"levelNumber", r.levelNumber},
                                 {"match", r.match},
                                 {"coins", r.coins},
                                 {"rank", r.rank},
                                 {"frames", r.frames},
                                 {"seconds", r.seconds}};
  return line.dump();
}

}  // namespace mp
