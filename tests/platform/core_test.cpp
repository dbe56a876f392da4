// Objects, lifecycle, routines, timed calls and scene loads of the engine core.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/visuals.h"

namespace mp {
namespace {

// Rounds to a float slightly above one sixtieth, so thirty steps do not fall short of half a
// second.
constexpr float kDt = 1.0f / 60.0f;

// Records its lifecycle into a shared journal.
class Probe : public ComponentOf<Probe> {
 public:
  static constexpr const char* kTypeName = "Probe";
  std::vector<std::string>* journal = nullptr;
  std::string id;
  int updates = 0;
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void Note(const char* what) {
    // A probe without a journal stays silent, so the hooks may run before a test has connected it.
    if (journal) journal->push_back(id + ":" + what);
  }
};

// A component with references, for template copies.
class Linked : public ComponentOf<Linked> {
 public:
  static constexpr const char* kTypeName = "Linked";
  int32_t number = 0;
  Text* label = nullptr;
  GameObject* outside = nullptr;
  std::vector<MeshRenderer*> renderers;
  RefList<Text> labels;  // two inside the component, more on the heap
  // Names the fields a copy has to handle: the number goes over as a value, and the references are
  // offered to the visitor so that those into the copied tree can be turned to the copy.
  void VisitFields(FieldVisitor& v) override {
    v.Value("number", number);
    v.Ref("label", label);
    v.Ref("outside", outside);
    v.Ref("renderers", renderers);
    v.Ref("labels", labels);
  }
};

// Makes its object's children as copies of those of `source` (children made on demand).
class CopiesChildrenOf : public ComponentOf<CopiesChildrenOf> {
 public:
  static constexpr const char* kTypeName = "CopiesChildrenOf";
  const GameObject* source = nullptr;
  int made = 0;
  // Runs when something first needs the children of an object marked for on-demand children. The
  // counter shows whether that happens once.
  void OnMakeChildren() override {
    ++made;
    scene()->CopyChildren(*source, *gameObject());
  }
  // Keeps `source` out of the reference visit: a copy has to go on reading its children from the
  // template and not from itself.
  bool VisitsReferences() const override { return false; }
};

// Runs routines written in the tests.
class Host : public ComponentOf<Host> {
 public:
  static constexpr const char* kTypeName = "Host";
};

// Asks for scene 1 every frame.
class Loader : public ComponentOf<Loader> {
 public:
  static constexpr const char* kTypeName = "Loader";
  // The request is made inside a frame, so the scene is replaced at that frame's end and the
  // objects of this frame can finish their work.
  void Update() override { engine().LoadScene(1); }
};

// Asks for scene 1 while its own scene is being built.
class Boot : public ComponentOf<Boot> {
 public:
  static constexpr const char* kTypeName = "Boot";
  void Awake() override { engine().LoadScene(1); }
};

// Kills its object's tweens when hidden, as decorative motions do.
class KillsTweensOnHide : public ComponentOf<KillsTweensOnHide> {
 public:
  static constexpr const char* kTypeName = "KillsTweensOnHide";
  // The tween loops without end, so one is sure to be running when OnDisable comes to kill it.
  void OnEnable() override { tween::Scale(transform(), Vec3(2.0f), 1.0f).SetLoops(-1); }
  void OnDisable() override { tween::Kill(transform()); }
};

// Counts its updates and has no Start of its own.
class UpdatesOnly : public ComponentOf<UpdatesOnly> {
 public:
  static constexpr const char* kTypeName = "UpdatesOnly";
  int updates = 0;
  void Update() override { ++updates; }
};

struct Fixture : ::testing::Test {
  std::vector<std::string> journal;  // outlives the engine: hooks write to it at teardown
  Engine engine{Engine::Options{.seed = 7, .prefs = nullptr}};

