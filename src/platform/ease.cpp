/*
 * Turns an Ease value into its curve function or its name, and a name back into a value, all
 * through one constant table. Evaluate adds fixed end points on top of the lookup, while
 * GetEaseFunction hands out the bare curve.
 */
#include "platform/ease.h"

#include <array>

namespace mp {

namespace {

// Position in the table is the only link to the enumeration: value 5 reads InQuad. A new Ease
// needs its row at the same index, and a row too few would leave a null name and function at the
// end.
struct Entry {
  const char* name;
  EaseFunction fn;
};

// Indexed by the enumeration's value.
constexpr std::array<Entry, kEaseCount> kEases{{
    {"Unset", curves::Linear},          {"Linear", curves::Linear},
    {"InSine", curves::InSine},         {"OutSine", curves::OutSine},
    {"InOutSine", curves::InOutSine},   {"InQuad", curves::InQuad},
    {"OutQuad", curves::OutQuad},       {"InOutQuad", curves::InOutQuad},
    {"InCubic", curves::InCubic},       {"OutCubic", curves::OutCubic},
    {"InOutCubic", curves::InOutCubic}, {"InQuart", curves::InQuart},
    {"OutQuart", curves::OutQuart},     {"InOutQuart", curves::InOutQuart},
    {"InQuint", curves::InQuint},       {"OutQuint", curves::OutQuint},
    {"InOutQuint", curves::InOutQuint}, {"InExpo", curves::InExpo},
    {"OutExpo", curves::OutExpo},       {"InOutExpo", curves::InOutExpo},
    {"InCirc", curves::InCirc},         {"OutCirc", curves::OutCirc},
    {"InOutCirc", curves::InOutCirc},   {"InElastic", curves::InElastic},
    {"OutElastic", curves::OutElastic}, {"InOutElastic", curves::InOutElastic},
    {"InBack", curves::InBack},         {"OutBack", curves::OutBack},
    {"InOutBack", curves::InOutBack},   {"InBounce", curves::InBounce},
    {"OutBounce", curves::OutBounce},   {"InOutBounce", curves::InOutBounce},
    {"Flash", curves::Flash},           {"InFlash", curves::InFlash},
    {"OutFlash", curves::OutFlash},     {"InOutFlash", curves::InOutFlash},
}};

// An Ease cast from an arbitrary integer can lie outside the table, so lookups check here before
// indexing.
bool InRange(Ease ease) {
  int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount;
}

}  // namespace

EaseFunction GetEaseFunction(Ease ease) {
  return InRange(ease) ? kEases[static_cast<size_t>(ease)].fn : curves::Linear;
}

// The ends are exact whatever the curve returns there, and curves are called only with t strictly
// between 0 and 1.
float Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  return GetEaseFunction(ease)(t);
}

const char* EaseName(Ease ease) {
  return InRange(ease) ? kEases[static_cast<size_t>(ease)].name : "Unknown";
}

// The match is exact, including case, and `out` is left untouched on failure. EaseName's "Unknown"
// has no row, so it does not parse back.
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
