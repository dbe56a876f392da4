// The UI layer: canvas scaling and layout, ray casts, pointer events, buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/ui.h"
#include "platform/ui_image.h"
#include "platform/visuals.h"

namespace mp {
namespace {

// The same time step goes into every Step call, so a test counts frames rather than elapsed time.
constexpr float kDt = 1.0f / 60.0f;

// Writes every pointer event it receives as "<id>:<event>".
class Recorder : public ComponentOf<Recorder>, public IPointerHandler {
 public:
  static constexpr const char* kTypeName = "Recorder";
  // Borrowed, and dereferenced by Note without a null check, so it must be set before the first
  // event arrives. Recorders that share one journal write into a single sequence, which lets a
  // test check order across elements.
  std::vector<std::string>* journal = nullptr;
  std::string id;
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
  void OnDrag(const PointerEventData&) override { Note("drag"); }
  void OnEndDrag(const PointerEventData&) override { Note("end"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnPointerClick(const PointerEventData&) override { Note("click"); }
  void Note(const char* what) { journal->push_back(id + ":" + what); }
};

struct UiFixture : ::testing::Test {
  std::vector<std::string> journal;
  // Declared after journal and therefore destroyed before it, so recorders living in the engine's
  // scene do not outlast the vector they point to.
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};

  // Runs before each test body, so the UI system is in place before a scene is loaded or a frame
  // is stepped.
  void SetUp() override { InstallUiSystem(engine); }
  // Registers the builder under id 1 and loads it at once; the scene is already built on return,
  // so callers look objects up without a Step. A later call in the same test replaces the scene,
  // so pointers taken from the earlier one must be fetched again.
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
  static GameObject* AddCanvas(Scene& s, const char* name, int order) {
    GameObject* o = s.CreateObject(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortingOrder = order;
    return o;
  }
  // A centred image of `size` at `pos` (canvas units).
  static GameObject* AddBox(Scene& s, const char* name, GameObject* parent, Vec2 pos, Vec2 size) {
    GameObject* o = s.CreateObject(name, parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    // Anchors and pivot keep their defaults, which put the box at the parent's centre: with a 1080
    // x 1920 screen, size 100 at (0, 0) spans (490, 910) to (590, 1010).
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->AddComponent<UiImage>();
    return o;
  }
  Recorder* AddRecorder(GameObject* o, const char* id) {
    auto* r = o->AddComponent<Recorder>();
    r->journal = &journal;
    r->id = id;
    return r;
  }
  // One call is one frame. Press and release are not passed in; they come from held changing
  // between consecutive calls, so a click takes a true call followed by a false one.
  void Pointer(Vec2 pos, bool held) {
    engine.input().SetPointer(pos, held);
    engine.Step(kDt);
  }
  // Keeps the order of the hits, since front-to-back order is what the ray cast tests compare.
  static std::vector<std::string> Names(const std::vector<UiRaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.gameObject->name);
    return out;
  }
};

using UiLayout = UiFixture;
using UiRaycast = UiFixture;
using UiPointerEvents = UiFixture;

TEST_F(UiLayout, ACanvasScalesItsElementsToTheScreenSize) {
  struct Case {
    Vec2 screen;
    Rect centred;  // a 100 x 100 element at the centre
    Rect corner;   // anchored bottom-left, pivot bottom-left, at (10, 20)
  };
  // The second screen is half the first in both directions, so one canvas unit is half a pixel:
  // the 100-unit box becomes 50 pixels around (270, 480), giving 245 to 295 and 455 to 505, and
  // the corner offset (10, 20) becomes (5, 10).
  const Case cases[] = {
      {{1080, 1920}, {{490, 910}, {590, 1010}}, {{10, 20}, {110, 120}}},
      {{540, 960}, {{245, 455}, {295, 505}}, {{5, 10}, {55, 60}}},
  };
  for (const Case& c : cases) {
    engine.input().SetScreenSize(c.screen);
    Scene& s = Load([](Scene& sc) {
      GameObject* canvas = AddCanvas(sc, "Canvas", 0);
      AddBox(sc, "Centred", canvas, Vec2(0), Vec2(100));
      GameObject* corner = AddBox(sc, "Corner", canvas, Vec2(10, 20), Vec2(100));
      // The three zero vectors move anchors and pivot to the bottom-left, so the position (10, 20)
      // is the rectangle's minimum corner; y grows upwards. Position and size come last.
      corner->GetComponent<RectTransform>()->Set(Vec2(0), Vec2(0), Vec2(0), Vec2(10, 20),
                                                 Vec2(100));
    });
    // No frame has been stepped since the load, so the rectangle has to be right from the current
    // screen size alone.
    Rect centred = ScreenRect(s.Find("Canvas/Centred")->GetComponent<RectTransform>());
    Rect corner = ScreenRect(s.Find("Canvas/Corner")->GetComponent<RectTransform>());
    SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << "x" << c.screen.y);
    EXPECT_EQ(centred.min, c.centred.min);
    EXPECT_EQ(centred.max, c.centred.max);
    EXPECT_EQ(ScreenCenter(s.Find("Canvas/Centred")->GetComponent<RectTransform>()),
              c.screen * 0.5f);
    EXPECT_EQ(corner.min, c.corner.min);
    EXPECT_EQ(corner.max, c.corner.max);
  }
}

// Matching half and half crops the reference rectangle on a screen of another shape; expand
// keeps all of it and grows the canvas along the longer side.
TEST(CanvasScale, MatchingBlendsTheRatiosAndExpandKeepsTheWholeReferenceOnScreen) {
  struct Case {
    Vec2 screen;
    bool expand;
    Vec2 canvasSize;  // canvas units
  };
  // Expand divides by the smaller of width/1080 and height/1920. For 1920 x 1080 these are 1.778
  // and 0.5625, so the canvas is 1920 / 0.5625 = 3413.33 by 1080 / 0.5625 = 1920. Half and half
  // takes the geometric mean: for 1080 x 2520 the ratios 1 and 1.3125 give 1.1456, hence 942.70 by
  // 2199.64.
  const Case cases[] = {
      {{1080, 1920}, false, {1080, 1920}},
      {{1080, 1920}, true, {1080, 1920}},
      {{540, 960}, true, {1080, 1920}},
      {{1080, 2520}, true, {1080, 2520}},
      {{1920, 1080}, true, {3413.33f, 1920}},
      {{1200, 1600}, true, {1440, 1920}},
      // half and half: a tall phone's canvas is narrower than the reference
      {{1080, 2520}, false, {942.70f, 2199.64f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " expand " << c.expand);
    // A bare Canvas without scene or engine is enough, because CanvasSize takes the screen as an
    // argument. Its matching stays at the default, which the last case relies on being half and
    // half.
    Canvas canvas;
    canvas.expand = c.expand;
    const Vec2 size = canvas.CanvasSize(c.screen);
    EXPECT_NEAR(size.x, c.canvasSize.x, 0.05f);
    EXPECT_NEAR(size.y, c.canvasSize.y, 0.05f);
    if (c.expand) {  // the whole reference rectangle is on the screen
      EXPECT_GE(size.x, 1080.0f - 0.01f);
      EXPECT_GE(size.y, 1920.0f - 0.01f);
    }
  }
}

TEST_F(UiLayout, AScreenPointBecomesAPointOfTheRectangleRelativeToItsPivot) {
  engine.input().SetScreenSize({540, 960});  // half the reference: 2 canvas units per pixel
  Scene& s = Load([](Scene& sc) {
    GameObject* canvas = AddCanvas(sc, "Canvas", 0);
    GameObject* panel = AddBox(sc, "Panel", canvas, Vec2(100, 200), Vec2(200, 100));
    GameObject* inner = AddBox(sc, "Inner", panel, Vec2(0), Vec2(50));
    inner->transform()->localScale = Vec3(2.0f);
  });
  Vec2 local;
  // Panel's pivot sits at (270 + 50, 480 + 100) pixels.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(
      s.Find("Canvas/Panel")->GetComponent<RectTransform>(), Vec2(330, 600), local));
  // The point is (10, 20) pixels from the pivot at (320, 580); at 2 units per pixel that is (20,
  // 40).
  EXPECT_EQ(local, Vec2(20, 40));
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(
      s.Find("Canvas/Panel/Inner")->GetComponent<RectTransform>(), Vec2(330, 600), local));
  // Inner shares Panel's pivot point but has scale 2, so the same offset is divided by 2.
  EXPECT_EQ(local, Vec2(10, 20)) << "a scaled child counts in its own units";
  // This rectangle has no canvas above it, so there is no scale to convert with and the call
  // reports failure.
  GameObject* loose = s.CreateObject("Loose");
  EXPECT_FALSE(
      ScreenPointToLocalPointInRectangle(loose->AddComponent<RectTransform>(), Vec2(0), local));
}

TEST_F(UiLayout, AWorldPositionAndTheAnchoredPositionStayOnePlacement) {
  engine.input().SetScreenSize({540, 960});
  Scene& s = Load([](Scene& sc) {
    GameObject* canvas = AddCanvas(sc, "Canvas", 0);
    GameObject* home = AddBox(sc, "Home", canvas, Vec2(-200, 0), Vec2(300));
    AddBox(sc, "Tile", home, Vec2(0), Vec2(80));
    AddBox(sc, "Grid", canvas, Vec2(200, 300), Vec2(300));
  });
  // The first frame writes the layout into the transforms. Home's centre is 200 units, or 100
  // pixels, left of the screen centre (270, 480), which puts Tile at (170, 480).
  engine.Step(kDt);
  GameObject* tile = s.Find("Canvas/Home/Tile");
  auto* rt = tile->GetComponent<RectTransform>();
  EXPECT_EQ(tile->transform()->position(), Vec3(170, 480, 0)) << "world units are pixels";

  // Moves the tile through its transform, leaving anchoredPosition to catch up: the screen centre
  // follows at once, while the anchored value is brought into line by the next Step.
  tile->transform()->SetPosition(Vec3(400, 700, 0));  // under the finger
  EXPECT_EQ(ScreenCenter(rt), Vec2(400, 700));
  engine.Step(kDt);
  EXPECT_EQ(rt->anchoredPosition, Vec2(460, 440)) << "(400 - 170, 700 - 480) pixels, x2";

  // Passing true keeps the world position, so the anchored position has to be recomputed against
  // Grid, whose centre is (270 + 100, 480 + 150) = (370, 630).
  tile->transform()->SetParent(s.Find("Canvas/Grid")->transform(), true);
  EXPECT_EQ(ScreenCenter(rt), Vec2(400, 700)) << "a new parent keeps the on-screen placement";
  // Now the change comes from the other side: the anchored position was edited last, so the next
  // frame must move the transform to it instead of overwriting it with the old world position.
  rt->anchoredPosition = Vec2(0);
  engine.Step(kDt);
  EXPECT_EQ(ScreenCenter(rt), Vec2(370, 630)) << "the anchored position moves it home";
  EXPECT_EQ(tile->transform()->position(), Vec3(370, 630, 0));
}

// An unchanged frame skips the layout; every kind of change after such frames is still laid
// out: the element's world position (its pivot in pixels) follows where its placement puts it.
TEST_F(UiLayout, EveryChangeAfterUnchangedFramesIsLaidOut) {
  // Looks the element up on each use, because every case loads a fresh scene and an earlier
  // pointer would refer to the previous one.
  auto rt = [](Scene& s, const char* path) { return s.Find(path)->GetComponent<RectTransform>(); };
  // Each change must actually move Tile, as the loop asserts a new position. A change that leaves
  // it in place would not show whether the layout ran.
  const std::pair<const char*, std::function<void(Scene&)>> cases[] = {
      {"the parent's size", [&](Scene& s) { rt(s, "Canvas/Home")->sizeDelta = Vec2(500, 100); }},
      {"the parent's pivot", [&](Scene& s) { rt(s, "Canvas/Home")->pivot = Vec2(0, 1); }},
      {"the parent's anchors", [&](Scene& s) { rt(s, "Canvas/Home")->anchorMax = Vec2(1, 0.5f); }},
      {"the anchored position",
       [&](Scene& s) { rt(s, "Canvas/Home/Tile")->anchoredPosition = Vec2(-30, 40); }},
      {"the element's anchors", [&](Scene& s) { rt(s, "Canvas/Home/Tile")->anchorMin = Vec2(0); }},
      {"the screen size",
       [&](Scene&) {
         engine.input().SetScreenSize({1080, 1920});
       }},
      {"the canvas matching",
       [&](Scene& s) { s.Find("Canvas")->GetComponent<Canvas>()->matchWidthOrHeight = 0; }},
      {"a new parent",
       [&](Scene& s) {
         // Passing false carries the anchored values over to the new parent, so the tile jumps to
         // Grid's corner instead of staying put on screen.
         s.Find("Canvas/Home/Tile")
             ->transform()
             ->SetParent(s.Find("Canvas/Grid")->transform(), false);
       }},
  };
  for (const auto& [change, apply] : cases) {
    SCOPED_TRACE(change);
    // Set again for each case because the engine outlives the loop pass and one case changes the
    // screen. The ratios here are 0.5 and 0.625, so matching by width alone gives 0.5 instead of
    // about 0.559; at 540 x 960 both are 0.5 and that case would move nothing.
    engine.input().SetScreenSize({540, 1200});  // not the reference shape: matching counts
    Scene& s = Load([](Scene& sc) {
      GameObject* canvas = AddCanvas(sc, "Canvas", 0);
      GameObject* home = AddBox(sc, "Home", canvas, Vec2(-200, 0), Vec2(300));
      auto* tile = AddBox(sc, "Tile", home, Vec2(10, 20), Vec2(80))->GetComponent<RectTransform>();
      // Anchoring to the corner makes Tile depend on the parent's size; anchored at the centre, it
      // would not move when Home is resized around its own centre.
      tile->anchorMin = tile->anchorMax = Vec2(1);  // the parent's top-right corner
      AddBox(sc, "Grid", canvas, Vec2(200, 300), Vec2(200));
    });
    Transform* tile = s.Find("Canvas/Home/Tile")->transform();
    // The first step lays the scene out and the second is an unchanged frame, so the change below
    // arrives when layout is being skipped.
    engine.Step(kDt);
    engine.Step(kDt);
    Vec3 before = tile->position();
    apply(s);
    engine.Step(kDt);
    UiPlacement p;
    ASSERT_TRUE(ResolvePlacement(tile, p));
    EXPECT_NE(tile->position(), before) << "every change here moves the element";
    EXPECT_LT(glm::length(tile->position() - Vec3(p.pivotScreen, 0)), 1e-3f)
        << "world position and placement agree (to rounding of the canvas scale)";
  }
}

TEST_F(UiRaycast, HitsComeFrontMostFirstAcrossCanvasesAndWithinOne) {
  Scene& s = Load([](Scene& sc) {
    // Creating the higher canvas first separates the two rules: if hierarchy order decided between
    // canvases, Base would come out in front.
    GameObject* top = AddCanvas(sc, "Top", 5);  // earlier in the hierarchy, higher order
    AddBox(sc, "Popup", top, Vec2(0), Vec2(200));
    // Glass and Closed both cover the tested point in front of Popup, yet neither may be hit: one
    // is not a ray cast target, the other is inactive.
    AddBox(sc, "Glass", top, Vec2(0), Vec2(200))->GetComponent<UiImage>()->raycastTarget = false;
    AddBox(sc, "Closed", top, Vec2(0), Vec2(200))->SetActive(false);
    GameObject* base = AddCanvas(sc, "Base", 0);
    GameObject* back = AddBox(sc, "Back", base, Vec2(0), Vec2(400));
    AddBox(sc, "Child", back, Vec2(0), Vec2(100));
    AddBox(sc, "Front", base, Vec2(50, 0), Vec2(200));
    AddBox(sc, "Aside", base, Vec2(400, 0), Vec2(100));
    GameObject* label = sc.CreateObject("Label", base->transform());
    label->AddComponent<RectTransform>()->sizeDelta = Vec2(300);
    label->AddComponent<Text>()->raycastTarget = true;
  });
  // The screen size is left at its default, for which (540, 960) is the centre. Within a canvas,
  // later siblings come before earlier ones and a child before its parent: Label, Front, Child,
  // Back. Aside spans x 890 to 990 and is missed.
  std::vector<UiRaycastHit> hits = RaycastAll(s, Vec2(540, 960));
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Popup", "Label", "Front", "Child", "Back"}));
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0].sortingOrder, 5);
  EXPECT_EQ(hits[1].sortingOrder, 0);
  EXPECT_NE(dynamic_cast<Text*>(hits[1].graphic), nullptr);
  EXPECT_EQ(Names(RaycastAll(s, Vec2(540 + 400, 960))), (std::vector<std::string>{"Aside"}));
  // No Step follows, so the ray cast has to read the sorting order at the time of the call.
  s.Find("Top")->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(Names(RaycastAll(s, Vec2(540, 960))).back(), "Popup");
}