  // Builds scene 1 and returns it ready for lookups. No frame has run yet, so Start and Update are
  // still to come.
  Scene& Load(std::function<void(Scene&)> build) {
    engine.RegisterScene(1, std::move(build));
    engine.LoadScene(1);
    return *engine.scene();
  }
  Probe* AddProbe(GameObject* o, const std::string& id) {
    Probe* p = o->AddComponent<Probe>();
    // The journal is connected after AddComponent has returned. "awake" is still recorded for
    // objects made in a scene builder, because their hooks wait until the builder is done.
    p->journal = &journal;
    p->id = id;
    return p;
  }
};

using Lifecycle = Fixture;

TEST_F(Lifecycle, EveryCreationHookRunsBeforeAnyStartUpAndStartUpBeforeTheFirstFrame) {
  Load([this](Scene& s) {
    AddProbe(s.CreateObject("a"), "a");
    GameObject* hidden = s.CreateObject("b");
    // Hidden before its probe is added: "b" gets Awake with the others but neither OnEnable nor
    // Start, as the two expected lists show.
    hidden->SetActive(false);
    AddProbe(hidden, "b");
    AddProbe(s.CreateObject("c"), "c");
  });
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a:awake", "b:awake", "c:awake", "a:enable", "c:enable"}));
  journal.clear();
  engine.Step(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "c:start"}));
  auto* a = engine.scene()->Find("a")->GetComponent<Probe>();
  EXPECT_EQ(a->updates, 1) << "the first frame runs Update right after Start";
}

TEST_F(Lifecycle, AKindWithoutStartUpdatesFromTheNextUpdatePassAndOnlyWhileShown) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("holder"); });
  engine.Step(kDt);
  // Added after this frame's update pass (as by a routine or a tween's end): no update yet.
  auto* shown = s.CreateObject("shown")->AddComponent<UpdatesOnly>();
  GameObject* hiddenObject = s.CreateObject("hidden");
  hiddenObject->SetActive(false);
  auto* hidden = hiddenObject->AddComponent<UpdatesOnly>();
  EXPECT_EQ(shown->updates, 0);
  engine.Step(kDt);
  EXPECT_EQ(shown->updates, 1);
  // A hidden object's component misses the update pass. Once shown it counts from 0, so after the
  // last step it has 1 update and the other has 2.
  EXPECT_EQ(hidden->updates, 0);
  hiddenObject->SetActive(true);
  engine.Step(kDt);
  EXPECT_EQ(shown->updates, 2);
  EXPECT_EQ(hidden->updates, 1);
}

TEST_F(Lifecycle, HidingAndShowingDeliversDisableAndEnableToTheSubtreeAndStartsOnce) {
  Scene& s = Load([this](Scene& sc) {
    GameObject* parent = sc.CreateObject("parent");
    AddProbe(sc.CreateObject("child", parent->transform()), "child");
  });
  engine.Step(kDt);
  // Drops the creation and start-up notes, so the final list also proves that showing the object
  // again does not run Start a second time.
  journal.clear();
  GameObject* parent = s.Find("parent");
  parent->SetActive(false);
  // Hiding the parent changes whether the child is active in the hierarchy but not the child's own
  // flag, which is why showing the parent brings the child back without touching it.
  EXPECT_FALSE(s.Find("parent/child")->activeInHierarchy());
  EXPECT_TRUE(s.Find("parent/child")->activeSelf());
  parent->SetActive(true);
  engine.Step(kDt);
  EXPECT_EQ(journal, (std::vector<std::string>{"child:disable", "child:enable"}));
}

TEST_F(Lifecycle, DestroyedObjectsStayReadableUntilTheEndOfTheFrameAndTheirRoutinesStop) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  int ticks = 0;
  // The counter is a parameter and not a capture: a coroutine keeps its parameters in its own
  // frame, while captures live in the lambda object and end with it.
  auto ticker = [](int* t) -> Task {
    while (true) {
      co_await NextFrame();
      ++*t;
    }
  };
  host->StartRoutine(ticker(&ticks));
  engine.Step(kDt);
  EXPECT_EQ(ticks, 1);
  // Destroy marks the object at once and frees it later. Code still holding the pointer can read
  // it until the frame ends but must not keep it longer.
  s.Destroy(host->gameObject());
  EXPECT_TRUE(host->gameObject()->destroyed());
  EXPECT_EQ(host->gameObject()->name, "host") << "memory is freed only at the frame's end";
  engine.Step(kDt);
  EXPECT_EQ(ticks, 1) << "a destroyed object's routine never resumes";
  EXPECT_EQ(s.Find("host"), nullptr);
}

