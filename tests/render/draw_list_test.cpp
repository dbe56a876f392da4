// What the renderer reads from a scene: instance batches, labels, the camera and the light.
#ifdef MP_HAVE_DESKTOP
#include "render/draw_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace mp {
namespace {

// An engine with one scene built by `build`.
struct SceneFixture {
  // The builder is moved into the engine and runs as scene 0, so whatever it captures by reference
  // has to outlive the load; the tests declare their case tables and colours before the fixture
  // for that reason.
  explicit SceneFixture(std::function<void(Scene&)> build) {
    engine.RegisterScene(0, std::move(build));
    engine.LoadScene(0);
  }
  Scene& scene() { return *engine.scene(); }
  // Owns the scene and its components. The collected list refers to texts, images and cameras by
  // pointer, so the fixture has to live as long as the list is read.
  Engine engine;
};

// The tag is what marks this as the main camera. The quarter turn about x points it straight down,
// so an object's distance along the view is the camera's height minus the object's own.
GameObject* AddCamera(Scene& s, Vec3 position) {
  GameObject* cam = s.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform()->localPosition = position;
  cam->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));
  cam->AddComponent<Camera>();
  return cam;
}

// A null parent puts the object at the root of the scene. "_ColorDim" is left unset, so a test
// that needs a certain shaded tone sets it on the renderer returned here.
MeshRenderer* AddMesh(Scene& s, const char* name, Transform* parent, MeshKind kind,
                      const char* shader, Color color) {
  GameObject* o = s.CreateObject(name, parent);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = kind;
  r->material.shader = shader;
  r->material.SetColor("_Color", color);
  return r;
}

// Red and green carry the two numbers in steps of 1/255, one step of an 8-bit channel, so each
// pair within 0 to 255 has a colour of its own. Tile 300 of a board 256 wide is x = 44, y = 1: red
// 44/255, green 1/255. Beyond 255 the numbers wrap.
Color TileColor(int x, int y) {
  return Color{static_cast<float>(x % 256) / 255.0f, static_cast<float>(y % 256) / 255.0f, 0.5f, 1};
}

TEST(DrawList, AWholeBoardOfCubesIsOneBatchWithEveryTilesPlacementAndTones) {
  constexpr int kSide = 256;  // 65,536 tiles, the largest board
  SceneFixture f([](Scene& s) {
    AddCamera(s, Vec3(0, 200, 0));
    GameObject* board = s.CreateObject("Board");
    // The board is moved, turned and scaled so that a tile's world matrix differs from its local
    // one; an instance built without the parent's transform would fail the matrix check below.
    board->transform()->localPosition = Vec3(3, 0, -2);
    board->transform()->SetLocalEulerAngles(Vec3(0, 30, 0));
    board->transform()->localScale = Vec3(0.5f);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        MeshRenderer* r =
            AddMesh(s, "Tile", board->transform(), MeshKind::Cube, "Lit", TileColor(x, y));
        // An explicit shaded tone, unlike the one derived from the main colour, shows that the
        // material's own value reaches the instance.
        r->material.SetColor("_ColorDim", Color{0.1f, 0.2f, 0.3f, 1});
        r->transform()->localPosition = Vec3(static_cast<float>(x), 0, static_cast<float>(y));
      }
  });
  DrawList list;
  list.Collect(f.scene());
  EXPECT_EQ(list.nonEmptyBatchCount(), 1);
  const MeshBatch& b = list.batch(MeshKind::Cube, ShaderKind::Lit);
  // Stops the test on a wrong count, since the loops below index the instances without a check of
  // their own.
  ASSERT_EQ(b.instances.size(), static_cast<size_t>(kSide * kSide));

  // Instances follow the scene's order (the board's tiles are read on several threads, each
  // share joined in turn): every tile's colour at its index; placements spot-checked.
  int misplaced = 0;
  // Tiles were created row by row, so index = y * 256 + x, and the colour gives both back.
  // Mismatches are counted into one number, so a shifted order fails once and not with thousands
  // of messages.
  for (int index = 0; index < kSide * kSide; ++index)
    misplaced += b.instances[static_cast<size_t>(index)].color ==
                         ToColor32(TileColor(index % kSide, index / kSide))
                     ? 0
                     : 1;
  EXPECT_EQ(misplaced, 0);
  const Transform* board = f.scene().Find("Board")->transform();
  // The first tile, the end of the first row (255), one inside the board (32,785, which is row
  // 128, column 17) and the last (65,535). Child and instance share an index because only the
  // board's tiles have meshes.
  for (int index : {0, kSide - 1, kSide * kSide / 2 + 17, kSide * kSide - 1}) {
    const Transform* tile = board->GetChild(index);
    const MeshInstance& inst = b.instances[static_cast<size_t>(index)];
    const Mat4 expected = tile->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_NEAR(inst.world[c][r], expected[c][r], 1e-4f) << index;
    EXPECT_EQ(inst.dim, ToColor32(Color{0.1f, 0.2f, 0.3f, 1}));
  }
}

