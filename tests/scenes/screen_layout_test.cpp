// The game on every screen shape, read through the driver's `layout` line: the HUD, the grid
// and the board fully on screen and clear of one another; zoom and pan of the board; the
// tile numbers hidden while tiles are too small to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../../hosts/headless/driver.h"
#include "../../hosts/headless/script.h"
#include "board/tile_data.h"
#include "board/tile_maker.h"
#include "flow/camera_fit_board.h"
#include "flow/game_manager.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/visuals.h"
#include "scenes/content.h"
#include "scenes/game_scene.h"
#ifdef MP_HAVE_DESKTOP
#include "render/font_atlas.h"
#include "render/text_layout.h"
#endif

namespace mp {
namespace {

const std::string kContent = std::string(MP_SOURCE_DIR) + "/content";

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float w() const { return x1 - x0; }
  float h() const { return y1 - y0; }
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
};

Box ToBox(const nlohmann::json& j) { return Box{j[0], j[1], j[2], j[3]}; }

bool Overlap(const Box& a, const Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool Inside(const Box& b, float w, float h) {
  return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= w && b.y1 <= h;
}

// The game scene on one screen, driven like a script.
struct Play {
  Engine engine{Engine::Options{.seed = 7, .prefs = nullptr}};
  std::ostringstream out, err;
  std::unique_ptr<Driver> driver;

  Play(Vec2 screen, int level, float dt = 1.0f / 60.0f) {
    engine.log().SetSink(nullptr);
    // The shipped content, read once for every game of the test program.
    static const std::shared_ptr<const GameContent> content = [] {
      auto c = std::make_shared<GameContent>();
      Engine reader{Engine::Options{.seed = 1, .prefs = nullptr}};
      reader.log().SetSink(nullptr);
      std::string error;
      EXPECT_TRUE(LoadContent(kContent, reader.log(), *c, error)) << error;
      return c;
    }();
    engine.RegisterScene(0, [](Scene& s) { BuildLoaderScene(s); });
    engine.RegisterScene(1, [c = content](Scene& s) { BuildGameScene(s, *c); });
    engine.prefs().SetInt("tutorial", 1);
    engine.prefs().SetInt("selectedPattern", level);
    engine.input().SetScreenSize(screen);
    driver = std::make_unique<Driver>(engine, dt, out, err);
    engine.LoadScene(0);
    driver->StepFrames(3);
  }
  void Run(const std::string& script) {
    ASSERT_EQ(driver->RunScript(script), Driver::Result::Continue) << err.str();
  }
  nlohmann::json Layout() {
    out.str("");
    Run("layout");
    return nlohmann::json::parse(out.str());
  }
  Box Board() { return ToBox(Layout()["board"]); }
  BoardCamera* View() const { return BoardCamera::instance; }
};

// The levels with the smallest and the largest picture.
std::vector<int> SmallestAndLargestLevel() {
  Play probe(Vec2(1080, 1920), 0);
  const auto& levels = TileMaker::instance->levelDatas;
  int small = 0, large = 0;
  auto area = [&](int i) {
    const Image& p = *levels[static_cast<size_t>(i)].levelPatterns;
    return p.width() * p.height();
  };
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    if (area(i) < area(small)) small = i;
    if (area(i) > area(large)) large = i;
  }
  return {small, large};
}

// Every shape the layout is checked at: tall and wide phones upright, a tablet both ways and
// a landscape window.
const Vec2 kShapes[] = {{1080, 2520}, {1080, 2340}, {1080, 1920},
                        {1200, 1600}, {1600, 1200}, {1920, 1080}};

// What must stay whole and apart (the equip cell's drop zone surrounds it on purpose).
bool Checked(const std::string& path) {
  if (path == "Canvas/MergeGrid/Cells/MergeBack") return false;
  auto under = [&](const std::string& parent) {
    return path.rfind(parent, 0) == 0 && path.find('/', parent.size()) == std::string::npos;
  };
  return under("Canvas/MergeGrid/Cells/") || under("Canvas/MergeGrid/BuyButtons/") ||
         under("Canvas/HUD/Settings/") || path == "Canvas/MergeGrid/TargetNumber" ||
         path == "Canvas/HUD/Coins" || path == "Canvas/HUD/GalleryButton" ||
         path == "Canvas/Ranking/OpponentInfo/Panel" ||
         path == "Canvas/HUD/GuidePanel/GuideImage" || path == "Canvas/HUD/GuidePanel/GuideName";
}

TEST(ScreenLayout, EveryShapeShowsTheHudTheGridAndTheBoardWholeAndApart) {
  for (int level : SmallestAndLargestLevel()) {
    for (const Vec2 screen : kShapes) {
      SCOPED_TRACE(testing::Message()
                   << "level " << level << " at " << screen.x << "x" << screen.y);
      // Quarter-second frames: the opponent search (a few seconds) ends in a few frames.
      Play play(screen, level, 0.25f);
      play.Run("seconds 4");
      const nlohmann::json layout = play.Layout();
      ASSERT_FALSE(layout["board"].is_null());
      const Box board = ToBox(layout["board"]);
      EXPECT_TRUE(Inside(board, screen.x, screen.y));
      std::vector<std::pair<std::string, Box>> elements;
      for (const auto& [path, rect] : layout["ui"].items())
        if (Checked(path)) elements.emplace_back(path, ToBox(rect));
      // 9 cells (the bin and the equip cell among them), 3 buy buttons, 3 shown setting
      // buttons (mode, sound, vibration), the gallery button, the target number, the
      // counter, the opponent panel, the guide's two.
      ASSERT_EQ(elements.size(), 21u) << layout["ui"].dump();
      for (size_t i = 0; i < elements.size(); ++i) {
        const auto& [path, box] = elements[i];
        EXPECT_TRUE(Inside(box, screen.x, screen.y)) << path << " leaves the screen";
        EXPECT_FALSE(Overlap(box, board)) << path << " covers the board";
        for (size_t j = i + 1; j < elements.size(); ++j)
          EXPECT_FALSE(Overlap(box, elements[j].second)) << path << " and " << elements[j].first;
      }
      // The grid is centred across the screen in portrait, at the right edge in landscape.
      const Box target = ToBox(layout["ui"]["Canvas/MergeGrid/TargetNumber"]);
      if (screen.x <= screen.y) {
        EXPECT_NEAR(target.cx(), screen.x * 0.5f, 1.0f);
      } else {
        EXPECT_GT(target.x0, board.x1);
      }
      // The board uses its room: it fills the free rectangle's width or its height.
      const float room = std::min(screen.x, screen.y);
      EXPECT_GT(std::max(board.w(), board.h()), room * 0.45f);
    }
  }
}

// At the level's end the leaderboard covers the screen; once it has climbed, the keep buttons
// and the line that tells where the picture went stand under the next-match button, whole
// on every screen shape and clear of the title, the rows and the coin counter over it.
TEST(ScreenLayout, TheLevelEndsKeepButtonsStandWholeAndApartOnEveryShape) {
  for (const Vec2 screen : kShapes) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    Play play(screen, 0, 0.25f);
    // A host that keeps files, with a long place to tell.
    play.engine.services().saveBytes = [](const std::string& name, const std::vector<uint8_t>&,
                                          std::string& where) {
      where = "/home/a-player/Pictures/Merge Paint/" + name;
      return true;
    };
    play.engine.prefs().SetString("gallery/" + TileMaker::instance->levelDatas[0].elementName,
                                  "100");
    play.Run("seconds 4");
    ASSERT_NE(GameManager::instance, nullptr);
    GameManager::instance->LevelComplete();
    play.Run("seconds 1.5\ntap Canvas/Ranking/Leaderboard\nseconds 3");
    play.Run("tap Canvas/Ranking/Leaderboard/Keep/Buttons/SaveGif\nframes 1");
    const nlohmann::json layout = play.Layout();
    std::vector<std::pair<std::string, Box>> elements;
    auto under = [](const std::string& path, const std::string& parent) {
      return path.rfind(parent, 0) == 0 && path.find('/', parent.size()) == std::string::npos;
    };
    for (const auto& [path, rect] : layout["ui"].items())
      if (under(path, "Canvas/Ranking/Leaderboard/") ||
          under(path, "Canvas/Ranking/Leaderboard/List/") ||
          under(path, "Canvas/Ranking/Leaderboard/Keep/Buttons/") || path == "Canvas/HUD/Coins")
        elements.emplace_back(path, ToBox(rect));
    for (const char* shown :
         {"Canvas/Ranking/Leaderboard/NextMatchButton",
          "Canvas/Ranking/Leaderboard/Keep/Buttons/SavePng",
          "Canvas/Ranking/Leaderboard/Keep/Buttons/SaveGif",
          "Canvas/Ranking/Leaderboard/Keep/Buttons/Saved", "Canvas/Ranking/Leaderboard/Title"})
      EXPECT_TRUE(layout["ui"].contains(shown)) << shown << " is not shown";
    for (size_t i = 0; i < elements.size(); ++i) {
      const auto& [path, box] = elements[i];
      EXPECT_TRUE(Inside(box, screen.x, screen.y)) << path << " leaves the screen";
      for (size_t j = i + 1; j < elements.size(); ++j)
        EXPECT_FALSE(Overlap(box, elements[j].second)) << path << " and " << elements[j].first;
    }
  }
}