TEST_F(UiPointerEvents, ADragBeginsOnlyBeyondTheThreshold) {
  struct Case {
    float move;
    std::vector<std::string> events;
  };
  // Crossing the threshold sends begin and the first drag in the same frame. On release, up comes
  // before end, and a press that became a drag gives no click.
  const Case cases[] = {
      {9.0f, {"cell:down", "cell:up", "cell:click"}},
      {11.0f, {"cell:down", "cell:begin", "cell:drag", "cell:up", "cell:end"}},
  };
  for (const Case& c : cases) {
    journal.clear();
    Scene& s = Load([this](Scene& sc) {
      AddRecorder(AddBox(sc, "Cell", AddCanvas(sc, "Canvas", 0), Vec2(0), Vec2(300)), "cell");
    });
    (void)s;
    Pointer({540, 960}, true);
    // The factors 0.6 and 0.8 make the distance exactly the move: 11 gives (6.6, 8.8), whose
    // length is 11 although neither axis reaches 10. Testing the axes separately would miss this
    // drag.
    Pointer({540 + c.move * 0.6f, 960 + c.move * 0.8f}, true);
    Pointer({540 + c.move * 0.6f, 960 + c.move * 0.8f}, false);
    EXPECT_EQ(journal, c.events) << "moved " << c.move << " px";
  }
  EXPECT_EQ(EventSystem::Of(engine)->dragThreshold, 10.0f);
}

