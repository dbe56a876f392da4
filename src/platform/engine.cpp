#include "platform/engine.h"

#include <cassert>

#include "platform/tween.h"

namespace mp {

namespace {
Engine* g_current = nullptr;

// The side sequence's seed: the seed mixed with a constant, so it never equals the main one.
uint64_t SideSeed(uint64_t seed) { return seed ^ 0x6a09e667f3bcc909ull; }
}  // namespace

void Engine::Seed(uint64_t seed) {
  seed_ = seed;
  random_.Seed(seed);
  sideRandom_.Seed(SideSeed(seed));
}

Engine& Engine::Current() {
  assert(g_current && "Engine::Current: no engine exists");
  return *g_current;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options)
    : seed_(options.seed ? options.seed : Random::ClockSeed()),
      random_(seed_),
      sideRandom_(SideSeed(seed_)),
      prefs_(std::make_unique<Prefs>(
          options.prefs ? std::move(options.prefs) : std::make_unique<MemoryPrefsBackend>(),
          &log_)),
      sdk_(log_) {
  previous_ = g_current;
  g_current = this;
}

Engine::~Engine() {
  Engine* saved = g_current;
  g_current = this;
  if (scene_) Routines::SetCurrent(&scene_->routines());
  scene_.reset();
  Routines::SetCurrent(nullptr);
  pointerHook_ = nullptr;
  services_.clear();  // after the scene: its components may still talk to them
  prefs_->Flush();
  g_current = saved == this ? previous_ : saved;
}

void Engine::RegisterScene(int buildIndex, SceneBuilder builder) {
  builders_[buildIndex] = std::move(builder);
}

void Engine::LoadScene(int buildIndex) {
  assert(HasScene(buildIndex) && "Engine::LoadScene: no scene registered at that build index");
  if (inFrame_ || loading_) {
    pendingLoad_ = buildIndex;  // replaced at the end of the frame
    return;
  }
  LoadNow(buildIndex);
}

void Engine::LoadNow(int buildIndex) {
  g_current = this;
  loading_ = true;
  if (scene_) {
    Routines::SetCurrent(&scene_->routines());
    scene_.reset();
  }
  scene_ = std::make_unique<Scene>(*this, buildIndex);
  Routines::SetCurrent(&scene_->routines());
  scene_->routines().SetNow(time_.time);
  builders_.at(buildIndex)(*scene_);
  scene_->Begin();
  loading_ = false;
  if (loadedHook_) loadedHook_(*scene_);
}

void Engine::Step(float dt) {
  if (frameBegin_) frameBegin_();
  if (inputHook_) inputHook_(input_, dt);
  g_current = this;
  inFrame_ = true;

  // 1. clock (read once: every routine of this frame sees the same "now")
  time_.frameCount += 1;
  time_.deltaTime = dt;
  time_.time += dt;
  sdk_.Tick(time_.time);

  // 2. input
  input_.BeginFrame();

  if (scene_) {
    Scene& s = *scene_;
    Routines& r = s.routines();
    Routines::SetCurrent(&r);
    r.SetNow(time_.time);
    // The waits made before this point are the ones this frame resumes: a routine started
    // by a pointer event, an update or any later phase first resumes in the next frame.
    r.BeginFrame();

    // 3. pointer events
    if (pointerHook_) pointerHook_(s);
    r.ResumeReady();

    // 4. start-ups, then per-frame updates
    s.RunStarts();
    s.RunUpdates();
    r.ResumeReady();

    // 5. routines waiting for this frame or a time now due, then timed calls
    r.ResumeFrameWaits();
    s.RunTimedCalls(time_.time);
    r.ResumeReady();

    // 6. tweens; routines awaiting a tween that completed resume right after
    s.tweens().Advance(dt);
    r.ResumeReady();

    // 7. end-of-frame waits
    r.ResumeEndOfFrame();

    // 8. deferred destroys
    s.FlushDestroyed();
  }
  inFrame_ = false;

  // 8. (cont.) a requested scene load replaces the scene; changed preferences are written when
  // due (Prefs::FlushIfDue)
  if (pendingLoad_ >= 0) {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    LoadNow(index);
  }
  prefs_->FlushIfDue(time_.time + time_.deltaTime);
  if (frameEnd_) frameEnd_();
}

}  // namespace mp
