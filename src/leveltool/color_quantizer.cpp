/*
 * Reduces a weighted list of colours to at most maxColors, working in Oklab, where plain squared
 * distance roughly follows how different two colours look. QuantizeColors returns a short list
 * unreduced; otherwise it cuts the entries into boxes, takes each box's weighted mean as a centre,
 * refines the centres and rounds them to 8 bits. NearestColor serves both the refinement and the
 * final mapping. The sorts reorder the entries, so each one carries its input index along.
 */
#include "leveltool/color_quantizer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mp {

namespace {

// Undoes the sRGB transfer curve, which is a straight line near black and a power law above it; 0
// gives 0 and 255 gives 1.
float ToLinear(uint8_t v) {
  float c = static_cast<float>(v) / 255.0f;
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// FromOklab can produce channels outside the sRGB range; they are cut to the nearest end, so the
// cast to 8 bits cannot wrap.
uint8_t FromLinear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(std::clamp(s, 0.0f, 1.0f) * 255.0f));
}

float Axis(const Oklab& c, int axis) { return axis == 0 ? c.L : axis == 1 ? c.a : c.b; }

struct Entry {
  Oklab lab;
  uint32_t count = 0;
  int source = 0;  // index into the input
};

// Entries [begin, end) of the working list.
struct Box {
  size_t begin = 0, end = 0;
  int axis = 0;        // the axis of the largest spread
  double error = 0.0;  // weighted squared distance to the box's mean: the split priority
};

// Gets each axis's weighted squared spread in one pass as sum2 - sum * sum / n. Values 0 and 1
// with weights 1 and 3 give 3 - 9 / 4 = 0.75. The error adds up all three axes, while the cut axis
// is the single widest one.
void Measure(const std::vector<Entry>& entries, Box& box) {
  double n = 0, sum[3] = {0, 0, 0}, sum2[3] = {0, 0, 0};
  for (size_t i = box.begin; i < box.end; ++i) {
    double w = entries[i].count;
    n += w;
    for (int k = 0; k < 3; ++k) {
      double v = Axis(entries[i].lab, k);
      sum[k] += w * v;
      sum2[k] += w * v * v;
    }
  }
  box.error = 0.0;
  double best = -1.0;
  for (int k = 0; k < 3; ++k) {
    double var = n > 0 ? sum2[k] - sum[k] * sum[k] / n : 0.0;
    box.error += var;
    if (var > best) {
      best = var;
      box.axis = k;
    }
  }
  // Rounding could leave a single entry with a tiny positive error; zero keeps it from being
  // picked for a split, which needs two entries.
  if (box.end - box.begin < 2) box.error = 0.0;  // nothing to split
}

// The fallback covers a centre that has lost all its entries during refinement, where dividing by
// n would fail.
Oklab Mean(const std::vector<Entry>& entries, const std::vector<int>& assign, int which,
           Oklab fallback) {
  double n = 0, L = 0, a = 0, b = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (assign[i] != which) continue;
    double w = entries[i].count;
    n += w;
    L += w * entries[i].lab.L;
    a += w * entries[i].lab.a;
    b += w * entries[i].lab.b;
  }
  if (n <= 0) return fallback;
  return Oklab{static_cast<float>(L / n), static_cast<float>(a / n), static_cast<float>(b / n)};
}

}  // namespace

