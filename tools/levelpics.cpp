// levelpics: draws the pictures of the levels that follow the twelve hand-drawn ones, as
// pixel art, and lists them in play order. Every picture is drawn from shapes (discs,
// boxes, polygons, strokes) sampled at pixel centres on a square board, then outlined;
// some stand on a round backdrop of sky bands. The curve rises from 12 x 12 pictures of
// three colours to 32 x 32 pictures of 19: the pictures are sorted by their own colour
// count, the board grows every nine levels, and a picture with fewer colours than its
// place in the curve asks for gets backdrop bands until it has them.
//
//   levelpics OUTDIR     writes OUTDIR/<stem>.png for every picture and OUTDIR/list.txt,
//                        one "<stem>.png<TAB><name>" line per level in play order
//
// scripts/make_levels imports the list into content/ with mergepaint-level.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/file.h"
#include "platform/image.h"

namespace {

using Hex = uint32_t;

// A square board of colour indices (-1: background) drawn in a unit square whose y runs
// downwards: (0, 0) is the top-left corner, (1, 1) the bottom-right.
class Canvas {
 public:
  // The board starts as n x n cells of -1, all background. Shapes are painted over each other in
  // call order, so a later shape hides an earlier one; Outline and Backdrop then change only the
  // cells still at -1.
  explicit Canvas(int n) : n_(n), px_(static_cast<size_t>(n * n), -1) {}
  int n() const { return n_; }

  // Every pixel whose centre passes `inside(u, v)` takes colour `c`.
  void Fill(Hex c, const std::function<bool(double, double)>& inside) {
    // The colour is registered before any pixel is tested, so colours_ may hold colours that no
    // pixel shows; Used() therefore counts from the pixels and not from the palette.
    const int index = Colour(c);
    // Only the pixel's centre is tested: on a board of 12, column 0 is sampled at 0.042 and column
    // 11 at 0.958. A shape thinner than a pixel can slip between the centres and paint nothing,
    // which Line and Dot guard against.
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x)
        if (inside((x + 0.5) / n_, (y + 0.5) / n_)) px_[static_cast<size_t>(y * n_ + x)] = index;
  }
  void Ellipse(double cx, double cy, double rx, double ry, Hex c) {
    // The offsets are divided by the radii, so the rim lies at a sum of 1 and still belongs to the
    // shape. Both radii must be above zero.
    Fill(c, [=](double u, double v) {
      const double a = (u - cx) / rx, b = (v - cy) / ry;
      return a * a + b * b <= 1.0;
    });
  }
  void Disc(double cx, double cy, double r, Hex c) { Ellipse(cx, cy, r, r, c); }
  void Ring(double cx, double cy, double r0, double r1, Hex c) {
    // The hole is left as it was, not cleared, so whatever was painted there before stays visible.
    Fill(c, [=](double u, double v) {
      const double d = std::hypot(u - cx, v - cy);
      return d >= r0 && d <= r1;
    });
  }
  void Box(double x0, double y0, double x1, double y1, Hex c) {
    // All four edges belong to the box. Where two boxes share an edge, a pixel centre exactly on
    // it takes the colour of the box painted later.
    Fill(c, [=](double u, double v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; });
  }
  // A box with corners rounded by r.
  void RoundBox(double x0, double y0, double x1, double y1, double r, Hex c) {
    // dx and dy tell how far the point lies outside a core box inset by r. Only in a corner are
    // both above zero, and there the distance must stay within r. That needs r to be at most half
    // the shorter side, or the core turns inside out.
    Fill(c, [=](double u, double v) {
      const double dx = std::max({x0 + r - u, 0.0, u - (x1 - r)});
      const double dy = std::max({y0 + r - v, 0.0, v - (y1 - r)});
      return u >= x0 && u <= x1 && v >= y0 && v <= y1 && dx * dx + dy * dy <= r * r;
    });
  }
  void Poly(std::vector<std::pair<double, double>> p, Hex c) {
    // Even-odd test with a ray towards larger u: each edge it crosses flips `in`. The last point
    // is joined to the first, so callers need not repeat it. A horizontal edge has both ends on
    // the same side of v and is skipped, which also keeps the division away from zero.
    Fill(c, [p](double u, double v) {
      bool in = false;
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].second > v) != (p[j].second > v) &&
            u < (p[j].first - p[i].first) * (v - p[i].second) / (p[j].second - p[i].second) +
                    p[i].first)
          in = !in;
      return in;
    });
  }
  // A stroke of width w (at least one pixel wide on any board).
  void Line(double x0, double y0, double x1, double y1, double w, Hex c) {
    // On a board of 12 half a pixel is 0.042, so a stroke of width 0.02 is drawn 0.083 wide, while
    // one of width 0.09 keeps its own width.
    const double half = std::max(w / 2.0, 0.5 / n_);
    Fill(c, [=](double u, double v) {
      const double dx = x1 - x0, dy = y1 - y0;
      const double len2 = dx * dx + dy * dy;
      // t is the share of the way along the segment at which the point is nearest. Clamping it to
      // 0..1 gives the stroke round ends, and a stroke of no length gets t = 0 and becomes a disc
      // instead of dividing by zero.
      double t = len2 > 0 ? ((u - x0) * dx + (v - y0) * dy) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      return std::hypot(u - (x0 + t * dx), v - (y0 + t * dy)) <= half;
    });
  }
  // One pixel (or a size x size block) at the point, whatever the board's size: eyes and
  // seeds that a small board would otherwise lose.
  void Dot(double cx, double cy, Hex c, int size = 1) {
    const int index = Colour(c);
    // Centres the block on the point and keeps it on the board: with n_ = 24, cx = 0.37 and size 2
    // this is 8.88 - 1 + 0.5 = 8.38, so columns 8 and 9. The clamp needs a size no larger than the
    // board.
    const int x0 = std::clamp(static_cast<int>(cx * n_ - size / 2.0 + 0.5), 0, n_ - size);
    const int y0 = std::clamp(static_cast<int>(cy * n_ - size / 2.0 + 0.5), 0, n_ - size);
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x) px_[static_cast<size_t>(y * n_ + x)] = index;
  }
  // Every background pixel beside (4-neighbour) a drawn one takes colour c.
  void Outline(Hex c) {
    // The outline grows outwards into the background and covers nothing already drawn. A shape
    // that touches the board's edge gets no outline on that side.
    const int index = Colour(c);
    std::vector<int> next = px_;
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        if (At(x, y) != -1) continue;
        // Neighbours already in the outline's colour do not count, so a second call with the same
        // colour adds no second ring, and a part painted in that colour gets no outline of its
        // own.
        const bool edge = (x > 0 && At(x - 1, y) >= 0 && At(x - 1, y) != index) ||
                          (x + 1 < n_ && At(x + 1, y) >= 0 && At(x + 1, y) != index) ||
                          (y > 0 && At(x, y - 1) >= 0 && At(x, y - 1) != index) ||
                          (y + 1 < n_ && At(x, y + 1) >= 0 && At(x, y + 1) != index);
        if (edge) next[static_cast<size_t>(y * n_ + x)] = index;
      }
    px_ = std::move(next);
  }
  // Background pixels inside the disc take the bands' colours, top band first.
  void Backdrop(const std::vector<Hex>& bands) {
    // With no bands the background stays transparent; main's first round for each picture asks for
    // this.
    if (bands.empty()) return;
    std::vector<int> index;
    for (Hex c : bands) index.push_back(Colour(c));
    const double r = 0.5;
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        const double u = (x + 0.5) / n_ - 0.5, v = (y + 0.5) / n_ - 0.5;
        // Only cells still in the background are filled, so this has to run after the drawing and
        // its outline. The corners outside the disc stay transparent.
        if (At(x, y) != -1 || u * u + v * v > r * r) continue;
        // (v + r) / (2 * r) runs from 0 at the top to 1 at the bottom: with 4 bands a share of 0.4
        // gives 1.6, so band 1. The min keeps a share of 1 inside the last band.
        const size_t band =
            std::min(bands.size() - 1, static_cast<size_t>((v + r) / (2 * r) * bands.size()));
        px_[static_cast<size_t>(y * n_ + x)] = index[band];
      }
  }
  // Takes x and y within 0..n_ - 1 without a check, which is why Outline tests for the board's
  // edge before it looks at a neighbour.
  int At(int x, int y) const { return px_[static_cast<size_t>(y * n_ + x)]; }
  // The colours some pixel still shows.
  std::vector<Hex> Used() const {
    // Collects each visible colour once, in reading order from the top left. A colour that was
    // painted over completely drops out, so the count is what the picture really shows; main sorts
    // the pictures and adds bands by this number.
    std::vector<Hex> used;
    for (int p : px_)
      if (p >= 0 &&
          std::find(used.begin(), used.end(), colours_[static_cast<size_t>(p)]) == used.end())
        used.push_back(colours_[static_cast<size_t>(p)]);
    return used;
  }
  mp::Image ToImage() const {
    mp::Image image(n_, n_, mp::Color32{0, 0, 0, 0});
    for (int y = 0; y < n_; ++y)
      for (int x = 0; x < n_; ++x) {
        const int p = At(x, y);
        if (p < 0) continue;
        const Hex c = colours_[static_cast<size_t>(p)];
        // The board counts its rows from the top and the image from the bottom, so board row 0
        // becomes image row n_ - 1. The casts keep the low eight bits of each shift: 0xf5c431
        // splits into f5, c4 and 31.
        image.SetPixel32(x, n_ - 1 - y,
                         mp::Color32{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c), 255});
      }
    return image;
  }

 private:
  int Colour(Hex c) {
    // A colour keeps one index however often it is used, which Outline relies on when it compares
    // indices. New colours are only appended, so the indices already stored in px_ stay valid.
    auto it = std::find(colours_.begin(), colours_.end(), c);
    if (it != colours_.end()) return static_cast<int>(it - colours_.begin());
    colours_.push_back(c);
    return static_cast<int>(colours_.size() - 1);
  }
  int n_;
  // Row by row from the top; each cell is -1 or an index into colours_.
  std::vector<int> px_;
  std::vector<Hex> colours_;
};

// `extra`: how many colours the picture should add where it can (a landscape's sky bands).
using Draw = std::function<void(Canvas&, int extra)>;

// The name goes into the list and also makes the file's stem, so no two names may give the same
// stem. `draw` is called several times on fresh boards of different sizes, so its result has to
// depend on its arguments alone.
struct Picture {
  std::string name;
  Draw draw;
};

// Colours shared by many pictures.
constexpr Hex kInk = 0x3a2e40;    // outlines
constexpr Hex kEye = 0x14121a;    // eyes and dark details
constexpr Hex kShine = 0xf4f1e6;  // highlights (never pure white)
constexpr Hex kLeaf = 0x4f9a3a;   // leaves
constexpr Hex kStem = 0x7a4a26;   // stems, trunks, wood
constexpr Hex kCheek = 0xf08c9c;  // blushing cheeks

void Fruit(Canvas& c, Hex body, Hex shade, bool leaf) {
  c.Ellipse(0.5, 0.58, 0.33, 0.31, body);
  // The shade lies towards the lower right, and the smaller body ellipse painted next covers most
  // of it, which leaves a crescent along that side. The order of these two shapes makes the
  // effect.
  c.Ellipse(0.58, 0.66, 0.18, 0.17, shade);
  c.Ellipse(0.5, 0.58, 0.26, 0.24, body);
  c.Disc(0.38, 0.48, 0.06, kShine);
  c.Line(0.5, 0.3, 0.54, 0.14, 0.06, kStem);
  if (leaf) c.Ellipse(0.65, 0.2, 0.12, 0.06, kLeaf);
  // The outline comes last because it follows everything drawn so far; a part added after it would
  // have no outline.
  c.Outline(kInk);
}

