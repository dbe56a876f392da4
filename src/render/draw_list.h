// What one frame draws, read from a scene without changing it: the camera, the light,
// every shown mesh renderer grouped into instance batches, the world labels, the particle
// systems and the trails. The renderer turns each non-empty batch into one instanced draw
// call, so a board of 65,536 cubes of one material kind costs one call.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/visuals.h"
#include "render/mesh_data.h"

namespace mp {

class Scene;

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
};

struct EmitterRef {
  const ParticleSystem* system = nullptr;
  Vec3 position{0.0f};
};

struct TrailRef {
  const TrailRenderer* trail = nullptr;
  Vec3 position{0.0f};
};

struct LightInfo {
  Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels, unit length
  Color color = Color::White();
  float intensity = 1.0f;
  bool fromScene = false;  // false: no shown Light, the default above is used
};

class DrawList {
 public:
  // Batches sit in fixed slots, opaque shaders first: slot = shader * 4 + mesh.
  static constexpr int kSlots = kMeshKindCount * kShaderKindCount;

  // Empties every list but keeps its memory, then reads `scene`. Hidden objects (and
  // everything under them), disabled components and destroyed objects are skipped.
  // Text on an object with a RectTransform belongs to the UI pass and is not a world
  // label. Transparent instances are sorted far to near from the main camera.
  void Collect(const Scene& scene);

  const Camera* camera() const { return camera_; }  // the main camera, else the first one
  const LightInfo& light() const { return light_; }
  const std::array<MeshBatch, kSlots>& batches() const { return batches_; }
  const MeshBatch& batch(MeshKind mesh, ShaderKind shader) const {
    return batches_[static_cast<size_t>(static_cast<int>(shader) * kMeshKindCount +
                                        static_cast<int>(mesh))];
  }
  int nonEmptyBatchCount() const;
  int instanceCount() const;
  const std::vector<WorldLabel>& labels() const { return labels_; }
  const std::vector<EmitterRef>& emitters() const { return emitters_; }
  const std::vector<TrailRef>& trails() const { return trails_; }

  // The default light: from above, a little from the front left, like a sun at 50 degrees.
  static LightInfo DefaultLight();

 private:
  void Visit(const Transform& t, const Mat4& parentWorld, bool underUi);

  const Camera* camera_ = nullptr;
  const Camera* firstCamera_ = nullptr;
  LightInfo light_;
  std::array<MeshBatch, kSlots> batches_{};
  std::vector<WorldLabel> labels_;
  std::vector<EmitterRef> emitters_;
  std::vector<TrailRef> trails_;
};

// The shaded tone used for a material without "_ColorDim".
Color DefaultDimColor(Color color);

}  // namespace mp
