// The engine: owns the running scene and the services every part of the game reaches
// (clock, pointer, log, random numbers, preferences, publisher SDK, haptics) and steps
// the frame. Every host (headless, desktop, web) drives it with the same Step().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/haptics.h"
#include "platform/host_services.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/sdk.h"
#include "platform/time.h"

namespace mp {

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  struct Options {
    uint64_t seed = 0;                    // 0: seed the global generator from the clock
    std::unique_ptr<PrefsBackend> prefs;  // null: in-memory preferences
  };
  explicit Engine(Options options);
  Engine();  // in-memory preferences, clock seed
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();  // unloads the scene, then flushes the preferences

  // The engine that is stepping or building right now (awaiters and tweens find their
  // scheduler through it). Set by the constructor and by Step.
  static Engine& Current();
  static bool HasCurrent();

  // Scenes by build index. LoadScene before the first Step (or from a host between
  // frames) loads at once; during a frame it is deferred to the end of that frame.
  void RegisterScene(int buildIndex, SceneBuilder builder);
  void LoadScene(int buildIndex);
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  Scene* scene() { return scene_.get(); }

  // One frame of `dt` seconds. The order, the same for every host:
  //   1. clock: frameCount + 1, game time + dt, deltaTime = dt; the SDK's delayed ready
  //   2. input: the pointer's edges for this frame
  //   3. pointer events (the UI layer's hook)
  //   4. Start for newly active components, then Update for every active component
  //   5. routines: next-frame waits, then due timers; then due timed calls
  //   6. tweens
  //   7. end-of-frame waits
  //   8. objects destroyed this frame are freed; a requested scene load replaces the
  //      scene; the preferences are written if they changed
  void Step(float dt);
  bool inFrame() const { return inFrame_; }

  Time& time() { return time_; }
  Input& input() { return input_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  // A second sequence from the same seed, for draws that must not move the main one
  // (the board's palette shuffle at every start): drawing from it never changes what
  // random() gives next.
  Random& sideRandom() { return sideRandom_; }
  // Restarts both sequences from `seed` (0 is a seed like any other here). Every random
  // draw of the game comes from them, so two runs from one seed draw the same numbers.
  void Seed(uint64_t seed);
  // The seed both sequences started from: the Options' seed, the one drawn from the clock
  // when that was 0, or the last Seed().
  uint64_t seed() const { return seed_; }
  Prefs& prefs() { return *prefs_; }
  // What the host offers (the date, keeping files); empty until the host sets it.
  HostServices& services() { return hostServices_; }
  PublisherSdk& sdk() { return sdk_; }
  Haptics& haptics() { return haptics_; }

  // Engine-wide systems of the layers built on the core (the UI event system, the audio
  // record): one of each kind, made on first use with T(Engine&), destroyed with the engine
  // after its scene.
  class Service {
   public:
    virtual ~Service() = default;
  };
  template <class T>
  T* FindService() const {
    for (const auto& [key, service] : services_)
      if (key == ServiceKey<T>()) return static_cast<T*>(service.get());
    return nullptr;
  }
  template <class T>
  T& EnsureService() {
    if (T* found = FindService<T>()) return *found;
    services_.emplace_back(ServiceKey<T>(), std::make_unique<T>(*this));
    return static_cast<T&>(*services_.back().second);
  }

  // Pointer events of the UI layer run as phase 3 of every frame.
  void SetPointerEventHook(std::function<void(Scene&)> hook) { pointerHook_ = std::move(hook); }
  // Called after a new scene has been built and begun (hosts use it, e.g. the renderer).
  void SetSceneLoadedHook(std::function<void(Scene&)> hook) { loadedHook_ = std::move(hook); }
  // Called first and last in every Step (a scene load at the frame's end included), so
  // what runs between two Steps (a host, a driver, a bot) falls outside. Benchmarks and
  // overlays measure a frame's own work with them. Either may be empty.
  // Called at the start of every Step, before the clock and the input are read, with the
  // input the host set and the frame's step in seconds: a recording reads them, a replay
  // replaces them. May be empty.
  void SetInputHook(std::function<void(Input&, float& dt)> hook) { inputHook_ = std::move(hook); }
  void SetFrameHooks(std::function<void()> begin, std::function<void()> end) {
    frameBegin_ = std::move(begin);
    frameEnd_ = std::move(end);
  }

 private:
  HostServices hostServices_;
  void LoadNow(int buildIndex);
  template <class T>
  static const void* ServiceKey() {
    static const char key = 0;
    return &key;
  }

  Time time_;
  Input input_;
  Log log_;
  uint64_t seed_ = 0;
  Random random_;
  Random sideRandom_;
  std::unique_ptr<Prefs> prefs_;
  PublisherSdk sdk_;
  Haptics haptics_;
  std::map<int, SceneBuilder> builders_;
  std::unique_ptr<Scene> scene_;
  int pendingLoad_ = -1;
  bool inFrame_ = false;
  bool loading_ = false;  // a load request while building a scene waits for a frame's end
  std::function<void(Scene&)> pointerHook_;
  std::function<void(Scene&)> loadedHook_;
  std::function<void()> frameBegin_;
  std::function<void(Input&, float&)> inputHook_;
  std::function<void()> frameEnd_;
  Engine* previous_ = nullptr;
  std::vector<std::pair<const void*, std::unique_ptr<Service>>> services_;
};

}  // namespace mp