// The ears are painted before the head, whose ellipse then hides their lower ends. Passing one
// colour for two features is allowed and lowers the picture's colour count, which moves it towards
// the front of the play order.
void AnimalFace(Canvas& c, Hex fur, Hex muzzle, Hex ear, Hex nose, bool pointed) {
  if (pointed) {
    c.Poly({{0.16, 0.44}, {0.22, 0.1}, {0.44, 0.32}}, fur);
    c.Poly({{0.84, 0.44}, {0.78, 0.1}, {0.56, 0.32}}, fur);
    c.Poly({{0.22, 0.36}, {0.25, 0.18}, {0.37, 0.31}}, ear);
    c.Poly({{0.78, 0.36}, {0.75, 0.18}, {0.63, 0.31}}, ear);
  } else {
    c.Disc(0.22, 0.26, 0.13, fur);
    c.Disc(0.78, 0.26, 0.13, fur);
    c.Disc(0.22, 0.26, 0.07, ear);
    c.Disc(0.78, 0.26, 0.07, ear);
  }
  c.Ellipse(0.5, 0.55, 0.36, 0.32, fur);
  c.Ellipse(0.5, 0.68, 0.17, 0.13, muzzle);
  // A dot does not scale with the board as the other shapes do, so the eyes switch to two pixels a
  // side on boards of 24 and more.
  c.Dot(0.37, 0.5, kEye, c.n() >= 24 ? 2 : 1);
  c.Dot(0.63, 0.5, kEye, c.n() >= 24 ? 2 : 1);
  c.Ellipse(0.5, 0.63, 0.06, 0.04, nose);
  // The ellipse shows only where pixel centres fall inside it, while a dot paints its pixel on any
  // board, so the nose cannot vanish.
  c.Dot(0.5, 0.63, nose);
  c.Outline(kInk);
}

void Flower(Canvas& c, Hex petal, Hex centre, int petals) {
  c.Line(0.5, 0.55, 0.5, 0.92, 0.07, kLeaf);
  c.Ellipse(0.36, 0.78, 0.12, 0.05, kLeaf);
  // The petals sit evenly on a circle of radius 0.2: eight of them are 45 degrees apart. With a
  // radius of 0.13 each reaches under the centre disc, which therefore has to be painted after
  // them.
  for (int i = 0; i < petals; ++i) {
    const double a = i * 2 * 3.14159265 / petals;
    c.Disc(0.5 + 0.2 * std::cos(a), 0.4 + 0.2 * std::sin(a), 0.13, petal);
  }
  c.Disc(0.5, 0.4, 0.12, centre);
  c.Outline(kInk);
}

void Balloon(Canvas& c, Hex body, Hex shade) {
  c.Line(0.5, 0.7, 0.46, 0.95, 0.03, 0x8a8a96);
  c.Ellipse(0.5, 0.4, 0.27, 0.32, body);
  c.Ellipse(0.56, 0.46, 0.17, 0.22, shade);
  // As in Fruit, a second ellipse in the body's colour covers the upper left of the shade, and
  // only a rim at the lower right remains.
  c.Ellipse(0.48, 0.38, 0.2, 0.25, body);
  c.Poly({{0.45, 0.76}, {0.55, 0.76}, {0.5, 0.7}}, body);
  c.Ellipse(0.4, 0.3, 0.05, 0.08, kShine);
  c.Outline(kInk);
}

void Gem(Canvas& c, Hex light, Hex mid, Hex dark) {
  c.Poly({{0.2, 0.38}, {0.8, 0.38}, {0.5, 0.88}}, mid);
  c.Poly({{0.3, 0.18}, {0.7, 0.18}, {0.8, 0.38}, {0.2, 0.38}}, light);
  // Repaints the right half of the lower triangle, so `mid` stays visible only left of the middle.
  c.Poly({{0.5, 0.38}, {0.8, 0.38}, {0.5, 0.88}}, dark);
  c.Poly({{0.36, 0.24}, {0.46, 0.24}, {0.42, 0.32}}, kShine);
  c.Outline(kInk);
}

void House(Canvas& c, Hex wall, Hex roof, Hex door) {
  c.Box(0.2, 0.45, 0.8, 0.88, wall);
  // The roof is painted over the wall and reaches down to 0.47, past the wall's top at 0.45, so no
  // gap opens between them on any board.
  c.Poly({{0.1, 0.47}, {0.5, 0.12}, {0.9, 0.47}}, roof);
  c.Box(0.44, 0.64, 0.58, 0.88, door);
  c.Box(0.26, 0.56, 0.38, 0.68, 0x9fd0e8);
  c.Box(0.64, 0.56, 0.74, 0.68, 0x9fd0e8);
  c.Box(0.64, 0.16, 0.72, 0.32, 0x8c3b2e);
  c.Outline(kInk);
}

void Fish(Canvas& c, Hex body, Hex fin, Hex stripe) {
  c.Poly({{0.62, 0.5}, {0.9, 0.28}, {0.9, 0.72}}, fin);
  c.Ellipse(0.44, 0.5, 0.32, 0.22, body);
  c.Box(0.4, 0.3, 0.47, 0.7, stripe);
  c.Ellipse(0.44, 0.5, 0.32, 0.22, body);
  // Repeats the body's centre and radii to cut the stripe off at the body's rim. Whoever moves or
  // resizes the body ellipse has to change these numbers too.
  c.Fill(stripe, [](double u, double v) {
    const double a = (u - 0.44) / 0.32, b = (v - 0.5) / 0.22;
    return a * a + b * b <= 1.0 && u > 0.38 && u < 0.46;
  });
  c.Poly({{0.36, 0.3}, {0.52, 0.18}, {0.56, 0.32}}, fin);
  c.Dot(0.24, 0.45, kEye, c.n() >= 24 ? 2 : 1);
  c.Outline(kInk);
}

void Bird(Canvas& c, Hex body, Hex belly, Hex beak, Hex wing) {
  c.Ellipse(0.48, 0.56, 0.3, 0.26, body);
  c.Disc(0.62, 0.34, 0.16, body);
  c.Ellipse(0.44, 0.64, 0.2, 0.15, belly);
  c.Ellipse(0.4, 0.52, 0.16, 0.1, wing);
  c.Poly({{0.76, 0.32}, {0.9, 0.36}, {0.76, 0.4}}, beak);
  c.Dot(0.66, 0.3, kEye);
  c.Line(0.42, 0.82, 0.42, 0.9, 0.03, beak);
  c.Line(0.54, 0.82, 0.54, 0.9, 0.03, beak);
  c.Outline(kInk);
}

void Car(Canvas& c, Hex body, Hex window) {
  c.RoundBox(0.08, 0.46, 0.92, 0.72, 0.06, body);
  c.RoundBox(0.24, 0.28, 0.72, 0.5, 0.08, body);
  c.Box(0.3, 0.33, 0.46, 0.46, window);
  c.Box(0.5, 0.33, 0.66, 0.46, window);
  c.Box(0.86, 0.52, 0.92, 0.58, 0xf6d860);
  // The wheels follow the body so that they cover its lower edge: their centres lie at 0.74, just
  // below the body's end at 0.72.
  for (double x : {0.28, 0.72}) {
    c.Disc(x, 0.74, 0.1, 0x26242c);
    c.Disc(x, 0.74, 0.04, 0xa8a8b4);
  }
  c.Outline(kInk);
}

void Tree(Canvas& c, Hex a, Hex b, Hex trunk) {
  c.Box(0.44, 0.7, 0.56, 0.92, trunk);
  // The tiers go from the bottom up, and each covers the tip of the one before: the lowest ends at
  // 0.36, well above the base of the second at 0.54.
  c.Poly({{0.16, 0.74}, {0.5, 0.36}, {0.84, 0.74}}, a);
  c.Poly({{0.22, 0.54}, {0.5, 0.2}, {0.78, 0.54}}, b);
  c.Poly({{0.3, 0.34}, {0.5, 0.08}, {0.7, 0.34}}, a);
  c.Outline(kInk);
}

// Backdrop schemes: bands from top to bottom, more than any picture asks for.
const std::vector<std::vector<Hex>>& Schemes() {
  // Built once, at the first call. Each scheme lists ten bands, and that length is also the point
  // at which main stops adding bands to a picture.
  static const std::vector<std::vector<Hex>> schemes = {
      {0x5b8fd6, 0x6a9cdc, 0x79a9e1, 0x88b6e6, 0x97c2ea, 0xa6cdee, 0xb4d7f1, 0xc2e0f4, 0xcfe8f6,
       0xdbeff8},
      {0x4a2f6b, 0x643a78, 0x7e4683, 0x98528b, 0xb25f8f, 0xc96d8c, 0xda8086, 0xe6967f, 0xeeac7b,
       0xf3c27c},
      {0x1f2c4f, 0x263761, 0x2e4373, 0x375084, 0x425d93, 0x4e6aa1, 0x5b78ad, 0x6986b8, 0x7894c2,
       0x88a2cb},
      {0x7fc6b0, 0x8bcdb8, 0x97d3c0, 0xa3d9c7, 0xafdfcf, 0xbae4d6, 0xc5e9dc, 0xd0eee3, 0xdaf2e9,
       0xe4f6ef},
      {0xc85a7a, 0xcf6a86, 0xd67a92, 0xdc8a9e, 0xe29aaa, 0xe8aab6, 0xedbac2, 0xf1c8ce, 0xf5d6da,
       0xf8e2e4},
  };
  return schemes;
}

// A landscape filling the board: sky bands, a sun or a moon, hills or water below.
// The sky runs through its colours, split into `extra` more bands than it lists.
void Landscape(Canvas& c, std::vector<Hex> listed, Hex sun, const std::vector<Hex>& ground,
               bool night, int extra) {
  std::vector<Hex> sky;
  // A landscape leaves no background for Backdrop to fill, so it gains colours by splitting its
  // sky more finely. A negative `extra` counts as 0.
  const size_t bands = listed.size() + static_cast<size_t>(std::max(extra, 0));
  for (size_t i = 0; i < bands; ++i) {
    // Spreads the bands evenly over the listed colours. With 6 listed and 2 extra, band 3 of 8
    // gets t = 3 * 5 / 7 = 2.14, a mix of colours 2 and 3 with 14 % of the latter. Without extra
    // bands t equals i and the listed colours come out unchanged.
    const double t = bands == 1 ? 0.0 : static_cast<double>(i) * (listed.size() - 1) / (bands - 1);
    const size_t a = std::min(static_cast<size_t>(t), listed.size() - 1);
    // The last band has no next colour, so b stays on the last entry instead of running past the
    // list.
    const size_t b = std::min(a + 1, listed.size() - 1);
    const double f = t - static_cast<double>(a);
    Hex mixed = 0;
    // Red, green and blue are mixed apart and rounded; mixing the packed number as a whole would
    // carry from one channel into the next.
    for (int s : {16, 8, 0}) {
      const double ca = (listed[a] >> s) & 255, cb = (listed[b] >> s) & 255;
      mixed |= static_cast<Hex>(std::lround(ca + (cb - ca) * f)) << s;
    }
    sky.push_back(mixed);
  }
  for (size_t i = 0; i < sky.size(); ++i) {
    const double y0 = 0.6 * static_cast<double>(i) / sky.size();
    // The strips share the top 0.6 of the board equally. Each reaches 0.001 into the next so that
    // rounding cannot leave a pixel row unpainted between them, and the next strip then takes the
    // overlap.
    c.Box(0, y0, 1, 0.6 * (i + 1.0) / sky.size() + 0.001, sky[i]);
  }
  if (night) {
    c.Disc(0.72, 0.2, 0.1, sun);
    // A disc in a sky colour bites into the moon and leaves a crescent. It reads the second band,
    // so a night sky needs at least two colours.
    c.Disc(0.76, 0.17, 0.08, sky[1]);
    // The stars are dots, so each keeps its pixel on a small board. They are painted before the
    // ground, which covers any that it reaches.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.12, 0.1}, {0.3, 0.22}, {0.46, 0.08}, {0.2, 0.38}, {0.9, 0.42}, {0.58, 0.3}})
      c.Dot(x, y, 0xf2e7a6);
  } else {
    c.Disc(0.7, 0.34, 0.13, sun);
  }
  for (size_t i = 0; i < ground.size(); ++i) {
    // For four layers the tops lie at 0.56, 0.67, 0.78 and 0.89. Each layer fills everything below
    // its top and the next one covers its lower part, so the list runs from back to front.
    const double top = 0.56 + 0.44 * static_cast<double>(i) / ground.size();
    // Shifts each layer's wave sideways so that the ridges do not run parallel.
    const double phase = static_cast<double>(i) * 1.7;
    // The first layer starts at 0.56 + 0.05 - 0.02 = 0.59 at the lowest, still inside the sky that
    // ends at 0.6, so sky and ground together cover the whole board.
    c.Fill(ground[i],
           [=](double u, double v) { return v >= top + 0.05 * std::sin(u * 7.0 + phase) - 0.02; });
  }
}