TEST_F(Lifecycle, ARoutineThatDestroysItsOwnObjectRunsOnToItsNextWaitOnly) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  std::vector<int> steps;
  auto self = [](Scene* sc, Host* h, std::vector<int>* out) -> Task {
    co_await NextFrame();
    out->push_back(1);
    // Destroying the owner does not cut off the code that is running: 2 is still recorded. The
    // routine ends at its next wait, so 3 is not.
    sc->Destroy(h->gameObject());
    out->push_back(2);
    co_await NextFrame();
    out->push_back(3);
  };
  host->StartRoutine(self(&s, host, &steps));
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(Lifecycle, ASceneLoadReplacesEverythingAtTheEndOfTheFrame) {
  int built = 0;
  engine.RegisterScene(0, [&](Scene& s) {
    ++built;
    s.CreateObject("first")->AddComponent<Host>();
  });
  engine.RegisterScene(1, [&](Scene& s) { s.CreateObject("second"); });
  engine.LoadScene(0);
  Host* host = engine.scene()->Find("first")->GetComponent<Host>();
  int resumed = 0;
  auto waiter = [](int* r) -> Task {
    // The wait is shorter than one frame of about 0.0167 s, so it falls due in the same frame in
    // which the load is requested.
    co_await Seconds(0.01);
    ++*r;
  };
  host->StartRoutine(waiter(&resumed));
  host->Invoke([&] { ++resumed; }, 0.01);
  engine.prefs().SetInt("kept", 5);
  // The load is requested during a frame: the old scene finishes that frame.
  engine.scene()->Find("first")->AddComponent<Loader>();
  engine.Step(kDt);
  ASSERT_NE(engine.scene()->Find("second"), nullptr);
  // The replacement took place inside Step: the new scene is there and the old one gone as soon as
  // the call returns.
  EXPECT_EQ(engine.scene()->Find("first"), nullptr);
  // Two further frames give leftovers of the old scene a chance to run. The count has to stay at
  // 2, one from the routine and one from the timed call.
  engine.Step(kDt);
  engine.Step(kDt);
  EXPECT_EQ(resumed, 2) << "the routine and the timed call were due in the old scene's frame";
  // Preferences belong to the engine and not to the scene, so a value set before the load is still
  // there after it.
  EXPECT_EQ(engine.prefs().GetInt("kept"), 5);
  EXPECT_EQ(built, 1);
}

TEST(SceneLoad, HooksThatTouchTweensRunSafelyWhileTheSceneUnloads) {
  Engine engine;
  engine.RegisterScene(0,
                       [](Scene& s) { s.CreateObject("deco")->AddComponent<KillsTweensOnHide>(); });
  engine.RegisterScene(1, [](Scene& s) { s.CreateObject("next"); });
  engine.LoadScene(0);
  // One frame gets the endless tween moving before the load below hides and removes its object.
  engine.Step(kDt);
  engine.LoadScene(1);  // the old scene's OnDisable kills its tweens during teardown
  ASSERT_NE(engine.scene()->Find("next"), nullptr);
}

TEST(SceneLoad, ALoadRequestedWhileBuildingWaitsForTheEndOfTheNextFrame) {
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) { s.CreateObject("boot")->AddComponent<Boot>(); });
  engine.RegisterScene(1, [](Scene& s) { s.CreateObject("game"); });
  engine.LoadScene(0);
  // The request came from Awake while scene 0 was still being set up, so LoadScene(0) returns with
  // scene 0 in place and the change waits for a frame.
  EXPECT_NE(engine.scene()->Find("boot"), nullptr);
  engine.Step(kDt);
  EXPECT_NE(engine.scene()->Find("game"), nullptr);
}

using Copies = Fixture;

