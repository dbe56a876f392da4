// The merge grid, built from the content's layout (content/layout.json):
//
//   Canvas/MergeGrid                 UIMergeHandler, a canvas of its own (sorting order 1, over
//                                    the heads-up display); the dragged tile is lifted here
//   Canvas/MergeGrid/TargetNumber    the number wanted next (level end: grows and narrows)
//   Canvas/MergeGrid/Cells           the cell panel (level end: moves down out of view)
//   Canvas/MergeGrid/Cells/MergeBack the large drop zone around the equip cell, tagged
//                                    "MergeBack" (drawn first, so a cell over it wins a hit)
//   Canvas/MergeGrid/Cells/<cell>    per cell of the layout, in order: the hit area (an image
//                                    tagged "UIGrid") with UICellData; children Highlight
//                                    (green, hidden), Content/Frame and Content/Tile/Number
//                                    (the dragged tile, no ray-cast target), Stars
//   Canvas/MergeGrid/BuyButtons      the buy buttons ButtonN (Button, ColorButton); hidden
//                                    until the board is built (level end: scales away);
//                                    drawn before Cells, which slide over them at level end
//   Canvas/MergeGrid/Marks           the like and dislike marks (level end: moves to x 35)
//   Canvas/MergeGrid/Effects         front image (with the colour wheel), glow, fade circle
//   Canvas/MergeGrid/Tutorial        a canvas over the grid (sorting order 2) with Hand0..5
#include <string>

#include "merge_grid/color_button.h"
#include "merge_grid/ui_cell_data.h"
#include "merge_grid/ui_merge_handler.h"
#include "platform/animation.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/visuals.h"
#include "scenes/drawn_sprites.h"
#include "scenes/scene_parts.h"