// The order here matters only between pictures with the same colour count: main sorts by that
// count and then by the index in this list.
std::vector<Picture> Pictures() {
  std::vector<Picture> p;
  auto add = [&](std::string name, Draw d) { p.push_back({std::move(name), std::move(d)}); };

  add("Star", [](Canvas& c, int) {
    std::vector<std::pair<double, double>> pts;
    // Ten corners 36 degrees apart, in turn on the outer radius 0.44 and the inner 0.19. Since v
    // runs downwards, the starting angle of -90 degrees puts the first tip at the top.
    for (int i = 0; i < 10; ++i) {
      const double a = -3.14159265 / 2 + i * 3.14159265 / 5;
      const double r = i % 2 ? 0.19 : 0.44;
      pts.push_back({0.5 + r * std::cos(a), 0.54 + r * std::sin(a)});
    }
    c.Poly(pts, 0xf5c431);
    c.Outline(0xb36a1c);
  });
  add("Moon", [](Canvas& c, int) {
    // The crescent is one disc without another that lies further right and up; both conditions are
    // strict.
    c.Fill(0xf1dc82, [](double u, double v) {
      return std::hypot(u - 0.48, v - 0.5) < 0.38 && std::hypot(u - 0.66, v - 0.4) > 0.3;
    });
    c.Outline(0x6b5a8e);
  });
  add("Ghost", [](Canvas& c, int) {
    // A half disc above 0.5 stands on a body as wide as its diameter, from 0.18 to 0.82, so the
    // sides meet without a step. The sine makes the wavy hem, between 0.76 and 0.88.
    c.Fill(0xdfe3ee, [](double u, double v) {
      if (v < 0.5) return std::hypot(u - 0.5, v - 0.5) < 0.32;
      return u > 0.18 && u < 0.82 && v < 0.82 + 0.06 * std::sin(u * 20.0);
    });
    c.Dot(0.4, 0.45, kEye, c.n() >= 20 ? 2 : 1);
    c.Dot(0.6, 0.45, kEye, c.n() >= 20 ? 2 : 1);
    c.Outline(0x5d6378);
  });
  add("Leaf", [](Canvas& c, int) {
    // An ellipse turned by 45 degrees: `b` runs along the diagonal from the lower left to the
    // upper right and `a` across it. The vein drawn next follows the same diagonal.
    c.Fill(0x6cb43f, [](double u, double v) {
      const double a = (u + v - 1.0) / 0.3, b = (u - v) / 0.75;
      return a * a + b * b <= 1.0;
    });
    c.Line(0.2, 0.8, 0.78, 0.22, 0.03, 0x3d7a2a);
    c.Outline(0x2f4f23);
  });
  add("Red balloon", [](Canvas& c, int) { Balloon(c, 0xd9424b, 0xa82f3a); });
  add("Blue balloon", [](Canvas& c, int) { Balloon(c, 0x3f7fd0, 0x2d5ea3); });
  add("Apple", [](Canvas& c, int) { Fruit(c, 0xd8383f, 0xa52a33, true); });
  add("Green apple", [](Canvas& c, int) { Fruit(c, 0x8cc63f, 0x5f9a2e, true); });
  add("Orange", [](Canvas& c, int) { Fruit(c, 0xf39a2b, 0xcf7420, true); });
  add("Plum", [](Canvas& c, int) { Fruit(c, 0x7d3f8f, 0x5b2c6b, false); });
  add("Lemon", [](Canvas& c, int) {
    c.Ellipse(0.5, 0.52, 0.38, 0.26, 0xf3dc45);
    // A flat ellipse, wider than the fruit, sticks out on both sides and forms the pointed ends.
    c.Ellipse(0.5, 0.52, 0.46, 0.08, 0xf3dc45);
    c.Ellipse(0.38, 0.44, 0.1, 0.05, kShine);
    c.Ellipse(0.6, 0.22, 0.13, 0.06, kLeaf);
    c.Outline(0x8c7a1e);
  });
  add("Pear", [](Canvas& c, int) {
    c.Disc(0.5, 0.64, 0.26, 0xbfd24a);
    c.Disc(0.5, 0.38, 0.16, 0xbfd24a);
    c.Ellipse(0.58, 0.7, 0.12, 0.14, 0x99ad35);
    c.Line(0.5, 0.22, 0.54, 0.08, 0.05, kStem);
    c.Ellipse(0.63, 0.14, 0.1, 0.05, kLeaf);
    c.Outline(kInk);
  });
  add("Strawberry", [](Canvas& c, int) {
    c.Fill(0xe0404e, [](double u, double v) {
      // The half width shrinks evenly from 0.36 at v = 0.3 and would reach 0 at 0.92; at v = 0.61
      // it is 0.18. The test below adds 0.06 and a small wave, which keep the tip blunt and the
      // sides uneven.
      const double w = 0.36 * (1.0 - (v - 0.3) / 0.62);
      return v > 0.28 && v < 0.9 && std::abs(u - 0.5) < w + 0.04 * std::sin(v * 9.0 + 1.0) + 0.06;
    });
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.36, 0.42}, {0.52, 0.46}, {0.66, 0.4}, {0.44, 0.58}, {0.6, 0.6}, {0.52, 0.74}})
      c.Dot(x, y, 0xf6e07a);
    c.Poly({{0.24, 0.3}, {0.5, 0.18}, {0.76, 0.3}, {0.5, 0.36}}, kLeaf);
    c.Outline(kInk);
  });
  add("Grapes", [](Canvas& c, int) {
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0.32, 0.34},
                                                              {0.5, 0.34},
                                                              {0.68, 0.34},
                                                              {0.41, 0.5},
                                                              {0.59, 0.5},
                                                              {0.5, 0.66},
                                                              {0.41, 0.8} /* keep */})
      if (y < 0.75) c.Disc(x, y, 0.1, 0x7a4fa8);
    c.Disc(0.5, 0.8, 0.09, 0x7a4fa8);
    // Each light dot sits 0.03 to the left of and above the centre of one of the six upper grapes,
    // so moving a grape means moving its dot.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.29, 0.31}, {0.47, 0.31}, {0.65, 0.31}, {0.38, 0.47}, {0.56, 0.47}, {0.47, 0.63}})
      c.Dot(x, y, 0xb59ad6);
    c.Line(0.5, 0.24, 0.54, 0.08, 0.05, kStem);
    c.Ellipse(0.66, 0.14, 0.12, 0.06, kLeaf);
    c.Outline(kInk);
  });
  add("Watermelon", [](Canvas& c, int) {
    // Three half discs around the same point, each smaller than the last and painted over it: the
    // radii 0.44, 0.39 and 0.35 leave a dark rind 0.05 thick and a pale one of 0.04. They have to
    // be painted from large to small.
    c.Fill(0x3f8f3a,
           [](double u, double v) { return v > 0.3 && std::hypot(u - 0.5, v - 0.3) < 0.44; });
    c.Fill(0xb7df8a,
           [](double u, double v) { return v > 0.3 && std::hypot(u - 0.5, v - 0.3) < 0.39; });
    c.Fill(0xe8455a,
           [](double u, double v) { return v > 0.3 && std::hypot(u - 0.5, v - 0.3) < 0.35; });
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.34, 0.4}, {0.5, 0.44}, {0.66, 0.4}, {0.42, 0.54}, {0.58, 0.54}})
      c.Dot(x, y, kEye);
    c.Outline(kInk);
  });
  add("Sun", [](Canvas& c, int) {
    for (int i = 0; i < 8; ++i) {
      const double a = i * 3.14159265 / 4;
      c.Line(0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a), 0.5 + 0.44 * std::cos(a),
             0.5 + 0.44 * std::sin(a), 0.07, 0xf08a24);
    }
    c.Disc(0.5, 0.5, 0.25, 0xf6c93a);
    c.Dot(0.42, 0.46, kEye);
    c.Dot(0.58, 0.46, kEye);
    c.Line(0.42, 0.6, 0.58, 0.6, 0.02, 0xb6542a);
    c.Outline(0x8c4a1c);
  });
  add("Heart of gold", [](Canvas& c, int) {
    c.Fill(0xe9b934, [](double u, double v) {
      // Scales the point to the heart curve (x^2 + y^2 - 0.5)^3 = x^2 * y^3, whose inside is
      // negative: the middle gives -0.125. y is turned round because v runs downwards; without
      // that the heart would stand on its head.
      const double x = (u - 0.5) / 0.4, y = (0.46 - v) / 0.4;
      const double q = x * x + y * y - 0.5;
      return q * q * q - x * x * y * y * y < 0;
    });
    c.Disc(0.33, 0.36, 0.06, kShine);
    c.Outline(0x8e5a1a);
  });
  add("Pine tree", [](Canvas& c, int) { Tree(c, 0x2f7f45, 0x3f9a55, kStem); });
  add("Autumn tree", [](Canvas& c, int) {
    c.Box(0.44, 0.6, 0.56, 0.92, kStem);
    c.Disc(0.5, 0.4, 0.3, 0xe0782e);
    c.Disc(0.34, 0.5, 0.16, 0xc95a26);
    c.Disc(0.64, 0.3, 0.12, 0xf0a03c);
    c.Outline(kInk);
  });
  add("Cactus", [](Canvas& c, int) {
    c.RoundBox(0.4, 0.14, 0.6, 0.74, 0.1, 0x5aa651);
    c.RoundBox(0.2, 0.32, 0.32, 0.56, 0.06, 0x5aa651);
    // A short box joins the arm to the trunk, in the same colour, so that the two read as one
    // shape and no outline runs between them.
    c.Box(0.26, 0.5, 0.4, 0.56, 0x5aa651);
    c.RoundBox(0.68, 0.24, 0.8, 0.48, 0.06, 0x5aa651);
    c.Box(0.6, 0.42, 0.74, 0.48, 0x5aa651);
    c.Line(0.5, 0.22, 0.5, 0.66, 0.02, 0x3f7d3a);
    c.Poly({{0.3, 0.72}, {0.7, 0.72}, {0.64, 0.92}, {0.36, 0.92}}, 0xc8693a);
    c.Box(0.28, 0.7, 0.72, 0.76, 0xa9552e);
    c.Outline(kInk);
  });
  add("Ice cream", [](Canvas& c, int) {
    c.Poly({{0.3, 0.48}, {0.7, 0.48}, {0.5, 0.94}}, 0xd9a25b);
    c.Line(0.38, 0.56, 0.56, 0.8, 0.02, 0xb47d3f);
    c.Line(0.62, 0.56, 0.44, 0.8, 0.02, 0xb47d3f);
    c.Disc(0.5, 0.36, 0.2, 0xf3b7c8);
    c.Disc(0.36, 0.46, 0.09, 0xf3b7c8);
    c.Disc(0.64, 0.46, 0.09, 0xf3b7c8);
    c.Disc(0.5, 0.16, 0.06, 0xd23b4a);
    c.Outline(kInk);
  });
  add("Umbrella", [](Canvas& c, int) {
    c.Fill(0x4a8fd8,
           [](double u, double v) { return v < 0.5 && std::hypot(u - 0.5, v - 0.5) < 0.4; });
    c.Fill(0xe6594e, [](double u, double v) {
      return v < 0.5 && std::hypot(u - 0.5, v - 0.5) < 0.4 && std::abs(u - 0.5) < 0.12;
    });
    c.Line(0.5, 0.5, 0.5, 0.84, 0.04, 0x6a5a4a);
    c.Line(0.5, 0.84, 0.42, 0.86, 0.04, 0x6a5a4a);
    c.Outline(kInk);
  });
  add("Mug", [](Canvas& c, int) {
    // The handle is a full ring painted first; the mug's body then hides its left part.
    c.Ring(0.72, 0.56, 0.08, 0.15, 0xd46a4c);
    c.RoundBox(0.22, 0.34, 0.68, 0.86, 0.06, 0xd46a4c);
    c.Box(0.26, 0.36, 0.64, 0.42, 0x6b3e25);
    c.Line(0.38, 0.1, 0.36, 0.26, 0.03, 0xc3c7d1);
    c.Line(0.52, 0.08, 0.54, 0.26, 0.03, 0xc3c7d1);
    c.Outline(kInk);
  });
  add("Gift", [](Canvas& c, int) {
    c.Box(0.18, 0.4, 0.82, 0.88, 0xd8404f);
    c.Box(0.14, 0.32, 0.86, 0.44, 0xe85a66);
    c.Box(0.45, 0.32, 0.55, 0.88, 0xf1c43c);
    c.Ellipse(0.38, 0.24, 0.12, 0.07, 0xf1c43c);
    c.Ellipse(0.62, 0.24, 0.12, 0.07, 0xf1c43c);
    c.Outline(kInk);
  });
  add("Mushroom house", [](Canvas& c, int) {
    c.RoundBox(0.32, 0.5, 0.68, 0.9, 0.05, 0xf1e1c0);
    // Dividing the sideways offset by 1.2 stretches the half disc: the cap is 0.36 high and
    // reaches 0.432 to each side.
    c.Fill(0xd8433f, [](double u, double v) {
      return v < 0.56 && std::hypot((u - 0.5) / 1.2, v - 0.56) < 0.36;
    });
    c.Disc(0.34, 0.4, 0.06, 0xf3ecd8);
    c.Disc(0.56, 0.3, 0.07, 0xf3ecd8);
    c.Disc(0.72, 0.46, 0.05, 0xf3ecd8);
    c.RoundBox(0.44, 0.68, 0.56, 0.9, 0.05, 0x8a5a34);
    c.Outline(kInk);
  });
  add("Snail", [](Canvas& c, int) {
    c.RoundBox(0.1, 0.7, 0.9, 0.84, 0.07, 0xc8b26a);
    c.Line(0.78, 0.72, 0.82, 0.48, 0.06, 0xc8b26a);
    c.Dot(0.83, 0.47, kEye);
    c.Disc(0.46, 0.5, 0.27, 0xb4683c);
    c.Ring(0.46, 0.5, 0.1, 0.16, 0x8c4a2a);
    c.Outline(kInk);
  });
  add("Ladybug", [](Canvas& c, int) {
    c.Disc(0.5, 0.24, 0.14, 0x2f2a30);
    c.Disc(0.5, 0.56, 0.34, 0xd83a3a);
    c.Line(0.5, 0.24, 0.5, 0.9, 0.03, 0x2f2a30);
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.36, 0.46}, {0.64, 0.46}, {0.32, 0.66}, {0.68, 0.66}, {0.44, 0.8}, {0.56, 0.8}})
      c.Disc(x, y, 0.05, 0x2f2a30);
    c.Dot(0.44, 0.2, 0xf0ece0);
    c.Dot(0.56, 0.2, 0xf0ece0);
    c.Outline(kInk);
  });
  add("Bee", [](Canvas& c, int) {
    c.Ellipse(0.38, 0.3, 0.14, 0.12, 0xcfe4f2);
    c.Ellipse(0.62, 0.3, 0.14, 0.12, 0xcfe4f2);
    c.Ellipse(0.5, 0.58, 0.32, 0.22, 0xf3c63a);
    // The stripes repeat the body's centre and radii so that they end at its rim; a change to the
    // body ellipse has to be made here as well.
    c.Fill(0x3a3034, [](double u, double v) {
      const double a = (u - 0.5) / 0.32, b = (v - 0.58) / 0.22;
      return a * a + b * b <= 1 && (std::abs(u - 0.44) < 0.05 || std::abs(u - 0.62) < 0.05);
    });
    c.Dot(0.26, 0.54, kEye);
    c.Poly({{0.82, 0.56}, {0.92, 0.58}, {0.82, 0.62}}, 0x3a3034);
    c.Outline(kInk);
  });
  add("Butterfly", [](Canvas& c, int) {
    c.Ellipse(0.3, 0.36, 0.2, 0.18, 0x9b5fc0);
    c.Ellipse(0.7, 0.36, 0.2, 0.18, 0x9b5fc0);
    c.Ellipse(0.32, 0.66, 0.15, 0.14, 0xe07fb0);
    c.Ellipse(0.68, 0.66, 0.15, 0.14, 0xe07fb0);
    c.Disc(0.3, 0.36, 0.07, 0xf3d46a);
    c.Disc(0.7, 0.36, 0.07, 0xf3d46a);
    c.RoundBox(0.46, 0.24, 0.54, 0.82, 0.04, 0x24202a);
    c.Line(0.48, 0.24, 0.4, 0.1, 0.02, 0x24202a);
    c.Line(0.52, 0.24, 0.6, 0.1, 0.02, 0x24202a);
    c.Outline(kInk);
  });
  add("Bear", [](Canvas& c, int) { AnimalFace(c, 0x9a6a42, 0xd9b48a, 0xc38f68, 0x3a2a24, false); });
  add("Red fox",
      [](Canvas& c, int) { AnimalFace(c, 0xe57a2e, 0xf6e6d4, 0x3a2a2a, 0x2a2228, true); });
  add("Panda", [](Canvas& c, int) {
    // Muzzle and fur share one colour, as do ears and nose, so the shared face adds only two
    // colours besides the eyes and the outline.
    AnimalFace(c, 0xeeeae0, 0xeeeae0, 0x2c2a2e, 0x2c2a2e, false);
    // The patches are painted over the eyes that AnimalFace has already drawn, and the light dots
    // then go on top. All of it lies inside the head, so it needs no further outline.
    c.Ellipse(0.36, 0.5, 0.08, 0.07, 0x2c2a2e);
    c.Ellipse(0.64, 0.5, 0.08, 0.07, 0x2c2a2e);
    c.Dot(0.37, 0.49, 0xf1efe8);
    c.Dot(0.63, 0.49, 0xf1efe8);
  });
  add("Pig", [](Canvas& c, int) {
    AnimalFace(c, 0xf2a6b4, 0xe88396, 0xe88396, 0xb85a6c, true);
    c.Dot(0.45, 0.68, 0xb85a6c);
    c.Dot(0.55, 0.68, 0xb85a6c);
  });
  add("Frog", [](Canvas& c, int) {
    c.Disc(0.3, 0.32, 0.14, 0x6cbf4a);
    c.Disc(0.7, 0.32, 0.14, 0x6cbf4a);
    c.Ellipse(0.5, 0.6, 0.4, 0.28, 0x6cbf4a);
    c.Disc(0.3, 0.32, 0.08, 0xf0ecd8);
    c.Disc(0.7, 0.32, 0.08, 0xf0ecd8);
    c.Dot(0.31, 0.33, kEye, c.n() >= 24 ? 2 : 1);
    c.Dot(0.69, 0.33, kEye, c.n() >= 24 ? 2 : 1);
    // The mouth is the lower part of a wide ellipse: the factor 1.6 stretches it sideways, and v >
    // 0.64 cuts it off straight at the top.
    c.Fill(0xc9405a, [](double u, double v) {
      return std::hypot((u - 0.5) / 1.6, v - 0.6) < 0.14 && v > 0.64;
    });
    c.Disc(0.24, 0.62, 0.05, kCheek);
    c.Disc(0.76, 0.62, 0.05, kCheek);
    c.Outline(kInk);
  });
  add("Chick", [](Canvas& c, int) { Bird(c, 0xf4d03f, 0xf8e37a, 0xe9862c, 0xe0b830); });
  add("Blue bird", [](Canvas& c, int) { Bird(c, 0x4f8fd8, 0xd8e6f2, 0xf0a83a, 0x3a6fb0); });
  add("Robin", [](Canvas& c, int) { Bird(c, 0x8a6448, 0xe0683a, 0xe4b04a, 0x6a4a34); });
  add("Goldfish", [](Canvas& c, int) { Fish(c, 0xf08a2e, 0xe0603a, 0xf6d2a0); });
  add("Blue fish", [](Canvas& c, int) { Fish(c, 0x3a8fd0, 0x2f6aa8, 0xf3dc5a); });
  add("Clownfish", [](Canvas& c, int) { Fish(c, 0xf06a24, 0x2a2a3a, 0xf2efe6); });
  add("Whale", [](Canvas& c, int) {
    c.Ellipse(0.46, 0.56, 0.36, 0.24, 0x3f6fb0);
    c.Poly({{0.76, 0.5}, {0.94, 0.3}, {0.96, 0.46}, {0.82, 0.58}}, 0x3f6fb0);
    c.Fill(0xa9c8e6, [](double u, double v) {
      const double a = (u - 0.46) / 0.36, b = (v - 0.56) / 0.24;
      return a * a + b * b <= 1 && v > 0.64;
    });
    c.Dot(0.26, 0.54, kEye);
    c.Line(0.36, 0.3, 0.3, 0.14, 0.03, 0x8fd0f0);
    c.Line(0.36, 0.3, 0.42, 0.14, 0.03, 0x8fd0f0);
    c.Outline(kInk);
  });
  add("Octopus", [](Canvas& c, int) {
    // Five arms 0.15 apart lean left and right in turn. They are painted before the head, which
    // covers the upper ends of the three inner ones.
    for (int i = 0; i < 5; ++i) {
      const double x = 0.2 + i * 0.15;
      c.Line(x, 0.56, x + (i % 2 ? 0.04 : -0.04), 0.9, 0.08, 0xc45a9a);
    }
    c.Ellipse(0.5, 0.4, 0.3, 0.28, 0xd46aaa);
    c.Dot(0.4, 0.42, kEye, c.n() >= 24 ? 2 : 1);
    c.Dot(0.6, 0.42, kEye, c.n() >= 24 ? 2 : 1);
    c.Disc(0.4, 0.26, 0.05, 0xeaa2cc);
    c.Outline(kInk);
  });
  add("Turtle", [](Canvas& c, int) {
    c.Disc(0.82, 0.56, 0.1, 0x8cbf5a);
    c.Dot(0.85, 0.54, kEye);
    for (double x : {0.26, 0.68}) c.Ellipse(x, 0.76, 0.08, 0.1, 0x8cbf5a);
    c.Fill(0x5a8a3a, [](double u, double v) {
      return v < 0.72 && std::hypot((u - 0.47) / 1.3, v - 0.72) < 0.34;
    });
    // The lighter squares of a checkerboard with cells of 1/8, cut to the same dome as the shell:
    // at (0.4, 0.5) the cell numbers are 3 and 4, an odd sum, so the darker shell stays.
    c.Fill(0x7fa84a, [](double u, double v) {
      return v < 0.72 && std::hypot((u - 0.47) / 1.3, v - 0.72) < 0.34 &&
             (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2 == 0;
    });
    c.Box(0.08, 0.7, 0.86, 0.74, 0xc8a85a);
    c.Outline(kInk);
  });
  add("Penguin", [](Canvas& c, int) {
    c.Ellipse(0.5, 0.54, 0.3, 0.38, 0x2e3340);
    c.Ellipse(0.5, 0.6, 0.2, 0.3, 0xeeeae2);
    c.Disc(0.5, 0.3, 0.14, 0xeeeae2);
    c.Dot(0.44, 0.28, kEye);
    c.Dot(0.56, 0.28, kEye);
    c.Poly({{0.45, 0.34}, {0.55, 0.34}, {0.5, 0.42}}, 0xf0a030);
    c.Ellipse(0.4, 0.92, 0.08, 0.04, 0xf0a030);
    c.Ellipse(0.6, 0.92, 0.08, 0.04, 0xf0a030);
    c.Outline(0x1a1d26);
  });
  add("Owl at night", [](Canvas& c, int) {
    c.Ellipse(0.5, 0.56, 0.3, 0.36, 0x8a6a52);
    c.Poly({{0.22, 0.3}, {0.26, 0.12}, {0.4, 0.26}}, 0x8a6a52);
    c.Poly({{0.78, 0.3}, {0.74, 0.12}, {0.6, 0.26}}, 0x8a6a52);
    c.Ellipse(0.5, 0.66, 0.18, 0.2, 0xd8c2a0);
    c.Disc(0.38, 0.38, 0.1, 0xf2e0a0);
    c.Disc(0.62, 0.38, 0.1, 0xf2e0a0);
    // These eyes are two pixels wide on every board, unlike the faces above, whose eyes depend on
    // the board's size.
    c.Dot(0.38, 0.38, kEye, 2);
    c.Dot(0.62, 0.38, kEye, 2);
    c.Poly({{0.46, 0.46}, {0.54, 0.46}, {0.5, 0.54}}, 0xe8a030);
    c.Box(0.14, 0.9, 0.86, 0.96, kStem);
    c.Outline(kInk);
  });
  add("Snowman", [](Canvas& c, int) {
    c.Disc(0.5, 0.72, 0.22, 0xe8eef4);
    c.Disc(0.5, 0.38, 0.16, 0xe8eef4);
    c.Box(0.36, 0.1, 0.64, 0.24, 0x34303a);
    c.Box(0.3, 0.22, 0.7, 0.26, 0x34303a);
    c.Dot(0.45, 0.36, kEye);
    c.Dot(0.55, 0.36, kEye);
    c.Poly({{0.5, 0.4}, {0.64, 0.43}, {0.5, 0.45}}, 0xf08a2c);
    c.Box(0.34, 0.5, 0.66, 0.55, 0xd8404a);
    c.Dot(0.5, 0.66, kEye);
    c.Dot(0.5, 0.76, kEye);
    c.Outline(0x5a6a84);
  });
  add("Candle", [](Canvas& c, int) {
    c.Box(0.38, 0.4, 0.62, 0.86, 0xe6d8f0);
    c.Box(0.56, 0.4, 0.62, 0.86, 0xc9b8dc);
    c.Box(0.26, 0.84, 0.74, 0.92, 0xc9a33c);
    c.Line(0.5, 0.32, 0.5, 0.4, 0.02, 0x3a3034);
    c.Ellipse(0.5, 0.24, 0.07, 0.11, 0xf29a2e);
    c.Ellipse(0.5, 0.27, 0.035, 0.06, 0xf6e070);
    c.Outline(kInk);
  });
  add("Key", [](Canvas& c, int) {
    c.Ring(0.32, 0.34, 0.07, 0.18, 0xe0b83c);
    c.Line(0.44, 0.46, 0.84, 0.86, 0.09, 0xe0b83c);
    c.Line(0.68, 0.7, 0.76, 0.62, 0.08, 0xe0b83c);
    c.Line(0.78, 0.8, 0.86, 0.72, 0.08, 0xe0b83c);
    c.Dot(0.26, 0.26, 0xf6e6a2);
    c.Outline(0x7a5a1e);
  });
  add("Ruby", [](Canvas& c, int) { Gem(c, 0xf05a6a, 0xc8303f, 0x8e1f32); });
  add("Emerald", [](Canvas& c, int) { Gem(c, 0x6ad88a, 0x2fa85a, 0x1f7040); });
  add("Sapphire", [](Canvas& c, int) { Gem(c, 0x6aa8f0, 0x3070c8, 0x1f4a8e); });
  add("Potion", [](Canvas& c, int) {
    c.Box(0.42, 0.12, 0.58, 0.2, 0x9a6a3a);
    c.Box(0.44, 0.2, 0.56, 0.38, 0xb8d8e8);
    c.Disc(0.5, 0.62, 0.28, 0xb8d8e8);
    // The liquid's radius is 0.04 smaller than the flask's, which leaves a rim of glass, and v >
    // 0.56 gives it a level surface.
    c.Fill(0x8a3fc0,
           [](double u, double v) { return std::hypot(u - 0.5, v - 0.62) < 0.24 && v > 0.56; });
    c.Dot(0.42, 0.68, 0xd8a8f0);
    c.Dot(0.56, 0.76, 0xd8a8f0);
    c.Dot(0.38, 0.5, kShine);
    c.Outline(kInk);
  });
  add("Crown", [](Canvas& c, int) {
    c.Poly({{0.14, 0.72},
            {0.14, 0.3},
            {0.32, 0.5},
            {0.5, 0.22},
            {0.68, 0.5},
            {0.86, 0.3},
            {0.86, 0.72}},
           0xf0c43a);
    c.Box(0.14, 0.66, 0.86, 0.78, 0xd49a28);
    c.Disc(0.5, 0.56, 0.06, 0xd8303f);
    c.Disc(0.3, 0.62, 0.04, 0x3070c8);
    c.Disc(0.7, 0.62, 0.04, 0x2fa85a);
    // The three tips narrow to less than a pixel, where no pixel centre may fall inside the
    // polygon; the dots put a pixel on each.
    c.Dot(0.14, 0.28, 0xf0c43a);
    c.Dot(0.5, 0.2, 0xf0c43a);
    c.Dot(0.86, 0.28, 0xf0c43a);
    c.Outline(kInk);
  });
  add("Cupcake", [](Canvas& c, int) {
    c.Poly({{0.24, 0.56}, {0.76, 0.56}, {0.68, 0.9}, {0.32, 0.9}}, 0x5fb8d8);
    for (double x : {0.36, 0.46, 0.56, 0.66}) c.Line(x, 0.58, x - 0.02, 0.88, 0.02, 0x4290b4);
    c.Ellipse(0.5, 0.5, 0.3, 0.12, 0xf4c6d6);
    c.Ellipse(0.5, 0.38, 0.22, 0.12, 0xf4c6d6);
    c.Disc(0.5, 0.22, 0.07, 0xd8303f);
    for (auto [x, y, col] : std::vector<std::tuple<double, double, Hex>>{
             {0.36, 0.46, 0xf3dc45}, {0.56, 0.4, 0x6ad88a}, {0.64, 0.5, 0x8a6ad8}})
      c.Dot(x, y, col);
    c.Outline(kInk);
  });
  add("Donut", [](Canvas& c, int) {
    c.Ring(0.5, 0.52, 0.1, 0.36, 0xd9a05b);
    // The icing lies between 0.12 and 0.32 from the middle while the dough reaches from 0.1 to
    // 0.36, so dough shows on both sides. The sine gives the lower edge its drips.
    c.Fill(0xe872a0, [](double u, double v) {
      const double d = std::hypot(u - 0.5, v - 0.52);
      return d > 0.12 && d < 0.32 && v < 0.6 + 0.04 * std::sin(u * 25.0);
    });
    for (auto [x, y, col] : std::vector<std::tuple<double, double, Hex>>{{0.3, 0.4, 0xf3dc45},
                                                                         {0.44, 0.28, 0x5fb8d8},
                                                                         {0.62, 0.3, 0x6ad88a},
                                                                         {0.72, 0.44, 0xf3dc45},
                                                                         {0.36, 0.56, 0x5fb8d8},
                                                                         {0.66, 0.56, 0x6ad88a}})
      c.Dot(x, y, col);
    c.Outline(kInk);
  });
  add("Pizza", [](Canvas& c, int) {
    c.Poly({{0.12, 0.2}, {0.88, 0.2}, {0.5, 0.9}}, 0xf2c84a);
    c.Box(0.1, 0.14, 0.9, 0.24, 0xc9863a);
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0.34, 0.34}, {0.6, 0.36}, {0.48, 0.56}})
      c.Disc(x, y, 0.06, 0xc8303a);
    c.Dot(0.42, 0.44, kLeaf);
    c.Dot(0.6, 0.5, kLeaf);
    c.Outline(kInk);
  });
  add("Burger", [](Canvas& c, int) {
    // The factor 1.5 widens the half disc to 0.39 on each side at a height of 0.26. The layers
    // below it follow from top to bottom, each starting where the last one ends.
    c.Fill(0xe0a048, [](double u, double v) {
      return v < 0.46 && std::hypot((u - 0.5) / 1.5, v - 0.46) < 0.26;
    });
    c.Box(0.12, 0.46, 0.88, 0.52, 0x6ab84a);
    c.Box(0.14, 0.52, 0.86, 0.58, 0xf2c83a);
    c.RoundBox(0.12, 0.58, 0.88, 0.7, 0.04, 0x7a4428);
    c.Box(0.16, 0.7, 0.84, 0.74, 0xd8403a);
    c.RoundBox(0.14, 0.74, 0.86, 0.86, 0.05, 0xe0a048);
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{0.36, 0.32}, {0.5, 0.26}, {0.64, 0.34}})
      c.Dot(x, y, 0xf6e8c4);
    c.Outline(kInk);
  });
  add("Cherry cake", [](Canvas& c, int) {
    c.Box(0.16, 0.5, 0.84, 0.88, 0xf1dcb4);
    c.Box(0.16, 0.62, 0.84, 0.66, 0xd8607a);
    c.Box(0.16, 0.76, 0.84, 0.8, 0xd8607a);
    // The icing's lower edge swings between 0.46 and 0.54 around the top of the cake at 0.5, so it
    // drips over the sponge, which has to be painted first.
    c.Fill(0xf6f0e4, [](double u, double v) {
      return u >= 0.16 && u <= 0.84 && v >= 0.44 && v < 0.5 + 0.04 * std::sin(u * 30.0);
    });
    c.Disc(0.5, 0.34, 0.08, 0xc8303f);
    c.Line(0.5, 0.28, 0.56, 0.16, 0.02, kStem);
    c.Outline(kInk);
  });
  add("Cottage", [](Canvas& c, int) { House(c, 0xf0d8a8, 0xc8503a, 0x8a5a34); });
  add("Blue house", [](Canvas& c, int) { House(c, 0x8ab8e0, 0x4a5a8a, 0xd8a040); });
  add("Red car", [](Canvas& c, int) { Car(c, 0xd8403a, 0xbfe0f0); });
  add("Green car", [](Canvas& c, int) { Car(c, 0x4aa860, 0xbfe0f0); });
  add("Rainbow", [](Canvas& c, int) {
    const Hex bands[] = {0xe0484a, 0xf08a34, 0xf3d046, 0x6ab84a, 0x4a8ad8, 0x8a5ac0};
    for (int i = 0; i < 6; ++i)
      c.Fill(bands[i], [=](double u, double v) {
        const double d = std::hypot(u - 0.5, v - 0.72);
        // Each arc is 0.05 thick, from 0.39 to 0.44 for the first and from 0.14 to 0.19 for the
        // last. The outer edge belongs to the arc and the inner one does not, so a pixel never
        // falls into two arcs.
        return v <= 0.72 && d <= 0.44 - i * 0.05 && d > 0.44 - (i + 1) * 0.05;
      });
    c.Disc(0.18, 0.74, 0.1, 0xeef0f6);
    c.Disc(0.28, 0.76, 0.08, 0xeef0f6);
    c.Disc(0.82, 0.74, 0.1, 0xeef0f6);
    c.Disc(0.72, 0.76, 0.08, 0xeef0f6);
    c.Outline(0x6a6a8a);
  });
  add("Hot air balloon", [](Canvas& c, int) {
    const Hex stripes[] = {0xe0484a, 0xf3d046, 0x4a8ad8, 0xf3d046, 0xe0484a};
    for (int i = 0; i < 5; ++i)
      c.Fill(stripes[i], [=](double u, double v) {
        const double a = (u - 0.5) / 0.34, b = (v - 0.36) / 0.3;
        // t runs from 0 to 1 across the balloon's width and picks one of five upright stripes. The
        // shape itself is an ellipse joined to a part that narrows from half width 0.34 at v =
        // 0.36 to a point at 0.68.
        const double t = (u - 0.16) / 0.68;
        return (a * a + b * b <= 1 ||
                (v > 0.36 && v < 0.68 && std::abs(u - 0.5) < 0.34 * (0.68 - v) / 0.32)) &&
               t >= i / 5.0 && t < (i + 1) / 5.0;
      });
    c.Line(0.4, 0.66, 0.42, 0.78, 0.02, 0x6a5a4a);
    c.Line(0.6, 0.66, 0.58, 0.78, 0.02, 0x6a5a4a);
    c.Box(0.4, 0.78, 0.6, 0.9, 0xa8703a);
    c.Outline(kInk);
  });
  add("Kite", [](Canvas& c, int) {
    c.Poly({{0.5, 0.08}, {0.78, 0.36}, {0.5, 0.66}, {0.22, 0.36}}, 0xe0484a);
    c.Poly({{0.5, 0.08}, {0.78, 0.36}, {0.5, 0.36}}, 0xf3d046);
    c.Poly({{0.5, 0.36}, {0.5, 0.66}, {0.22, 0.36}}, 0xf3d046);
    c.Line(0.5, 0.66, 0.6, 0.94, 0.02, 0x6a6a7a);
    c.Dot(0.54, 0.78, 0x4a8ad8, 2);
    c.Dot(0.58, 0.9, 0x6ab84a, 2);
    c.Outline(kInk);
  });
  add("Sailing ship", [](Canvas& c, int) {
    c.Poly({{0.1, 0.66}, {0.9, 0.66}, {0.76, 0.84}, {0.24, 0.84}}, 0x8a5430);
    c.Box(0.1, 0.66, 0.9, 0.7, 0x6a3a20);
    c.Line(0.5, 0.1, 0.5, 0.66, 0.03, 0x5a3a24);
    c.Poly({{0.53, 0.14}, {0.82, 0.58}, {0.53, 0.58}}, 0xf0e8d4);
    c.Poly({{0.47, 0.2}, {0.47, 0.58}, {0.22, 0.58}}, 0xe6dcc0);
    c.Poly({{0.5, 0.08}, {0.64, 0.11}, {0.5, 0.14}}, 0xd8403a);
    // The sea is painted after the hull, so its waves cover the keel, and it fills the board down
    // to the bottom edge.
    c.Fill(0x3a7ac0, [](double u, double v) { return v > 0.84 + 0.03 * std::sin(u * 20.0); });
    c.Outline(kInk);
  });
  add("Castle", [](Canvas& c, int) {
    c.Box(0.2, 0.4, 0.8, 0.9, 0xa8a8b8);
    for (double x : {0.1, 0.72}) c.Box(x, 0.26, x + 0.18, 0.9, 0x9090a4);
    for (double x : {0.1, 0.16, 0.22, 0.72, 0.78, 0.84}) c.Box(x, 0.2, x + 0.05, 0.26, 0x9090a4);
    // The gate is a disc for the arch joined to a box of the same half width, 0.12, that starts at
    // the disc's centre, so the sides run on without a step.
    c.Fill(0x5a3a2a, [](double u, double v) {
      return (v > 0.64 && std::hypot(u - 0.5, v - 0.7) < 0.12) ||
             (v > 0.7 && std::abs(u - 0.5) < 0.12);
    });
    c.Box(0.3, 0.5, 0.36, 0.58, 0x3a3a4a);
    c.Box(0.64, 0.5, 0.7, 0.58, 0x3a3a4a);
    c.Line(0.5, 0.1, 0.5, 0.4, 0.02, 0x5a5a6a);
    c.Poly({{0.5, 0.1}, {0.66, 0.15}, {0.5, 0.2}}, 0xd8403a);
    c.Outline(kInk);
  });
  add("Windmill", [](Canvas& c, int) {
    c.Poly({{0.36, 0.9}, {0.42, 0.4}, {0.58, 0.4}, {0.64, 0.9}}, 0xe8d8b8);
    c.Poly({{0.38, 0.42}, {0.5, 0.3}, {0.62, 0.42}}, 0xc8503a);
    c.Box(0.46, 0.74, 0.54, 0.9, 0x8a5a34);
    for (int i = 0; i < 4; ++i) {
      // Four sails 90 degrees apart; the 0.6 radians turn the whole cross so that no sail stands
      // upright.
      const double a = 0.6 + i * 3.14159265 / 2;
      c.Line(0.5, 0.36, 0.5 + 0.34 * std::cos(a), 0.36 + 0.34 * std::sin(a), 0.07, 0xb88a5a);
    }
    c.Dot(0.5, 0.36, kEye);
    c.Box(0.1, 0.9, 0.9, 0.96, 0x6ab84a);
    c.Outline(kInk);
  });
  add("Lighthouse at dusk", [](Canvas& c, int) {
    c.Poly({{0.36, 0.86}, {0.42, 0.3}, {0.58, 0.3}, {0.64, 0.86}}, 0xf0ece0);
    // Every second slice of 0.14 is red: 0.3 to 0.44 and 0.58 to 0.72. The half width grows by
    // 0.11 per unit of height to follow the tower's slanted sides, so a new tower shape needs a
    // new factor.
    c.Fill(0xd8403a, [](double u, double v) {
      return v > 0.3 && v < 0.86 && static_cast<int>((v - 0.3) / 0.14) % 2 == 0 &&
             std::abs(u - 0.5) < 0.08 + (v - 0.3) * 0.11;
    });
    c.Box(0.4, 0.2, 0.6, 0.3, 0xf6d860);
    c.Poly({{0.38, 0.2}, {0.5, 0.1}, {0.62, 0.2}}, 0x3a3a4a);
    c.Poly({{0.6, 0.22}, {0.96, 0.14}, {0.96, 0.3}}, 0xf8eab0);
    c.Fill(0x5a5a66, [](double u, double v) { return v > 0.86 && std::abs(u - 0.5) < 0.3; });
    c.Outline(kInk);
  });
  add("Rocket ship", [](Canvas& c, int) {
    c.Poly({{0.36, 0.7}, {0.22, 0.86}, {0.36, 0.84}}, 0xd8403a);
    c.Poly({{0.64, 0.7}, {0.78, 0.86}, {0.64, 0.84}}, 0xd8403a);
    c.Ellipse(0.5, 0.5, 0.15, 0.36, 0xe6e8ee);
    c.Fill(0xd8403a, [](double u, double v) {
      const double a = (u - 0.5) / 0.15, b = (v - 0.5) / 0.36;
      return a * a + b * b <= 1 && v < 0.3;
    });
    c.Disc(0.5, 0.46, 0.07, 0x5fb8d8);
    c.Poly({{0.42, 0.86}, {0.58, 0.86}, {0.5, 0.98}}, 0xf3a03a);
    c.Outline(kInk);
  });
  add("Flying saucer", [](Canvas& c, int) {
    c.Ellipse(0.5, 0.44, 0.18, 0.16, 0x9ad8e8);
    c.Ellipse(0.5, 0.56, 0.42, 0.1, 0x9aa0b0);
    c.Ellipse(0.5, 0.6, 0.3, 0.06, 0x7a8090);
    for (double x : {0.26, 0.42, 0.58, 0.74}) c.Dot(x, 0.56, 0xf3d046);
    c.Poly({{0.36, 0.64}, {0.64, 0.64}, {0.78, 0.94}, {0.22, 0.94}}, 0xe0f0a0);
    c.Dot(0.46, 0.4, kShine);
    c.Outline(kInk);
  });
  add("Planet", [](Canvas& c, int) {
    c.Disc(0.5, 0.5, 0.26, 0xe0a05a);
    c.Fill(0xc8784a, [](double u, double v) {
      return std::hypot(u - 0.5, v - 0.5) < 0.26 && std::abs(v - 0.44) < 0.04;
    });
    c.Fill(0xf0c88a, [](double u, double v) {
      return std::hypot(u - 0.5, v - 0.5) < 0.26 && std::abs(v - 0.58) < 0.03;
    });
    // The ring is the part of a flat, tilted ellipse where r lies between 0.55 and 1. The last
    // condition drops the pixels that are both above the tilted middle line and inside the planet,
    // so the far side passes behind it.
    c.Fill(0xb8a0d8, [](double u, double v) {
      const double a = (u - 0.5) / 0.46, b = (v - 0.52 + (u - 0.5) * 0.2) / 0.1;
      const double r = a * a + b * b;
      return r <= 1 && r > 0.55 &&
             (v > 0.5 + (0.5 - u) * 0.2 || std::hypot(u - 0.5, v - 0.5) > 0.26);
    });
    c.Outline(kInk);
  });
  add("Robot", [](Canvas& c, int) {
    c.Line(0.5, 0.08, 0.5, 0.2, 0.03, 0x7a8090);
    c.Disc(0.5, 0.08, 0.04, 0xd8403a);
    c.RoundBox(0.22, 0.2, 0.78, 0.56, 0.06, 0xa8b4c4);
    c.Disc(0.38, 0.36, 0.07, 0x5fd0e8);
    c.Disc(0.62, 0.36, 0.07, 0x5fd0e8);
    c.Box(0.36, 0.46, 0.64, 0.5, 0x4a5060);
    c.Box(0.3, 0.6, 0.7, 0.9, 0x7a8aa4);
    c.Box(0.42, 0.66, 0.58, 0.76, 0xf3d046);
    c.Box(0.16, 0.62, 0.26, 0.82, 0xa8b4c4);
    c.Box(0.74, 0.62, 0.84, 0.82, 0xa8b4c4);
    c.Outline(kInk);
  });
  add("Guitar", [](Canvas& c, int) {
    c.Line(0.5, 0.08, 0.5, 0.5, 0.07, 0x6a3a20);
    c.Box(0.44, 0.04, 0.56, 0.12, 0x3a2a20);
    c.Disc(0.5, 0.56, 0.17, 0xd8883a);
    c.Disc(0.5, 0.76, 0.22, 0xd8883a);
    c.Disc(0.5, 0.62, 0.06, 0x3a2a20);
    c.Box(0.42, 0.8, 0.58, 0.84, 0x6a3a20);
    // Narrower than a pixel on every board drawn here, so Line widens the string to exactly one
    // pixel.
    c.Line(0.5, 0.1, 0.5, 0.82, 0.01, 0xe0dcd0);
    c.Outline(kInk);
  });
  add("Treasure chest", [](Canvas& c, int) {
    c.Box(0.14, 0.5, 0.86, 0.88, 0x9a5a2e);
    // The lid is half an ellipse, 0.2 high over a half width of 0.36. The max keeps the square
    // root away from a negative number when rounding at the sides takes the difference below 0.
    c.Fill(0xb8703a, [](double u, double v) {
      return u > 0.14 && u < 0.86 && v < 0.5 &&
             v > 0.5 - 0.2 * std::sqrt(std::max(0.0, 1 - std::pow((u - 0.5) / 0.36, 2)));
    });
    c.Box(0.14, 0.48, 0.86, 0.54, 0xe0b83c);
    c.Box(0.22, 0.3, 0.28, 0.88, 0xe0b83c);
    c.Box(0.72, 0.3, 0.78, 0.88, 0xe0b83c);
    c.Box(0.44, 0.5, 0.56, 0.64, 0xf3d870);
    c.Dot(0.5, 0.58, kEye);
    c.Outline(kInk);
  });
  add("Sunflower", [](Canvas& c, int) { Flower(c, 0xf3c63a, 0x6a4028, 10); });
  add("Daisy", [](Canvas& c, int) { Flower(c, 0xeeeee2, 0xf0b830, 8); });
  add("Violet", [](Canvas& c, int) { Flower(c, 0x9a6ad8, 0xf3e070, 5); });
  add("Tulip", [](Canvas& c, int) {
    c.Line(0.5, 0.5, 0.5, 0.92, 0.06, kLeaf);
    c.Ellipse(0.62, 0.74, 0.12, 0.05, kLeaf);
    c.Ellipse(0.5, 0.38, 0.2, 0.2, 0xe0486a);
    c.Poly({{0.3, 0.36},
            {0.36, 0.12},
            {0.44, 0.3},
            {0.5, 0.1},
            {0.56, 0.3},
            {0.64, 0.12},
            {0.7, 0.36}},
           0xe0486a);
    c.Poly({{0.44, 0.3}, {0.5, 0.1}, {0.56, 0.3}, {0.5, 0.5}}, 0xb83050);
    c.Outline(kInk);
  });
  add("Grey cat",
      [](Canvas& c, int) { AnimalFace(c, 0x8a8a96, 0xd8d8de, 0xf0a8b8, 0xe07a94, true); });
  add("Mouse", [](Canvas& c, int) {
    c.Disc(0.24, 0.3, 0.16, 0xa8a0a8);
    c.Disc(0.76, 0.3, 0.16, 0xa8a0a8);
    c.Disc(0.24, 0.3, 0.1, 0xf0b0c0);
    c.Disc(0.76, 0.3, 0.1, 0xf0b0c0);
    c.Ellipse(0.5, 0.6, 0.3, 0.26, 0xa8a0a8);
    c.Dot(0.4, 0.56, kEye);
    c.Dot(0.6, 0.56, kEye);
    c.Disc(0.5, 0.7, 0.04, 0xe07a94);
    c.Line(0.3, 0.72, 0.14, 0.7, 0.01, 0x5a5a66);
    c.Line(0.7, 0.72, 0.86, 0.7, 0.01, 0x5a5a66);
    c.Outline(kInk);
  });
  add("Sheep", [](Canvas& c, int) {
    for (double x : {0.32, 0.64}) c.Box(x, 0.7, x + 0.06, 0.9, 0x3a3438);
    // The wool is six overlapping discs of one colour, so they merge into a single cloud and only
    // its rim is outlined.
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0.3, 0.5}, {0.45, 0.42}, {0.6, 0.44}, {0.7, 0.56}, {0.5, 0.62}, {0.34, 0.64}})
      c.Disc(x, y, 0.14, 0xeeebe0);
    c.Ellipse(0.2, 0.46, 0.1, 0.12, 0x3a3438);
    c.Dot(0.18, 0.44, 0xeeebe0);
    c.Outline(0x5a5a66);
  });
  add("Dragon", [](Canvas& c, int) {
    c.Poly({{0.3, 0.5}, {0.5, 0.16}, {0.6, 0.46}}, 0x8ad0a0);
    c.Ellipse(0.5, 0.62, 0.26, 0.2, 0x4aa860);
    c.Line(0.72, 0.66, 0.92, 0.5, 0.08, 0x4aa860);
    c.Ellipse(0.24, 0.4, 0.14, 0.12, 0x4aa860);
    c.Ellipse(0.14, 0.44, 0.08, 0.06, 0x4aa860);
    c.Dot(0.24, 0.36, kEye);
    c.Poly({{0.3, 0.24}, {0.34, 0.16}, {0.38, 0.3}}, 0xf3d046);
    c.Ellipse(0.5, 0.7, 0.16, 0.1, 0xd8e890);
    for (double x : {0.38, 0.58}) c.Box(x, 0.78, x + 0.08, 0.9, 0x3a8a4a);
    c.Poly({{0.04, 0.44}, {0.0, 0.38}, {0.0, 0.5}}, 0xf08a34);
    c.Outline(kInk);
  });
  add("Unicorn", [](Canvas& c, int) {
    c.Ellipse(0.5, 0.6, 0.24, 0.3, 0xf2eef4);
    c.Ellipse(0.5, 0.8, 0.16, 0.1, 0xf2c8d8);
    c.Poly({{0.44, 0.32}, {0.56, 0.32}, {0.5, 0.06}}, 0xf3d046);
    // The mane's two colours share one rectangle and opposite conditions on the same sine, so
    // together they fill it without a gap or an overlap. A pair of stripes is about 0.21 high.
    c.Fill(0x9a6ad8, [](double u, double v) {
      return u > 0.66 && u < 0.82 && v > 0.3 && v < 0.8 && std::sin(v * 30) > -0.3;
    });
    c.Fill(0x5fb8d8, [](double u, double v) {
      return u > 0.66 && u < 0.82 && v > 0.3 && v < 0.8 && std::sin(v * 30) <= -0.3;
    });
    c.Dot(0.42, 0.54, kEye);
    c.Dot(0.58, 0.54, kEye);
    c.Dot(0.46, 0.8, 0xc8708a);
    c.Dot(0.54, 0.8, 0xc8708a);
    c.Outline(kInk);
  });

  // Landscapes: their sky bands give the most colours; they come last.
  add("Sunset sea", [](Canvas& c, int extra) {
    // All the landscapes hand `extra` on to Landscape, because main can raise their colour count
    // only through the sky.
    Landscape(c, {0x4a2f6b, 0x6a3a78, 0x8c4883, 0xae568a, 0xcc6a88, 0xe08480, 0xeca078}, 0xf6d870,
              {0x2a4a7a, 0x24406c, 0x1e365e, 0x182c50}, false, extra);
  });
  add("Green hills", [](Canvas& c, int extra) {
    Landscape(c, {0x5b8fd6, 0x6a9cdc, 0x79a9e1, 0x88b6e6, 0x97c2ea, 0xa6cdee}, 0xf6d04a,
              {0x8cc850, 0x74b448, 0x5c9e40, 0x468838, 0x347230}, false, extra);
    // Details painted after Landscape lie on top of both sky and ground. They get no outline,
    // since the board has no background left for one.
    c.Disc(0.22, 0.2, 0.07, 0xeef2f6);
    c.Disc(0.3, 0.2, 0.09, 0xeef2f6);
  });
  add("Night mountains", [](Canvas& c, int extra) {
    Landscape(c, {0x141c38, 0x1c2848, 0x243458, 0x2e4068, 0x384c78, 0x445888}, 0xeee6b0,
              {0x505a70, 0x444c60, 0x384050, 0x2c3240, 0x222630}, true, extra);
    c.Poly({{0.0, 0.62}, {0.26, 0.3}, {0.52, 0.62}}, 0x6a7488);
    c.Poly({{0.2, 0.42}, {0.26, 0.3}, {0.32, 0.42}}, 0xdde4ee);
  });
  add("Desert", [](Canvas& c, int extra) {
    Landscape(c, {0x3a7ad0, 0x4c88d6, 0x5e96dc, 0x72a4e0, 0x86b2e4, 0x9ac0e8, 0xaeccea}, 0xf8e07a,
              {0xf0c880, 0xe4b870, 0xd8a860, 0xc89850, 0xb88844}, false, extra);
    c.RoundBox(0.2, 0.42, 0.26, 0.7, 0.03, 0x4a9a4a);
    c.RoundBox(0.13, 0.5, 0.17, 0.6, 0.02, 0x4a9a4a);
    c.Box(0.15, 0.56, 0.22, 0.6, 0x4a9a4a);
  });
  add("Winter village", [](Canvas& c, int extra) {
    Landscape(c, {0x6a80b0, 0x7a8eba, 0x8a9cc4, 0x9aaace, 0xaab8d6, 0xbac6de}, 0xf4ecc0,
              {0xe8eef6, 0xdae2ee, 0xccd6e6}, false, extra);
    c.Box(0.2, 0.52, 0.44, 0.74, 0xc86a4a);
    c.Poly({{0.16, 0.54}, {0.32, 0.4}, {0.48, 0.54}}, 0xf2f4f8);
    c.Box(0.29, 0.6, 0.35, 0.66, 0xf6d860);
    c.Box(0.58, 0.56, 0.8, 0.76, 0x8a5a8a);
    c.Poly({{0.54, 0.58}, {0.69, 0.44}, {0.84, 0.58}}, 0xf2f4f8);
    c.Box(0.66, 0.64, 0.72, 0.7, 0xf6d860);
    c.Poly({{0.86, 0.78}, {0.92, 0.56}, {0.98, 0.78}}, 0x2f6a45);
  });
  add("Volcano", [](Canvas& c, int extra) {
    Landscape(c, {0x3a2a3a, 0x4a3040, 0x5a3846, 0x6a404c, 0x7a4850, 0x8a5254}, 0xe05a3a,
              {0x3a5a3a, 0x304c32, 0x26402a}, false, extra);
    c.Poly({{0.14, 0.7}, {0.4, 0.3}, {0.6, 0.3}, {0.86, 0.7}}, 0x5a4a48);
    c.Poly({{0.4, 0.3}, {0.6, 0.3}, {0.56, 0.42}, {0.5, 0.36}, {0.44, 0.44}}, 0xf08a30);
    c.Disc(0.46, 0.18, 0.06, 0x8a8088);
    c.Disc(0.54, 0.12, 0.07, 0x8a8088);
  });
  add("Northern lights", [](Canvas& c, int extra) {
    Landscape(c, {0x0e1630, 0x142040, 0x1a2a50, 0x223460, 0x2a3e6e, 0x34487a, 0x3e5286}, 0xeee6b0,
              {0x1f3a3a, 0x183030, 0x122626}, true, extra);
    // The ribbon is 0.05 high and the next one 0.04. A pixel column is sure to be hit only where a
    // pixel is smaller than that, so the second needs a board of more than 25 to stay unbroken.
    c.Fill(0x5ae0a0,
           [](double u, double v) { return std::abs(v - (0.3 + 0.08 * std::sin(u * 9))) < 0.025; });
    c.Fill(0x8a6ad8, [](double u, double v) {
      return std::abs(v - (0.4 + 0.06 * std::sin(u * 7 + 1))) < 0.02;
    });
  });
  add("Beach", [](Canvas& c, int extra) {
    Landscape(c, {0x4a9ae0, 0x5aa6e4, 0x6ab2e8, 0x7cbeea, 0x8ecaee, 0xa0d4f0}, 0xf8e07a,
              {0x3a8ac0, 0x4aa0d0, 0xf2dca0, 0xe8cc88}, false, extra);
    c.Line(0.2, 0.86, 0.26, 0.46, 0.04, 0x8a5a34);
    c.Ellipse(0.18, 0.44, 0.12, 0.04, 0x4aa860);
    c.Ellipse(0.32, 0.44, 0.12, 0.04, 0x3a9050);
  });
  add("Lake forest", [](Canvas& c, int extra) {
    Landscape(c, {0x3a70c0, 0x6a98d4, 0x9ac0e6, 0xc8e4f4}, 0xf6e090,
              {0x5a9a4a, 0x4a7ab0, 0x5a8ac0, 0x4a8a3a}, false, extra);
    for (double x : {0.08, 0.22, 0.36, 0.7, 0.86})
      c.Poly({{x - 0.07, 0.62}, {x, 0.38}, {x + 0.07, 0.62}}, 0x2f6a45);
  });
  add("City at night", [](Canvas& c, int extra) {
    Landscape(c, {0x1a1a3a, 0x22224a, 0x2a2a5a, 0x34346a, 0x3e3e78, 0x4a4a86}, 0xeee6b0, {0x2a2a34},
              true, extra);
    const double tops[] = {0.5, 0.36, 0.56, 0.3, 0.46, 0.4, 0.58};
    for (int i = 0; i < 7; ++i) {
      // Seven towers, each a seventh of the board wide less 0.01, all reaching the bottom edge.
      const double x0 = i / 7.0, x1 = (i + 1) / 7.0 - 0.01;
      c.Box(x0, tops[i], x1, 1.0, i % 2 ? 0x3a3a4c : 0x444458);
      // One column of lit windows per tower, starting 0.05 below its roof: a roof at 0.5 gives
      // windows at 0.55, 0.65, 0.75 and 0.85.
      for (double y = tops[i] + 0.05; y < 0.92; y += 0.1) c.Dot(x0 + 0.05, y, 0xf6d860);
    }
  });
  add("Autumn valley", [](Canvas& c, int extra) {
    Landscape(c, {0x5a78c0, 0x8a9cd0, 0xbab8d0, 0xe8d8c8}, 0xf6c060,
              {0xd8883a, 0xc8703a, 0xb05a34, 0x98482e, 0x7a3a28}, false, extra);
    c.Disc(0.2, 0.54, 0.08, 0xe0a030);
    c.Box(0.19, 0.58, 0.21, 0.66, 0x5a3a24);
  });
  add("Underwater", [](Canvas& c, int extra) {
    Landscape(c, {0x3aa0d0, 0x2a7ab0, 0x1a5890, 0x0e3a6a}, 0x8ad0f0, {0xd8c08a, 0xc8b07a}, false,
              extra);
    c.Ellipse(0.4, 0.6, 0.12, 0.06, 0xf08a2e);
    c.Poly({{0.5, 0.6}, {0.58, 0.54}, {0.58, 0.66}}, 0xf08a2e);
    c.Dot(0.32, 0.59, kEye);
    c.Line(0.8, 0.9, 0.76, 0.62, 0.04, 0x3aa860);
    c.Line(0.12, 0.9, 0.16, 0.66, 0.04, 0x3aa860);
    c.Disc(0.66, 0.3, 0.02, 0xbfe6f6);
    c.Disc(0.62, 0.4, 0.02, 0xbfe6f6);
  });
  return p;
}

