// Easing curves: pure functions of the normalised time t in 0..1 (0 at t = 0, 1 at t = 1).
//
// The curves are the standard ones: sine, quad, cubic, quart, quint, expo, circ, elastic,
// back and bounce, each in, out and in-out. Out(t) = 1 - In(1 - t) and every in-out curve
// is point-symmetric about (0.5, 0.5). Shapes:
// - back overshoots by the usual 1.70158 (in-out: 1.70158 * 1.525), so InBack dips to
//   about -0.1 and OutBack rises to about 1.1;
// - elastic: amplitude 1, period 0.3 (in-out: 0.45), decaying as 2^(-10 t);
// - bounce: four bounces with the restitution 7.5625 / 2.75 shape;
// - Flash blinks: 0 -> 1 -> 0 -> 1 in three straight thirds. InFlash, OutFlash and
//   InOutFlash play the same blink with the time eased in, out or in-out (quadratically),
//   so the blinks bunch up at the end, at the start, or at both ends.
// Values are stored as 32-bit integers in content: keep the order of the enumeration.
#pragma once

#include <cstdint>
#include <string_view>

namespace mp {

enum class Ease : int32_t {
  Unset,  // "use the tween system's default" (Tweens::defaultEase); evaluates as Linear
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

using EaseFunction = float (*)(float t);

// The curve of `ease` at t. t is clamped to 0..1, so the ends are exactly 0 and 1. An
// unknown value (bad content) evaluates as Linear.
float Evaluate(Ease ease, float t);

// The raw curve function (no clamping), for loops that evaluate many values. An unknown
// value gives the linear curve.
EaseFunction GetEaseFunction(Ease ease);

// The enumerator's name ("OutQuad"); "Unknown" for a value outside the enumeration.
const char* EaseName(Ease ease);
// Parses a name as written by EaseName (case-sensitive). Leaves `out` alone on failure.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace mp
