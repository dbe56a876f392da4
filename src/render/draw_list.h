// What one frame draws, read from a scene without changing it: the camera, the light,
// every shown mesh renderer grouped into instance batches, the world labels, the particle
// systems, the trails and the UI canvas's images and texts in draw order. The renderer turns each
// non-empty batch into one instanced draw call, so a board of 65,536 cubes of one material kind
// costs one call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/rect_transform.h"
#include "platform/transform.h"
#include "platform/visuals.h"
#include "render/mesh_data.h"

namespace mp {

class Scene;
class UiImage;

// Material shaders the renderer knows; an unknown name draws as Lit.
enum class ShaderKind : uint8_t {
  Lit = 0,          // top faces show "_Color", sides shade towards "_ColorDim"
  Unlit = 1,        // flat "_Color"
  Transparent = 2,  // flat "_Color" with its alpha, drawn after the opaque meshes
};
inline constexpr int kShaderKindCount = 3;
ShaderKind ShaderKindFromName(std::string_view name);

// One instance as the GPU reads it: 72 bytes.
struct MeshInstance {
  Mat4 world;     // object -> world
  Color32 color;  // "_Color"
  Color32 dim;    // "_ColorDim" (a darker "_Color" when the material has none)
};
static_assert(sizeof(MeshInstance) == 72);

struct MeshBatch {
  MeshKind mesh = MeshKind::Cube;
  ShaderKind shader = ShaderKind::Lit;
  std::vector<MeshInstance> instances;
};

struct WorldLabel {
  const Text* text = nullptr;
  Vec3 position{0.0f};  // the label's centre in the world
  float scale = 1.0f;   // the object's largest world scale: labels grow with their tile
  // Read from the text here, so that the renderer's test of whether a label is worth
  // drawing (most of a large board's are too small) reads this list alone.
  float lineHeight = 0.0f;  // world units a line: characterSize times scale
  Vec2 half{0.0f};          // a generous guess of half its size (no glyph is wider than a
                            // line is tall): characters by lines, times lineHeight / 2
};

struct EmitterRef {
  const ParticleSystem* system = nullptr;
  Vec3 position{0.0f};
};

struct TrailRef {
  const TrailRenderer* trail = nullptr;
  Vec3 position{0.0f};
};

// A UI element to draw. Items come in draw order: by their canvas's sorting order (lower
// first; equal orders keep scene order), and within a canvas depth first in scene order,
// so later siblings cover earlier ones.
struct UiItem {
  const UiImage* image = nullptr;  // exactly one of the three is set
  const Text* text = nullptr;
  // A particle system under a canvas: its sparks are drawn in the canvas's order, from the
  // pivot (rect.min) in canvas units (speeds, sizes) times pixelsPerUnit.
  const ParticleSystem* particles = nullptr;
  Rect rect;                   // screen pixels, origin bottom-left (a Filled image: its shown part)
  float fill = 1.0f;           // share of the sprite shown from the left (Filled images)
  float pixelsPerUnit = 1.0f;  // screen pixels per canvas unit, vertically (text size)
  Color color;                 // an image's colour times its button's tint; a text's colour
  int sortingOrder = 0;
};

struct LightInfo {
  Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
  Color color = Color::White();
  float intensity = 1.0f;
  bool fromScene = false;  // false: no shown Light, the default above is used
};

class HelperThreads;

class DrawList {
 public:
  // Batches sit in fixed slots, opaque shaders first: slot = shader * 4 + mesh.
  static constexpr int kSlots = kMeshKindCount * kShaderKindCount;
  // The children of an object with at least this many (a large board's tiles) are walked on
  // several threads (HelperThreads::Available), each share into lists of its own that are
  // then joined in scene order: the same lists as one thread makes.
  static constexpr size_t kSplitChildren = 4096;

  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Empties every list but keeps its memory, then reads `scene`. Hidden objects (and
  // everything under them), disabled components and destroyed objects are skipped.
  // Images and texts at or under a Canvas are UI items, placed as the UI layout would
  // place them now (without running it); other texts are world labels. Particle systems in
  // the world whose burst has played out by the scene's time (no particle alive) are left
  // out. Transparent instances are sorted far to near from the main camera.
  void Collect(const Scene& scene);

  const Camera* camera() const { return camera_; }  // the main camera, else the first one
  const LightInfo& light() const { return all_.light; }
  const std::array<MeshBatch, kSlots>& batches() const { return all_.batches; }
  const MeshBatch& batch(MeshKind mesh, ShaderKind shader) const {
    return all_.batches[static_cast<size_t>(static_cast<int>(shader) * kMeshKindCount +
                                            static_cast<int>(mesh))];
  }
  int nonEmptyBatchCount() const;
  int instanceCount() const;
  const std::vector<WorldLabel>& labels() const { return all_.labels; }
  const std::vector<EmitterRef>& emitters() const { return all_.emitters; }
  const std::vector<TrailRef>& trails() const { return all_.trails; }
  const std::vector<UiItem>& ui() const { return all_.ui; }

  // The default light: from above, a little from the front left, like a sun at 50 degrees.
  static LightInfo DefaultLight();

 private:
  // What a walk over some objects found, in scene order: the whole scene's, or one share of
  // a split object's children.
  struct Found {
    std::array<MeshBatch, kSlots> batches{};
    std::vector<WorldLabel> labels;
    std::vector<EmitterRef> emitters;
    std::vector<TrailRef> trails;
    std::vector<UiItem> ui;
    std::vector<std::pair<const UiImage*, Color>> tints;  // buttons' target graphics
    LightInfo light;                                      // the first shown Light's
    const Camera* firstCamera = nullptr;
    void Clear();
    void Append(const Found& later);  // `later`'s lists after these; its light and camera
                                      // count only where these have none
  };
  // One share of a split object's children, walked on some thread.
  struct Share {
    const Transform* const* first = nullptr;
    size_t count = 0;
    const Mat4* parentWorld = nullptr;
    Found found;
  };

  void Visit(const Transform& t, const Mat4& parentWorld, bool underUi, Found& out, bool mayShare);
  void VisitShared(const TransformList& children, const Mat4& world, Found& out);
  static void VisitShare(void* list, size_t share);
  void FinishUi();

  const Camera* camera_ = nullptr;
  double now_ = 0.0;  // the scene's game time, seconds
  Found all_;
  std::vector<Share> shares_;               // kept between frames
  std::unique_ptr<HelperThreads> helpers_;  // made at the first split
  // The sorts' lists, kept between frames.
  std::vector<std::pair<float, uint32_t>> depthKeys_;
  std::vector<std::pair<int, uint32_t>> orderKeys_;
  std::vector<MeshInstance> meshScratch_;
  std::vector<UiItem> uiScratch_;
};

// The shaded tone used for a material without "_ColorDim".
Color DefaultDimColor(Color color);

}  // namespace mp