TEST(DrawList, AnObjectWithThousandsOfChildrenIsReadInSceneOrderWithTheFirstLightAndCamera) {
  // Enough children to be read on several threads: every seventh hidden, each with a
  // numbered label under it, sparks on every hundredth, two lights and two cameras among
  // them and one more light after them (no main camera: the first camera is taken).
  const int count = static_cast<int>(DrawList::kSplitChildren) + 123;
  // The numbers of the tiles that stay active, in creation order: 0, 1, 2, 4 and so on. Position k
  // in this list is the expected position in both the cube batch and the labels.
  std::vector<int> shown;
  for (int i = 0; i < count; ++i)
    if (i % 7 != 3) shown.push_back(i);
  SceneFixture f([count](Scene& s) {
    GameObject* board = s.CreateObject("Board");
    for (int i = 0; i < count; ++i) {
      MeshRenderer* r =
          AddMesh(s, "Tile", board->transform(), MeshKind::Cube, "Lit", TileColor(i, i / 256));
      // The board keeps its default placement, so a tile's world x is its number; the checks on
      // cubes, labels, sparks and the camera all identify a tile by it.
      r->transform()->localPosition = Vec3(static_cast<float>(i), 0, 0);
      GameObject* label = s.CreateObject("Label", r->transform());
      label->AddComponent<Text>()->text = std::to_string(i);
      if (i % 100 == 0) r->gameObject()->AddComponent<ParticleSystem>();
      if (i == 1500 || i == 3500) r->gameObject()->AddComponent<Camera>();
      // The intensity names the tile the light sits on: 2500 gives 0.25, which the check below
      // expects, while the light after the board would give 0.9.
      if (i == 2500 || i == 4000) r->gameObject()->AddComponent<Light>()->intensity = i / 10000.0f;
      // Hiding the tile takes its label and any component added above with it, so the label count
      // below equals the number of active tiles.
      if (i % 7 == 3) r->gameObject()->SetActive(false);
    }
    s.CreateObject("After")->AddComponent<Light>()->intensity = 0.9f;
  });
  DrawList list;
  list.Collect(f.scene());
  const auto& cubes = list.batch(MeshKind::Cube, ShaderKind::Lit).instances;
  ASSERT_EQ(cubes.size(), shown.size());
  ASSERT_EQ(list.labels().size(), shown.size());
  int outOfOrder = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    const int i = shown[k];
    // world[3] is the translation column of the matrix. Cube k and label k must both belong to
    // tile i, so a share joined out of turn in either list is caught.
    outOfOrder += cubes[k].world[3].x == static_cast<float>(i) &&
                          cubes[k].color == ToColor32(TileColor(i, i / 256)) &&
                          list.labels()[k].text->text == std::to_string(i) &&
                          list.labels()[k].position.x == static_cast<float>(i)
                      ? 0
                      : 1;
  }
  EXPECT_EQ(outOfOrder, 0);
  std::vector<float> sparks;
  for (const EmitterRef& e : list.emitters()) sparks.push_back(e.position.x);
  std::vector<float> expected;
  // Every hundredth tile except the hidden ones: 0, 100, 200, 300, 400, then 600, because 500 % 7
  // is 3.
  for (int i = 0; i < count; i += 100)
    if (i % 7 != 3) expected.push_back(static_cast<float>(i));
  EXPECT_EQ(sparks, expected);
  EXPECT_TRUE(list.light().fromScene);
  EXPECT_FLOAT_EQ(list.light().intensity, 0.25f);
  ASSERT_NE(list.camera(), nullptr);
  // Neither camera carries the main camera's tag, so scene order decides and the one on tile 1500
  // comes before the one on tile 3500.
  EXPECT_FLOAT_EQ(list.camera()->transform()->position().x, 1500.0f);
}