TEST_F(Copies, ReferencesInsideTheCopiedTreePointIntoTheCopyAndOutsideOnesStay) {
  Scene& s = Load([](Scene& sc) {
    GameObject* outside = sc.CreateObject("outside");
    GameObject* tmpl = sc.CreateObject("tile");
    // A hidden template stays out of the game. The copy takes over this flag too, so whoever makes
    // a copy has to show it.
    tmpl->SetActive(false);
    tmpl->tag = "Tile";
    tmpl->layer = 5;
    tmpl->transform()->localPosition = Vec3(1, 2, 3);
    MeshRenderer* r = tmpl->AddComponent<MeshRenderer>();
    r->material.SetColor(Material::kColorDim, Color{0.5f, 0.5f, 0.5f, 1});
    GameObject* holder = sc.CreateObject("holder", tmpl->transform());
    GameObject* mid = sc.CreateObject("mid", holder->transform());
    Text* label = sc.CreateObject("label", mid->transform())->AddComponent<Text>();
    label->text = "7";
    Linked* l = tmpl->AddComponent<Linked>();
    l->number = 42;
    l->label = label;
    l->outside = outside;
    l->renderers = {r};
    // Three entries exceed the two that fit inside the component, so the heap storage is copied as
    // well. The null and the repeated label check that gaps and duplicates keep their places.
    l->labels = {label, nullptr, label};
  });
  GameObject* tmpl = s.Find("tile");
  GameObject* parent = s.CreateObject("tiles");
  GameObject* copy = s.Instantiate(*tmpl, parent->transform());
  EXPECT_EQ(copy->name, "tile");
  EXPECT_EQ(copy->tag, "Tile");
  EXPECT_EQ(copy->layer, 5);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_EQ(copy->transform()->localPosition, Vec3(1, 2, 3));
  Linked* l = copy->GetComponent<Linked>();
  EXPECT_EQ(l->number, 42);
  Text* copiedLabel =
      copy->transform()->Find("holder/mid/label")->gameObject()->GetComponent<Text>();
  // The reference is found again by its place in the tree: the label under the template becomes
  // the label at holder/mid/label under the copy.
  EXPECT_EQ(l->label, copiedLabel);
  EXPECT_NE(l->label, tmpl->GetComponent<Linked>()->label);
  EXPECT_EQ(copiedLabel->text, "7");
  EXPECT_EQ(l->outside, s.Find("outside"));
  ASSERT_EQ(l->renderers.size(), 1u);
  EXPECT_EQ(l->renderers[0], copy->GetComponent<MeshRenderer>());
  // The renderer of the copy carries the colour set on the template's material.
  EXPECT_EQ(l->renderers[0]->material.GetColor(Material::kColorDim).r, 0.5f);
  ASSERT_EQ(l->labels.size(), 3u);
  EXPECT_EQ(l->labels[0], copiedLabel);
  EXPECT_EQ(l->labels[1], nullptr);
  EXPECT_EQ(l->labels[2], copiedLabel);
  // Copying must not redirect the template's own references, or the next copy would be made from a
  // damaged original.
  EXPECT_EQ(tmpl->GetComponent<Linked>()->labels[2], tmpl->GetComponent<Linked>()->label);
  EXPECT_EQ(parent->transform()->childCount(), 1);
}

TEST_F(Copies, ACopyMadeAloneMakesItsChildrenAtTheFirstLookWithTheReferencesOfAWholeCopy) {
  Scene& s = Load([](Scene& sc) {
    GameObject* outside = sc.CreateObject("outside");
    GameObject* tmpl = sc.CreateObject("tile");
    MeshRenderer* r = tmpl->AddComponent<MeshRenderer>();
    Text* label =
        sc.CreateObject("label", sc.CreateObject("holder", tmpl->transform())->transform())
            ->AddComponent<Text>();
    label->text = "7";
    Linked* l = tmpl->AddComponent<Linked>();
    l->label = label;
    l->outside = outside;
    l->renderers = {r};
    l->labels = {label, nullptr, label};
    // The component points at its own object, so the copies made from this template know where to
    // take their children from.
    tmpl->AddComponent<CopiesChildrenOf>()->source = tmpl;
  });
  GameObject* tmpl = s.Find("tile");
  GameObject* parent = s.CreateObject("tiles");
  // Copies the object with its components but without its children. References into the missing
  // children have no target yet and are null until the children are made.
  GameObject* copy = s.InstantiateAlone(*tmpl, parent->transform());
  copy->SetChildrenOnDemand(true);
  const Linked* l = copy->GetComponent<Linked>();
  const CopiesChildrenOf* maker = copy->GetComponent<CopiesChildrenOf>();
  // Alone: no child, references into the template's children null, the others as copied.
  EXPECT_EQ(copy->transform()->childCount(), 0);
  EXPECT_EQ(l->label, nullptr);
  EXPECT_EQ(l->outside, s.Find("outside"));
  ASSERT_EQ(l->renderers.size(), 1u);
  EXPECT_EQ(l->renderers[0], copy->GetComponent<MeshRenderer>());
  ASSERT_EQ(l->labels.size(), 3u);
  EXPECT_EQ(l->labels[0], nullptr);
  // Counting the children above did not make them: childCount tells what exists and is not one of
  // the looks that trigger the making.
  EXPECT_EQ(maker->made, 0);

  // A path lookup through the copy makes its children, once, as a whole copy has them.
  GameObject* found = s.Find("tiles/tile/holder/label");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(maker->made, 1);
  // The mark is taken off once the children exist, so later lookups find them like ordinary ones.
  EXPECT_FALSE(copy->childrenOnDemand());
  const Text* copied = found->GetComponent<Text>();
  EXPECT_NE(copied, tmpl->GetComponent<Linked>()->label);
  EXPECT_EQ(copied->text, "7");
  // Making the children also fills in the references that were null, in the single field and in
  // the list, and the entry that was null in the template stays null.
  EXPECT_EQ(l->label, copied);
  EXPECT_EQ(l->labels[0], copied);
  EXPECT_EQ(l->labels[1], nullptr);
  EXPECT_EQ(l->labels[2], copied);
  // A second request does nothing: the counter stays at 1 and no second holder appears.
  copy->MakeChildren();
  EXPECT_EQ(maker->made, 1);
  EXPECT_EQ(copy->transform()->childCount(), 1);
}

