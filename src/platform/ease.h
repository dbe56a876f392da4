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

#include <cmath>
#include <cstdint>
#include <numbers>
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

// The curves themselves (what the table holds), inline so that a loop over many values can
// evaluate a common curve without a call.
namespace curves {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kHalfPi = kPi * 0.5f;
inline constexpr float kBack = 1.70158f;
inline constexpr float kBackInOut = kBack * 1.525f;
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticPeriodInOut = 0.45f;

inline float Linear(float t) { return t; }

inline float InSine(float t) { return 1.0f - std::cos(t * kHalfPi); }
inline float OutSine(float t) { return std::sin(t * kHalfPi); }
inline float InOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

inline float InQuad(float t) { return t * t; }
inline float OutQuad(float t) { return t * (2.0f - t); }
inline float InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  float u = 1.0f - t;
  return 1.0f - 2.0f * u * u;
}

inline float InCubic(float t) { return t * t * t; }
inline float OutCubic(float t) {
  float u = t - 1.0f;
  return u * u * u + 1.0f;
}
inline float InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 4.0f * u * u * u;
}

inline float InQuart(float t) { return t * t * t * t; }
inline float OutQuart(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u * u;
}
inline float InOutQuart(float t) {
  if (t < 0.5f) return 8.0f * t * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 8.0f * u * u * u * u;
}

inline float InQuint(float t) { return t * t * t * t * t; }
inline float OutQuint(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u * u * u;
}
inline float InOutQuint(float t) {
  if (t < 0.5f) return 16.0f * t * t * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 16.0f * u * u * u * u * u;
}

// The exponential curves reach their ends only in the limit: pin them.
inline float InExpo(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)); }
inline float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
inline float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
  return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
}

inline float InCirc(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
inline float OutCirc(float t) {
  float u = t - 1.0f;
  return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
}
inline float InOutCirc(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
  float u = 2.0f * t - 2.0f;
  return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
}

// Amplitude 1: the phase shift is a quarter period.
inline float InElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriod;
  constexpr float s = p * 0.25f;
  float u = t - 1.0f;
  return -std::exp2(10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
}
inline float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriod;
  constexpr float s = p * 0.25f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
inline float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriodInOut;
  constexpr float s = p * 0.25f;
  float u = 2.0f * t - 1.0f;
  float wave = std::sin((u - s) * (2.0f * kPi) / p);
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

inline float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
inline float OutBack(float t) {
  float u = t - 1.0f;
  return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
inline float InOutBack(float t) {
  constexpr float s = kBackInOut;
  float u = 2.0f * t;
  if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
  u -= 2.0f;
  return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

inline float OutBounce(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}
inline float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
inline float InOutBounce(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
  return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
}

// Three straight thirds: up, down, up.
inline float Flash(float t) {
  float u = 3.0f * t;
  if (u < 1.0f) return u;
  if (u < 2.0f) return 2.0f - u;
  return u - 2.0f;
}
inline float InFlash(float t) { return Flash(InQuad(t)); }
inline float OutFlash(float t) { return Flash(OutQuad(t)); }
inline float InOutFlash(float t) { return Flash(InOutQuad(t)); }

}  // namespace curves

}  // namespace mp