TEST(DrawList, HiddenObjectsTheirChildrenAndDisabledRenderersAreLeftOut) {
  SceneFixture f([](Scene& s) {
    AddCamera(s, Vec3(0, 10, 0));
    AddMesh(s, "shown", nullptr, MeshKind::Cube, "Lit", Color::White());
    MeshRenderer* hidden = AddMesh(s, "hidden", nullptr, MeshKind::Cube, "Lit", Color::White());
    // This object is itself active and only its parent is hidden, so checking an object's own flag
    // would not be enough to leave it out.
    AddMesh(s, "child of hidden", hidden->transform(), MeshKind::Cube, "Lit", Color::White());
    hidden->gameObject()->SetActive(false);
    // Here the object stays active and only the renderer is switched off; the label further down
    // does the same with its text.
    AddMesh(s, "disabled", nullptr, MeshKind::Cube, "Lit", Color::White())->SetEnabled(false);
    GameObject* labelled = s.CreateObject("label");
    labelled->AddComponent<Text>()->text = "7";
    labelled->GetComponent<Text>()->SetEnabled(false);
  });
  DrawList list;
  list.Collect(f.scene());
  EXPECT_EQ(list.instanceCount(), 1);
  EXPECT_TRUE(list.labels().empty());
}

TEST(DrawList, MeshKindsAndShadersGoToTheirOwnBatches) {
  struct Case {
    MeshKind mesh;
    const char* shader;
    ShaderKind expected;
  };
  const Case cases[] = {
      {MeshKind::Cube, "Lit", ShaderKind::Lit},
      {MeshKind::Sphere, "Lit", ShaderKind::Lit},
      {MeshKind::Cylinder, "Unlit", ShaderKind::Unlit},
      {MeshKind::Quad, "Transparent", ShaderKind::Transparent},
      {MeshKind::Cube, "SomethingElse", ShaderKind::Lit},  // unknown shaders draw lit
  };
  SceneFixture f([&cases](Scene& s) {
    AddCamera(s, Vec3(0, 10, 0));
    for (const Case& c : cases)
      for (int i = 0; i < 3; ++i) AddMesh(s, "m", nullptr, c.mesh, c.shader, Color::White());
  });
  DrawList list;
  list.Collect(f.scene());
  // Five cases give four batches, because the unknown shader joins the lit cubes: 3 + 3 = 6
  // instances there and 3 in each of the others. That is why the loop below asks for at least 3.
  EXPECT_EQ(list.nonEmptyBatchCount(), 4);
  EXPECT_EQ(list.batch(MeshKind::Cube, ShaderKind::Lit).instances.size(), 6u);
  for (const Case& c : cases) {
    const MeshBatch& b = list.batch(c.mesh, c.expected);
    EXPECT_EQ(b.mesh, c.mesh);
    EXPECT_EQ(b.shader, c.expected);
    EXPECT_GE(b.instances.size(), 3u) << c.shader;
  }
}

TEST(DrawList, AMaterialWithoutAShadedToneGetsADarkerCopyOfItsColour) {
  const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
  SceneFixture f([&orange](Scene& s) {
    AddCamera(s, Vec3(0, 10, 0));
    AddMesh(s, "ball", nullptr, MeshKind::Sphere, "Lit", orange);
  });
  DrawList list;
  list.Collect(f.scene());
  const MeshInstance& ball = list.batch(MeshKind::Sphere, ShaderKind::Lit).instances.at(0);
  EXPECT_EQ(ball.color, ToColor32(orange));
  EXPECT_EQ(ball.dim, ToColor32(DefaultDimColor(orange)));
  EXPECT_LT(ball.dim.r, ball.color.r);
  // If the unset property were used as read, the shaded tone would be plain white.
  EXPECT_NE(ball.dim, (Color32{255, 255, 255, 255})) << "an unset property reads white";
}

TEST(DrawList, TransparentMeshesAreOrderedFarToNear) {
  SceneFixture f([](Scene& s) {
    AddCamera(s, Vec3(0, 10, 0));
    // The heights are deliberately out of order. From the camera at height 10 the distances are 5,
    // 13, 2 and 10, so the expected order by height is -3, 0, 5, 8.
    for (float y : {5.0f, -3.0f, 8.0f, 0.0f}) {
      MeshRenderer* r =
          AddMesh(s, "glass", nullptr, MeshKind::Quad, "Transparent", Color{1, 1, 1, 0.5f});
      r->transform()->localPosition = Vec3(0, y, 0);
    }
  });
  DrawList list;
  list.Collect(f.scene());
  const auto& glass = list.batch(MeshKind::Quad, ShaderKind::Transparent).instances;
  ASSERT_EQ(glass.size(), 4u);
  // Larger than any distance here, so the first pane always passes and each later one is compared
  // with the pane before it.
  float previous = 1e9f;
  for (const MeshInstance& g : glass) {
    const float distance = 10.0f - g.world[3].y;
    EXPECT_LE(distance, previous);
    previous = distance;
  }
  EXPECT_FLOAT_EQ(glass.front().world[3].y, -3.0f);
}