TEST_F(Copies, GetComponentFindsAKindByItselfAndByItsBase) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("thing"); });
  GameObject* o = s.Find("thing");
  MeshRenderer* renderer = o->AddComponent<MeshRenderer>();
  Linked* linked = o->AddComponent<Linked>();
  BoxCollider* box = o->AddComponent<BoxCollider>();
  EXPECT_EQ(o->GetComponent<MeshRenderer>(), renderer);
  EXPECT_EQ(o->GetComponent<Linked>(), linked);
  EXPECT_EQ(o->GetComponent<BoxCollider>(), box);
  // A lookup by base class finds the derived component, the box here. The exact kinds are checked
  // first to show that both ways agree.
  EXPECT_EQ(o->GetComponent<Collider>(), box);
  // All components match this base, so the first one added is returned. The order of AddComponent
  // calls matters for such lookups.
  EXPECT_EQ(o->GetComponent<Component>(), renderer);
  EXPECT_EQ(o->GetComponent<Text>(), nullptr);
  EXPECT_EQ(o->GetComponent<SphereCollider>(), nullptr);
}

TEST_F(Copies, ACopyPlacedInTheWorldKeepsItsPlaceUnderAMovedParent) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("tmpl"); });
  GameObject* parent = s.CreateObject("parent");
  parent->transform()->localPosition = Vec3(10, 0, 0);
  parent->transform()->localScale = Vec3(2.0f);
  GameObject* c =
      s.Instantiate(*s.Find("tmpl"), Vec3(1, 2, 3), QuatIdentity(), parent->transform());
  Vec3 p = c->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  // The world x of 1 is turned into the parent's space: (1 - 10) / 2 = -4.5. Writing the world
  // position straight into localPosition would put the copy at x = 12.
  EXPECT_NEAR(c->transform()->localPosition.x, -4.5f, 1e-5);
}

using Routines_ = Fixture;

TEST_F(Routines_, ARoutineRunsToItsFirstWaitBeforeTheStartCallReturns) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  std::vector<std::string> log;
  auto r = [](std::vector<std::string>* out) -> Task {
    out->push_back("before");
    co_await NextFrame();
    out->push_back("after");
  };
  // The call runs the routine up to its first wait, so the first entry exists before a frame has
  // passed.
  host->StartRoutine(r(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  engine.Step(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
}

TEST_F(Routines_, TimedWaitsResumeOnTheFirstFrameAtOrAfterTheirTime) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  struct Case {
    double seconds;
    int64_t frame;  // frame (counted from the start call) in which it resumes at 60 fps
  };
  // A wait of 0 still takes one frame. 0.02 s lies between frame 1 at about 0.0167 s and frame 2
  // at about 0.0333 s, so it resumes in frame 2.
  const Case cases[] = {{0.0, 1}, {0.01, 1}, {1.0 / 60.0, 1}, {0.02, 2}, {0.5, 30}, {2.0, 120}};
  // -1 marks a wait that has not resumed, so a lost one shows in the comparison.
  std::vector<int64_t> resumedAt(std::size(cases), -1);
  int64_t start = engine.time().frameCount;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The lambda is gone at the end of each turn of the loop while its coroutine still waits.
    // Everything the coroutine needs is therefore passed as a parameter, since captures would
    // dangle.
    auto r = [](Engine* e, double sec, int64_t* out) -> Task {
      co_await Seconds(sec);
      *out = e->time().frameCount;
    };
    host->StartRoutine(r(&engine, cases[i].seconds, &resumedAt[i]));
  }
  for (int f = 0; f < 130; ++f) engine.Step(kDt);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(resumedAt[i] - start, cases[i].frame) << "wait of " << cases[i].seconds << " s";
}

