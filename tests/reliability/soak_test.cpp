// The long soak, in-process (extended only): the bot plays many levels and every scene
// reload frees the previous scene completely: the heap in use after the last level is what
// it was once every level of the curve had been played, the scene holds the same number of objects
// at every match start, the saved coins and rank are what the bot's level reports say, and no log
// line reports a problem. scripts/soak runs it in the release build with MP_SOAK_LEVELS=1000; under
// ctest -L extended it plays the curve twice.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/bot.h"
#include "hosts/headless/driver.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/event_system.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "scenes/content.h"
#include "scenes/scenes.h"

#if defined(__SANITIZE_ADDRESS__)
#define MP_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MP_SOAK_ASAN 1
#endif
#endif

#ifdef MP_SOAK_ASAN
// The sanitizer runtime's count of live heap bytes (declared here: g++ ships no header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace mp {
namespace {

// Bytes the program has allocated and not freed.
size_t HeapInUse() {
#ifdef MP_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// MP_SOAK_LEVELS, else two passes through the level curve.
int64_t SoakLevels(int64_t curveLevels) {
  const char* text = std::getenv("MP_SOAK_LEVELS");
  const int64_t n = text ? std::atoll(text) : 0;
  return n > 0 ? n : 2 * curveLevels;
}

TEST(ExtendedSoak, TheBotPlaysManyLevelsAndEverySceneReloadFreesThePreviousScene) {
  // The curve rises to its largest pictures at its end, and the pools a board keeps grow to
  // the largest level seen; so the heap is first measured once every level has been played
  // (a shorter run falls back to its middle, where later, larger levels may still grow it).
  GameContent content;
  std::string loadError;
  Log quiet;
  ASSERT_TRUE(LoadContent(std::string(MP_SOURCE_DIR) + "/content", quiet, content, loadError))
      << loadError;
  const int64_t curveLevels = static_cast<int64_t>(content.levels.size());
  const int64_t levels = SoakLevels(curveLevels);
  const int64_t mark = levels > curveLevels ? curveLevels : levels / 2;
  auto backend = std::make_unique<MemoryPrefsBackend>();
  MemoryPrefsBackend* stored = backend.get();
  Engine engine(Engine::Options{.seed = 7, .prefs = std::move(backend)});
  engine.random().Seed(7);
  // The engine keeps a capped record of every sound played (for tests); a small cap keeps
  // that record out of what is measured here, which is what the scenes hold.
  AudioOf(engine).recordLimit = 1000;
  std::vector<std::string> alarms;
  engine.log().SetSink([&](std::string_view line) {
    std::string lower(line);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"error", "fail", "cannot", "could not", "not loaded", "not saved",
                             "left out", "unexpected"})
      if (alarms.size() < 10 && lower.find(word) != std::string::npos) {
        alarms.emplace_back(line);
        break;
      }
  });
  engine.input().SetScreenSize(Vec2(1080.0f, 1920.0f));
  InstallUiSystem(engine);
  std::string error;
  ASSERT_TRUE(RegisterScenes(engine, SceneOptions{std::string(MP_SOURCE_DIR) + "/content"}, error))
      << error;
  engine.LoadScene(0);
  std::ostringstream out, err;
  Driver driver(engine, 1.0f / 60.0f, out, err);
  Bot bot(engine, driver, BotOptions{.levels = 1, .accuracy = 1.0, .seed = 7}, out, err);

  size_t objectsAtStart = 0, heapAtMark = 0;
  double seconds = 0.0;
  BotLevelReport report;
  for (int64_t level = 1; level <= levels; ++level) {
    ASSERT_TRUE(bot.PlayLevel(report)) << "level " << level << ": " << err.str();
    out.str("");
    seconds += report.seconds;
    const size_t objects = engine.scene()->AllObjects().size();
    if (level == 1) objectsAtStart = objects;
    ASSERT_EQ(objects, objectsAtStart) << "after level " << level;
    if (level == mark) heapAtMark = HeapInUse();
  }
  const size_t heapAtEnd = HeapInUse();
  std::printf(
      "soak: %lld levels, %.3f s a level; heap in use %.1f KiB after level %lld, "
      "%.1f KiB after level %lld; %zu objects in the scene\n",
      static_cast<long long>(levels), seconds / static_cast<double>(levels),
      static_cast<double>(heapAtMark) / 1024.0, static_cast<long long>(mark),
      static_cast<double>(heapAtEnd) / 1024.0, static_cast<long long>(levels), objectsAtStart);
  // The log history and the sound record go up and down within their caps; a scene that
  // kept even a kilobyte a level would pass this bound within 500 levels.
  EXPECT_LE(heapAtEnd, heapAtMark + 512 * 1024)
      << "the heap grew by " << (heapAtEnd - heapAtMark) / 1024 << " KiB";

  EXPECT_EQ(alarms, std::vector<std::string>{});
  EXPECT_EQ(err.str(), "");
  engine.prefs().Flush();
  const PrefMap& saved = stored->Stored();
  ASSERT_TRUE(saved.count("coinCount") && saved.count("PlayerRank"));
  EXPECT_EQ(std::get<int32_t>(saved.at("coinCount")), report.coins);
  EXPECT_EQ(std::get<int32_t>(saved.at("PlayerRank")), report.rank);
  EXPECT_EQ(report.match, 100);
}

}  // namespace
}  // namespace mp
