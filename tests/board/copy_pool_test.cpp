// The board's pool of paint-ball copies: a copy given back flies again once it has been
// hidden for two frames, the earliest-made first, placed as a new copy would be.
#include <gtest/gtest.h>

#include "board/copy_pool.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"

namespace mp {
namespace {

TEST(CopyPool, AGivenBackCopyIsTakenAgainTwoFramesLaterEarliestMadeFirstAtTheOriginalsPlace) {
  Engine engine{Engine::Options{.seed = 7, .prefs = nullptr}};
  GameObject* original = nullptr;
  Transform* parent = nullptr;
  engine.RegisterScene(1, [&](Scene& s) {
    parent = s.CreateObject("Parent")->transform();
    original = s.CreateObject("Ball");
    original->transform()->localPosition = Vec3(1.0f, 2.0f, 3.0f);
    original->SetActive(false);
  });
  engine.LoadScene(1);
  engine.Step(1.0f / 60.0f);
  Scene& scene = *engine.scene();

  CopyPool pool;
  pool.SetOriginal(original, parent);
  CopyPool::Lease first = pool.Take(scene, 10);
  CopyPool::Lease second = pool.Take(scene, 10);
  ASSERT_NE(first.copy, nullptr);
  ASSERT_NE(first.copy, second.copy);
  EXPECT_EQ(first.copy->transform()->parent(), parent);
  EXPECT_FALSE(first.copy->activeSelf());  // the caller shows it
  EXPECT_EQ(pool.made(), 2u);

  // Both fly, land elsewhere and hide; the later-made one is given back first.
  for (const CopyPool::Lease& lease : {first, second}) {
    lease.copy->SetActive(true);
    lease.copy->transform()->localPosition = Vec3(9.0f);
    lease.copy->transform()->localScale = Vec3(0.5f);
    lease.copy->SetActive(false);
  }
  pool.Give(second, 20);
  pool.Give(first, 20);

  // Not in the frame after: a new copy.
  CopyPool::Lease fresh = pool.Take(scene, 21);
  EXPECT_NE(fresh.copy, first.copy);
  EXPECT_NE(fresh.copy, second.copy);
  EXPECT_EQ(pool.made(), 3u);

  // Two frames on: the earliest-made copy, then the next, back at the original's place.
  CopyPool::Lease again = pool.Take(scene, 22);
  EXPECT_EQ(again.copy, first.copy);
  EXPECT_EQ(again.copy->transform()->localPosition, Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(again.copy->transform()->localScale, Vec3(1.0f));
  EXPECT_EQ(pool.Take(scene, 22).copy, second.copy);
  EXPECT_EQ(pool.made(), 3u);

  // A copy still shown is not taken back; one shown again by someone else is not handed out.
  fresh.copy->SetActive(true);
  pool.Give(fresh, 30);
  again.copy->SetActive(false);
  pool.Give(again, 30);
  again.copy->SetActive(true);
  CopyPool::Lease later = pool.Take(scene, 40);
  EXPECT_NE(later.copy, fresh.copy);
  EXPECT_NE(later.copy, again.copy);
  EXPECT_EQ(pool.made(), 4u);
}

}  // namespace
}  // namespace mp