TEST_F(Routines_, TimedWaitsDueInOneFrameResumeInTheOrderTheyWereMade) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  engine.Step(kDt);
  std::vector<std::string> order;
  // The name is taken by value, so the waiting coroutine owns its text and does not depend on the
  // caller's string.
  auto wait = [](std::vector<std::string>* out, double sec, std::string name) -> Task {
    co_await Seconds(sec);
    out->push_back(name);
  };
  // Waits of half a second were made first (so their list comes first), then the long
  // ones, due in the same frame as the short ones made half a second later.
  host->StartRoutine(wait(&order, 0.5, "early"));
  host->StartRoutine(wait(&order, 1.0, "long"));
  host->StartRoutine(wait(&order, 1.0, "long again"));
  for (int f = 0; f < 30; ++f) engine.Step(kDt);
  EXPECT_EQ(order, (std::vector<std::string>{"early"}));
  order.clear();
  // Made at 0.5 s, this wait is due at 1.0 s, the same frame as the two long waits made at the
  // start. Those were made earlier and have to come first.
  host->StartRoutine(wait(&order, 0.5, "short"));
  // More lengths than the per-length lists hold: the rest share one list.
  std::vector<std::string> odd;
  for (int i = 0; i < 20; ++i) {
    odd.push_back("odd " + std::to_string(i));
    // The lengths run from 0.5001 to 0.502 s. They miss the frame at 0.5 s and all fall due in the
    // one after it, less than 0.0167 s later.
    host->StartRoutine(wait(&order, 0.5 + 1e-4 * (i + 1), odd.back()));
  }
  host->StartRoutine(wait(&order, 0.5, "short again"));
  for (int f = 0; f < 30; ++f) engine.Step(kDt);
  EXPECT_EQ(order, (std::vector<std::string>{"long", "long again", "short", "short again"}));
  order.clear();
  // A single further frame has to release all twenty odd waits, in the order they were made.
  engine.Step(kDt);
  EXPECT_EQ(order, odd);
}

TEST_F(Routines_, AwaitingATaskAndAllOfAListResumesWhenTheyComplete) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  auto child = [](int frames) -> Task {
    for (int i = 0; i < frames; ++i) co_await NextFrame();
  };
  int64_t afterOne = -1, afterAll = -1, afterEmpty = -1;
  auto parent = [&](Engine* e) -> Task {
    // The child waits for three frames, and the parent goes on in the third and not one frame
    // later.
    co_await child(3);
    afterOne = e->time().frameCount;
    std::vector<Task> list;
    list.push_back(child(2));
    list.push_back(child(5));
    list.push_back(child(0));  // already done
    co_await WhenAll(list);
    // The listed tasks run side by side, so the longest decides: 3 + 5 = 8. Run one after another
    // they would end at 3 + 2 + 5 = 10.
    afterAll = e->time().frameCount;
    std::vector<Task> none;
    co_await WhenAll(none);
    afterEmpty = e->time().frameCount;
  };
  host->StartRoutine(parent(&engine));
  for (int f = 0; f < 12; ++f) engine.Step(kDt);
  EXPECT_EQ(afterOne, 3) << "resumes in the frame the awaited task completes";
  EXPECT_EQ(afterAll, 8);
  EXPECT_EQ(afterEmpty, 8) << "an empty or finished list does not suspend";
  // Finished routines are taken off the host, and the awaited children are not left behind as
  // running ones.
  EXPECT_EQ(host->runningRoutines(), 0);
}

TEST_F(Routines_, StoppingAParentRoutineStopsTheTasksItAwaits) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  int childTicks = 0;
  auto child = [](int* t) -> Task {
    while (true) {
      co_await NextFrame();
      ++*t;
    }
  };
  // The host is given the parent alone. The child belongs to the parent's wait and has to be
  // stopped through it.
  auto parent = [&]() -> Task { co_await child(&childTicks); };
  host->StartRoutine(parent());
  engine.Step(kDt);
  host->StopAllRoutines();
  engine.Step(kDt);
  engine.Step(kDt);
  // The one tick comes from the frame before the stop. The two frames after it add nothing.
  EXPECT_EQ(childTicks, 1);
}

TEST_F(Routines_, HidingAnObjectStopsItsRoutines) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  int ticks = 0;
  auto ticker = [](int* t) -> Task {
    while (true) {
      co_await NextFrame();
      ++*t;
    }
  };
  host->StartRoutine(ticker(&ticks));
  engine.Step(kDt);
  host->gameObject()->SetActive(false);
  engine.Step(kDt);
  // Showing the object again does not revive its routines. A component that needs one after being
  // hidden has to start it anew, for example in OnEnable.
  host->gameObject()->SetActive(true);
  engine.Step(kDt);
  EXPECT_EQ(ticks, 1);
}

