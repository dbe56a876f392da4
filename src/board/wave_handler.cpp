#include "board/wave_handler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/game_object.h"

namespace mp {

void WaveHandler::Start() {
  initialPositions.assign(cubes.size(), Vec3(0.0f));
  for (size_t i = 0; i < cubes.size(); ++i)
    if (cubes[i]) initialPositions[i] = cubes[i]->transform()->position();
}

void WaveHandler::Update() {
  const Vec3 centre = transform()->position();
  // The game time at the start of this frame, in single precision like the rest of the
  // wave's arithmetic.
  const float time = static_cast<float>(engine().time().time);
  // A cube added to the list after start-up has no rest position and is left alone.
  const size_t n = std::min(cubes.size(), initialPositions.size());
  for (size_t i = 0; i < n; ++i) {
    if (!cubes[i]) continue;
    Transform* t = cubes[i]->transform();
    const Vec3 p = t->position();
    const float d = Distance(p, centre);
    if (d < waveRadius) {
      t->SetPosition(
          Vec3(p.x, waveHeight * std::sin(d + time * waveSpeed) + initialPositions[i].y, p.z));
    } else {
      t->SetPosition(initialPositions[i]);
    }
  }
}

void WaveHandler::VisitFields(FieldVisitor& v) {
  v.Ref("cubes", cubes);
  v.Value("waveSpeed", waveSpeed);
  v.Value("waveHeight", waveHeight);
  v.Value("waveRadius", waveRadius);
  // The field system has no list of vectors: the positions travel as x, y, z triples.
  std::vector<float> flat;
  flat.reserve(initialPositions.size() * 3);
  for (const Vec3& p : initialPositions) flat.insert(flat.end(), {p.x, p.y, p.z});
  v.Value("initialPositions", flat);
  if (flat.size() % 3 == 0) {
    initialPositions.resize(flat.size() / 3);
    for (size_t i = 0; i < initialPositions.size(); ++i)
      initialPositions[i] = Vec3(flat[3 * i], flat[3 * i + 1], flat[3 * i + 2]);
  }
}

}  // namespace mp