// The lighthouse (the largest board) on a phone-shaped screen: pinch and wheel zoom about the
// point, a drag pans, a double tap fits again, and the zoom stops at both ends.
TEST(BoardZoom, PinchAndWheelZoomAboutThePointPanMovesAndDoubleTapFitsAgain) {
  const int largest = SmallestAndLargestLevel()[1];
  Play play(Vec2(1080, 1920), largest);
  const Box fit = play.Board();
  const float px = fit.x0 + fit.w() * 0.4f, py = fit.y0 + fit.h() * 0.55f;
  auto fraction = [](const Box& b, float x, float y) {
    return Vec2((x - b.x0) / b.w(), (y - b.y0) / b.h());
  };
  const Vec2 before = fraction(fit, px, py);

  struct Case {
    const char* command;
    float scale;
  };
  const Case zooms[] = {{"pinch %g %g 1.6", 1.6f}, {"wheel %g %g 3", 1.520875f}};
  for (const Case& c : zooms) {
    SCOPED_TRACE(c.command);
    char line[64];
    std::snprintf(line, sizeof line, c.command, px, py);
    play.Run(line);
    const Box zoomed = play.Board();
    EXPECT_NEAR(zoomed.w() / fit.w(), c.scale, c.scale * 0.01f);
    EXPECT_NEAR(zoomed.h() / fit.h(), c.scale, c.scale * 0.01f);
    const Vec2 after = fraction(zoomed, px, py);  // the tile under the point stays there
    EXPECT_NEAR(after.x, before.x, 0.005f);
    EXPECT_NEAR(after.y, before.y, 0.005f);
    play.Run("double-tap 540 1100");
    const Box again = play.Board();
    EXPECT_NEAR(again.x0, fit.x0, 0.5f);
    EXPECT_NEAR(again.y1, fit.y1, 0.5f);
    EXPECT_NEAR(again.w(), fit.w(), 0.5f);
  }

  // A one-finger drag on the board pans it by the finger's way.
  play.Run("wheel 540 1100 4\n");
  const Box zoomed = play.Board();
  play.Run("down 540 1100\nmove 560 1090\nmove 600 1070\nmove 640 1050\nup 640 1050");
  const Box panned = play.Board();
  EXPECT_NEAR(panned.x0 - zoomed.x0, 100.0f, 0.5f);
  EXPECT_NEAR(panned.y0 - zoomed.y0, -50.0f, 0.5f);
  EXPECT_NEAR(panned.w(), zoomed.w(), 0.5f);

  // Clamped: no closer than a tile a fifth of the screen wide, no further than the fit, and
  // some of the board stays on screen however far it is pushed.
  play.Run("wheel 540 1100 100");
  BoardCamera* view = play.View();
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->zoom(), view->maxZoom());
  EXPECT_NEAR(view->tilePixels(), 1080.0f * 0.2f, 0.5f);
  play.Run("down 540 1100\nmove 900 1100\nmove 1080 1100\nmove 1080 1100\nup 1080 1100");
  play.Run("down 100 1100\nmove 600 1600\nmove 1000 1900\nup 1000 1900");
  const Box pushed = play.Board();
  EXPECT_LE(pushed.x0, 1080.0f * 0.75f + 1.0f);
  EXPECT_LE(pushed.y0, 1920.0f * 0.75f + 1.0f);
  play.Run("wheel 540 1100 -100");
  EXPECT_FLOAT_EQ(view->zoom(), 1.0f);
  EXPECT_NEAR(play.Board().w(), fit.w(), 0.5f);
}