// Linear RGB is mixed into three cone-like responses, compressed by cube roots, then mixed into
// lightness and two colour axes. Alpha is ignored.
Oklab ToOklab(Color32 c) {
  float r = ToLinear(c.r), g = ToLinear(c.g), b = ToLinear(c.b);
  float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return Oklab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
               1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
               0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Runs the steps of ToOklab backwards, with cubes in place of the cube roots; the result is always
// opaque.
Color32 FromOklab(Oklab c) {
  float l = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
  float m = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
  float s = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  return Color32{FromLinear(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
                 FromLinear(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
                 FromLinear(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s), 255};
}

float OklabDistance2(Oklab x, Oklab y) {
  float dL = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
  return dL * dL + da * da + db * db;
}

// A tie goes to the lowest index, and -1 comes back only for an empty palette.
int NearestColor(const std::vector<Oklab>& palette, Oklab c) {
  int best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < palette.size(); ++i) {
    float d = OklabDistance2(palette[i], c);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

// Past the early returns, counts must hold at least one number per colour.
Quantized QuantizeColors(const std::vector<Color32>& colors, const std::vector<uint32_t>& counts,
                         int maxColors) {
  Quantized out;
  maxColors = std::max(1, maxColors);
  if (colors.empty()) return out;
  // Few enough colours keep their exact RGB without a trip through Oklab. Duplicates stay separate
  // here, and alpha becomes 255.
  if (colors.size() <= static_cast<size_t>(maxColors)) {
    for (size_t i = 0; i < colors.size(); ++i) {
      out.colors.push_back(Color32{colors[i].r, colors[i].g, colors[i].b, 255});
      out.indexOf.push_back(static_cast<int>(i));
    }
    return out;
  }

  std::vector<Entry> entries(colors.size());
  // A count of 0 is raised to 1, so every colour has some pull on its box and no box has zero
  // weight.
  for (size_t i = 0; i < colors.size(); ++i)
    entries[i] = Entry{ToOklab(colors[i]), std::max<uint32_t>(1, counts[i]), static_cast<int>(i)};

  // Median cut: split the box with the largest weighted spread across its widest axis, until
  // there are maxColors boxes or none can be split.
  std::vector<Box> boxes{Box{0, entries.size()}};
  Measure(entries, boxes[0]);
  while (boxes.size() < static_cast<size_t>(maxColors)) {
    auto worst = std::max_element(boxes.begin(), boxes.end(),
                                  [](const Box& x, const Box& y) { return x.error < y.error; });
    // Entries outnumber boxes here, so some box still holds two or more; a zero error means they
    // show no spread, and the result has fewer colours than allowed.
    if (worst->error <= 0.0) break;
    Box box = *worst;
    const int axis = box.axis;
    // Only this box's range is sorted, so the ranges of the other boxes stay valid.
    std::sort(
        entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
        entries.begin() + static_cast<std::ptrdiff_t>(box.end),
        [axis](const Entry& x, const Entry& y) { return Axis(x.lab, axis) < Axis(y.lab, axis); });
    // The cut goes where the two halves' summed squared error is least (not at the median
    // count, which would split a large region of one colour and merge two small distinct ones).
    const size_t n = box.end - box.begin;
    // Row i holds the totals of the first i sorted entries: weight, weighted L, a and b, and
    // weighted squared length. Subtracting two rows gives the totals of any run without another
    // loop.
    std::vector<std::array<double, 5>> prefix(n + 1, {0, 0, 0, 0, 0});
    for (size_t i = 0; i < n; ++i) {
      const Entry& e = entries[box.begin + i];
      const double w = e.count;
      prefix[i + 1] = {
          prefix[i][0] + w, prefix[i][1] + w * e.lab.L, prefix[i][2] + w * e.lab.a,
          prefix[i][3] + w * e.lab.b,
          prefix[i][4] + w * (e.lab.L * e.lab.L + e.lab.a * e.lab.a + e.lab.b * e.lab.b)};
    }
    auto error = [&](size_t from, size_t to) {
      double w = prefix[to][0] - prefix[from][0];
      if (w <= 0) return 0.0;
      double L = prefix[to][1] - prefix[from][1], a = prefix[to][2] - prefix[from][2],
             b = prefix[to][3] - prefix[from][3];
      return prefix[to][4] - prefix[from][4] - (L * L + a * a + b * b) / w;
    };
    size_t split = box.begin + 1;
    double best = -1.0;
    // Starting at 1 and stopping before n keeps both halves non-empty. For equal weights at L 0,
    // 0.1 and 1, cutting after the first costs 0.405 and after the second 0.005, so 1 ends up
    // alone.
    for (size_t i = 1; i < n; ++i) {
      const double e = error(0, i) + error(i, n);
      if (best < 0 || e < best) {
        best = e;
        split = box.begin + i;
      }
    }
    Box low{box.begin, split}, high{split, box.end};
    Measure(entries, low);
    Measure(entries, high);
    *worst = low;
    // This comes after the write through worst, because growing the vector can invalidate that
    // iterator.
    boxes.push_back(high);
  }

  // Each box's mean, then a few rounds of nearest assignment and re-centring.
  std::vector<Oklab> centres;
  std::vector<int> assign(entries.size(), 0);
  for (size_t k = 0; k < boxes.size(); ++k)
    for (size_t i = boxes[k].begin; i < boxes[k].end; ++i) assign[i] = static_cast<int>(k);
  for (size_t k = 0; k < boxes.size(); ++k)
    centres.push_back(Mean(entries, assign, static_cast<int>(k), entries[boxes[k].begin].lab));
  constexpr int kRefineRounds = 3;
  for (int round = 0; round < kRefineRounds; ++round) {
    // Entries may now change group across the box borders, so the boxes' ranges no longer describe
    // the groups.
    for (size_t i = 0; i < entries.size(); ++i) assign[i] = NearestColor(centres, entries[i].lab);
    for (size_t k = 0; k < centres.size(); ++k)
      centres[k] = Mean(entries, assign, static_cast<int>(k), centres[k]);
  }

  // The kept colours as 8-bit colours (two that round alike become one), and every input
  // colour mapped to its nearest kept 8-bit colour.
  for (const Oklab& c : centres) {
    Color32 rgb = FromOklab(c);
    if (std::find(out.colors.begin(), out.colors.end(), rgb) == out.colors.end())
      out.colors.push_back(rgb);
  }
  std::vector<Oklab> kept;
  // Converted back from the rounded values, so the mapping is measured against the colours really
  // returned and not the unrounded centres.
  for (Color32 c : out.colors) kept.push_back(ToOklab(c));
  out.indexOf.assign(colors.size(), 0);
  // The entries are in sorted order by now; source puts each result back at its input position.
  for (const Entry& e : entries)
    out.indexOf[static_cast<size_t>(e.source)] = NearestColor(kept, e.lab);
  // A kept colour that no input colour is nearest to is dropped (indices renumbered).
  std::vector<int> used(out.colors.size(), 0);
  for (int i : out.indexOf) used[static_cast<size_t>(i)] = 1;
  // With used 1, 0, 1 the new indices are 0, -1, 1; the -1 is never read, since no element of
  // indexOf names a dropped colour.
  std::vector<int> renumber(out.colors.size(), -1);
  std::vector<Color32> compact;
  for (size_t k = 0; k < out.colors.size(); ++k)
    if (used[k]) {
      renumber[k] = static_cast<int>(compact.size());
      compact.push_back(out.colors[k]);
    }
  for (int& i : out.indexOf) i = renumber[static_cast<size_t>(i)];
  out.colors = std::move(compact);
  return out;
}

}  // namespace mp
