#include "stacks/stacks_layout.h"

#include <algorithm>
#include <cmath>

#include "board/tile_maker.h"
#include "flow/screen_layout.h"
#include "platform/canvas.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "stacks/player_input_handler.h"
#include "stacks/stack_handler.h"

namespace mp {

namespace {

constexpr float kEdgeMargin = 0.02f;   // of the screen's shorter side, around every part
constexpr float kRowWidthUse = 0.92f;  // of the free part's width the row may take
constexpr float kRowDepthUse = 0.85f;  // of its height (the stacks rise towards the camera)

// How wide a row of shape `aspect` (width / height) can be inside `r`; 0 when r is empty.
float RowWidthIn(const Rect& r, float aspect) {
  const Vec2 s = r.size();
  if (s.x <= 0.0f || s.y <= 0.0f) return 0.0f;
  return std::min(s.x, s.y * aspect);
}

}  // namespace

Rect StacksLayout::FreeRect(Vec2 screen, Rect board, float rowAspect) {
  const float m = kEdgeMargin * std::min(screen.x, screen.y);
  const Rect below{Vec2(m, m), Vec2(screen.x - m, board.min.y - m)};
  const float top = std::min(board.max.y, screen.y - m);
  const Rect left{Vec2(m, std::max(board.min.y, m)), Vec2(board.min.x - m, top)};
  const Rect right{Vec2(board.max.x + m, std::max(board.min.y, m)), Vec2(screen.x - m, top)};
  Rect best = below;
  float bestWidth = RowWidthIn(below, rowAspect);
  for (const Rect& side : {left, right}) {
    const float w = RowWidthIn(side, rowAspect);
    if (w > bestWidth * 1.25f) {  // the part below wins a near tie: it is where a thumb is
      best = side;
      bestWidth = w;
    }
  }
  if (bestWidth > 0.0f) return best;
  // The board fills the screen: the bottom tenth, over the board's edge.
  return Rect{Vec2(m, m), Vec2(screen.x - m, std::max(m + 1.0f, screen.y * 0.1f))};
}

void StacksLayout::Start() {
  if (row) baseY_ = row->position().y;
  if (!mainCamera) mainCamera = scene()->mainCamera();
  if (!tileMaker) tileMaker = TileMaker::instance;
}

void StacksLayout::Update() {
  if (tileMaker && tileMaker->paintedAllTiles) {
    // The picture is complete: the row and the merged block leave the screen to the
    // level's end (the result card comes up where they stood), as the grid slides away.
    if (mergedBlock) mergedBlock->gameObject()->SetActive(false);
    if (row) row->gameObject()->SetActive(false);
    return;
  }
  const Vec2 screen = engine().input().screenSize();
  const float fov = mainCamera ? mainCamera->fieldOfView : 0.0f;
  const Vec3 camera = mainCamera ? mainCamera->transform()->position() : Vec3(0.0f);
  if (screen == fittedScreen_ && fov == fittedFov_ && camera == fittedCamera_) return;
  if (input && (input->isClickedOnMergedBlock || input->painting())) return;
  if (Fit()) {
    fittedScreen_ = screen;
    fittedFov_ = fov;
    fittedCamera_ = camera;
  }
}

void StacksLayout::FitDropArea() {
  if (!dropArea || !tileMaker || tileMaker->dimensions.size() != 2) return;
  const float w = static_cast<float>(tileMaker->dimensions[0]) + 2.0f * kDropMargin;
  const float h = static_cast<float>(tileMaker->dimensions[1]) + 2.0f * kDropMargin;
  dropArea->size = Vec3(w, dropArea->size.y, h);
  if (indicator) indicator->localScale = Vec3(w, indicator->localScale.y, h);
}

bool StacksLayout::WorldOnPlane(Vec2 screenPoint, float y, Vec3& world) const {
  const Ray ray = mainCamera->ScreenPointToRay(screenPoint, engine().input().screenSize());
  if (std::fabs(ray.direction.y) < 1e-6f) return false;
  const float t = (y - ray.origin.y) / ray.direction.y;
  if (t <= 0.0f) return false;
  world = ray.GetPoint(t);
  return true;
}

bool StacksLayout::Fit() {
  const Vec2 screen = engine().input().screenSize();
  if (!mainCamera || screen.x <= 0.0f || screen.y <= 0.0f || !row) return false;
  FitDropArea();

  // The board on screen: the drop area's corners at the board's top (y = 0).
  Rect board{Vec2(screen.x * 0.5f), Vec2(screen.x * 0.5f)};
  if (dropArea) {
    const Vec3 c = dropArea->transform()->position();
    const Vec2 half(dropArea->size.x * 0.5f, dropArea->size.z * 0.5f);
    bool first = true;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vec3 p = mainCamera->WorldToScreenPoint(
            Vec3(c.x + sx * half.x, 0.0f, c.z + sz * half.y), screen);
        const Vec2 q(p.x, p.y);
        board.min = first ? q : glm::min(board.min, q);
        board.max = first ? q : glm::max(board.max, q);
        first = false;
      }
  }

