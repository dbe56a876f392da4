// Easing curves against reference values of the standard formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/ease.h"

namespace mp {
namespace {

// Pins down the easing curves by value, by symmetry and by shape, then the names and numbers that
// identify them. The first test walks the table of Reference rows and compares Evaluate with the
// three listed values, in the order of the sample times. The later tests need no table: they
// compare curves with each other, scan them in small steps for their extremes, or send enum values
// through their names and back. The table is constant and no test changes shared state, so the
// order of the tests does not matter.
struct Reference {
  Ease ease;
  std::array<float, 3> at;  // the curve at t = 0.2, 0.5, 0.7
};

// Values of the textbook formulas (back 1.70158, elastic period 0.3 / 0.45 with amplitude
// 1, bounce 7.5625 / 2.75), and of the flash blink 0 -> 1 -> 0 -> 1 over thirds.
constexpr Reference kReferences[] = {
    {Ease::Linear, {0.2000000f, 0.5000000f, 0.7000000f}},
    {Ease::InSine, {0.0489435f, 0.2928932f, 0.5460095f}},
    {Ease::OutSine, {0.3090170f, 0.7071068f, 0.8910065f}},
    {Ease::InOutSine, {0.0954915f, 0.5000000f, 0.7938926f}},
    {Ease::InQuad, {0.0400000f, 0.2500000f, 0.4900000f}},
    {Ease::OutQuad, {0.3600000f, 0.7500000f, 0.9100000f}},
    {Ease::InOutQuad, {0.0800000f, 0.5000000f, 0.8200000f}},
    {Ease::InCubic, {0.0080000f, 0.1250000f, 0.3430000f}},
    {Ease::OutCubic, {0.4880000f, 0.8750000f, 0.9730000f}},
    {Ease::InOutCubic, {0.0320000f, 0.5000000f, 0.8920000f}},
    {Ease::InQuart, {0.0016000f, 0.0625000f, 0.2401000f}},
    {Ease::OutQuart, {0.5904000f, 0.9375000f, 0.9919000f}},
    {Ease::InOutQuart, {0.0128000f, 0.5000000f, 0.9352000f}},
    {Ease::InQuint, {0.0003200f, 0.0312500f, 0.1680700f}},
    {Ease::OutQuint, {0.6723200f, 0.9687500f, 0.9975700f}},
    {Ease::InOutQuint, {0.0051200f, 0.5000000f, 0.9611200f}},
    {Ease::InExpo, {0.0039062f, 0.0312500f, 0.1250000f}},
    {Ease::OutExpo, {0.7500000f, 0.9687500f, 0.9921875f}},
    {Ease::InOutExpo, {0.0078125f, 0.5000000f, 0.9687500f}},
    {Ease::InCirc, {0.0202041f, 0.1339746f, 0.2858572f}},
    {Ease::OutCirc, {0.6000000f, 0.8660254f, 0.9539392f}},
    {Ease::InOutCirc, {0.0417424f, 0.5000000f, 0.9000000f}},
    {Ease::InElastic, {-0.0019531f, -0.0156250f, 0.1250000f}},
    {Ease::OutElastic, {1.1250000f, 1.0156250f, 1.0039062f}},
    {Ease::InOutElastic, {-0.0039062f, 0.5000000f, 0.9760611f}},
    {Ease::InBack, {-0.0464506f, -0.0876975f, 0.0928677f}},
    {Ease::OutBack, {0.7058022f, 1.0876975f, 1.0801995f}},
    {Ease::InOutBack, {-0.0925557f, 0.5000000f, 1.0788335f}},
    {Ease::InBounce, {0.0600000f, 0.2343750f, 0.3193750f}},
    {Ease::OutBounce, {0.3025000f, 0.7656250f, 0.9306250f}},
    {Ease::InOutBounce, {0.1137500f, 0.5000000f, 0.9550000f}},
    {Ease::Flash, {0.6000000f, 0.5000000f, 0.1000000f}},
    {Ease::InFlash, {0.1200000f, 0.7500000f, 0.5300000f}},
    {Ease::OutFlash, {0.9200000f, 0.2500000f, 0.7300000f}},
    {Ease::InOutFlash, {0.2400000f, 0.5000000f, 0.4600000f}},
};

TEST(Eases, EveryCurveMatchesTheReferenceAndEndsExactlyAtZeroAndOne) {
  // Raising kEaseCount breaks the build here until the table has a row to match.
  static_assert(std::size(kReferences) == kEaseCount - 1, "every curve but Unset is listed");
  // Same order as Reference::at, so a change here needs new values in the whole table.
  const float ts[] = {0.2f, 0.5f, 0.7f};
  for (const Reference& r : kReferences) {
    SCOPED_TRACE(EaseName(r.ease));
    // The table is rounded to seven decimals, so the tolerance mostly leaves room for float
    // arithmetic. The ends below are compared without one: a formula that only comes close to 0 or
    // 1 there is not enough.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(Evaluate(r.ease, ts[i]), r.at[i], 2e-6f) << ts[i];
    EXPECT_EQ(Evaluate(r.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(r.ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(r.ease, -0.5f), 0.0f) << "time before the start clamps";
    EXPECT_EQ(Evaluate(r.ease, 1.5f), 1.0f) << "time after the end clamps";
  }
}

TEST(Eases, OutMirrorsInAndInOutIsPointSymmetric) {
  // Families in enumeration order: In, Out, InOut.
  for (int in = static_cast<int>(Ease::InSine); in <= static_cast<int>(Ease::InOutFlash); in += 3) {
    // With InOutFlash at 35, this moves from Flash, 32, to InFlash, 33. The last triple is then
    // 33, 34, 35, and the next step leaves the loop.
    if (in == static_cast<int>(Ease::Flash)) ++in;  // the plain blink stands alone
    auto e = static_cast<Ease>(in);
    auto out = static_cast<Ease>(in + 1);
    auto inOut = static_cast<Ease>(in + 2);
    SCOPED_TRACE(EaseName(e));
    for (float t = 0.05f; t < 1.0f; t += 0.1f) {
      // For the quad pair, OutQuad(0.2) is 0.36, and 1 - InQuad(0.8) is 1 - 0.64, the same.
      EXPECT_NEAR(Evaluate(out, t), 1.0f - Evaluate(e, 1.0f - t), 2e-5f) << t;
      // At t = 0.5 this forces the value 0.5, as in the middle column of the InOut rows.
      EXPECT_NEAR(Evaluate(inOut, t), 1.0f - Evaluate(inOut, 1.0f - t), 2e-5f) << t;
    }
  }
  // Flash is its own mirror: it is 0.6 at t = 0.2 and 0.4 at t = 0.8.
  for (float t = 0.05f; t < 1.0f; t += 0.1f)
    EXPECT_NEAR(Evaluate(Ease::Flash, t), 1.0f - Evaluate(Ease::Flash, 1.0f - t), 1e-6f);
}

TEST(Eases, BackOvershootsAndBounceAndElasticSettleOnTheEnd) {
  // InBack is deepest near t = 0.42 and its mirror OutBack peaks near 0.58; steps of 0.001 pass
  // close enough to both for the tolerance.
  float lowest = 0.0f, highest = 0.0f;
  for (float t = 0.0f; t <= 1.0f; t += 0.001f) {
    lowest = std::min(lowest, Evaluate(Ease::InBack, t));
    highest = std::max(highest, Evaluate(Ease::OutBack, t));
  }
  EXPECT_NEAR(lowest, -0.1002f, 1e-3f);
  EXPECT_NEAR(highest, 1.1002f, 1e-3f);
  // The last bounce touches 1 just before the end; elastic rings inside its decaying
  // envelope 2^(-10 t) around 1 (and overshoots, unlike bounce).
  EXPECT_NEAR(Evaluate(Ease::OutBounce, 0.9999f), 1.0f, 1e-3f);
  float bounceTop = 0.0f, elasticTop = 0.0f;
  for (float t = 0.01f; t < 1.0f; t += 0.01f) {
    bounceTop = std::max(bounceTop, Evaluate(Ease::OutBounce, t));
    elasticTop = std::max(elasticTop, Evaluate(Ease::OutElastic, t));
    // At t = 0.2 the bound is 2^-2 = 0.25, and the table's 1.125 is 0.125 away from 1. InElastic
    // is bounded by the mirrored envelope, which it touches at t = 0.7 with 2^-3 = 0.125, so
    // rounding needs the extra 1e-6.
    EXPECT_LE(std::fabs(Evaluate(Ease::OutElastic, t) - 1.0f), std::exp2(-10.0f * t) + 1e-6f);
    EXPECT_LE(std::fabs(Evaluate(Ease::InElastic, t)), std::exp2(10.0f * (t - 1.0f)) + 1e-6f);
  }
  EXPECT_LE(bounceTop, 1.0f);
  EXPECT_GT(elasticTop, 1.1f);
}

TEST(Eases, NamesRoundTripAndUnknownValuesAreHandled) {
  for (int i = 0; i < kEaseCount; ++i) {
    // Except on the turn for Linear itself, this is a wrong answer that ParseEase has to
    // overwrite.
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(static_cast<Ease>(i)), parsed)) << i;
    EXPECT_EQ(static_cast<int>(parsed), i);
  }
  Ease kept = Ease::OutBack;
  EXPECT_FALSE(ParseEase("outquad", kept)) << "names are case-sensitive";
  EXPECT_FALSE(ParseEase("", kept));
  EXPECT_EQ(kept, Ease::OutBack) << "a failed parse leaves the value alone";
  EXPECT_EQ(std::string(EaseName(Ease::OutQuad)), "OutQuad");
  EXPECT_EQ(std::string(EaseName(static_cast<Ease>(99))), "Unknown");
  EXPECT_EQ(Evaluate(static_cast<Ease>(99), 0.3f), 0.3f) << "bad content evaluates as linear";
  // A value inserted before OutQuad would shift it to 7, and one inserted after it would shift
  // InOutFlash, so the two checks cover both cases.
  EXPECT_EQ(static_cast<int32_t>(Ease::OutQuad), 6) << "stored values keep their numbers";
  EXPECT_EQ(static_cast<int32_t>(Ease::InOutFlash), 35);
}

}  // namespace
}  // namespace mp