// Coins fly to the coin target, which stays behind the counter on the screen wherever zoom
// and pan take the camera.
TEST(BoardZoom, TheCoinTargetStaysBehindTheCounterAtEveryZoomAndPan) {
  Play play(Vec2(1080, 1920), 0);
  play.Run("frames 2");
  const Camera* camera = play.engine.scene()->mainCamera();
  const Transform* target = play.engine.scene()->Find("CoinTarget")->transform();
  const Box counter = ToBox(play.Layout()["ui"]["Canvas/HUD/Coins"]);
  const char* const moves[] = {"frames 1", "wheel 300 1000 4",
                               "down 300 1000\nmove 350 900\nmove 420 850\nup 420 850",
                               "wheel 700 1200 -2", "double-tap 540 1100"};
  for (const char* move : moves) {
    SCOPED_TRACE(move);
    play.Run(move);
    const Vec3 p = camera->WorldToScreenPoint(target->position(), Vec2(1080, 1920));
    EXPECT_GT(p.z, 0.0f);
    EXPECT_TRUE(p.x > counter.x0 && p.x < counter.x1 && p.y > counter.y0 && p.y < counter.y1)
        << p.x << ", " << p.y;
  }
}

// Zoom never changes what the grid does: a press on a cell is a grid drag, not a pan, and a
// drop on the equip cell paints while zoomed in; the view stays where it was.
TEST(BoardZoom, ADragFromACellStillPaintsWhileZoomedIn) {
  Play play(Vec2(1080, 1920), 0);
  play.Run("wheel 540 1100 5\ntap Canvas/MergeGrid/BuyButtons/Button0\nframes 2");
  const Box zoomed = play.Board();
  const float zoom = play.View()->zoom();
  EXPECT_GT(zoom, 1.5f);
  play.Run("drag Canvas/MergeGrid/Cells/Cell0 Canvas/MergeGrid/Cells/Equip\nseconds 3");
  size_t painted = 0;
  for (const TileData* t : TileMaker::instance->tileDatas) painted += t->isPainted ? 1 : 0;
  EXPECT_GT(painted, 0u);
  EXPECT_FLOAT_EQ(play.View()->zoom(), zoom);
  const Box after = play.Board();
  EXPECT_NEAR(after.x0, zoomed.x0, 0.5f);
  EXPECT_NEAR(after.y0, zoomed.y0, 0.5f);
}