TEST_F(Routines_, EndOfFrameWaitsResumeInTheSameFrameAfterTheOtherPhases) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  int64_t at = -1;
  auto r = [&]() -> Task {
    co_await EndOfFrame();
    at = engine.time().frameCount;
  };
  engine.Step(kDt);
  host->StartRoutine(r());
  // Read after the routine was started and before the next step, so now + 1 is the very next
  // frame: the wait ends inside it and not one frame later.
  int64_t now = engine.time().frameCount;
  engine.Step(kDt);
  EXPECT_EQ(at, now + 1);
}

using TimedCalls = Fixture;

TEST_F(TimedCalls, OnceRepeatingAndCancelled) {
  Scene& s = Load([](Scene& sc) { sc.CreateObject("host")->AddComponent<Host>(); });
  Host* host = s.Find("host")->GetComponent<Host>();
  std::vector<int64_t> once, repeating;
  host->Invoke([&] { once.push_back(engine.time().frameCount); }, 1.0);
  // The first delay and the interval are both 0.1 s, which is six frames, so the calls come in
  // frames 6, 12 and so on up to 60 without drifting.
  host->InvokeRepeating([&] { repeating.push_back(engine.time().frameCount); }, 0.1, 0.1);
  EXPECT_TRUE(host->IsInvoking());
  for (int f = 0; f < 60; ++f) engine.Step(kDt);
  EXPECT_EQ(once, (std::vector<int64_t>{60}));
  EXPECT_EQ(repeating, (std::vector<int64_t>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
  // Cancels the host's timed calls without naming one. The thirty frames that follow would have
  // brought five more repeats.
  host->CancelInvoke();
  EXPECT_FALSE(host->IsInvoking());
  for (int f = 0; f < 30; ++f) engine.Step(kDt);
  EXPECT_EQ(repeating.size(), 10u);
}

TEST(Hierarchy, SiblingIndicesFindAndWorldPlacement) {
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) {
    GameObject* root = s.CreateObject("root");
    for (const char* n : {"a", "b", "c"}) s.CreateObject(n, root->transform());
  });
  engine.LoadScene(0);
  Scene& s = *engine.scene();
  Transform* root = s.Find("root")->transform();
  Transform* c = s.Find("root/c")->transform();
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  // Moving c to the front shifts the others back, a to 1 and b to 2. Indices kept from before such
  // a move no longer fit.
  c->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), c);
  EXPECT_EQ(s.Find("root/b")->transform()->GetSiblingIndex(), 2);
  root->localPosition = Vec3(0, 5, 0);
  // A quarter turn about y takes +x to -z, so the child at local (1, 0, 0) lands at world (0, 5,
  // -1) under the raised root.
  root->SetLocalEulerAngles(Vec3(0, 90, 0));
  c->localPosition = Vec3(1, 0, 0);
  Vec3 w = c->position();
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.y, 5, 1e-5);
  EXPECT_NEAR(w.z, -1, 1e-5);
  // With no parent the local position is the world position, so it has to be rewritten from (1, 0,
  // 0) to (0, 5, -1) for the object to stay where it is.
  c->SetParent(nullptr);
  EXPECT_NEAR(c->localPosition.z, -1, 1e-5) << "re-parenting keeps the world placement";
  EXPECT_EQ(root->childCount(), 2);
}

TEST(Hierarchy, PositionsThroughARememberedParentChainAreThoseOfTheTransformsThemselves) {
  // Objects under a chain of plain moves, under a turned and scaled holder, at the root,
  // and back under the first chain: the cache gives position() to the bit each time.
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) {
    GameObject* board = s.CreateObject("board");
    board->transform()->localPosition = Vec3(0.1f, -0.5f, 3.3f);
    GameObject* tiles = s.CreateObject("tiles", board->transform());
    tiles->transform()->localPosition = Vec3(-127.5f, 0.0f, -127.5f);
    GameObject* turned = s.CreateObject("turned", board->transform());
    turned->transform()->SetLocalEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
    // A turned and scaled holder cannot be handled by adding offsets, unlike the plain moves above
    // it, so both kinds of chain are covered.
    turned->transform()->localScale = Vec3(0.5f);
    for (int i = 0; i < 4; ++i) {
      s.CreateObject("t", tiles->transform())->transform()->localPosition =
          Vec3(0.3f * static_cast<float>(i), -0.0f, 1.7f * static_cast<float>(i));
      s.CreateObject("u", turned->transform())->transform()->localPosition =
          Vec3(1.0f + static_cast<float>(i), 0.25f, -2.0f);
    }
    s.CreateObject("alone")->transform()->localPosition = Vec3(7.0f, 8.0f, 9.0f);
  });
  engine.LoadScene(0);
  Scene& s = *engine.scene();
  std::vector<const Transform*> order;
  for (const char* holder : {"board/tiles", "board/turned"})
    for (Transform* t : s.Find(holder)->transform()->children()) order.push_back(t);
  order.push_back(s.Find("alone")->transform());
  // Returns to the first holder after the object without a parent, so what the cache remembers of
  // one chain must not leak into the next.
  order.push_back(s.Find("board/tiles")->transform()->GetChild(2));
  // One cache serves the whole list, because its work lies in the changes from one parent to
  // another.
  ParentChainCache chain;
  for (const Transform* t : order) {
    const Vec3 cached = chain.PositionOf(*t);
    const Vec3 direct = t->position();
    // Compares the bytes and not the values: 0 and -0 are equal to == but differ here, and so does
    // a result that is off by one float step.
    EXPECT_EQ(std::memcmp(&cached, &direct, sizeof cached), 0)
        << t->gameObject()->name << " at " << direct.x << ", " << direct.y << ", " << direct.z;
  }
}