TEST_F(UiPointerEvents, TheDragAndItsEndGoToThePressedElementWhereverThePointerGoes) {
  Scene& s = Load([this](Scene& sc) {
    GameObject* canvas = AddCanvas(sc, "Canvas", 0);
    GameObject* cell = AddBox(sc, "Cell", canvas, Vec2(-300, 0), Vec2(200));
    AddRecorder(cell, "cell");
    // HitArea is the front-most hit under the press at x = 240, so the event has to climb to the
    // nearest ancestor with a handler, which is Cell.
    AddBox(sc, "HitArea", cell, Vec2(0), Vec2(100));  // no handler: the parent's takes it
    AddRecorder(AddBox(sc, "Other", canvas, Vec2(300, 0), Vec2(200)), "other");
  });
  Pointer({240, 960}, true);
  // 60 pixels is beyond the threshold, so this frame gives both begin and the first drag.
  Pointer({300, 960}, true);
  Pointer({300, 960}, true);  // no move: no drag event
  // This is the centre of Other, whose recorder must stay silent because Cell holds the press.
  Pointer({840, 960}, true);
  // The last 10 pixels are still delivered as a third drag before up and end, so the dragged
  // element learns the final position.
  Pointer({850, 960}, false);  // the release frame moved too
  EXPECT_EQ(journal, (std::vector<std::string>{"cell:down", "cell:begin", "cell:drag", "cell:drag",
                                               "cell:drag", "cell:up", "cell:end"}));
  EXPECT_EQ(EventSystem::Of(engine)->pressedHandler(), nullptr);
  journal.clear();
  Pointer({240, 960}, true);
  // The whole move falls in the release frame, so no drag begins despite the 600 pixels, and the
  // click is dropped because the pointer is no longer over the pressed element.
  Pointer({840, 960}, false);  // released over another element without a drag
  EXPECT_EQ(journal, (std::vector<std::string>{"cell:down", "cell:up"})) << "no click";
  (void)s;
}