namespace mp {

namespace {

constexpr Color kCellColor{0.93f, 0.91f, 0.96f, 1.0f};
constexpr Color kFrameColor{0.82f, 0.79f, 0.88f, 1.0f};
constexpr Color kHighlightColor{0.35f, 0.85f, 0.4f, 1.0f};
constexpr Color kDustbinColor{0.55f, 0.55f, 0.6f, 1.0f};
constexpr Color kEquipColor{1.0f, 0.86f, 0.45f, 1.0f};
constexpr Color kMergeBackColor{1.0f, 0.95f, 0.8f, 0.35f};
// A light plate under the numbers of coloured tiles and buy buttons: the palette holds dark
// colours as well as light ones, and the dark number reads on the plate on every one.
constexpr Color kLabelPlateColor{1.0f, 1.0f, 1.0f, 0.82f};
constexpr Color kCountPillColor{0.22f, 0.18f, 0.3f, 0.75f};
constexpr float kMarkOffset = 150.0f;  // the like mark right of its holder
constexpr float kCellPanelY = 40.0f;   // the cell panel's centre above the grid's centre
constexpr float kButtonRowY = 90.0f;   // the buy-button row's centre above the grid's bottom
constexpr float kHandLoopSeconds = 1.2f;

UiImage* AddImage(GameObject* o, Color color, bool raycastTarget) {
  auto* image = o->AddComponent<UiImage>();
  image->color = color;
  image->raycastTarget = raycastTarget;
  return image;
}

UICellData* BuildCell(Scene& scene, Transform* panel, const GridCellLayout& layout, Vec2 size,
                      UIMergeHandler* grid) {
  GameObject* cellObject =
      UiObject(scene, layout.name.c_str(), panel, Vec2(0.5f), layout.position, size);
  cellObject->tag = "UIGrid";
  auto* cell = cellObject->AddComponent<UICellData>();
  cell->cellType = static_cast<CellType>(layout.type);
  cell->colorNumber = layout.number;
  cell->uiMergeHandler = grid;
  Color face = layout.type == 1 ? kEquipColor : layout.type == 2 ? kDustbinColor : kCellColor;
  cell->dragDetectorImage = AddImage(cellObject, face, true);

  GameObject* highlight =
      UiObject(scene, "Highlight", cellObject->transform(), Vec2(0.5f), Vec2(0.0f), size + 16.0f);
  AddImage(highlight, kHighlightColor, false);
  highlight->SetActive(false);
  highlight->transform()->SetAsFirstSibling();  // drawn behind the cell's face
  cell->availableIndicator = highlight;

  // The tile's home: the second child of Content (after the frame), where a drop puts it back.
  GameObject* content =
      UiObject(scene, "Content", cellObject->transform(), Vec2(0.5f), Vec2(0.0f), size);
  GameObject* frame =
      UiObject(scene, "Frame", content->transform(), Vec2(0.5f), Vec2(0.0f), size - 12.0f);
  AddImage(frame, kFrameColor, false);
  // The dustbin and the equip cell carry a mark on the frame, under the tile: a bin, and a
  // brush that reads as "drop here to paint".
  if (layout.type == 2 || layout.type == 1)
    AddImage(UiObject(scene, "Mark", frame->transform(), Vec2(0.5f), Vec2(0.0f), size * 0.8f),
             Color::White(), false)
        ->sprite = layout.type == 2 ? DrawnBin() : DrawnBrush();
  GameObject* tile =
      UiObject(scene, "Tile", content->transform(), Vec2(0.5f), Vec2(0.0f), size - 24.0f);
  cell->imageToColor = AddImage(tile, Color::White(), false);
  AddImage(UiObject(scene, "Plate", tile->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(92.0f, 72.0f)),
           kLabelPlateColor, false);
  cell->colorNumberText =
      UiText(scene, "Number", tile->transform(), Vec2(0.5f), Vec2(0.0f), size - 24.0f, 64.0f);
  GameObject* stars =
      UiObject(scene, "Stars", cellObject->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(10.0f));
  auto* particles = stars->AddComponent<ParticleSystem>();
  particles->startColor = Color{1.0f, 0.92f, 0.45f, 1.0f};
  particles->burstCount = 14;
  particles->startSpeed = 260.0f;
  particles->startSize = 22.0f;
  particles->startLifetime = 0.55f;
  stars->SetActive(false);
  cell->starParticles = particles;
  return cell;
}

ColorButton* BuildBuyButton(Scene& scene, Transform* row, const BuyButtonLayout& layout, int index,
                            UIMergeHandler* grid) {
  std::string name = "Button" + std::to_string(index);
  GameObject* o =
      UiObject(scene, name.c_str(), row, Vec2(0.5f), layout.position, Vec2(240.0f, 140.0f));
  auto* face = AddImage(o, Color::White(), true);
  auto* button = o->AddComponent<Button>();
  button->targetGraphic = face;
  auto* buy = o->AddComponent<ColorButton>();
  buy->colorNumber = layout.colorNumber;
  buy->availableCount = layout.availableCount;
  buy->buttonColor = face;
  AddImage(
      UiObject(scene, "Plate", o->transform(), Vec2(0.5f), Vec2(0.0f, 2.0f), Vec2(136.0f, 116.0f)),
      kLabelPlateColor, false);
  buy->colorNumberTexts.push_back(UiText(scene, "Number", o->transform(), Vec2(0.5f),
                                         Vec2(0.0f, 10.0f), Vec2(200.0f, 90.0f), 70.0f));
  // The count reads as a count: "9 left" on a pill under the number.
  AddImage(UiObject(scene, "CountPill", o->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 24.0f),
                    Vec2(140.0f, 36.0f)),
           kCountPillColor, false)
      ->sprite = DrawnPanel(Vec2(140.0f, 36.0f), 18.0f);
  buy->availableCountText = UiText(scene, "Count", o->transform(), Vec2(0.5f, 0.0f),
                                   Vec2(-30.0f, 24.0f), Vec2(60.0f, 36.0f), 28.0f);
  buy->availableCountText->alignment = Text::Align::Right;
  buy->availableCountText->color = Color::White();
  Text* left = UiText(scene, "CountCaption", o->transform(), Vec2(0.5f, 0.0f), Vec2(38.0f, 24.0f),
                      Vec2(64.0f, 36.0f), 24.0f);
  left->text = "left";
  left->alignment = Text::Align::Left;
  left->color = Color::White();
  button->onClick = [buy] { buy->ClickOnBuy(); };
  grid->buyButtons.push_back(button);
  return buy;
}

// A hand place of the layout in the tutorial canvas's units (the grid's centre is 0, 0).
Vec2 PlacePosition(const GridLayout& layout, const std::string& place) {
  Vec2 cells(0.0f, kCellPanelY);
  if (place.rfind("cell ", 0) == 0)
    return cells + layout.cells[std::stoul(place.substr(5))].position;
  if (place.rfind("button ", 0) == 0) {
    Vec2 row(0.0f, -320.0f + kButtonRowY);
    return row + layout.buyButtons[std::stoul(place.substr(7))].position;
  }
  for (const GridAreaLayout& a : layout.areas)
    if (place == "area " + a.name) return cells + a.position;
  return Vec2(0.0f);
}

GameObject* BuildHand(Scene& scene, Transform* parent, const GridLayout& layout,
                      const TutorialHandLayout& hand, int index, const UiSprite& sprite) {
  std::string name = "Hand" + std::to_string(index);
  // The hand's centre sits so that its fingertip is on the place.
  const Vec2 toCentre = (Vec2(0.5f) - kHandFingertip) * kHandSize;
  Vec2 from = PlacePosition(layout, hand.from) + toCentre;
  GameObject* o = UiObject(scene, name.c_str(), parent, Vec2(0.5f), from, kHandSize);
  AddImage(o, Color::White(), false)->sprite = sprite;
  auto* player = o->AddComponent<AnimationPlayer>();
  AnimationClip clip;
  clip.name = hand.to.empty() ? "Tap" : "Drag";
  clip.length = kHandLoopSeconds;
  clip.loop = true;
  AnimationTrack track;
  if (hand.to.empty()) {
    track.localScale = {{0.0f, Vec3(1.0f)}, {0.6f, Vec3(0.8f)}, {kHandLoopSeconds, Vec3(1.0f)}};
  } else {
    Vec2 to = PlacePosition(layout, hand.to) + toCentre;
    track.anchoredPosition = {{0.0f, from}, {0.9f, to}, {kHandLoopSeconds, to}};
  }
  clip.tracks.push_back(track);
  player->AddClip(clip);
  player->defaultClip = clip.name;
  o->SetActive(false);
  return o;
}

}  // namespace