TEST(EulerAngles, AppliedZThenXThenYAndReadBackIn0To360) {
  struct Case {
    Vec3 euler;
    Vec3 forward;  // where +z points afterwards
  };
  const Case cases[] = {
      {{90, 0, 0}, {0, -1, 0}},  // pitched down: looks at the ground
      {{0, 90, 0}, {1, 0, 0}},
      {{0, -90, 0}, {-1, 0, 0}},
      {{0, 0, 90}, {0, 0, 1}},  // roll leaves forward alone
  };
  for (const Case& c : cases) {
    // Turning +z shows the facing direction. A pitch of 90 degrees points it at the ground, and a
    // positive yaw turns it towards +x.
    Vec3 f = EulerToQuat(c.euler) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, c.forward.x, 1e-5);
    EXPECT_NEAR(f.y, c.forward.y, 1e-5);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5);
  }
  Vec3 back = QuatToEuler(EulerToQuat(Vec3(30, 200, -45)));
  EXPECT_NEAR(back.x, 30, 1e-3);
  EXPECT_NEAR(back.y, 200, 1e-3);
  // Angles are read back from 0 to 360, so -45 returns as 315. Code that compares angles has to
  // allow for this.
  EXPECT_NEAR(back.z, 315, 1e-3);
  // z then x: the roll turns +x to +y, then the pitch turns +y to +z (x first would give +y).
  Vec3 v = EulerToQuat(Vec3(90, 0, 90)) * Vec3(1, 0, 0);
  EXPECT_NEAR(v.z, 1, 1e-5);
}

TEST(CameraProjection, ScreenRaysAndWorldPointsAgree) {
  Engine engine;
  engine.RegisterScene(0, [](Scene& s) {
    GameObject* cam = s.CreateObject("cam");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = Vec3(0, 20, 0);
    cam->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));
    cam->AddComponent<Camera>()->fieldOfView = 60;
  });
  engine.LoadScene(0);
  Camera* cam = engine.scene()->mainCamera();
  ASSERT_NE(cam, nullptr);
  Vec2 screen(1080, 1920);
  Vec3 centre = cam->WorldToScreenPoint(Vec3(0, 0, 0), screen);
  EXPECT_NEAR(centre.x, 540, 1e-3);
  EXPECT_NEAR(centre.y, 960, 1e-3);
  // The z of a screen point is the distance along the view direction: the camera is 20 above the
  // origin and looks straight down at it.
  EXPECT_NEAR(centre.z, 20, 1e-4);
  Vec3 top = cam->WorldToScreenPoint(Vec3(0, 0, 5), screen);
  EXPECT_GT(top.y, 960) << "+z in the world is up on a camera looking down";
  Vec3 right = cam->WorldToScreenPoint(Vec3(5, 0, 0), screen);
  EXPECT_GT(right.x, 540);
  Ray ray = cam->ScreenPointToRay(Vec2(top.x, top.y), screen);
  // Solves origin.y + t * direction.y = 0 for the point where the ray meets the ground plane y =
  // 0.
  float t = -ray.origin.y / ray.direction.y;
  Vec3 hit = ray.GetPoint(t);
  EXPECT_NEAR(hit.x, 0, 1e-3);
  // Projecting (0, 0, 5) to the screen and sending a ray back through that pixel has to return to
  // z = 5, so the two conversions use the same view and screen size.
  EXPECT_NEAR(hit.z, 5, 1e-3);
}

}  // namespace
}  // namespace mp