TEST(DrawList, TheMainCameraTheSceneLightAndWorldLabelsAreRead) {
  SceneFixture f([](Scene& s) {
    // Created before the main camera and left untagged, so the check on the name shows that the
    // tag wins over scene order.
    GameObject* other = s.CreateObject("Other Camera");
    other->AddComponent<Camera>();
    AddCamera(s, Vec3(0, 10, 0));
    GameObject* sun = s.CreateObject("Sun");
    sun->transform()->SetLocalEulerAngles(Vec3(90, 0, 0));  // shining straight down
    sun->AddComponent<Light>()->intensity = 0.8f;
    GameObject* tile = s.CreateObject("Tile");
    tile->transform()->localPosition = Vec3(2, 0, 3);
    // The uneven scale tells the axes apart. The number sits 0.5 above the tile's centre in local
    // units, so 0.5 * 0.2 = 0.1 in the world, while the label's scale is the tile's 1.5.
    tile->transform()->localScale = Vec3(1.5f, 0.2f, 1.5f);
    GameObject* number = s.CreateObject("Number", tile->transform());
    number->transform()->localPosition = Vec3(0, 0.5f, 0);
    number->AddComponent<Text>()->text = "12";
    GameObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* hud = s.CreateObject("Coins", canvas->transform());
    hud->AddComponent<RectTransform>();
    // A text below a canvas must go to the UI list and not to the world labels, so each of the two
    // lists ends with one entry.
    hud->AddComponent<Text>()->text = "250";
  });
  DrawList list;
  list.Collect(f.scene());
  ASSERT_NE(list.camera(), nullptr);
  EXPECT_EQ(list.camera()->gameObject()->name, "Main Camera");
  EXPECT_TRUE(list.light().fromScene);
  EXPECT_NEAR(list.light().direction.y, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(list.light().intensity, 0.8f);
  ASSERT_EQ(list.labels().size(), 1u) << "the canvas label belongs to the UI pass";
  ASSERT_EQ(list.ui().size(), 1u);
  EXPECT_EQ(list.ui()[0].text->text, "250");
  const WorldLabel& l = list.labels()[0];
  EXPECT_EQ(l.text->text, "12");
  EXPECT_NEAR(l.position.x, 2.0f, 1e-5f);
  EXPECT_NEAR(l.position.y, 0.1f, 1e-5f);
  EXPECT_NEAR(l.position.z, 3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(l.scale, 1.5f);
  EXPECT_FLOAT_EQ(l.lineHeight, 0.5f * 1.5f) << "the text's characterSize times the scale";
  // The line height is 0.75, so two characters are at most 1.5 wide, half of which is 0.75; half
  // of the single line's height is 0.375.
  EXPECT_FLOAT_EQ(l.half.x, 0.75f) << "two characters, each at most a line wide";
  EXPECT_FLOAT_EQ(l.half.y, 0.375f);
}

TEST(DrawList, ParticleSystemsInTheWorldAreListedUntilTheirBurstHasPlayedOut) {
  struct Case {
    const char* what;
    bool loop;
    float emissionRate;
    double age;  // seconds since the system began playing
    bool listed;
  };
  // The sparks live 0.5 s, so the first two cases sit on either side of the limit, which itself
  // counts as played out. Looping or a rate above zero keeps a system listed long after that.
  const Case cases[] = {
      {"a burst in flight", false, 0.0f, 0.49, true},
      {"a burst whose sparks have all died", false, 0.0f, 0.5, false},
      {"a looping burst", true, 0.0f, 5.0, true},
      {"a system that emits over time", false, 3.0f, 5.0, true},
  };
  for (const Case& c : cases) {
    SceneFixture f([&c](Scene& s) {
      AddCamera(s, Vec3(0, 10, 0));
      auto* ps = s.CreateObject("Burst")->AddComponent<ParticleSystem>();
      ps->startLifetime = 0.5f;
      ps->loop = c.loop;
      ps->emissionRate = c.emissionRate;
    });
    const auto* ps = f.scene().Find("Burst")->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps->isPlaying()) << "plays when shown";
    // The clock is set directly and no frames are run, so the age is measured from the moment this
    // system started playing.
    f.engine.time().time = ps->playStartTime() + c.age;
    DrawList list;
    list.Collect(f.scene());
    EXPECT_EQ(list.emitters().size(), c.listed ? 1u : 0u) << c.what;
  }
}

// A UI element of `size` canvas units centred at `at` (from the parent's centre).
GameObject* AddUi(Scene& s, const char* name, Transform* parent, Vec2 at, Vec2 size) {
  GameObject* o = s.CreateObject(name, parent);
  o->AddComponent<RectTransform>()->Set(Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), at, size);
  return o;
}