// At the level's end the view leaves the zoom, and the picture at its showcase scale is
// framed in the room the grid left, under the top band; gestures no longer move it.
TEST(BoardZoom, TheLevelsEndFramesTheWholeShowcaseWhereverTheViewWas) {
  const int largest = SmallestAndLargestLevel()[1];
  for (const Vec2 screen : {Vec2(1080, 2340), Vec2(1920, 1080)}) {
    SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
    Play play(screen, largest);
    play.Run("wheel 300 900 6\nframes 1");
    BoardCamera* view = play.View();
    ASSERT_GT(view->zoom(), 2.0f);
    view->FrameLevelEnd(0.5f);
    play.Run("seconds 0.6");
    EXPECT_EQ(view->zoom(), 1.0f);
    // The showcase grows the board about its centre to its largest scale.
    TileMaker::instance->transform()->localScale = Vec3(view->showcaseScale);
    const nlohmann::json layout = play.Layout();
    const Box board = ToBox(layout["board"]);
    EXPECT_TRUE(Inside(board, screen.x, screen.y));
    const Box coins = ToBox(layout["ui"]["Canvas/HUD/Coins"]);
    EXPECT_LE(board.y1, coins.y0) << "under the top band";
    EXPECT_GT(std::max(board.w() / screen.x, board.h() / screen.y), 0.5f) << "and large";
    play.Run("wheel 300 900 6\nframes 1");
    EXPECT_EQ(view->zoom(), 1.0f) << "no zoom once the level has ended";
  }
}