void BuildGridPart(GameSceneParts& parts) {
  Scene& scene = *parts.scene;
  const GridLayout& layout = parts.content->gridLayout;
  GameObject* grid = UiObject(scene, "MergeGrid", parts.canvas, Vec2(0.5f, 0.0f),
                              Vec2(0.0f, 340.0f), Vec2(1000.0f, 640.0f));
  grid->AddComponent<Canvas>()->sortingOrder = 1;
  auto* mergeHandler = grid->AddComponent<UIMergeHandler>();
  mergeHandler->targetNumberText =
      UiText(scene, "TargetNumber", grid->transform(), Vec2(0.5f, 1.0f), Vec2(0.0f, -20.0f),
             Vec2(200.0f, 120.0f), 90.0f);

  GameObject* cells = UiObject(scene, "Cells", grid->transform(), Vec2(0.5f),
                               Vec2(0.0f, kCellPanelY), Vec2(1000.0f, 420.0f));
  for (const GridAreaLayout& area : layout.areas) {
    GameObject* o = UiObject(scene, area.name.c_str(), cells->transform(), Vec2(0.5f),
                             area.position, area.size);
    o->tag = area.tag;
    AddImage(o, kMergeBackColor, true);
  }
  for (const GridCellLayout& cell : layout.cells)
    mergeHandler->uICellDatas.push_back(
        BuildCell(scene, cells->transform(), cell, layout.cellSize, mergeHandler));

  // Hidden: the board shows it when its set-up ends, so the buttons start (and take their
  // tint) only once the palette is final.
  GameObject* buyButtons = UiObject(scene, "BuyButtons", grid->transform(), Vec2(0.5f, 0.0f),
                                    Vec2(0.0f, kButtonRowY), Vec2(1000.0f, 160.0f));
  buyButtons->SetActive(false);
  // Drawn before the cell panel: at the level's end the panel slides down over the row while
  // the buttons shrink away, and covers them instead of showing them on top of its cells.
  buyButtons->transform()->SetSiblingIndex(cells->transform()->GetSiblingIndex());
  mergeHandler->buyButtonsParent = buyButtons;
  for (size_t i = 0; i < layout.buyButtons.size(); ++i)
    BuildBuyButton(scene, buyButtons->transform(), layout.buyButtons[i], static_cast<int>(i),
                   mergeHandler);
  mergeHandler->buttonActiveOrder = layout.buttonActiveOrder;

  // Like and dislike marks, hidden until painting judges a colour.
  GameObject* marks = UiObject(scene, "Marks", grid->transform(), Vec2(0.5f, 1.0f),
                               Vec2(330.0f - kMarkOffset, -60.0f), Vec2(160.0f, 120.0f));
  // The mark sits kMarkOffset right of its holder: at the level's end the holder moves to
  // x 35, which puts the mark clear of the grown target number.
  auto mark = [&](const char* name, const UiSprite& sprite) {
    GameObject* o = UiObject(scene, name, marks->transform(), Vec2(0.5f), Vec2(kMarkOffset, 0.0f),
                             Vec2(110.0f));
    AddImage(o, Color::White(), false)->sprite = sprite;
    o->SetActive(false);
    mergeHandler->likeDislike.push_back(o->transform());
  };
  mark("Like", DrawnLike());
  mark("Dislike", DrawnDislike());

  // Painting effects.
  GameObject* effects =
      UiObject(scene, "Effects", grid->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(1000.0f, 640.0f));
  effects->GetComponent<RectTransform>()->Stretch();
  GameObject* front = UiObject(scene, "FrontImage", effects->transform(), Vec2(0.5f), Vec2(0.0f),
                               Vec2(1000.0f, 640.0f));
  AddImage(front, Color{1.0f, 1.0f, 1.0f, 0.25f}, false);
  front->SetActive(false);
  mergeHandler->frontImage = front;
  Vec2 equipAt = Vec2(0.0f, kCellPanelY);
  for (const GridCellLayout& c : layout.cells)
    if (c.type == 1) equipAt += c.position;
  // The colour wheel turns under the front image, so it is seen only while a colour is painted.
  GameObject* wheel =
      UiObject(scene, "ColorWheel", front->transform(), Vec2(0.5f), equipAt, Vec2(200.0f));
  AddImage(wheel, Color{1.0f, 1.0f, 1.0f, 0.6f}, false);
  auto* wheelPlayer = wheel->AddComponent<AnimationPlayer>();
  AnimationClip spin{"Spin", 1.0f, true, {}, {}};
  AnimationTrack pulse;
  pulse.localScale = {{0.0f, Vec3(1.0f)}, {0.5f, Vec3(1.15f)}, {1.0f, Vec3(1.0f)}};
  spin.tracks.push_back(pulse);
  wheelPlayer->AddClip(spin);
  wheelPlayer->defaultClip = "Spin";
  mergeHandler->colorWheelAnimation = wheelPlayer;
  GameObject* glow =
      UiObject(scene, "Glow", effects->transform(), Vec2(0.5f), equipAt, Vec2(260.0f));
  AddImage(glow, Color{1.0f, 0.95f, 0.6f, 0.5f}, false);
  auto* glowPlayer = glow->AddComponent<AnimationPlayer>();
  AnimationClip shine{"Shine", 0.8f, true, {}, {}};
  AnimationTrack fade;
  fade.color = {{0.0f, Color{1.0f, 0.95f, 0.6f, 0.5f}},
                {0.4f, Color{1.0f, 0.95f, 0.6f, 0.2f}},
                {0.8f, Color{1.0f, 0.95f, 0.6f, 0.5f}}};
  shine.tracks.push_back(fade);
  glowPlayer->AddClip(shine);
  glowPlayer->defaultClip = "Shine";
  glow->transform()->localScale = Vec3(0.0f);
  glow->SetActive(false);
  mergeHandler->glowAnimation = glowPlayer;
  // The fade circle flashes the painted colour where the finger left the screen: a soft
  // disc the colour tints; its default clip grows it each time it is shown, then hides it.
  GameObject* circle =
      UiObject(scene, "FadeCircle", effects->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(220.0f));
  AddImage(circle, Color::White(), false)->sprite = DrawnSoftCircle();
  auto* circlePlayer = circle->AddComponent<AnimationPlayer>();
  AnimationClip flash{"Fade", 0.6f, false, {}, {}};
  AnimationTrack grow;
  grow.path = "";
  grow.localScale = {{0.0f, Vec3(0.3f)}, {0.6f, Vec3(1.6f)}};
  grow.active = {{0.0f, true}, {0.6f, false}};
  flash.tracks.push_back(grow);
  circlePlayer->AddClip(flash);
  circlePlayer->defaultClip = "Fade";
  circle->SetActive(false);
  mergeHandler->fadeCircleRectTrans = circle->GetComponent<RectTransform>();

  // The in-game panels that move aside when the level is complete.
  mergeHandler->InGameUIs = {
      mergeHandler->targetNumberText->gameObject()->GetComponent<RectTransform>(),
      cells->GetComponent<RectTransform>(), buyButtons->GetComponent<RectTransform>(),
      marks->GetComponent<RectTransform>()};

  // Tutorial hands over everything (they take no pointer).
  GameObject* tutorial =
      UiObject(scene, "Tutorial", grid->transform(), Vec2(0.5f), Vec2(0.0f), Vec2(1000.0f, 640.0f));
  tutorial->AddComponent<Canvas>()->sortingOrder = 2;
  const UiSprite hand = DrawnHand();  // one picture for the six hands
  for (size_t i = 0; i < layout.tutorialHands.size(); ++i)
    mergeHandler->handWithAnimations.push_back(BuildHand(
        scene, tutorial->transform(), layout, layout.tutorialHands[i], static_cast<int>(i), hand));

  parts.mergeHandler = mergeHandler;
}

}  // namespace mp
