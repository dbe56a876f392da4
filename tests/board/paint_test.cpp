// Painting one colour: the paint wave and its rings, the paint balls, the coins, the emoji
// and the marks, and the closing calls that hand the controls back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "paint_fixture.h"
#include "platform/random.h"
#include "platform/transform.h"

namespace mp {
namespace {

using testing::kDt;
using testing::Level;
using testing::PaintHarness;
using testing::Picture;
using testing::Row;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kYellow{255, 255, 0, 255};
const std::map<char, Color32> kLegend = {{'r', kRed}, {'b', kBlue}, {'y', kYellow}, {'.', {}}};

using Batches = std::vector<std::vector<uint32_t>>;

// The wave's rule written out plainly: every scan walks the whole remaining list; the
// radius grows by 10 x frame time after every scan until a scan found tiles.
Batches PlainScan(const std::vector<float>& distances, const std::vector<float>& frameTimes) {
  std::vector<uint32_t> remaining;
  for (uint32_t i = 0; i < distances.size(); ++i) remaining.push_back(i);
  Batches batches;
  float radius = 0.0f;
  for (size_t frame = 0; !remaining.empty(); ++frame) {
    const float dt = frameTimes[frame % frameTimes.size()];
    std::vector<uint32_t> batch;
    while (batch.empty()) {
      for (uint32_t i : remaining)
        if (distances[i] < radius) batch.push_back(i);
      radius += TileMaker::kWaveSpeed * dt;
    }
    std::vector<uint32_t> rest;
    for (uint32_t i : remaining)
      if (std::find(batch.begin(), batch.end(), i) == batch.end()) rest.push_back(i);
    remaining = std::move(rest);
    batches.push_back(std::move(batch));
  }
  return batches;
}

// The sorted wave; with `firstFromList`, as the painting runs it: the first scan read from
// the list before the wave is ordered, and those tiles dropped from the ordered wave.
Batches FastScan(const std::vector<float>& distances, const std::vector<float>& frameTimes,
                 bool firstFromList = false) {
  TileMaker::RingWave wave;
  Batches batches;
  float radius = 0.0f;
  size_t frame = 0;
  if (firstFromList) {
    std::vector<uint32_t> batch;
    float scanned = 0.0f;
    EXPECT_TRUE(TileMaker::RingWave::FirstScan(
        distances, radius, TileMaker::kWaveSpeed * frameTimes[0], batch, scanned));
    wave.Reset(distances);
    std::vector<uint32_t> again;
    wave.TakeWithin(scanned, again);
    EXPECT_EQ(again, batch);
    batches.push_back(std::move(batch));
    frame = 1;
  } else {
    wave.Reset(distances);
  }
  for (; !wave.empty(); ++frame) {
    std::vector<uint32_t> batch;
    wave.TakeGrowing(radius, TileMaker::kWaveSpeed * frameTimes[frame % frameTimes.size()], batch);
    batches.push_back(std::move(batch));
  }
  return batches;
}

// Distances from a centre below the board to the cells of `rows` marked 'x' (a region on
// a unit grid, listed column by column as the board lists its tiles).
std::vector<float> RegionDistances(const std::vector<std::string>& rows, Vec3 center) {
  std::vector<float> d;
  const int h = static_cast<int>(rows.size());
  for (size_t x = 0; x < rows[0].size(); ++x)
    for (int y = 0; y < h; ++y)
      if (rows[static_cast<size_t>(h - 1 - y)][x] == 'x')
        d.push_back(Distance(
            Vec3(static_cast<float>(x) - 3.5f, -0.5f, static_cast<float>(y) - 3.5f), center));
  return d;
}

TEST(PaintWave, TheSortedWaveGivesExactlyThePlainScansBatchesOnIrregularAndSplitRegions) {
  const Vec3 center(0.0f, -0.5f, -11.0f);
  std::vector<std::pair<const char*, std::vector<float>>> boards = {
      {"irregular", RegionDistances({"..xx.x..", ".xxxxx..", "xx.x.xxx", ".x..xxx.", "xxxx..x.",
                                     "..x.xx..", "xx..x..x", ".xxxx.x."},
                                    center)},
      {"split far apart", RegionDistances({"xx......", "xx......", "........", "........",
                                           "........", "........", "......xx", "......xx"},
                                          center)},
      {"one tile", RegionDistances({"...x"}, center)},
  };
  // Ties (equal distances), a gap of 100 units and random spreads.
  std::vector<float> scattered;
  Random random(3);
  for (int i = 0; i < 300; ++i)
    scattered.push_back(std::floor(random.Range(0.0f, 60.0f) * 4.0f) / 4.0f);
  scattered.push_back(160.0f);
  scattered.push_back(160.0f);
  boards.push_back({"scattered with ties and a gap", scattered});
  // Tiles at the centre and a crowd at one distance (many entries of one distance range).
  std::vector<float> crowded(40, 12.5f);
  crowded.insert(crowded.begin() + 7, 0.0f);
  crowded.push_back(0.0f);
  crowded.push_back(3.0f);
  boards.push_back({"a crowd at one distance and tiles at the centre", crowded});

  const std::vector<std::vector<float>> frameTimes = {
      {kDt}, {1.0f / 120.0f, 1.0f / 30.0f, 0.0213f, 1.0f / 60.0f}};
  for (const auto& [name, distances] : boards)
    for (const auto& times : frameTimes) {
      SCOPED_TRACE(name);
      Batches plain = PlainScan(distances, times);
      EXPECT_EQ(FastScan(distances, times), plain);
      EXPECT_EQ(FastScan(distances, times, true), plain);
      EXPECT_GT(plain.size(), 0u);
    }
}

TEST(PaintWave, ATileExactlyAtTheWaveRadiusWaitsForTheNextScan) {
  TileMaker::RingWave wave;
  wave.Reset({0.5f, 1.0f});
  std::vector<uint32_t> batch;
  wave.TakeWithin(1.0f, batch);
  EXPECT_EQ(batch, (std::vector<uint32_t>{0}));
  batch.clear();
  wave.TakeWithin(1.0f, batch);
  EXPECT_TRUE(batch.empty());
  wave.TakeWithin(std::nextafter(1.0f, 2.0f), batch);
  EXPECT_EQ(batch, (std::vector<uint32_t>{1}));

  // Growing by 0.5: the scan at 0.5 misses the tile at 0.5; the scan at 1.0 takes it alone.
  wave.Reset({0.5f, 1.0f});
  float radius = 0.0f;
  batch.clear();
  wave.TakeGrowing(radius, 0.5f, batch);
  EXPECT_EQ(batch, (std::vector<uint32_t>{0}));
  EXPECT_FLOAT_EQ(radius, 1.5f);  // grown once more after the scan that found a tile

  // The same first scan read from the list before the wave is ordered.
  radius = 0.0f;
  batch.clear();
  float scanned = 0.0f;
  ASSERT_TRUE(TileMaker::RingWave::FirstScan({0.5f, 1.0f}, radius, 0.5f, batch, scanned));
  EXPECT_EQ(batch, (std::vector<uint32_t>{0}));
  EXPECT_FLOAT_EQ(radius, 1.5f);
  EXPECT_FLOAT_EQ(scanned, 1.0f);
}

TEST(PaintWave, FarApartPartsAreCrossedWithinOneScanAndAStuckRadiusGivesUpTheFrame) {
  TileMaker::RingWave wave;
  wave.Reset({1.0f, 400.0f, 2.0f});
  float radius = 0.0f;
  std::vector<uint32_t> batch;
  wave.TakeGrowing(radius, 1.0f / 6.0f, batch);
  EXPECT_EQ(batch, (std::vector<uint32_t>{0}));
  batch.clear();
  wave.TakeGrowing(radius, 1.0f / 6.0f, batch);
  EXPECT_EQ(batch, (std::vector<uint32_t>{2}));
  batch.clear();
  wave.TakeGrowing(radius, 1.0f / 6.0f, batch);  // 398 units of gap in one call
  EXPECT_EQ(batch, (std::vector<uint32_t>{1}));
  EXPECT_TRUE(wave.empty());

  wave.Reset({5.0f});
  radius = 0.0f;
  batch.clear();
  wave.TakeGrowing(radius, 0.0f, batch);  // a zero frame time cannot reach the tile
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(wave.remaining(), 1u);

  // The first scan read from the list: the same give-up; a distance that is not a finite
  // one of at least 0 leaves it to the ordered wave.
  radius = 0.0f;
  float scanned = -1.0f;
  EXPECT_TRUE(TileMaker::RingWave::FirstScan({5.0f}, radius, 0.0f, batch, scanned));
  EXPECT_TRUE(batch.empty());
  EXPECT_EQ(scanned, 0.0f);
  for (float odd : {-1.0f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    radius = 0.0f;
    EXPECT_FALSE(TileMaker::RingWave::FirstScan({1.0f, odd}, radius, 0.5f, batch, scanned));
    EXPECT_EQ(radius, 0.0f);
    EXPECT_TRUE(batch.empty());
  }
}

// ---- the painting in a scene ------------------------------------------------------------

// Per frame, the tiles that got a ball in it (frames without launches are left out), and
// the frame numbers of the launches. A launch is a ball copy, new or shown again, that
// took a new tile; the board takes the balls of one frame in the order they were made.
struct Launches {
  std::vector<std::vector<TileData*>> batches;
  std::vector<int> frames;
};

Launches RecordLaunches(PaintHarness& h) {
  Launches out;
  std::map<PaintBallMoveToTarget*, TileData*> lastTile;
  for (PaintBallMoveToTarget* ball : h.Balls()) lastTile[ball] = ball->targetTile;
  for (int frame = 1; !h.grid->canControl && frame < 60 * 60; ++frame) {
    h.engine.Step(kDt);
    std::vector<TileData*> batch;
    for (PaintBallMoveToTarget* ball : h.Balls()) {
      auto [it, added] = lastTile.try_emplace(ball, nullptr);
      if (ball->targetTile == it->second) continue;
      it->second = ball->targetTile;
      batch.push_back(ball->targetTile);
    }
    if (batch.empty()) continue;
    out.batches.push_back(batch);
    out.frames.push_back(frame);
  }
  return out;
}

TEST(Painting, TheSceneLaunchesTheBallsInThePlainScansBatchesEveryOtherFrameWithoutIdleFrames) {
  // The board keeps its tiles' places from the build; a board moved since then is
  // measured where it stands now (here the holder of the tiles, slid off to one side).
  struct Case {
    const char* name;
    Vec3 tilesMovedBy;
  };
  for (const Case& c : {Case{"as built", Vec3(0.0f)}, Case{"moved", Vec3(30.0f, 0.0f, -4.0f)}}) {
    SCOPED_TRACE(c.name);
    PaintHarness h;
    // Red in two far-apart parts (and a blue middle that keeps them apart).
    h.levels = {Level("Split",
                      Picture({"rr......bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb......rr",
                               "rr......bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb....r.rr"},
                              kLegend),
                      Row({kRed, kBlue}))};
    h.Start();
    std::vector<TileData*> wanted = h.Wanted();
    Transform* holder = wanted.front()->transform()->parent();
    holder->localPosition = holder->localPosition + c.tilesMovedBy;
    Vec3 center = h.ballTemplate->transform()->position();
    center.y = wanted.front()->transform()->position().y;
    std::vector<float> distances;
    for (TileData* t : wanted) distances.push_back(Distance(t->transform()->position(), center));
    Batches expected = PlainScan(distances, {kDt});

    h.Equip(h.WantedNumber());
    Launches launches = RecordLaunches(h);
    ASSERT_EQ(launches.batches.size(), expected.size());
    for (size_t b = 0; b < expected.size(); ++b) {
      std::vector<TileData*> tiles;
      for (uint32_t i : expected[b]) tiles.push_back(wanted[i]);
      EXPECT_EQ(launches.batches[b], tiles) << "batch " << b;
      // One frame's wait, the scan, then 10 ms (the next frame): a batch every other frame.
      EXPECT_EQ(launches.frames[b], 1 + 2 * static_cast<int>(b)) << "batch " << b;
    }
  }
}

TEST(Painting, AOneTileRegionIsPaintedInOneBatchOneFrameAfterTheCall) {
  PaintHarness h;
  h.levels = {Level("One", Picture({"bbr", "bbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  TileData* red = h.Wanted().at(0);
  h.Equip(h.WantedNumber());
  EXPECT_TRUE(h.Balls().empty());
  h.engine.Step(kDt);
  ASSERT_EQ(h.Balls().size(), 1u);
  EXPECT_EQ(h.Balls()[0]->targetTile, red);
  EXPECT_TRUE(h.Balls()[0]->gameObject()->activeSelf());
  h.StepFrames(30);
  EXPECT_EQ(h.Balls().size(), 1u);
}

TEST(Painting, AnEquipMadeByAPointerEventShowsItsFirstBallsInTheNextFrame) {
  // The release that equips is handled in the frame's pointer-event phase; the painting's
  // first one-frame wait must not resume in that same frame, for a small region or a large one.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"one tile", {"bbr", "bbb"}},
      {"a 12 x 12 region", std::vector<std::string>(12, std::string(12, 'r') + "b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaintHarness h;
    h.levels = {Level("Case", Picture(c.rows, kLegend), Row({kRed, kBlue}))};
    h.Start();
    bool equipped = false;
    h.engine.SetPointerEventHook([&h, &equipped](Scene&) {
      if (equipped) return;
      equipped = true;
      h.Equip(h.WantedNumber());
    });
    h.engine.Step(kDt);  // the frame of the release
    ASSERT_TRUE(equipped);
    EXPECT_FALSE(h.grid->canControl);
    EXPECT_TRUE(h.Balls().empty()) << "no ball in the frame of the release";
    h.engine.Step(kDt);
    EXPECT_FALSE(h.Balls().empty()) << "the first batch in the next frame";
  }
}

TEST(Painting, TheEquippedNumberPaintsWithItsPaletteEntryModulo20) {
  const std::vector<std::pair<int32_t, size_t>> cases = {{20, 0}, {25, 5}, {45, 5}, {7, 7}};
  for (const auto& [number, entry] : cases) {
    SCOPED_TRACE(number);
    PaintHarness h;
    h.levels = {Level("Two", Picture({"rrb", "rbb"}, kLegend), Row({kRed, kBlue}))};
    h.Start();
    std::vector<TileData*> region = h.Wanted();
    h.Equip(number);
    ASSERT_GT(h.StepUntilControls(), 0);
    const Color paint = h.board->colorsByBlockLevel[entry];
    for (TileData* t : region) {
      EXPECT_TRUE(t->isPainted);
      EXPECT_TRUE(t->targetColor == paint);
    }
    if (entry == 0) {
      EXPECT_TRUE(paint == Color::White());
    }
  }
}

TEST(Painting, AWrongNumberPaintsTheWholeRegionShowsTheLoseEmojiAndDislikeAndAdvancesTheOrder) {
  PaintHarness h;
  h.levels = {Level("Two", Picture({"rrb", "rbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  std::vector<TileData*> region = h.Wanted();
  const int32_t wrong = h.WrongNumber();
  h.Equip(wrong);
  GameObject* shown = h.ShownEmoji();
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(h.IsWinEmoji(shown));
  EXPECT_TRUE(h.grid->likeDislike[1]->gameObject()->activeSelf());
  EXPECT_FALSE(h.grid->likeDislike[0]->gameObject()->activeSelf());
  ASSERT_GT(h.StepUntilControls(), 0);
  for (TileData* t : region) {
    EXPECT_TRUE(t->isPainted);
    EXPECT_TRUE(t->targetColor == h.board->colorsByBlockLevel[static_cast<size_t>(wrong)]);
  }
  EXPECT_EQ(h.board->colorOrderCounter, 1);
  EXPECT_EQ(h.CountLog("Right Color Filled"), 0);
  EXPECT_TRUE(h.Coins().empty());
  EXPECT_EQ(GameManager::instance->coinCount, 0);
  EXPECT_FALSE(h.emoji->wonAnimationPlaying);
}

TEST(Painting, ABallWhoseFlightIsOverFliesAgainForALaterTileWithItsCoinAfterTwoHiddenFrames) {
  PaintHarness h;
  // A long red strip around the launch point: about two tiles a batch, a batch every other
  // frame, so the wave outlasts a ball and its coin (2.75 s) and the first balls fly again.
  h.levels = {Level("Strip", Picture({std::string(300, 'r') + "b"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  const std::vector<TileData*> region = h.Wanted();
  ASSERT_EQ(region.size(), 300u);
  h.Equip(h.WantedNumber());
  std::map<PaintBallMoveToTarget*, TileData*> lastTile;
  std::map<PaintBallMoveToTarget*, int64_t> hiddenSince;
  int reused = 0;
  while (!h.grid->canControl && h.now() < 30.0) {
    h.engine.Step(kDt);
    const int64_t frame = h.engine.time().frameCount;
    for (PaintBallMoveToTarget* ball : h.Balls()) {
      auto [last, added] = lastTile.try_emplace(ball, ball->targetTile);
      if (ball->targetTile != last->second) {  // flying again
        ++reused;
        last->second = ball->targetTile;
        ASSERT_TRUE(hiddenSince.count(ball));
        EXPECT_GE(frame - hiddenSince[ball], 2) << "hidden for at least two frames";
        EXPECT_TRUE(ball->paintBallMesh->enabled());
        hiddenSince.erase(ball);
      }
      if (!ball->gameObject()->activeSelf()) hiddenSince.try_emplace(ball, frame);
    }
  }
  ASSERT_TRUE(h.grid->canControl);
  EXPECT_GT(reused, 0);
  EXPECT_EQ(h.Balls().size() + static_cast<size_t>(reused), region.size());
  EXPECT_EQ(h.Coins().size(), h.Balls().size());  // each ball keeps the coin it released
  for (TileData* t : region) EXPECT_TRUE(t->isPainted);
  EXPECT_EQ(h.CountLog("Right Color Filled"), 300);
  EXPECT_EQ(GameManager::instance->coinCount, 300);
  EXPECT_EQ(h.CountSound("coin"), 300);
  for (CoinMoveToTarget* coin : h.Coins()) {
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_LT(Distance(coin->transform()->position(), testing::kTestCoinTarget), 1e-4f);
  }
  for (PaintBallMoveToTarget* ball : h.Balls()) EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST(Painting, ARightNumberShowsTheWinEmojiAndLikeAndEveryTilePaysOneCoinThatFliesToTheCounter) {
  PaintHarness h;
  h.levels = {Level("Two", Picture({"rrb", "rbb", "rbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  const size_t tiles = h.Wanted().size();
  ASSERT_EQ(tiles, 4u);
  h.Equip(h.WantedNumber());
  ASSERT_NE(h.ShownEmoji(), nullptr);
  EXPECT_TRUE(h.IsWinEmoji(h.ShownEmoji()));
  EXPECT_TRUE(h.grid->likeDislike[0]->gameObject()->activeSelf());
  EXPECT_FALSE(h.grid->likeDislike[1]->gameObject()->activeSelf());
  ASSERT_GT(h.StepUntilControls(), 0);
  EXPECT_EQ(h.CountLog("Right Color Filled"), static_cast<int>(tiles));
  ASSERT_EQ(h.Coins().size(), tiles);
  for (CoinMoveToTarget* coin : h.Coins()) {
    EXPECT_FALSE(coin->gameObject()->activeSelf());
    EXPECT_LT(Distance(coin->transform()->position(), testing::kTestCoinTarget), 1e-4f);
  }
  EXPECT_EQ(GameManager::instance->coinCount, static_cast<int>(tiles));
  EXPECT_EQ(h.engine.prefs().GetInt("coinCount"), static_cast<int>(tiles));
  EXPECT_EQ(h.CountSound("coin"), static_cast<int>(tiles));
  for (PaintBallMoveToTarget* ball : h.Balls()) EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST(Painting, ABallColoursItsTrailOpaqueFliesLandsWhiteAndDropsItsCoinOneUnitAboveTheTile) {
  PaintHarness h;
  h.levels = {Level("One", Picture({"bbr", "bbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  TileData* red = h.Wanted().at(0);
  const Vec3 landing = red->transform()->position();
  h.Equip(h.WantedNumber());
  h.engine.Step(kDt);
  PaintBallMoveToTarget* ball = h.Balls().at(0);
  const Color paint = red->targetColor;
  EXPECT_TRUE(ball->paintBallMesh->material.color() == paint);
  EXPECT_FLOAT_EQ(ball->trailRenderer->startColor.a, 25.0f);
  EXPECT_FLOAT_EQ(ball->trailRenderer->startColor.r, paint.r);
  EXPECT_FLOAT_EQ(ball->trailRenderer->endColor.a, 0.0f);
  EXPECT_TRUE(ball->starParticles.at(0)->startColor == paint);
  EXPECT_NE(ball->starParticles.at(0),
            h.ballTemplate->GetComponent<PaintBallMoveToTarget>()->starParticles.at(0));

  while (h.Coins().empty() && h.now() < 5.0) h.engine.Step(kDt);
  ASSERT_EQ(h.Coins().size(), 1u);
  EXPECT_TRUE(ball->paintBallMesh->material.color() == Color::White());
  EXPECT_FALSE(ball->paintBallMesh->enabled());
  EXPECT_TRUE(ball->gameObject()->activeSelf());  // shown until its coin has arrived
  EXPECT_LT(Distance(h.Coins()[0]->transform()->position(), landing + Vec3(0.0f, 1.0f, 0.0f)),
            1e-4f);
  EXPECT_TRUE(h.Coins()[0]->gameObject()->activeSelf());
}

// Seconds from the equip to the controls coming back for a one-tile region.
double ControlsBackAfter(bool right) {
  PaintHarness h;
  h.levels = {Level("One", Picture({"bbr", "bbb"}, kLegend), Row({kRed, kBlue}))};
  h.Start();
  const double start = h.now();
  h.Equip(right ? h.WantedNumber() : h.WrongNumber());
  EXPECT_GT(h.StepUntilControls(), 0);
  return h.now() - start;
}

TEST(Painting, ARightColourHoldsTheControlsAboutOneAndAHalfSecondsLongerThanAWrongOne) {
  const double wrong = ControlsBackAfter(false);
  const double right = ControlsBackAfter(true);
  EXPECT_NEAR(wrong, 1.25, 3 * kDt);  // 1 s flight, 0.25 s hop
  EXPECT_NEAR(right - wrong, 1.5, 2 * kDt);
}

TEST(Painting, TheWaveCentreAndTheBallsPathsDoNotDependOnWhereTheNumberWasDropped) {
  std::vector<std::vector<Vec3>> runs;
  for (Vec3 input : {Vec3(0.0f), Vec3(40.0f, 3.0f, -25.0f)}) {
    PaintHarness h(11);
    h.levels = {Level("Two", Picture({"rrbr", "rbbr", "rrrr"}, kLegend), Row({kRed, kBlue}))};
    h.Start();
    h.grid->canControl = false;
    h.board->PaintColorAndAnimatePixel(h.WantedNumber(), input);
    std::vector<Vec3> trace;
    for (int f = 0; f < 40; ++f) {
      h.engine.Step(kDt);
      for (PaintBallMoveToTarget* b : h.Balls()) trace.push_back(b->transform()->position());
    }
    runs.push_back(trace);
  }
  ASSERT_FALSE(runs[0].empty());
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(Painting, WithNoColourWantedOrNoTileCarryingItTheControlsComeBackAndNothingStarts) {
  PaintHarness h;
  h.levels = {Level("One", Picture({"r"}, kLegend), Row({kRed}))};
  h.Start();
  // A wanted number that no tile carries, then the end of the order.
  const int32_t carried = h.WantedNumber();
  int32_t uncarried = carried == 19 ? 18 : carried + 1;
  h.board->colorOrderByNumberInLevel = {uncarried, carried};
  h.Equip(carried);
  EXPECT_TRUE(h.grid->canControl);
  EXPECT_EQ(h.ShownEmoji(), nullptr);
  EXPECT_FALSE(h.grid->likeDislike[0]->gameObject()->activeSelf());
  EXPECT_FALSE(h.grid->likeDislike[1]->gameObject()->activeSelf());
  EXPECT_EQ(h.board->colorOrderCounter, 1);  // passed over
  h.StepFrames(5);
  EXPECT_TRUE(h.Balls().empty());
  EXPECT_FALSE(h.board->tileDatas[0]->isPainted);

  h.PaintEverythingRight();
  EXPECT_TRUE(h.board->tileDatas[0]->isPainted);
  ASSERT_EQ(h.board->colorOrderCounter, 2);
  const size_t balls = h.Balls().size();
  h.Equip(carried);  // nothing wanted any more
  EXPECT_TRUE(h.grid->canControl);
  h.StepFrames(5);
  EXPECT_EQ(h.Balls().size(), balls);
  EXPECT_EQ(h.board->colorOrderCounter, 2);
}

TEST(BallPath, TheArcLiftsFourUnitsWithItsFourDrawsInOrder) {
  Random drawn(5), replay(5);
  auto path = PaintBallMoveToTarget::BuildFlightPath(Vec3(1.0f, 2.0f, 3.0f),
                                                     Vec3(-4.0f, 0.0f, 6.0f), drawn);
  const float a = replay.Range(-2.0f, 2.0f), b = replay.Range(-2.0f, 2.0f);
  const float c = replay.Range(-2.0f, 2.0f), d = replay.Range(-2.0f, 2.0f);
  EXPECT_EQ(path[0], Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(path[1], Vec3(1.0f + a, 6.0f, 3.0f + b));
  EXPECT_EQ(path[2], Vec3(-4.0f + c, 4.0f, 6.0f + d));
  EXPECT_EQ(path[3], Vec3(-4.0f, 0.0f, 6.0f));
}

}  // namespace
}  // namespace mp