  // The label's band at the top of the free part, the row under it.
  const Canvas* canvas = targetLabel ? CanvasOf(targetLabel->gameObject()) : nullptr;
  const float labelPx = canvas ? labelHeight * canvas->ScaleFactor(screen) : 0.0f;
  const float aspect = rowSize.x / std::max(rowSize.y, 1e-3f) * kRowDepthUse / kRowWidthUse;
  Rect free = FreeRect(screen, board, aspect);
  if (area) {
    // The screen layout places the grid's rectangle when the screen changes; ask it first so
    // the rectangle read here is this screen's.
    if (ScreenLayout::instance) ScreenLayout::instance->BoardRect();
    const Rect r = ScreenRect(area);
    const Rect clipped{glm::max(r.min, Vec2(0.0f)), glm::min(r.max, screen)};
    if (clipped.size().x > 1.0f && clipped.size().y > 1.0f) free = clipped;
  }
  Rect rowRect = free;
  if (labelPx > 0.0f && free.size().y > labelPx * 1.5f) rowRect.max.y -= labelPx;

  // The camera looks straight down, so a point of the plane y lies at depth camY - y and
  // a world length L there spans L * focal / depth pixels, which bounds the scale that
  // fills the part. The row's box is then projected (the stacks rise towards the camera,
  // and perspective spreads their tops away from the screen's centre): the largest scale
  // whose picture, centred in the part, fits it is the row's.
  const float camY = mainCamera->transform()->position().y;
  const float planeY = baseY_;
  const float focal =
      screen.y * 0.5f /
      std::tan(glm::radians(std::clamp(mainCamera->fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const float wantedPx =
      std::min(kRowWidthUse * rowRect.size().x,
               kRowDepthUse * rowRect.size().y * rowSize.x / std::max(rowSize.y, 1e-3f));
  if (camY - planeY <= 0.0f || wantedPx <= 0.0f || focal <= 0.0f) return false;
  const float depth = camY - planeY;

  // The row's picture for a scale and a middle point on the plane: its box's corners.
  auto picture = [&](Vec3 at, float scale) {
    Rect r;
    bool first = true;
    for (float x : {-0.5f, 0.5f})
      for (float y : {0.0f, rowHeight})
        for (float z : {-0.5f, 0.5f}) {
          const Vec3 world(at.x + x * rowSize.x * scale, planeY + y * scale,
                           at.z + z * rowSize.y * scale);
          const Vec3 p = mainCamera->WorldToScreenPoint(world, screen);
          const Vec2 q(p.x, p.y);
          r.min = first ? q : glm::min(r.min, q);
          r.max = first ? q : glm::max(r.max, q);
          first = false;
        }
    return r;
  };
  Vec3 start;
  if (!WorldOnPlane(rowRect.center(), planeY, start)) return false;
  // The middle point that centres the picture in the part (the tops move further than the
  // base, so each step goes part of the way).
  auto centred = [&](float scale) {
    Vec3 at = start;
    for (int round = 0; round < 8; ++round) {
      const Vec2 off = rowRect.center() - picture(at, scale).center();
      at += Vec3(off.x, 0.0f, off.y) * (0.7f * depth / focal);
    }
    return at;
  };
  const Vec2 room(kRowWidthUse * rowRect.size().x, kRowDepthUse * rowRect.size().y);
  auto fits = [&](float scale, Vec3& at) {
    at = centred(scale);
    const Vec2 size = picture(at, scale).size();
    return size.x <= room.x && size.y <= room.y;
  };
  // The largest scale (up to maxScale) whose picture fits, by halving the interval.
  float lo = 0.0f;
  float hi = std::min({wantedPx * depth / (std::max(rowSize.x, 1e-3f) * focal) * 2.0f, maxScale,
                       0.8f * depth / std::max(rowHeight, 1e-3f)});  // tops below the camera
  Vec3 at = start;
  if (fits(hi, at)) {
    lo = hi;
  } else {
    for (int step = 0; step < 18; ++step) {
      const float mid = (lo + hi) * 0.5f;
      Vec3 p;
      if (fits(mid, p)) {
        lo = mid;
        at = p;
      } else {
        hi = mid;
      }
    }
    if (lo <= 0.0f) at = centred(lo = 0.01f);
  }
  rowScale_ = lo;

  row->SetPosition(Vec3(at.x - rowCenter.x * rowScale_, planeY, at.z - rowCenter.y * rowScale_));
  row->localScale = Vec3(rowScale_);
  for (StackHandler* stack : stacks)
    if (stack) stack->offset = stackOffset * rowScale_;
  if (mergedBlock) mergedBlock->localScale = Vec3(mergedSize * rowScale_);
  if (input && mergedHome) input->SetHome(mergedHome->position());

  if (targetLabel && canvas) {
    const float sf = canvas->ScaleFactor(screen);
    const Vec2 at(free.center().x, rowRect.max.y + std::min(labelPx, free.size().y) * 0.5f);
    targetLabel->anchorMin = targetLabel->anchorMax = Vec2(0.0f);
    targetLabel->anchoredPosition = Vec2(at.x / sf, std::min(at.y, free.max.y) / sf);
  }
  return true;
}

void StacksLayout::VisitFields(FieldVisitor& v) {
  v.Ref("mainCamera", mainCamera);
  v.Ref("tileMaker", tileMaker);
  v.Ref("row", row);
  v.Value("rowSize", rowSize);
  v.Value("rowCenter", rowCenter);
  v.Ref("mergedBlock", mergedBlock);
  v.Ref("mergedHome", mergedHome);
  v.Value("mergedSize", mergedSize);
  v.Ref("dropArea", dropArea);
  v.Ref("indicator", indicator);
  v.Ref("stacks", stacks);
  v.Value("stackOffset", stackOffset);
  v.Ref("input", input);
  v.Ref("targetLabel", targetLabel);
  v.Ref("area", area);
  v.Value("labelHeight", labelHeight);
  v.Value("maxScale", maxScale);
}

}  // namespace mp
