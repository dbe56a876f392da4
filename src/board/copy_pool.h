// Copies of one hidden template object, made as they are needed and shown again for later
// uses instead of new ones: the board's paint balls, of which a large picture would
// otherwise keep one per tile (65,536 on a 256 x 256 board) although only those in flight
// are ever seen.
//
// A copy given back has been hidden by its user; it waits until two frames after the one
// it was given back in, so that a drawn frame sees it hidden and forgets its trail and
// sparkles (a reused ball never draws a ribbon from where it last landed). Take hands out
// the earliest-made waiting copy first and makes a new copy only when none is ready: the
// copies shown in one frame come in the order they were made, as fresh copies would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mp {

class GameObject;
class Scene;
class Transform;

class CopyPool {
 public:
  // Copies of `original` (hidden) go under `parent`. Forgets every copy made for an
  // earlier original. The copies must live as long as the pool (the scene's life).
  void SetOriginal(const GameObject* original, Transform* parent);

  // One copy handed out: the object and its number in the pool (for Give).
  struct Lease {
    GameObject* copy = nullptr;
    uint32_t index = 0;
  };

  // A hidden copy at the original's local placement under the parent: a ready copy given
  // back earlier, or a new one (null without an original). The caller shows it. `frame`
  // is the engine's frame count.
  Lease Take(Scene& scene, int64_t frame);
  // The leased copy, hidden now by its user, may be taken again from frame `frame + 2`
  // on. A copy that is still shown is not taken back.
  void Give(const Lease& lease, int64_t frame);

  // Room for n copies in flight at once, so Take and Give allocate nothing up to that (asked
  // for in the frame that starts a painting; new copies themselves are still made: the
  // caller keeps room for them in the scene, Scene::ReserveObjects).
  void Reserve(size_t n);

  // Copies made so far (taken or waiting).
  size_t made() const { return copies_.size(); }

 private:
  struct Waiting {
    int64_t readyFrame;
    uint32_t index;  // into copies_
  };
  const GameObject* original_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<GameObject*> copies_;  // in the order they were made
  // Given back, not yet ready, in the order given, from waitingHead_ on. Plain lists
  // that keep their room: a painting's steady flow of balls allocates nothing.
  std::vector<Waiting> waiting_;
  size_t waitingHead_ = 0;
  std::vector<uint32_t> ready_;  // ready copies' indices, a min-heap
};

}  // namespace mp