TEST_F(UiPointerEvents, AClickRunsTheButtonsActionsOnlyWhileItIsInteractable) {
  int clicks = 0;
  int listened = 0;
  Scene& s = Load([&](Scene& sc) {
    auto* b =
        AddBox(sc, "Buy", AddCanvas(sc, "Canvas", 0), Vec2(0), Vec2(200))->AddComponent<Button>();
    // The onClick action and the added listener are counted separately, because one click must run
    // both.
    b->onClick = [&] { ++clicks; };
    b->AddListener([&] { ++listened; });
  });
  auto* button = s.Find("Canvas/Buy")->GetComponent<Button>();
  Pointer({540, 960}, true);
  EXPECT_TRUE(button->isPressed());
  Pointer({540, 960}, false);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(listened, 1);
  // Switched off after a successful click, so the unchanged count below comes from this flag and
  // not from a button that was never reachable.
  button->interactable = false;
  Pointer({540, 960}, true);
  Pointer({540, 960}, false);
  EXPECT_EQ(clicks, 1) << "a non-interactable button ignores clicks";
  EXPECT_EQ(button->CurrentTint(), button->colors.disabled);
}

TEST_F(UiPointerEvents, AHandlerDestroyedDuringItsPressGetsNothingMore) {
  Scene& s = Load([this](Scene& sc) {
    AddRecorder(AddBox(sc, "Cell", AddCanvas(sc, "Canvas", 0), Vec2(0), Vec2(300)), "cell");
  });
  Pointer({540, 960}, true);
  // Destroyed between press and release, while the event system still has it as the pressed
  // element. The following move of 60 pixels would begin a drag and the release would send up, had
  // the element lived.
  s.Destroy(s.Find("Canvas/Cell"));
  Pointer({600, 960}, true);
  Pointer({600, 960}, false);
  EXPECT_EQ(journal, (std::vector<std::string>{"cell:down"}));
}