// A tile under 14 px on the screen hides its number; zooming in brings it back.
TEST(TileNumbers, ANumberIsHiddenWhileItsTileIsTooSmallAndShownOnceZoomedIn) {
  const int largest = SmallestAndLargestLevel()[1];
  struct Case {
    Vec2 screen;
    const char* script;
    bool shown;
  };
  const Case cases[] = {
      {{360, 640}, "frames 1", false},        // about 10 px a tile at the fit
      {{360, 640}, "wheel 180 400 4", true},  // 1.75 times as large
      {{1080, 1920}, "frames 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " " << c.script);
    Play play(c.screen, largest);
    play.Run(c.script);
    const BoardCamera* view = play.View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tilePixels() >= view->labelMinPixels, c.shown) << view->tilePixels();
    size_t shown = 0;
    for (TileData* t : TileMaker::instance->tileDatas) shown += t->Label()->enabled() ? 1 : 0;
    EXPECT_EQ(shown, c.shown ? TileMaker::instance->tileDatas.size() : 0u);
  }
}

// WCAG's contrast ratio of two colours (1 to 21).
float Contrast(Color a, Color b) {
  auto channel = [](float c) {
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  auto luminance = [&](Color c) {
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
  };
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every shown number reads against its tile: the plain tiles and the highlighted wanted ones.
TEST(TileNumbers, EveryShownNumberContrastsWithItsTile) {
  Play play(Vec2(1080, 1920), SmallestAndLargestLevel()[1]);
  play.Run("seconds 1.5");  // the wanted tiles have faded to their highlight
  size_t checked = 0;
  for (TileData* t : TileMaker::instance->tileDatas) {
    if (!t->Label()->enabled() || t->isPainted) continue;
    const Color tile = t->tileRenderer->material.GetColor(Material::kColor);
    EXPECT_GE(Contrast(t->Label()->color, tile), 4.5f) << t->gameObject()->name;
    ++checked;
  }
  EXPECT_EQ(checked, TileMaker::instance->tileDatas.size());
}

#ifdef MP_HAVE_DESKTOP
// With the label font, every number a tile can carry (1 to 19) is narrower than the tile it
// stands on, so at every zoom a number stays inside its tile.
TEST(TileNumbers, EveryNumberIsNarrowerThanItsTile) {
  const std::string path = FindFontFile(DefaultFontCandidates(kContent));
  if (path.empty()) GTEST_SKIP() << "no label font installed (fonts-dejavu-core)";
  FontAtlas font;
  std::string error;
  ASSERT_TRUE(font.LoadFile(path, error)) << error;
  Play play(Vec2(1080, 1920), 0);
  TileData* tile = TileMaker::instance->tileDatas.front();
  const float tileWidth = tile->transform()->lossyScale().x;
  const Text* label = tile->Label();
  const float lineHeight = label->characterSize * label->transform()->lossyScale().y;
  TextBlock block;
  for (int n = 1; n <= TileMaker::kMaxColors; ++n) {
    LayoutText(font, std::to_string(n), lineHeight, label->alignment, block);
    EXPECT_LT(block.size.x, tileWidth * 0.9f) << n << " on a tile " << tileWidth << " wide";
  }
}
#endif

}  // namespace
}  // namespace mp
