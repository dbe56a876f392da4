// The game's icons and faces, drawn in code in one style: bright fills, a dark ink outline,
// a soft shadow under each shape and a light gloss on top (drawn_sprites_pen.h).
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "scenes/drawn_sprites.h"
#include "scenes/drawn_sprites_pen.h"

namespace mp {

namespace {

using namespace drawn;

constexpr int kIconPixels = 160;  // above the renderer's crisp (nearest-pixel) size
// A pixel of a 160-pixel icon is 0.625 design units, so this line is about 5 pixels wide.
// Pen::Outlined lays it inside the shape's edge: a disc of radius 47 keeps that size and its fill
// gets radius 43.8.
constexpr float kLine = 3.2f;     // outline width, design units

// A picture drawn at most once per run under `name` (every later call shares it), and
// only when first asked for: a run that never draws never paints it.
template <typename F>
UiSprite Cached(const std::string& name, int width, int height, F paint) {
  // These statics belong to one instantiation of the template, so each painter type has its own
  // lock and map. Painters of one type share a map, and there the first one stored under a name
  // wins: whatever changes the picture has to be part of the name.
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const LazyPicture>> pictures;
  // Held until the return value is built, so two threads asking for a new name cannot both insert
  // it.
  std::lock_guard<std::mutex> hold(lock);
  auto it = pictures.find(name);
  if (it == pictures.end())
    it = pictures
             .emplace(name, std::make_shared<LazyPicture>([width, height, paint] {
                        // Width, height and painter are captured by value because this lambda
                        // outlives the call that made it.
                        return std::shared_ptr<const Image>(Picture(width, height, paint));
                      }))
             .first;
  return UiSprite{name, nullptr, it->second};
}

// ---- faces ---------------------------------------------------------------------------

struct FaceStyle {
  // The badge is the round background behind the head, and the skin colour serves the ears as well
  // as the face.
  Color badge, skin, hair;
  int hairCut;  // 0 short, 1 quiff, 2 curls, 3 long, 4 bun, 5 bob, 6 crown
  bool beard = false;
};

// The rows are in the order of DrawnFace's index. The array takes its length from the rows, while
// DrawnFace wraps by kDrawnFaceCount, so the two have to change together or the index runs past
// the end.
const FaceStyle kFaces[] = {
    {Rgb(120, 190, 250), Rgb(252, 216, 180), Rgb(60, 42, 32), 0},
    {Rgb(130, 220, 160), Rgb(230, 178, 136), Rgb(242, 196, 82), 1},
    {Rgb(250, 176, 110), Rgb(160, 106, 72), Rgb(40, 30, 28), 2, true},
    {Rgb(246, 150, 190), Rgb(252, 220, 190), Rgb(90, 52, 36), 3},
    {Rgb(190, 160, 250), Rgb(214, 160, 120), Rgb(250, 212, 110), 4},
    {Rgb(110, 214, 214), Rgb(130, 86, 60), Rgb(170, 62, 40), 5},
    // The rare character: gold badge, a crown and a star on the cheek.
    {Rgb(255, 214, 80), Rgb(250, 208, 178), Rgb(140, 70, 200), 6},
};

// Runs once for each pixel, with p as that pixel's design point. Every call lays its shape over
// the earlier ones, so the order of the calls is the depth order: badge, back hair, ears, face,
// beard, front hair, features.
void PaintFace(Vec2 p, Pen& pen, const FaceStyle& f) {
  const Vec2 head(50.0f, 44.0f);
  // Same radius as the badge but centred 3 units lower. The shadow reaches y 0 at full strength
  // where the badge ends at y 3, and it has faded out by the badge's top.
  pen.Shadow(Disc(p, Vec2(50.0f, 47.0f), 47.0f), 3.0f, 0.25f);
  pen.Outlined(Disc(p, Vec2(50.0f, 50.0f), 47.0f), f.badge, kInk, kLine);
  // White that strengthens with height: none at y 40, 0.125 at y 70, and it would reach 0.25 at y
  // 100.
  pen.Gloss(Disc(p, Vec2(50.0f, 50.0f), 44.0f), p.y, 40.0f, 100.0f, 0.25f);
  // Hair behind the head (long cuts).
  if (f.hairCut == 3)
    pen.Outlined(Union(Disc(p, Vec2(50.0f, 50.0f), 31.0f),
                       Box(p, Vec2(19.0f, 14.0f), Vec2(81.0f, 50.0f), 10.0f)),
                 f.hair, kInk, kLine);
  // The bun spans y 72 to 94 and the cap painted later tops out at y 79, so the bun's foot
  // disappears behind the hair.
  if (f.hairCut == 4) pen.Outlined(Disc(p, Vec2(50.0f, 83.0f), 11.0f), f.hair, kInk, kLine);
  if (f.hairCut == 5)
    pen.Outlined(Box(p, Vec2(20.0f, 24.0f), Vec2(80.0f, 72.0f), 16.0f), f.hair, kInk, kLine);
  // Ears and head.
  pen.Outlined(Disc(p, Vec2(22.0f, 44.0f), 7.0f), f.skin, kInk, kLine);
  // The ears come before the face, which reaches x 77 on this side and hides their inner part.
  pen.Outlined(Disc(p, Vec2(78.0f, 44.0f), 7.0f), f.skin, kInk, kLine);
  // Kept in a variable because the beard below is cut from the same shape.
  const float face = Ellipse(p, head, Vec2(27.0f, 29.0f));
  pen.Outlined(face, f.skin, kInk, kLine);
  // The maximum of two distances is their overlap. Adding kLine shrinks the face so that its ink
  // outline stays visible, and the second term keeps what lies below y 33, the chin.
  if (f.beard) pen.Fill(std::max(face + kLine, p.y - 33.0f), f.hair);
  // Hair on top of the head.
  const float cap = std::max(Ellipse(p, Vec2(50.0f, 52.0f), Vec2(29.0f, 27.0f)), 57.0f - p.y);
  // The cap computed above is an ellipse kept above y 57, which sets the hairline over the eyes at
  // y 46. The hair styles join their own shape to it before outlining, so no ink line runs between
  // the two.
  switch (f.hairCut) {
    case 0:
      pen.Outlined(Union(cap, Ellipse(p, Vec2(40.0f, 60.0f), Vec2(18.0f, 6.0f))), f.hair, kInk,
                   kLine);
      break;
    case 1:
      pen.Outlined(Union(cap, Ellipse(p, Vec2(56.0f, 74.0f), Vec2(20.0f, 9.0f))), f.hair, kInk,
                   kLine);
      break;
    case 2: {
      float curls = cap;
      // Six discs 10.4 units apart with radius 8 overlap into one row. The sine varies their
      // height: the first sits at y 66, the second at about y 71.
      for (int i = 0; i < 6; ++i)
        curls =
            Union(curls, Disc(p, Vec2(24.0f + 10.4f * i, 66.0f + 5.0f * std::sin(i * 1.7f)), 8.0f));
      pen.Outlined(curls, f.hair, kInk, kLine);
      break;
    }
    // The long cut, the bun and the bob share this fringe, since what sets them apart was painted
    // behind the head.
    case 3:
    case 4:
    case 5:
      pen.Outlined(Union(cap, Ellipse(p, Vec2(60.0f, 62.0f), Vec2(20.0f, 7.0f))), f.hair, kInk,
                   kLine);
      break;
    default: {  // the crown
      float crown = Box(p, Vec2(28.0f, 66.0f), Vec2(72.0f, 78.0f), 2.0f);
      // Three upright prongs start inside the band and end at y 92.5. They are joined to it before
      // outlining so that the crown gets a single ink edge.
      for (float x : {30.0f, 50.0f, 70.0f})
        crown = Union(crown, Capsule(p, Vec2(x, 74.0f), Vec2(x, 88.0f), 4.5f));
      pen.Outlined(crown, Rgb(255, 206, 60), kInk, kLine);
      pen.Fill(Disc(p, Vec2(50.0f, 72.0f), 3.5f), Rgb(230, 60, 90));
      // The right cheek's blush, centred at (67, 37), is painted later and lies over this star. At
      // 0.45 opacity it tints the star and does not hide it.
      pen.Fill(Star(p, Vec2(68.0f, 34.0f), 6.0f), Rgb(255, 190, 40));
      break;
    }
  }
  // Eyes with a spark, cheeks and a smile.
  for (float x : {40.0f, 60.0f}) {
    // The spark that follows sits up and to the right of the centre in both eyes, so the light
    // seems to come from one side.
    pen.Fill(Ellipse(p, Vec2(x, 46.0f), Vec2(3.6f, 4.6f)), kInk);
    pen.Fill(Disc(p, Vec2(x + 1.2f, 47.8f), 1.3f), kWhite);
    // The blush moves outwards from its eye, to x 33 on the left and x 67 on the right.
    pen.Fill(Ellipse(p, Vec2(x + (x < 50.0f ? -7.0f : 7.0f), 37.0f), Vec2(5.0f, 3.0f)),
             Color{1.0f, 0.45f, 0.5f, 0.45f});
  }
  // The last argument keeps the part of the ring below y 37. The ring is centred at y 38 with
  // radius 8, so the smile's lowest point is near y 30.
  pen.Fill(Arc(p, Vec2(50.0f, 38.0f), 8.0f, 1.6f, p.y - 37.0f), kInk);
}

// ---- emoji ---------------------------------------------------------------------------

void PaintEmojiFace(Vec2 p, Pen& pen) {
  // The base for every emoji. It has to be painted before the features, as it would cover them.
  pen.Shadow(Disc(p, Vec2(50.0f, 47.0f), 46.0f), 3.0f, 0.25f);
  pen.Outlined(Disc(p, Vec2(50.0f, 50.0f), 46.0f), Rgb(255, 206, 64), kInk, kLine);
  // A paler yellow whose opacity follows the height: 0 up to y 40, 0.5 at y 65 and 1 from y 90, so
  // the face brightens towards its top.
  pen.Fill(Disc(p, Vec2(50.0f, 50.0f), 40.0f) + 0.0f * p.y,
           Color{1.0f, 0.9f, 0.45f, std::clamp((p.y - 40.0f) / 50.0f, 0.0f, 1.0f)});
}

// Works in units of s and multiplies by s at the end, so that the pen's outline width and edge
// smoothing still count in design units. Two discs form the lobes and a wedge closes to a point at
// 0.95 s below c, which is 10.45 units for s 11.
float Heart(Vec2 p, Vec2 c, float s) {
  const Vec2 q = (p - c) / s;
  const float lobes = Union(Disc(q, Vec2(-0.5f, 0.3f), 0.55f), Disc(q, Vec2(0.5f, 0.3f), 0.55f));
  const float tip = std::max(std::fabs(q.x) * 0.8f + (q.y + 0.95f) * -0.7f, q.y - 0.4f);
  return Union(lobes, std::max(tip, -q.y - 1.0f)) * s;
}

// The index is expected in 0 to 2, as DrawnEmoji wraps it; the default labels stand for 2.
void PaintEmoji(Vec2 p, Pen& pen, bool win, int index) {
  PaintEmojiFace(p, pen);
  const Color mouth = Rgb(120, 40, 50);
  if (win) {
    switch (index) {
      case 0:  // a wide grin
        for (float x : {36.0f, 64.0f}) pen.Fill(Ellipse(p, Vec2(x, 60.0f), Vec2(5.0f, 7.0f)), kInk);
        // Half a disc: the second term keeps the part below y 40, which gives the mouth its flat
        // top.
        pen.Outlined(std::max(Disc(p, Vec2(50.0f, 40.0f), 22.0f), p.y - 40.0f), mouth, kInk, kLine);
        // The teeth are the mouth's top strip, from y 34 to y 40. Radius 19 is close to the
        // mouth's 18.8 inside its ink, so the side outline stays clear.
        pen.Fill(std::max({Disc(p, Vec2(50.0f, 40.0f), 19.0f), p.y - 40.0f, 34.0f - p.y}), kWhite);
        // The tongue is a lower disc overlapped with one centred on the mouth, which stops it from
        // spilling over the lip.
        pen.Fill(std::max(Disc(p, Vec2(50.0f, 22.0f), 10.0f), Disc(p, Vec2(50.0f, 40.0f), 20.0f)),
                 Rgb(240, 100, 110));
        break;
      case 1:  // heart eyes
        for (float x : {35.0f, 65.0f})
          pen.Outlined(Heart(p, Vec2(x, 60.0f), 11.0f), Rgb(240, 60, 90), kInk, 2.4f);
        pen.Fill(Arc(p, Vec2(50.0f, 42.0f), 16.0f, 2.6f, p.y - 38.0f), kInk);
        break;
      default:  // laughing, eyes shut
        // The cut is reversed here: the upper half of each ring stays, so the shut eyes arch
        // upwards.
        for (float x : {36.0f, 64.0f})
          pen.Fill(Arc(p, Vec2(x, 56.0f), 7.0f, 2.4f, 56.0f - p.y), kInk);
        pen.Outlined(std::max(Disc(p, Vec2(50.0f, 38.0f), 18.0f), p.y - 38.0f), mouth, kInk, kLine);
        for (float x : {24.0f, 76.0f})
          pen.Fill(Ellipse(p, Vec2(x, 42.0f), Vec2(7.0f, 4.0f)), Color{1.0f, 0.4f, 0.45f, 0.5f});
        break;
    }
    return;
  }
  switch (index) {
    case 0:  // sad, with a tear
      for (float x : {36.0f, 64.0f}) pen.Fill(Ellipse(p, Vec2(x, 58.0f), Vec2(5.0f, 6.5f)), kInk);
      // A frown is the top of a ring: centred at y 22 with radius 14 and kept above y 28, it peaks
      // near y 36 with its ends turned down.
      pen.Fill(Arc(p, Vec2(50.0f, 22.0f), 14.0f, 2.6f, 28.0f - p.y), kInk);
      // Disc and stem are joined first so that the drop has one outline.
      pen.Outlined(Union(Disc(p, Vec2(68.0f, 40.0f), 5.5f),
                         Capsule(p, Vec2(68.0f, 42.0f), Vec2(68.0f, 50.0f), 1.5f)),
                   Rgb(100, 180, 250), kInk, 1.8f);
      break;
    case 1:  // dizzy: crossed eyes and a small round mouth
      for (float x : {36.0f, 64.0f}) {
        // The two strokes swap their end heights, which crosses them at the eye's centre (x, 58).
        pen.Fill(Capsule(p, Vec2(x - 6.0f, 52.0f), Vec2(x + 6.0f, 64.0f), 2.4f), kInk);
        pen.Fill(Capsule(p, Vec2(x - 6.0f, 64.0f), Vec2(x + 6.0f, 52.0f), 2.4f), kInk);
      }
      pen.Outlined(Ellipse(p, Vec2(50.0f, 32.0f), Vec2(7.0f, 8.0f)), mouth, kInk, kLine);
      break;
    default:  // worried: raised brows, flat mouth, a sweat drop
      for (float x : {36.0f, 64.0f}) {
        pen.Fill(Ellipse(p, Vec2(x, 56.0f), Vec2(4.5f, 6.0f)), kInk);
        // Raises the inner end of each brow. On the left the stroke climbs from (29, 64) to (43,
        // 72), and on the right it falls from (57, 72) to (71, 64).
        const float lift = x < 50.0f ? 4.0f : -4.0f;
        pen.Fill(Capsule(p, Vec2(x - 7.0f, 68.0f - lift), Vec2(x + 7.0f, 68.0f + lift), 2.0f),
                 kInk);
      }
      pen.Fill(Capsule(p, Vec2(38.0f, 32.0f), Vec2(62.0f, 30.0f), 2.6f), kInk);
      pen.Outlined(Union(Disc(p, Vec2(80.0f, 62.0f), 5.0f),
                         Capsule(p, Vec2(80.0f, 63.0f), Vec2(80.0f, 72.0f), 1.0f)),
                   Rgb(130, 200, 255), kInk, 1.8f);
      break;
  }
}

// ---- marks, coin, gift ---------------------------------------------------------------

// A thumb up (or down, mirrored top to bottom) on a round badge.
void PaintThumb(Vec2 p, Pen& pen, bool up) {
  const Color badge = up ? Rgb(76, 200, 110) : Rgb(238, 86, 96);
  pen.Shadow(Disc(p, Vec2(50.0f, 47.0f), 46.0f), 3.0f, 0.25f);
  pen.Outlined(Disc(p, Vec2(50.0f, 50.0f), 46.0f), badge, kInk, kLine);
  pen.Gloss(Disc(p, Vec2(50.0f, 50.0f), 42.0f), p.y, 45.0f, 100.0f, 0.3f);
  // Flips the hand about y 50, the badge's middle. The badge, its shadow and its gloss keep using
  // p, so the light still comes from above when the thumb points down.
  const Vec2 q = up ? p : Vec2(p.x, 100.0f - p.y);
  const float fist = Box(q, Vec2(40.0f, 24.0f), Vec2(72.0f, 56.0f), 8.0f);
  const float thumb = Capsule(q, Vec2(47.0f, 52.0f), Vec2(54.0f, 76.0f), 7.5f);
  const float cuff = Box(q, Vec2(24.0f, 24.0f), Vec2(38.0f, 58.0f), 3.0f);
  // Fist and thumb share one outline. The finger creases have to follow, or this white would cover
  // them.
  pen.Outlined(Union(fist, thumb), kWhite, kInk, kLine);
  for (float y : {34.0f, 44.0f}) pen.Fill(Capsule(q, Vec2(58.0f, y), Vec2(70.0f, y), 1.2f), kInk);
  pen.Outlined(cuff, Rgb(255, 230, 120), kInk, kLine);
}

void PaintCoin(Vec2 p, Pen& pen) {
  pen.Shadow(Disc(p, Vec2(50.0f, 46.0f), 45.0f), 3.0f, 0.28f);
  pen.Outlined(Disc(p, Vec2(50.0f, 50.0f), 45.0f), Rgb(232, 150, 30), kInk, kLine);
  // The face is centred 2 units above the coin's centre, so the rim is 11 units thick at the
  // bottom and 7 at the top, which gives the coin depth.
  pen.Fill(Disc(p, Vec2(50.0f, 52.0f), 36.0f), Rgb(255, 206, 64));
  // A constant negative cut removes nothing, so the whole ring is drawn.
  pen.Fill(Arc(p, Vec2(50.0f, 52.0f), 30.0f, 1.4f, -1.0f), Rgb(236, 160, 36));
  // This darker star is larger and 2 units lower than the pale one laid over it, so its edge shows
  // as relief.
  pen.Fill(Star(p, Vec2(50.0f, 51.0f), 19.0f), Rgb(236, 150, 30));
  pen.Fill(Star(p, Vec2(50.0f, 53.0f), 17.0f), Rgb(255, 232, 130));
  // Union keeps points above y 48 or left of x 48, so the highlight runs round the coin except in
  // the lower right quarter.
  pen.Fill(Arc(p, Vec2(50.0f, 52.0f), 33.0f, 2.2f, Union(48.0f - p.y, p.x - 48.0f)),
           Color{1.0f, 1.0f, 1.0f, 0.7f});
}

void PaintGift(Vec2 p, Pen& pen) {
  const Color box = Rgb(246, 90, 120), lid = Rgb(255, 120, 146), ribbon = Rgb(255, 214, 80);
  pen.Shadow(Box(p, Vec2(16.0f, 4.0f), Vec2(84.0f, 60.0f), 6.0f), 4.0f, 0.3f);
  pen.Outlined(Box(p, Vec2(18.0f, 8.0f), Vec2(82.0f, 60.0f), 6.0f), box, kInk, kLine);
  // The shade under the lid. The box is shrunk by the outline and kept above y 54, leaving a dark
  // band from y 54 to 56.8, just below the lid that starts at y 58.
  pen.Fill(std::max(Box(p, Vec2(18.0f, 8.0f), Vec2(82.0f, 60.0f), 6.0f) + kLine, 54.0f - p.y),
           Color{0.0f, 0.0f, 0.0f, 0.12f});
  pen.Outlined(Box(p, Vec2(43.0f, 8.0f), Vec2(57.0f, 60.0f), 0.0f), ribbon, kInk, 2.4f);
  // The bow: two loops and a knot.
  pen.Outlined(Ellipse(p, Vec2(37.0f, 80.0f), Vec2(14.0f, 9.0f)), ribbon, kInk, kLine);
  pen.Outlined(Ellipse(p, Vec2(63.0f, 80.0f), Vec2(14.0f, 9.0f)), ribbon, kInk, kLine);
  // Darker ovals inside the loops read as their openings.
  pen.Fill(Ellipse(p, Vec2(37.0f, 80.0f), Vec2(6.0f, 3.5f)), Rgb(230, 160, 40));
  pen.Fill(Ellipse(p, Vec2(63.0f, 80.0f), Vec2(6.0f, 3.5f)), Rgb(230, 160, 40));
  // The lid comes after the loops, whose bottoms at y 71 tuck behind its top edge at y 74. The
  // knot is painted later so that it sits in front of both.
  pen.Outlined(Box(p, Vec2(12.0f, 58.0f), Vec2(88.0f, 74.0f), 5.0f), lid, kInk, kLine);
  pen.Outlined(Box(p, Vec2(42.0f, 58.0f), Vec2(58.0f, 74.0f), 0.0f), ribbon, kInk, 2.4f);
  pen.Outlined(Disc(p, Vec2(50.0f, 78.0f), 7.0f), ribbon, kInk, kLine);
  // Limited to the lid's left part, clear of the ribbon. The ramp gives about 0.15 white at y 66
  // and 0.3 at y 72.
  pen.Gloss(Box(p, Vec2(14.0f, 66.0f), Vec2(40.0f, 72.0f), 3.0f), p.y, 60.0f, 74.0f, 0.35f);
}

// ---- settings, cells -----------------------------------------------------------------

void PaintBadge(Vec2 p, Pen& pen, bool on) {
  pen.Shadow(Disc(p, Vec2(50.0f, 46.0f), 46.0f), 3.0f, 0.25f);
  pen.Outlined(Disc(p, Vec2(50.0f, 50.0f), 46.0f), on ? Rgb(76, 200, 110) : Rgb(176, 176, 190),
               kInk, kLine);
  pen.Gloss(Disc(p, Vec2(50.0f, 50.0f), 42.0f), p.y, 45.0f, 100.0f, 0.3f);
}

// Meant to be called after the icon, so that the bar crosses over it from upper left to lower
// right.
void PaintOffSlash(Vec2 p, Pen& pen) {
  pen.Outlined(Capsule(p, Vec2(24.0f, 76.0f), Vec2(76.0f, 24.0f), 5.0f), Rgb(238, 86, 96), kInk,
               2.4f);
}

void PaintSound(Vec2 p, Pen& pen, bool on) {
  PaintBadge(p, pen, on);
  const float body = Box(p, Vec2(24.0f, 40.0f), Vec2(38.0f, 60.0f), 2.0f);
  // The cone: a trapezoid from the body out to x 56.
  const float t = std::clamp((p.x - 36.0f) / 20.0f, 0.0f, 1.0f);
  // The half-height grows from 10 at x 36 to 22 at x 56, with 16 at x 46. Starting at x 36, inside
  // the body that ends at x 38, lets the two merge under one outline.
  const float cone =
      std::max({std::fabs(p.y - 50.0f) - (10.0f + 12.0f * t), 36.0f - p.x, p.x - 56.0f});
  pen.Outlined(Union(body, cone), kWhite, kInk, 2.6f);
  if (on) {
    // Two sound waves round (54, 50), kept to the right of x 56 and within 0.75 r of the middle
    // line: 9 units up and down for the inner one, 16.5 for the outer.
    for (float r : {12.0f, 22.0f})
      pen.Fill(Arc(p, Vec2(54.0f, 50.0f), r, 2.8f,
                   std::max(56.0f - p.x, std::fabs(p.y - 50.0f) - r * 0.75f)),
               kWhite);
  } else {
    PaintOffSlash(p, pen);
  }
}

void PaintVibration(Vec2 p, Pen& pen, bool on) {
  PaintBadge(p, pen, on);
  pen.Outlined(Box(p, Vec2(38.0f, 24.0f), Vec2(62.0f, 76.0f), 5.0f), kWhite, kInk, 2.6f);
  pen.Fill(Box(p, Vec2(42.0f, 32.0f), Vec2(58.0f, 68.0f), 2.0f), Rgb(120, 190, 250));
  if (on) {
    for (float side : {-1.0f, 1.0f})
      for (int i = 0; i < 3; ++i) {
        // The distance from the middle alternates between 18 and 23, and x2 is the next segment's
        // x, so the strokes join into a zigzag. On the right it runs 68, 73, 68, 73 as y goes from
        // 36 to 66.
        const float x = 50.0f + side * (18.0f + (i % 2) * 5.0f);
        const float x2 = 50.0f + side * (18.0f + ((i + 1) % 2) * 5.0f);
        pen.Fill(Capsule(p, Vec2(x, 36.0f + 10.0f * i), Vec2(x2, 46.0f + 10.0f * i), 2.0f), kWhite);
      }
  } else {
    PaintOffSlash(p, pen);
  }
}

// A paint brush dipping its tip: the equip cell's "drop here to paint" mark.
void PaintBrush(Vec2 p, Pen& pen) {
  // The shadow follows the line from a to b, lowered by 3 units, as one stroke under the handle
  // and the metal collar.
  const Vec2 a(74.0f, 80.0f), b(44.0f, 44.0f);
  pen.Shadow(Capsule(p, a - Vec2(0, 3), b - Vec2(0, 3), 6.0f), 3.0f, 0.2f);
  // Painted from the handle down to the bristles, each part covering the end of the one before.
  pen.Outlined(Capsule(p, a, Vec2(54.0f, 56.0f), 5.5f), Rgb(200, 130, 70), kInk, kLine);
  pen.Outlined(Capsule(p, Vec2(56.0f, 58.0f), Vec2(48.0f, 48.0f), 7.5f), Rgb(190, 196, 210), kInk,
               kLine);
  const float tip = Union(Ellipse(p, Vec2(38.0f, 38.0f), Vec2(13.0f, 13.0f)),
                          Capsule(p, Vec2(36.0f, 36.0f), Vec2(24.0f, 22.0f), 5.0f));
  pen.Outlined(tip, Rgb(255, 120, 146), kInk, kLine);
  // A drop of the same paint: its stem reaches y 22, into the bristles' end, which goes down to y
  // 17.
  pen.Outlined(Union(Ellipse(p, Vec2(26.0f, 12.0f), Vec2(7.0f, 5.0f)),
                     Capsule(p, Vec2(26.0f, 12.0f), Vec2(26.0f, 20.0f), 2.0f)),
               Rgb(255, 120, 146), kInk, 2.4f);
}

// A rounded bin with a lid and grooves.
void PaintBin(Vec2 p, Pen& pen) {
  // Zero at y 70 and one at y 14. The half-width below goes from 24 to 19, before the final 2
  // units push every side outwards.
  const float t = std::clamp((70.0f - p.y) / 56.0f, 0.0f, 1.0f);  // narrower at the bottom
  const float body =
      std::max({std::fabs(p.x - 50.0f) - (24.0f - 5.0f * t), p.y - 68.0f, 12.0f - p.y}) - 2.0f;
  // One unit smaller than the body but blurred over 4, so the shadow shows about 3 units past the
  // edge on every side.
  pen.Shadow(body + 1.0f, 4.0f, 0.25f);
  pen.Outlined(body, Rgb(120, 200, 170), kInk, kLine);
  for (float x : {40.0f, 50.0f, 60.0f})
    pen.Fill(Capsule(p, Vec2(x, 22.0f), Vec2(x, 58.0f), 2.2f), Rgb(70, 150, 130));
  pen.Outlined(Box(p, Vec2(20.0f, 68.0f), Vec2(80.0f, 78.0f), 4.0f), Rgb(150, 220, 190), kInk,
               kLine);
  // Starts at y 77, inside the lid that ends at y 78, so no gap opens under the handle.
  pen.Outlined(Box(p, Vec2(42.0f, 77.0f), Vec2(58.0f, 86.0f), 3.0f), Rgb(150, 220, 190), kInk,
               kLine);
}

// A four-pointed sparkle, white: the image colour tints it.
void PaintSparkle(Vec2 p, Pen& pen) {
  // Folding both axes lets one quarter's formula draw the four points.
  const Vec2 q = glm::abs(p - Vec2(50.0f));
  // Zero where the two roots add up to the root of 46. The points reach 46 units along the axes,
  // while on the diagonals the edge is only 11.5 units out on each axis, which makes the sides
  // curve inwards.
  const float star = std::sqrt(q.x) + std::sqrt(q.y) - std::sqrt(46.0f);
  // The sum of roots is not a length. Times 6 it changes by about 1.25 per unit at the diagonals,
  // near enough to a distance for the pen's smooth edge.
  pen.Fill(star * 6.0f, kWhite);
}

}  // namespace

UiSprite DrawnFace(int index) {
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: -1 becomes 6 and 7 becomes 0.
  const int i = ((index % kDrawnFaceCount) + kDrawnFaceCount) % kDrawnFaceCount;
  return Cached("drawn/face-" + std::to_string(i), kIconPixels, kIconPixels,
                [i](Vec2 p, Pen& pen) { PaintFace(p, pen, kFaces[i]); });
}

UiSprite DrawnEmoji(bool win, int index) {
  // Wraps as in DrawnFace: -1 becomes 2 and 3 becomes 0.
  const int i = ((index % 3) + 3) % 3;
  return Cached(std::string("drawn/emoji-") + (win ? "happy-" : "sad-") + std::to_string(i),
                kIconPixels, kIconPixels,
                [win, i](Vec2 p, Pen& pen) { PaintEmoji(p, pen, win, i); });
}

UiSprite DrawnLike() {
  return Cached("drawn/like", kIconPixels, kIconPixels,
                [](Vec2 p, Pen& pen) { PaintThumb(p, pen, true); });
}

UiSprite DrawnDislike() {
  return Cached("drawn/dislike", kIconPixels, kIconPixels,
                [](Vec2 p, Pen& pen) { PaintThumb(p, pen, false); });
}

UiSprite DrawnCoin() { return Cached("drawn/coin", kIconPixels, kIconPixels, PaintCoin); }

UiSprite DrawnGift() { return Cached("drawn/gift", kIconPixels, kIconPixels, PaintGift); }

// Each state has its own name, so both pictures can stay cached while the setting is switched back
// and forth.
UiSprite DrawnSoundIcon(bool on) {
  return Cached(on ? "drawn/sound-on" : "drawn/sound-off", kIconPixels, kIconPixels,
                [on](Vec2 p, Pen& pen) { PaintSound(p, pen, on); });
}

UiSprite DrawnVibrationIcon(bool on) {
  return Cached(on ? "drawn/vibration-on" : "drawn/vibration-off", kIconPixels, kIconPixels,
                [on](Vec2 p, Pen& pen) { PaintVibration(p, pen, on); });
}

UiSprite DrawnBrush() { return Cached("drawn/brush", kIconPixels, kIconPixels, PaintBrush); }

UiSprite DrawnBin() { return Cached("drawn/bin", kIconPixels, kIconPixels, PaintBin); }

UiSprite DrawnSparkle() { return Cached("drawn/sparkle", kIconPixels, kIconPixels, PaintSparkle); }

UiSprite DrawnPanel(Vec2 size, float radius) {
  // Two pixels per canvas unit at most, and never beyond 1024 on a side.
  const float scale = std::min(1.0f, 512.0f / std::max(size.x, size.y));
  // The scale is 1 until the longer side passes 512 units: a 1024 x 300 panel becomes 512 x 150
  // pixels. The floor of 8 keeps a tiny or zero size from asking for an empty image.
  const int w = std::max(8, static_cast<int>(size.x * scale));
  const int h = std::max(8, static_cast<int>(size.y * scale));
  // The scale follows from the size, so it needs no place in the name. Size and radius enter as
  // whole units.
  const std::string name = "drawn/panel-" + std::to_string(static_cast<int>(size.x)) + "x" +
                           std::to_string(static_cast<int>(size.y)) + "r" +
                           std::to_string(static_cast<int>(radius));
  return Cached(name, w, h, [w, h, radius, scale](Vec2 p, Pen& pen) {
    // Back to pixels of this picture: the design space spans its shorter side.
    const float units = 100.0f / static_cast<float>(std::min(w, h));
    // Undoes the mapping in Picture, which centres the design square on the longer side. For 200 x
    // 100 pixels the x shift is 50, so a design x of -50 is pixel 0.
    const Vec2 px =
        p / units +
        Vec2(static_cast<float>(w - std::min(w, h)), static_cast<float>(h - std::min(w, h))) * 0.5f;
    const float r = radius * scale;
    // Six pixels at full scale. The panel gives up this much at its bottom, half of it at each
    // side and half a pixel at its top.
    const float m = std::max(2.0f, 6.0f * scale);  // the shadow's room below and beside
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float d = Box(px, Vec2(m * 0.5f, m), Vec2(fw - m * 0.5f, fh - 0.5f), r);
    // Lower than the panel at both ends: with m at 6 its bottom is at 1.8 against the panel's 6,
    // so the shadow shows below.
    const float dShadow = Box(px, Vec2(m * 0.5f, m * 0.3f), Vec2(fw - m * 0.5f, fh - m), r);
    // Distances in pixels: scaled to design units for the pen's one-pixel edges.
    pen.Shadow(dShadow * units, m * units, 0.35f);
    pen.Fill(d * units, kWhite);
  });
}

}  // namespace mp