TEST(LazyPictureMaking, APictureIsMadeOnlyWhenFirstAskedForAndThenShared) {
  int made = 0;
  // The counter in the maker shows when and how often it runs. The object is const, yet it still
  // makes its picture on the first request and keeps it for later ones.
  auto lazy = std::make_shared<const LazyPicture>([&made] {
    ++made;
    return std::make_shared<const Image>(2, 1, Color32{10, 20, 30, 255});
  });
  const UiSprite a{"drawn/a", nullptr, lazy};
  const UiSprite b = a;  // copies share the one picture
  EXPECT_EQ(made, 0) << "holding the sprite paints nothing";
  EXPECT_FALSE(lazy->made());
  const std::shared_ptr<const Image> first = a.Picture();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 2);
  // Compares pointers, not pixels: both sprites must return the very same image, which together
  // with made staying at 1 rules out a second painting.
  EXPECT_EQ(b.Picture(), first);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(lazy->made());
  // Pixels given up front win, and a sprite naming a content file has none.
  auto given = std::make_shared<const Image>(1, 1, Color32{0, 0, 0, 255});
  // The lazy picture has already been made here, and the pixels given directly still take
  // precedence over it.
  EXPECT_EQ((UiSprite{"x", given, lazy}.Picture()), given);
  EXPECT_EQ((UiSprite{"levels/heart.png", nullptr, nullptr}.Picture()), nullptr);
}

}  // namespace
}  // namespace mp
