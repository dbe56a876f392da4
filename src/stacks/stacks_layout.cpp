#include "stacks/stacks_layout.h"

#include <algorithm>
#include <cmath>

#include "board/tile_maker.h"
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
  if (!mainCamera) mainCamera = scene()->mainCamera();
  if (!tileMaker) tileMaker = TileMaker::instance;
}

void StacksLayout::Update() {
  const Vec2 screen = engine().input().screenSize();
  const float fov = mainCamera ? mainCamera->fieldOfView : 0.0f;
  if (screen == fittedScreen_ && fov == fittedFov_) return;
  if (input && (input->isClickedOnMergedBlock || input->painting())) return;
  if (Fit()) {
    fittedScreen_ = screen;
    fittedFov_ = fov;
  }
}

void StacksLayout::FitDropArea() {
  if (!dropArea || !tileMaker || tileMaker->dimensions.size() != 2) return;
  const float w = static_cast<float>(tileMaker->dimensions[0]) + 2.0f * kDropMargin;
  const float h = static_cast<float>(tileMaker->dimensions[1]) + 2.0f * kDropMargin;
  dropArea->size = Vec3(w, dropArea->size.y, h);
  if (indicator) indicator->localScale = Vec3(w, indicator->localScale.y, h);
}

bool StacksLayout::WorldOnGround(Vec2 screenPoint, Vec3& world) const {
  const Ray ray = mainCamera->ScreenPointToRay(screenPoint, engine().input().screenSize());
  if (std::fabs(ray.direction.y) < 1e-6f) return false;
  const float t = -ray.origin.y / ray.direction.y;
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
  Rect rowRect = free;
  if (labelPx > 0.0f && free.size().y > labelPx * 1.5f) rowRect.max.y -= labelPx;

  // A first guess from the ground under the part, then a few rounds that project the
  // row's box (the stacks rise towards the camera, and perspective spreads their tops) and
  // scale and move it until its picture fills the part.
  const Vec2 c = rowRect.center();
  Vec3 centre, l, r, b, t;
  if (!WorldOnGround(c, centre) || !WorldOnGround(Vec2(rowRect.min.x, c.y), l) ||
      !WorldOnGround(Vec2(rowRect.max.x, c.y), r) || !WorldOnGround(Vec2(c.x, rowRect.min.y), b) ||
      !WorldOnGround(Vec2(c.x, rowRect.max.y), t))
    return false;
  const Vec2 worldPerPixel(std::fabs(r.x - l.x) / std::max(rowRect.size().x, 1.0f),
                           std::fabs(t.z - b.z) / std::max(rowRect.size().y, 1.0f));
  float scale =
      std::min({kRowWidthUse * std::fabs(r.x - l.x) / std::max(rowSize.x, 1e-3f),
                kRowDepthUse * std::fabs(t.z - b.z) / std::max(rowSize.y, 1e-3f), maxScale});
  Vec3 at = centre;
  for (int round = 0; round < 4 && scale > 0.0f; ++round) {
    Rect picture;
    bool first = true;
    for (float x : {-0.5f, 0.5f})
      for (float y : {0.0f, rowHeight})
        for (float z : {-0.5f, 0.5f}) {
          const Vec3 local(rowCenter.x + x * rowSize.x, y, rowCenter.y + z * rowSize.y);
          const Vec3 world(at.x + (local.x - rowCenter.x) * scale,
                           local.y * scale + row->position().y,
                           at.z + (local.z - rowCenter.y) * scale);
          const Vec3 p = mainCamera->WorldToScreenPoint(world, screen);
          const Vec2 q(p.x, p.y);
          picture.min = first ? q : glm::min(picture.min, q);
          picture.max = first ? q : glm::max(picture.max, q);
          first = false;
        }
    const Vec2 size = glm::max(picture.size(), Vec2(1.0f));
    const float grow = std::min(kRowWidthUse * rowRect.size().x / size.x,
                                kRowDepthUse * rowRect.size().y / size.y);
    const Vec2 shift = c - picture.center();
    at.x += shift.x * worldPerPixel.x;
    at.z += shift.y * worldPerPixel.y;
    scale = std::min(scale * grow, maxScale);
  }
  rowScale_ = std::max(scale, 0.05f);

  row->SetPosition(
      Vec3(at.x - rowCenter.x * rowScale_, row->position().y, at.z - rowCenter.y * rowScale_));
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
  v.Value("labelHeight", labelHeight);
  v.Value("maxScale", maxScale);
}

}  // namespace mp
