// The game in a real window under Xvfb: `mergepaint --screenshot` on the default content
// draws the board where the scene puts it. The same run is replayed headless in this
// process (same seed, same fixed frame time) to learn where a tile is and its colour.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/engine.h"
#include "platform/image.h"
#include "platform/visuals.h"
#include "scenes/scenes.h"
#include "tests/desktop/window_process.h"

namespace mp {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
constexpr uint64_t kSeed = 7;
constexpr int kFrames = 300;  // 5 s at the fixed 1/60 s the screenshot run uses
constexpr const char* kKnownTile = "Board/Tiles/Tile(3,0)";

using window_test::HaveCommand;
using window_test::ProgramPath;
using window_test::ReadText;

// A point on the face of `tile` that looks at the camera, `u`, `v` in -0.5..0.5 across it.
[[maybe_unused]] Vec3 FacePoint(const Transform& tile, const Camera& camera, float u, float v) {
  const Mat4 m = tile.localToWorldMatrix();
  const Vec3 toEye = camera.transform()->position() - Vec3(m[3]);
  int best = 0;
  float bestDot = -1e9f;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign : {-1, 1}) {
      const float d = static_cast<float>(sign) * glm::dot(glm::normalize(Vec3(m[axis])), toEye);
      if (d > bestDot) {
        bestDot = d;
        best = axis * 2 + (sign > 0 ? 1 : 0);
      }
    }
  const int axis = best / 2;
  Vec3 local(0.0f);
  local[axis] = best % 2 ? 0.5f : -0.5f;
  local[(axis + 1) % 3] = u;
  local[(axis + 2) % 3] = v;
  return Vec3(m * Vec4(local, 1.0f));
}

[[maybe_unused]] bool SameFamily(Color32 a, Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

TEST(DesktopScreenshot, TheWindowShowsTheBoardWithTheTileColoursWhereTheSceneHasThem) {
#ifndef MP_HAVE_DESKTOP
  GTEST_SKIP() << "this build has no desktop host (MP_DESKTOP is off: GLFW or GLES missing)";
#else
  if (!HaveCommand("xvfb-run"))
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup installs xvfb and xauth)";
  const fs::path program = ProgramPath();
  if (program.empty() || !fs::exists(program))
    GTEST_SKIP() << "the mergepaint program is not built next to the tests (" << program << ")";

  // The headless replay first: if the scene draws no tiles yet there is nothing to check.
  const std::string content = std::string(MP_SOURCE_DIR) + "/content";
  Engine::Options engineOptions;
  engineOptions.seed = kSeed;
  Engine engine(std::move(engineOptions));
  engine.random().Seed(kSeed);
  engine.log().SetSink({});
  engine.input().SetScreenSize(Vec2(kWidth, kHeight));
  std::string error;
  SceneOptions sceneOptions;
  sceneOptions.contentDir = content;
  ASSERT_TRUE(RegisterScenes(engine, sceneOptions, error)) << error;
  engine.LoadScene(0);
  for (int i = 0; i < kFrames; ++i) engine.Step(1.0f / 60.0f);
  const Camera* camera = engine.scene()->mainCamera();
  const Vec2 screen(kWidth, kHeight);
  // The tile docs/scene.md names in its checks; without it, the cube nearest the middle of
  // the screen.
  const MeshRenderer* tile = nullptr;
  if (const GameObject* named = engine.scene()->Find(kKnownTile)) {
    const MeshRenderer* r = named->GetComponent<MeshRenderer>();
    if (named->activeInHierarchy() && r && r->enabled()) tile = r;
  }
  float nearest = 1e9f;
  for (const MeshRenderer* r : engine.scene()->FindObjectsOfType<MeshRenderer>()) {
    if (tile || !camera || r->mesh != MeshKind::Cube) continue;
    const Vec3 p = camera->WorldToScreenPoint(r->transform()->position(), screen);
    const float d = glm::distance(Vec2(p), screen * 0.5f);
    if (p.z > 0.0f && d < nearest) {
      nearest = d;
      tile = r;
    }
  }
  if (!camera || !tile) GTEST_SKIP() << "the game scene shows no tiles after 5 s yet";

  // The real window.
  const fs::path dir = fs::path(testing::TempDir()) / ("mp_screenshot_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path png = dir / "out.png", log = dir / "log.txt";
  // Under the sanitizers the window run skips the leak check: Mesa's software driver leaves
  // a few allocations behind when it is unloaded, out of the game's hands. The game's own
  // code is leak-checked by the unit tests.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string env = std::string("ASAN_OPTIONS='") + (asan ? asan : "") + ":detect_leaks=0' ";
  const std::string command = env + "xvfb-run -a -s '-screen 0 1080x1920x24' '" + program.string() +
                              "' --screenshot '" + png.string() + "' --size " +
                              std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --seed " +
                              std::to_string(kSeed) + " --prefs '" + (dir / "prefs.json").string() +
                              "' --content '" + content + "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_EQ(status, 0) << command << "\n" << ReadText(log);
  const ImageResult shot = LoadPng(png.string());
  ASSERT_TRUE(shot.image) << shot.error << "\n" << ReadText(log);
  const Image& image = *shot.image;
  ASSERT_EQ(image.width(), kWidth);
  ASSERT_EQ(image.height(), kHeight);

  std::set<uint32_t> colours;
  for (const Color32& c : image.pixels())
    colours.insert(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
  EXPECT_GE(colours.size(), 16u) << "the picture is (nearly) one flat colour";

  // The tile's face towards the camera, away from its number and its rim, shows its
  // "_Color" (a lit top face is drawn in exactly that colour).
  const Color32 want = ToColor32(tile->material.color());
  int matching = 0;
  std::string seen;
  for (Vec2 uv : {Vec2(-0.3f, -0.3f), Vec2(0.3f, -0.3f), Vec2(-0.3f, 0.3f), Vec2(0.3f, 0.3f)}) {
    const Vec3 p =
        camera->WorldToScreenPoint(FacePoint(*tile->transform(), *camera, uv.x, uv.y), screen);
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << "," << y;
    const Color32 got = image.GetPixel32(x, y);
    matching += SameFamily(got, want, 24) ? 1 : 0;
    seen += " (" + std::to_string(got.r) + "," + std::to_string(got.g) + "," +
            std::to_string(got.b) + ")@" + std::to_string(x) + "," + std::to_string(y);
  }
  EXPECT_GE(matching, 3) << tile->gameObject()->Path() << " wants (" << int(want.r) << ","
                         << int(want.g) << "," << int(want.b) << "), saw" << seen;
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace mp