// Moves a colour off every colour already used until no channel-by-channel distance is
// within 8 (the content check calls colours within 6 in every channel nearly the same).
bool Near(Hex a, Hex b, int within) {
  // Two colours are near only if all three channels are; a single channel further apart than
  // `within` settles it. The casts to int matter, because a difference of unsigned values would
  // wrap round instead of going negative.
  for (int s : {16, 8, 0})
    if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > within)
      return false;
  return true;
}

Hex Distinct(Hex c, const std::vector<Hex>& used) {
  auto near = [](Hex a, Hex b) { return Near(a, b, 8); };
  // Only red moves, by 3 a step. Against a used colour that is the same, red 100 goes to 103, 106
  // and then 109, which is 9 away and passes. Red stops at 255, so the number of steps is limited
  // and the last colour is returned even if it is still near one.
  for (int step = 0; step < 64; ++step) {
    if (std::none_of(used.begin(), used.end(), [&](Hex u) { return near(u, c); })) return c;
    const int r = std::min(255, static_cast<int>((c >> 16) & 255) + 3);
    c = (static_cast<Hex>(r) << 16) | (c & 0x00ffff);
  }
  return c;
}

std::string Stem(const std::string& name) {
  std::string s;
  // Letters and digits become lower case and everything else an underscore: "Hot air balloon"
  // gives hot_air_balloon. The cast is needed because std::isalnum is undefined for a negative
  // char.
  for (char ch : name) s += std::isalnum(static_cast<unsigned char>(ch)) ? std::tolower(ch) : '_';
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--sheet")) {
    std::fprintf(stderr, "usage: levelpics OUTDIR [--sheet FILE.png]\n");
    return 2;
  }
  const std::string out = argv[1];
  // --sheet: every picture scaled up 6 times on one grey page, ten to a row, for a look.
  constexpr int kScale = 6, kCell = 34 * kScale, kPerRow = 10;
  // Kept in play order for the contact sheet, which is drawn after all the levels.
  std::vector<mp::Image> drawn;
  std::vector<Picture> pictures = Pictures();
  // Each picture's own colours on a mid-sized board order the curve.
  std::vector<std::pair<size_t, size_t>> natural;  // (colours, index)
  for (size_t i = 0; i < pictures.size(); ++i) {
    Canvas c(24);
    // No extra bands and no backdrop here, so the count is the picture's own. It is taken on one
    // size for all, because small boards can lose details and with them colours.
    pictures[i].draw(c, 0);
    natural.push_back({c.Used().size(), i});
  }
  // Pairs compare by colour count and then by index, so pictures with equal counts keep the order
  // of the list.
  std::stable_sort(natural.begin(), natural.end());

  const size_t count = pictures.size();
  constexpr int kFirstSize = 12, kLastSize = 32;
  constexpr size_t kFirstColours = 3, kLastColours = 19;
  std::string list;
  size_t previousColours = 0;
  for (size_t k = 0; k < count; ++k) {
    const Picture& picture = pictures[natural[k].second];
    // The board grows by two every so often, from the first size to the last.
    const int steps = (kLastSize - kFirstSize) / 2;
    // The integer division cuts the levels into 11 nearly equal groups, one for each size: the
    // first level gets 12 and the last 12 + 2 * 10 = 32.
    const int n = kFirstSize + 2 * static_cast<int>(k * (steps + 1) / count);
    // The colour count the curve asks for here: a straight rise, never below the picture's
    // own count or the previous level's.
    const size_t wanted =
        std::max({kFirstColours + (kLastColours - kFirstColours) * k / (count - 1),
                  natural[k].first, previousColours});
    // Counts the tries as well as the bands: the picture is first drawn plain and then again with
    // one band more until it has enough colours.
    size_t bands = 0;
    std::vector<Hex> used;
    const std::vector<Hex>& scheme = Schemes()[k % Schemes().size()];
    for (;;) {
      // Every try starts on an empty board, since the bands of the last one cannot be taken off
      // again and a different number of bands is spread differently.
      Canvas c(n);
      // The same number goes to the picture as `extra`: a landscape turns it into sky bands, while
      // the other pictures ignore it and get the backdrop below.
      picture.draw(c, static_cast<int>(bands));
      std::vector<Hex> own = c.Used();
      std::vector<Hex> backdrop;
      used = own;
      for (size_t b = 0; b < bands && b < scheme.size(); ++b) {
        // Spread the chosen bands over the scheme's range.
        const size_t at = bands == 1 ? scheme.size() / 2 : b * (scheme.size() - 1) / (bands - 1);
        // Three bands out of ten take entries 0, 4 and 9, and a single band takes entry 5. Each is
        // moved away from the picture's own colours and from the bands chosen before it, which is
        // why it joins `used` at once.
        backdrop.push_back(Distinct(scheme[at], used));
        used.push_back(backdrop.back());
      }
      c.Backdrop(backdrop);
      // Counted again from the pixels, because a band may lie entirely behind the picture, and
      // behind a landscape no band shows at all.
      used = c.Used();
      // The goal is capped at 19 colours, however high `wanted` has climbed. Reaching the scheme's
      // length also ends the loop, so a picture that cannot gain enough colours is still written
      // with what it has.
      if (used.size() >= std::min(wanted, kLastColours) || bands >= scheme.size()) {
        // Only a warning; the picture is saved all the same. The limit of 6 is tighter than the 8
        // that Distinct aims for, so this mostly concerns colours written into the drawings
        // themselves.
        for (size_t a = 0; a < used.size(); ++a)
          for (size_t b = a + 1; b < used.size(); ++b)
            if (Near(used[a], used[b], 6))
              std::fprintf(stderr, "levelpics: %s: colours %06x and %06x are nearly the same\n",
                           picture.name.c_str(), used[a], used[b]);
        std::string error;
        const std::string stem = Stem(picture.name);
        // The first picture that cannot be saved ends the run, before list.txt is written.
        if (!mp::SavePng(c.ToImage(), mp::JoinPath(out, stem + ".png"), error)) {
          std::fprintf(stderr, "levelpics: %s\n", error.c_str());
          return 1;
        }
        list += stem + ".png\t" + picture.name + "\n";
        drawn.push_back(c.ToImage());
        std::printf("%3zu %-20s %2d x %-2d %2zu colours\n", k, picture.name.c_str(), n, n,
                    used.size());
        break;
      }
      ++bands;
    }
    // Takes the count really reached, so the next level asks for at least as many colours as this
    // one shows.
    previousColours = used.size();
  }
  if (argc == 4) {
    // Rounds up, so that a last row with fewer than ten pictures still gets its space.
    const int rows = static_cast<int>((drawn.size() + kPerRow - 1) / kPerRow);
    mp::Image sheet(kPerRow * kCell, rows * kCell, mp::Color32{150, 150, 158, 255});
    for (size_t i = 0; i < drawn.size(); ++i) {
      // A cell is 34 * 6 = 204 wide and the largest picture 32 * 6 = 192, so the margin of 6 fits
      // on both sides. Smaller pictures start at the same corner of their cell.
      const int cx = static_cast<int>(i % kPerRow) * kCell + kScale;
      // The image counts rows from the bottom, so the first ten pictures go into the highest row
      // of cells to appear at the top.
      const int cy = (rows - 1 - static_cast<int>(i / kPerRow)) * kCell + kScale;
      for (int y = 0; y < drawn[i].height() * kScale; ++y)
        for (int x = 0; x < drawn[i].width() * kScale; ++x) {
          // The integer division repeats each pixel in a 6 x 6 block, which keeps the edges hard.
          // Transparent pixels are skipped so that the page's grey shows.
          const mp::Color32 p = drawn[i].GetPixel32(x / kScale, y / kScale);
          if (p.a) sheet.SetPixel32(cx + x, cy + y, p);
        }
    }
    std::string error;
    if (!mp::SavePng(sheet, argv[3], error)) {
      std::fprintf(stderr, "levelpics: %s\n", error.c_str());
      return 1;
    }
  }
  // Written last, after every picture it names has been saved.
  std::ofstream file(mp::JoinPath(out, "list.txt"));
  file << list;
  // Flushing here brings a failed write to light while it can still be reported; a file that could
  // not be opened fails this test as well.
  if (!file.flush()) {
    std::fprintf(stderr, "levelpics: cannot write %s\n", mp::JoinPath(out, "list.txt").c_str());
    return 1;
  }
  return 0;
}