TEST(DrawList, UiComesBySortingOrderThenSceneOrderWithButtonTintsAndFills) {
  SceneFixture f([](Scene& s) {
    GameObject* top = s.CreateObject("Popup");  // made first, drawn last: a higher order
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->sortingOrder = 5;
    AddUi(s, "Panel", top->transform(), Vec2(0), Vec2(400, 300))->AddComponent<UiImage>();

    GameObject* hud = s.CreateObject("Canvas");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    GameObject* back = AddUi(s, "Back", hud->transform(), Vec2(0), Vec2(1080, 200));
    back->AddComponent<UiImage>()->color = Color{0.2f, 0.4f, 0.6f, 1};
    // Placed relative to Back, whose centre is the centre of the screen (540, 960). Buy's centre
    // is therefore at x = 640 and its rectangle runs from 540 to 740 across and from 910 to 1010
    // in y.
    GameObject* buy = AddUi(s, "Buy", back->transform(), Vec2(100, 0), Vec2(200, 100));
    UiImage* face = buy->AddComponent<UiImage>();
    face->color = Color{1, 0.5f, 1, 1};
    Button* button = buy->AddComponent<Button>();
    button->targetGraphic = face;
    button->interactable = false;  // the disabled look
    GameObject* bar = AddUi(s, "Bar", hud->transform(), Vec2(0, -400), Vec2(500, 40));
    UiImage* fill = bar->AddComponent<UiImage>();
    fill->type = UiImage::Type::Filled;
    fill->fillAmount = 0.25f;
    AddUi(s, "Hidden", hud->transform(), Vec2(0), Vec2(50, 50))->AddComponent<UiImage>();
    s.Find("Canvas/Hidden")->SetActive(false);
  });
  DrawList list;
  list.Collect(f.scene());
  const auto& ui = list.ui();
  // Five images are made and one is hidden. The canvases themselves have no image and add no
  // entry.
  ASSERT_EQ(ui.size(), 4u);
  std::vector<std::string> order;
  for (const UiItem& item : ui) order.push_back(item.image->gameObject()->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Buy", "Bar", "Panel"}));

  // The default screen (1080 x 1920) matches the reference: one pixel per canvas unit.
  const UiItem& buyItem = ui[1];
  EXPECT_NEAR(buyItem.rect.min.x, 540 + 100 - 100, 1e-3f);
  EXPECT_NEAR(buyItem.rect.max.y, 960 + 50, 1e-3f);
  // The button keeps its default colours, so its tint is the default disabled colour, multiplied
  // into the face channel by channel: the face's green of 0.5 halves the tint's green, while red
  // and alpha are 1 and pass it through.
  const Color disabled = Button::Colors{}.disabled;
  EXPECT_FLOAT_EQ(buyItem.color.r, disabled.r);
  EXPECT_FLOAT_EQ(buyItem.color.g, 0.5f * disabled.g);
  EXPECT_FLOAT_EQ(buyItem.color.a, disabled.a);
  EXPECT_FLOAT_EQ(ui[0].color.b, 0.6f) << "no button, no tint";

  const UiItem& barItem = ui[2];
  EXPECT_FLOAT_EQ(barItem.fill, 0.25f);
  // A quarter of the bar's 500 units is 125. The left edge stays at 540 - 250 = 290, so the fill
  // shortens the rectangle from the right.
  EXPECT_NEAR(barItem.rect.size().x, 125.0f, 1e-3f);
  EXPECT_NEAR(barItem.rect.min.x, 540 - 250, 1e-3f);
  EXPECT_EQ(ui[3].sortingOrder, 5);
}

TEST(DrawList, WithoutALightTheDefaultSunShinesDownwards) {
  SceneFixture f([](Scene& s) { AddCamera(s, Vec3(0, 10, 0)); });
  DrawList list;
  list.Collect(f.scene());
  // The flag is what tells the fallback from a light placed in the scene; the direction must still
  // point mostly down and have length 1.
  EXPECT_FALSE(list.light().fromScene);
  EXPECT_LT(list.light().direction.y, -0.5f);
  EXPECT_NEAR(glm::length(list.light().direction), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace mp
#endif  // MP_HAVE_DESKTOP
