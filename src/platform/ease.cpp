#include "platform/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace mp {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPeriodInOut = 0.45f;

float Linear(float t) { return t; }

float InSine(float t) { return 1.0f - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2.0f - t); }
float InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  float u = 1.0f - t;
  return 1.0f - 2.0f * u * u;
}

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  float u = t - 1.0f;
  return u * u * u + 1.0f;
}
float InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 4.0f * u * u * u;
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u * u;
}
float InOutQuart(float t) {
  if (t < 0.5f) return 8.0f * t * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 8.0f * u * u * u * u;
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) {
  float u = 1.0f - t;
  return 1.0f - u * u * u * u * u;
}
float InOutQuint(float t) {
  if (t < 0.5f) return 16.0f * t * t * t * t * t;
  float u = 1.0f - t;
  return 1.0f - 16.0f * u * u * u * u * u;
}

// The exponential curves reach their ends only in the limit: pin them.
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
  return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
}

float InCirc(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
float OutCirc(float t) {
  float u = t - 1.0f;
  return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
}
float InOutCirc(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t)));
  float u = 2.0f * t - 2.0f;
  return 0.5f * (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f);
}

// Amplitude 1: the phase shift is a quarter period.
float InElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriod;
  constexpr float s = p * 0.25f;
  float u = t - 1.0f;
  return -std::exp2(10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
}
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriod;
  constexpr float s = p * 0.25f;
  return std::exp2(-10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float p = kElasticPeriodInOut;
  constexpr float s = p * 0.25f;
  float u = 2.0f * t - 1.0f;
  float wave = std::sin((u - s) * (2.0f * kPi) / p);
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

float InBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float OutBack(float t) {
  float u = t - 1.0f;
  return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
float InOutBack(float t) {
  constexpr float s = kBackInOut;
  float u = 2.0f * t;
  if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
  u -= 2.0f;
  return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

float OutBounce(float t) {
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
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
  return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
}

// Three straight thirds: up, down, up.
float Flash(float t) {
  float u = 3.0f * t;
  if (u < 1.0f) return u;
  if (u < 2.0f) return 2.0f - u;
  return u - 2.0f;
}
float InFlash(float t) { return Flash(InQuad(t)); }
float OutFlash(float t) { return Flash(OutQuad(t)); }
float InOutFlash(float t) { return Flash(InOutQuad(t)); }

struct Entry {
  const char* name;
  EaseFunction fn;
};

// Indexed by the enumeration's value.
constexpr std::array<Entry, kEaseCount> kEases{{
    {"Unset", Linear},          {"Linear", Linear},
    {"InSine", InSine},         {"OutSine", OutSine},
    {"InOutSine", InOutSine},   {"InQuad", InQuad},
    {"OutQuad", OutQuad},       {"InOutQuad", InOutQuad},
    {"InCubic", InCubic},       {"OutCubic", OutCubic},
    {"InOutCubic", InOutCubic}, {"InQuart", InQuart},
    {"OutQuart", OutQuart},     {"InOutQuart", InOutQuart},
    {"InQuint", InQuint},       {"OutQuint", OutQuint},
    {"InOutQuint", InOutQuint}, {"InExpo", InExpo},
    {"OutExpo", OutExpo},       {"InOutExpo", InOutExpo},
    {"InCirc", InCirc},         {"OutCirc", OutCirc},
    {"InOutCirc", InOutCirc},   {"InElastic", InElastic},
    {"OutElastic", OutElastic}, {"InOutElastic", InOutElastic},
    {"InBack", InBack},         {"OutBack", OutBack},
    {"InOutBack", InOutBack},   {"InBounce", InBounce},
    {"OutBounce", OutBounce},   {"InOutBounce", InOutBounce},
    {"Flash", Flash},           {"InFlash", InFlash},
    {"OutFlash", OutFlash},     {"InOutFlash", InOutFlash},
}};

bool InRange(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount;
}

}  // namespace

EaseFunction GetEaseFunction(Ease ease) {
  return InRange(ease) ? kEases[static_cast<size_t>(ease)].fn : Linear;
}

float Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  return GetEaseFunction(ease)(t);
}

const char* EaseName(Ease ease) {
  return InRange(ease) ? kEases[static_cast<size_t>(ease)].name : "Unknown";
}

bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kEases.size(); ++i) {
    if (name == kEases[i].name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace mp
