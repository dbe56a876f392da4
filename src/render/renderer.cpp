/*
 * Draws a scene through OpenGL ES 3.0. Init builds the programs, meshes and font texture once;
 * Render then collects the scene into list_, which the later steps read. Meshes go first,
 * instanced, into the window or an offscreen target; world sprites and the screen's UI are
 * gathered into two batches on the CPU and drawn over them. With edge smoothing the meshes are
 * copied into the window just before the sprites are drawn, so sprites stay unsmoothed. GL names
 * live in Gl, and the scratch vectors are members so that their room carries over to the next
 * frame.
 */
#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <future>
#include <limits>
#include <thread>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "render/font_atlas.h"
#include "render/gl.h"
#include "render/mesh_data.h"
#include "render/particles.h"
#include "render/shaders.h"
#include "render/sprite_batch.h"
#include "render/text_layout.h"
#include "render/trails.h"
#include "render/view.h"

namespace mp {

namespace {

// Label quads sit this much closer to the camera than their object's centre, so a number
// lying on its tile's top face is never hidden by the face itself.
constexpr float kLabelLift = 0.01f;
constexpr float kLabelLiftPerLine = 0.02f;

Color32 Byte(Color c) { return ToColor32(c); }

// The mesh programs (shaders.h): unlit and transparent meshes, lit cubes, other lit meshes.
enum class MeshVariant : uint8_t { Flat, Cube, Lit };
// Sizes the program array that is indexed by the enum's values, so it has to grow with the enum.
constexpr int kMeshVariants = 3;
// The sprite programs (shaders.h): the atlas as a distance field, a picture, plain colour.
enum class SpriteVariant : uint8_t { Text, Picture, Solid };
constexpr int kSpriteVariants = 3;

// Plain GL names without ownership: a copy refers to the same objects, and ~Renderer decides which
// copy is deleted.
struct MeshBuffers {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
};

// A picture uploaded for UI sprites. Pictures the game made are held weakly: once the game
// lets go of one, its texture is freed.
struct PictureTexture {
  GLuint id = 0;
  std::weak_ptr<const Image> picture;  // empty for a sprite loaded by name
  // Kept beside the weak pointer because an expired one no longer gives the address, which
  // PruneTextures needs to find the entry in byPicture.
  const Image* key = nullptr;
};

// Small pictures (pixel art: the guide picture, icons) stay crisp; big ones are smoothed.
constexpr int kCrispUpTo = 128;

// Makes a texture that the caller has to delete, and leaves it bound to the active unit.
GLuint Upload(const Image& image) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Image keeps the bottom row first, which is the row GL puts at t = 0.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image.pixels().data());
  // Both sides have to be small: 128 x 128 is drawn crisp, 128 x 129 is smoothed.
  const bool crisp = image.width() <= kCrispUpTo && image.height() <= kCrispUpTo;
  // Has to be set: the default minifying filter reads mipmaps, and without them the texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, crisp ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, crisp ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// A mesh's vertex array: per-vertex position and normal, and the per-instance attributes,
// whose buffer ranges are pointed at before each draw.
MeshBuffers MakeMeshBuffers(const MeshData& data) {
  MeshBuffers m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vertices);
  glGenBuffers(1, &m.indices);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(attr::kPosition);
  glVertexAttribPointer(attr::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(attr::kNormal);
  glVertexAttribPointer(attr::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  // The index buffer's binding is stored in the vertex array, so a draw needs to bind just the
  // array. The vertex buffer's is not: glVertexAttribPointer copies it at the time of the call,
  // which is why that buffer is bound before the pointers are set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
               GL_STATIC_DRAW);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  // A matrix attribute takes four locations, one per column. Divisor 1 moves them on once per
  // instance instead of once per vertex. Their pointers are still unset here, so PointAtInstances
  // has to run before a draw.
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(attr::kWorld + i);
    glVertexAttribDivisor(attr::kWorld + i, 1);
  }
  glEnableVertexAttribArray(attr::kColor);
  glVertexAttribDivisor(attr::kColor, 1);
  glEnableVertexAttribArray(attr::kDim);
  glVertexAttribDivisor(attr::kDim, 1);
  return m;
}

// The radius in pixels of a unit-diameter mesh drawn with `world`, or a large number when
// it is so close that its size cannot be told from its centre.
float RadiusPixels(const Mat4& world, const ViewInfo& view, Vec2 size) {
  // The longest of the three scaled axes stands for the size, so a stretched mesh is judged by its
  // widest direction and is not drawn too coarsely.
  const float radius = 0.5f * std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                                        glm::length(Vec3(world[2]))});
  const float depth = glm::dot(Vec3(world[3]) - view.eye, view.forward);
  if (depth <= radius) return 1e9f;
  // projection[1][1] * 0.5 * size.y is the number of pixels one unit covers at depth 1. With a
  // projection term of 2, a window 800 high and a depth of 10, a radius of 0.5 gives 0.5 * 2 * 0.5
  // * 800 / 10 = 40 pixels.
  return radius * view.projection[1][1] * 0.5f * size.y / depth;
}

// The ring's radius in pixels of a cylinder of diameter 1 and height 2 drawn with `world`,
// taken at its nearest reach towards the camera (a coin lies flat under the camera, so its
// ring shows at the scale of its depth), or a large number when that reach is at the camera.
float CylinderRadiusPixels(const Mat4& world, const ViewInfo& view, Vec2 size) {
  // The ring lies in the mesh's xz plane, so the y axis does not count towards its radius.
  const float radius = 0.5f * std::max(glm::length(Vec3(world[0])), glm::length(Vec3(world[2])));
  // The mesh runs from -1 to 1 along y, so the y column's length is already half the height.
  // Radius plus half height is at least the distance from the centre to the farthest corner,
  // whichever way the cylinder is turned.
  const float reach = radius + glm::length(Vec3(world[1]));
  const float depth = glm::dot(Vec3(world[3]) - view.eye, view.forward) - reach;
  if (depth <= 0.0f) return 1e9f;
  return radius * view.projection[1][1] * 0.5f * size.y / depth;
}

// How many details a mesh kind has (1: only the full mesh), and the detail for an instance.
int DetailCount(MeshKind mesh) {
  return mesh == MeshKind::Sphere     ? kSphereDetails
         : mesh == MeshKind::Cylinder ? kCylinderDetails
                                      : 1;
}
// Whatever is not a sphere is measured as a cylinder, so a caller has to rule out the kinds with a
// DetailCount of 1 first, as DrawMeshes does.
int DetailFor(MeshKind mesh, const Mat4& world, const ViewInfo& view, Vec2 size) {
  if (mesh == MeshKind::Sphere) return SphereDetailFor(RadiusPixels(world, view, size));
  return CylinderDetailFor(CylinderRadiusPixels(world, view, size));
}

// Points the bound vertex array's per-instance world matrix and colour at the instances from
// `first` on, in the bound instance buffer (the meshes and the far cubes' points share them).
void PointAtInstances(size_t first) {
  // With a buffer bound, the pointer argument is a byte offset into it. The columns are read from
  // the start of the record, so `world` has to stay the first member of MeshInstance.
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(attr::kWorld + c, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(base + c * sizeof(Vec4)));
  glVertexAttribPointer(attr::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshInstance),
                        reinterpret_cast<const void*>(base + offsetof(MeshInstance, color)));
}

}  // namespace

// Makes no GL call, so it does not depend on a context. The atlas it returns is not null even on
// failure: it is then empty, hasGlyphs() is false, and `problem` holds the line that Init writes
// to the log.
LabelFont LoadLabelFont(const std::vector<std::string>& candidates) {
  LabelFont font;
  font.atlas = std::make_unique<FontAtlas>();
  font.path = FindFontFile(candidates);
  std::string error;
  if (font.path.empty()) {
    std::string tried;
    for (const std::string& c : candidates) tried += (tried.empty() ? "" : ", ") + c;
    font.problem = "renderer: no label font found (tried " + tried +
                   "); numbers and labels are not drawn. Install fonts-dejavu-core.";
  } else if (!font.atlas->LoadFile(font.path, error)) {
    font.problem = "renderer: cannot use the label font: " + error + "; labels are not drawn";
    // Drops whatever the failed load may have left behind, so that hasGlyphs() reliably says there
    // is no font.
    font.atlas = std::make_unique<FontAtlas>();
  }
  return font;
}

bool IsSoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  // tolower is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

struct Renderer::Gl {
  // The mesh programs by MeshVariant.
  struct MeshProgram {
    GLuint id = 0;
    // A location stays -1 when the program has no such uniform, and glUniform ignores -1, so one
    // drawing path can serve the different variants.
    GLint viewProj = -1, toLight = -1, light = -1, eye = -1, shine = -1;
  };
  std::array<MeshProgram, kMeshVariants> meshPrograms{};
  GLuint smoothProgram = 0, pointProgram = 0;
  GLint uPointViewProj = -1, uPointPixels = -1;
  GLuint pointVao = 0;  // the instance attributes, read per vertex
  GLint uSmoothScene = -1;
  GLuint smoothVao = 0, smoothVertices = 0;  // the smoothing pass's quads, in clip coordinates
  // The offscreen target the meshes are drawn into (Multisample: renderbuffers of several
  // samples each, resolved into the window at the end; Smoothing: textures, which the
  // smoothing pass and the world pass read).
  GLuint target = 0, color = 0, depth = 0;
  bool renderbuffers = false;
  int targetWidth = 0, targetHeight = 0;
  // `renderbuffers` must still describe the target being freed, since it picks the matching delete
  // calls; PrepareTarget changes it afterwards. Names of 0 are ignored by GL, so calling this
  // without a target does nothing.
  void FreeTarget() {
    glDeleteFramebuffers(1, &target);
    if (renderbuffers) {
      glDeleteRenderbuffers(1, &color);
      glDeleteRenderbuffers(1, &depth);
    } else {
      glDeleteTextures(1, &color);
      glDeleteTextures(1, &depth);
    }
    target = color = depth = 0;
    targetWidth = targetHeight = 0;
  }
  std::array<MeshBuffers, kMeshKindCount> meshes{};
  std::array<MeshBuffers, kSphereDetails> spheres{};      // 0 is meshes[Sphere]
  std::array<MeshBuffers, kCylinderDetails> cylinders{};  // 0 is meshes[Cylinder]
  GLuint instances = 0;
  // Size of the storage behind `instances`; DrawMeshes makes it larger when a frame needs more,
  // and it does not shrink.
  GLsizeiptr instanceCapacity = 0;  // bytes
  GLuint spriteVao = 0, spriteVertices = 0, spriteIndices = 0;
  GLuint atlas = 0;
  // Sprite programs by SpriteVariant, plain [0..2] and tested against the meshes' depth
  // texture (kSceneDepth) [3..5].
  struct SpriteProgram {
    GLuint id = 0;
    GLint viewProj = -1, atlas = -1, depth = -1;
  };
  std::array<SpriteProgram, 2 * kSpriteVariants> sprites{};
  // The scene-depth set follows the plain one: Picture is entry 1 without depth and 3 + 1 = 4 with
  // it. Init fills the second set for Smoothing alone, so `sceneDepth` must stay false in the
  // other modes.
  const SpriteProgram& Sprites(bool sceneDepth, SpriteVariant variant) const {
    return sprites[static_cast<size_t>((sceneDepth ? kSpriteVariants : 0) +
                                       static_cast<int>(variant))];
  }
  // Sprite textures: SpriteBatch texture n (n >= 1) is pictures[n - 1]; a freed slot has id 0.
  std::vector<PictureTexture> pictures;
  std::unordered_map<const Image*, uint32_t> byPicture;
  std::unordered_map<std::string, uint32_t> byName;  // 0: the name failed to load
};

Renderer::Renderer()
    : world_(std::make_unique<SpriteBatch>()),
      screen_(std::make_unique<SpriteBatch>()),
      clocks_(std::make_unique<EmitterClocks>()),
      trails_(std::make_unique<TrailHistories>()) {}

Renderer::~Renderer() {
  // Deleting needs the GL context to be current still. Without gl_ there is nothing to delete
  // here.
  if (!gl_) return;
  Gl& g = *gl_;
  auto free = [](MeshBuffers& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
  };
  for (MeshBuffers& m : g.meshes) free(m);
  // Starts at 1 because detail 0 shares its names with the entry in `meshes`, which the loop above
  // has freed; the cylinders follow the same rule.
  for (int d = 1; d < kSphereDetails; ++d) free(g.spheres[static_cast<size_t>(d)]);
  for (int d = 1; d < kCylinderDetails; ++d) free(g.cylinders[static_cast<size_t>(d)]);
  glDeleteBuffers(1, &g.instances);
  glDeleteVertexArrays(1, &g.spriteVao);
  glDeleteBuffers(1, &g.spriteVertices);
  glDeleteBuffers(1, &g.spriteIndices);
  glDeleteTextures(1, &g.atlas);
  for (PictureTexture& p : g.pictures) glDeleteTextures(1, &p.id);
  for (Gl::MeshProgram& p : g.meshPrograms) glDeleteProgram(p.id);
  for (Gl::SpriteProgram& p : g.sprites) glDeleteProgram(p.id);
  glDeleteProgram(g.smoothProgram);
  glDeleteVertexArrays(1, &g.smoothVao);
  glDeleteBuffers(1, &g.smoothVertices);
  glDeleteVertexArrays(1, &g.pointVao);
  glDeleteProgram(g.pointProgram);
  g.FreeTarget();
}

std::string Renderer::AntialiasName() const {
  switch (antialias_) {
    case Antialias::Multisample:
      return std::to_string(samples_) + "x multisampling";
    case Antialias::Smoothing:
      return "edge smoothing";
    case Antialias::Framebuffer: {
      GLint samples = 0;
      // Asks about the framebuffer bound at the moment, so the answer describes the window only
      // while the window is bound.
      if (gl_) glGetIntegerv(GL_SAMPLES, &samples);
      return samples > 1 ? std::to_string(samples) + "x multisampling" : "no anti-aliasing";
    }
    default:
      return "no anti-aliasing";
  }
}

// font_ is null until Init has taken the font, so both parts of the test are needed.
bool Renderer::hasFont() const { return font_ && font_->hasGlyphs(); }

// Needs a current GL context from its first query on. On false the log has the reason, and the
// renderer is not ready to draw.
bool Renderer::Init(const Options& options, Log& log) {
  auto g = std::make_unique<Gl>();
  log_ = &log;
  contentDir_ = options.contentDir;
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* device = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  antialias_ = options.antialias;
  // A missing device string counts as empty, which matches no software renderer and so selects
  // multisampling.
  if (antialias_ == Antialias::Auto)
    antialias_ =
        IsSoftwareRenderer(device ? device : "") ? Antialias::Smoothing : Antialias::Multisample;
  if (antialias_ == Antialias::Multisample) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // Takes four samples or as many as the device allows. A limit below 2 would smooth nothing, so
    // the mode falls back to the smoothing pass.
    samples_ = std::min(4, static_cast<int>(most));
    if (samples_ < 2) antialias_ = Antialias::Smoothing;
  }
  // The smoothing pass and the sprites that test the meshes' depth texture are built only
  // when they are used.
  const bool smoothing = antialias_ == Antialias::Smoothing;
  std::string error;
  bool meshes = true;
  // Stops at the first program that does not build; the steps below then skip their own programs,
  // and the combined test after them reports the failure once.
  for (int v = 0; v < kMeshVariants && meshes; ++v) {
    const auto variant = static_cast<MeshVariant>(v);
    const std::string defines = std::string(variant == MeshVariant::Cube  ? kMeshCube
                                            : variant == MeshVariant::Lit ? kMeshLit
                                                                          : "") +
                                kMeshShading;
    Gl::MeshProgram& p = g->meshPrograms[static_cast<size_t>(v)];
    p.id = BuildProgram(kMeshVertexShader, kMeshFragmentShader, error, defines.c_str());
    meshes = p.id != 0;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.toLight = glGetUniformLocation(p.id, "uToLight");
    p.light = glGetUniformLocation(p.id, "uLight");
    p.eye = glGetUniformLocation(p.id, "uEye");
    p.shine = glGetUniformLocation(p.id, "uShine");
  }
  bool sprites = meshes;
  // The index counts through both sets: 0 to 2 are the plain variants, 3 to 5 the same three with
  // the depth test added. So i = 4 has variant 4 % 3 = 1, Picture, built with kSceneDepth.
  for (int i = 0; i < (smoothing ? 2 : 1) * kSpriteVariants && sprites; ++i) {
    const auto variant = static_cast<SpriteVariant>(i % kSpriteVariants);
    const std::string defines = std::string(i >= kSpriteVariants ? kSceneDepth : "") +
                                (variant == SpriteVariant::Picture ? kSpritePicture
                                 : variant == SpriteVariant::Solid ? kSpriteSolid
                                                                   : "");
    Gl::SpriteProgram& p = g->sprites[static_cast<size_t>(i)];
    p.id = BuildProgram(kSpriteVertexShader, kSpriteFragmentShader, error, defines.c_str());
    sprites = p.id != 0;
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    p.atlas = glGetUniformLocation(p.id, "uAtlas");
    p.depth = glGetUniformLocation(p.id, "uDepth");
  }
  if (smoothing && sprites)
    g->smoothProgram = BuildProgram(kSmoothVertexShader, kSmoothFragmentShader, error);
  if (sprites) g->pointProgram = BuildProgram(kPointVertexShader, kPointFragmentShader, error);
  if (!sprites || !g->pointProgram || (smoothing && !g->smoothProgram)) {
    log.Write("renderer: cannot build the shaders: " + error);
    return false;
  }
  if (g->smoothProgram) g->uSmoothScene = glGetUniformLocation(g->smoothProgram, "uScene");
  glGenVertexArrays(1, &g->smoothVao);
  glGenBuffers(1, &g->smoothVertices);
  glBindVertexArray(g->smoothVao);
  glBindBuffer(GL_ARRAY_BUFFER, g->smoothVertices);
  glEnableVertexAttribArray(attr::kPosition);
  glVertexAttribPointer(attr::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
  glBindVertexArray(0);
  g->uPointViewProj = glGetUniformLocation(g->pointProgram, "uViewProj");
  g->uPointPixels = glGetUniformLocation(g->pointProgram, "uPixels");
  glGenVertexArrays(1, &g->pointVao);
  glBindVertexArray(g->pointVao);
  // The divisor stays 0 here, unlike in the mesh arrays: the points are drawn without instancing,
  // so each vertex has to step to the next instance record.
  for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(attr::kWorld + i);
  glEnableVertexAttribArray(attr::kColor);
  glBindVertexArray(0);

  // Meshes: per-vertex position and normal, per-instance attributes from one shared
  // buffer (pointed at each batch's range before its draw).
  glGenBuffers(1, &g->instances);
  for (int k = 0; k < kMeshKindCount; ++k)
    g->meshes[static_cast<size_t>(k)] = MakeMeshBuffers(BuildMesh(static_cast<MeshKind>(k)));
  g->spheres[0] = g->meshes[static_cast<size_t>(MeshKind::Sphere)];
  for (int d = 1; d < kSphereDetails; ++d)
    g->spheres[static_cast<size_t>(d)] = MakeMeshBuffers(BuildSphere(d));
  g->cylinders[0] = g->meshes[static_cast<size_t>(MeshKind::Cylinder)];
  for (int d = 1; d < kCylinderDetails; ++d)
    g->cylinders[static_cast<size_t>(d)] = MakeMeshBuffers(BuildCylinder(d));

  // Sprites.
  glGenVertexArrays(1, &g->spriteVao);
  glGenBuffers(1, &g->spriteVertices);
  glGenBuffers(1, &g->spriteIndices);
  // The array is bound before the index buffer so that it remembers it. DrawSprites relies on
  // that: it fills GL_ELEMENT_ARRAY_BUFFER after binding just this array.
  glBindVertexArray(g->spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, g->spriteVertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->spriteIndices);
  glEnableVertexAttribArray(attr::kPosition);
  glVertexAttribPointer(attr::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(attr::kUv);
  glVertexAttribPointer(attr::kUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(attr::kEdge);
  glVertexAttribPointer(attr::kEdge, 1, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, edge)));
  glEnableVertexAttribArray(attr::kColor);
  glVertexAttribPointer(attr::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);

  // The font atlas (a one-texel white texture when there is no font, so sprites still draw).
  LabelFont label = options.font ? std::move(*options.font) : LoadLabelFont(options.fontCandidates);
  // A font passed in through the options has been moved out rather than copied. It has to carry an
  // atlas, even an empty one, because the code from here on uses font_ without testing it for
  // null.
  font_ = std::move(label.atlas);
  const std::string& path = label.path;
  if (!label.problem.empty()) log.Write(label.problem);
  glGenTextures(1, &g->atlas);
  glBindTexture(GL_TEXTURE_2D, g->atlas);
  // The atlas has one byte a texel. GL expects rows padded to four bytes by default, so a width
  // that is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font_->hasGlyphs()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_->width(), font_->height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_->pixels().data());
  } else {
    // 255 lies above the glyph edge value of 128, so a distance-field lookup anywhere in this
    // texture lands inside the shape.
    const uint8_t white = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &white);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // GL keeps an error until it is asked for, so this one check covers the calls above but cannot
  // tell which of them failed.
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    char line[64];
    std::snprintf(line, sizeof line, "renderer: GL error 0x%x while setting up",
                  static_cast<unsigned>(status));
    log.Write(line);
    // Kept although Init fails, so that the destructor deletes the objects made so far.
    gl_ = std::move(g);
    return false;
  }
  // Has to come before the log line: AntialiasName asks the GL for its sample count only once gl_
  // is set.
  gl_ = std::move(g);
  log.Write(std::string("renderer: ") + (version ? version : "?") + " on " +
            (device ? device : "?") + ", " + AntialiasName() +
            (hasFont() ? ", label font " + path : ""));
  return true;
}

// Clocks are looked up by the address of their particle system, and a new scene may place another
// system at an old address, so nothing may carry over. Clearing labelsAhead_ makes the next Render
// reserve label room again.
void Renderer::OnSceneLoaded() {
  clocks_->Clear();
  trails_->Clear();
  layouts_.Clear();
  labelsAhead_ = false;
}

bool Renderer::PrepareTarget(int width, int height) {
  Gl& g = *gl_;
  // A target that is kept was complete when it was made: after a failure Render frees it and turns
  // the mode off, so it does not get this far again.
  if (g.target && g.targetWidth == width && g.targetHeight == height) return true;
  g.FreeTarget();
  // Set after FreeTarget, which needs the old value to delete the old target, and before the
  // attachments are made.
  g.renderbuffers = antialias_ == Antialias::Multisample;
  glGenFramebuffers(1, &g.target);
  glBindFramebuffer(GL_FRAMEBUFFER, g.target);
  if (g.renderbuffers) {
    glGenRenderbuffers(1, &g.color);
    glBindRenderbuffer(GL_RENDERBUFFER, g.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, g.color);
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    // Uses the same sample count as the colour buffer, since attachments that differ in it make
    // the framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
  } else {
    auto texture = [](GLuint& id, GLenum format, GLenum layout, GLenum type, int w, int h) {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, layout, type, nullptr);
      // Nearest is required for the depth texture, because ES 3.0 does not filter plain depth
      // values linearly. It also hands the smoothing pass unblended texels of the colour texture.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    texture(g.color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    texture(g.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width, height);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.depth, 0);
  }
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the window bound whatever the result, so the caller has to bind the target itself.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.targetWidth = width;
  g.targetHeight = height;
  if (!complete && log_)
    log_->Writef("renderer: cannot make a ", width, "x", height, " target for ", AntialiasName(),
                 "; drawing straight into the window without it");
  return complete;
}

void Renderer::MarkSmoothBlocks(const ViewInfo& view, Vec2 size) {
  // Rounds up so that a partial block at the right edge counts. If blocks were 32 pixels wide, a
  // width of 100 would give (100 + 31) / 32 = 4 columns. SmoothEdges repeats the same sum and has
  // to agree with it.
  const int columns = (static_cast<int>(size.x) + kSmoothBlock - 1) / kSmoothBlock;
  const int rows = (static_cast<int>(size.y) + kSmoothBlock - 1) / kSmoothBlock;
  // Blocks start unmarked. SmoothEdges copies just the marked ones into the window, so a mesh
  // whose block is missed here would not be seen at all, while a block marked needlessly costs
  // only time.
  smoothBlocks_.assign(static_cast<size_t>(columns * rows), 0);
  if (!list_.camera()) return;
  size_t instances = 0;
  for (const MeshBatch& b : list_.batches()) instances += b.instances.size();
  // The smoothing changes a pixel at most one away from a mesh's; a far cube's point may
  // reach a pixel past its box.
  constexpr float kMargin = 2.0f;
  // Widens a pixel box by the margin, turns it into block numbers and clamps these to the grid. A
  // box wholly to the left of or below the window gets an end before its start and marks nothing.
  auto mark = [&](Vec2 min, Vec2 max) {
    const int x0 = std::max(0, static_cast<int>(std::floor((min.x - kMargin) / kSmoothBlock)));
    const int y0 = std::max(0, static_cast<int>(std::floor((min.y - kMargin) / kSmoothBlock)));
    const int x1 =
        std::min(columns - 1, static_cast<int>(std::floor((max.x + kMargin) / kSmoothBlock)));
    const int y1 =
        std::min(rows - 1, static_cast<int>(std::floor((max.y + kMargin) / kSmoothBlock)));
    for (int y = y0; y <= y1; ++y)
      std::fill_n(smoothBlocks_.begin() + y * columns + x0, std::max(0, x1 - x0 + 1), uint8_t{1});
  };
  // Each mesh's box, or for a board of many meshes the box around them all (a few
  // operations a mesh instead of a projection).
  const bool each = instances <= kSmoothBlockMeshes;
  // Inverted limits: the first mesh replaces both of them, and if there is no mesh lo.x stays
  // above hi.x, which is tested after the loop.
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const MeshBatch& b : list_.batches()) {
    const Vec3 half(0.5f, b.mesh == MeshKind::Cylinder ? 1.0f : 0.5f, 0.5f);  // mesh_data.h
    for (const MeshInstance& m : b.instances) {
      if (each) {
        Vec2 min, max;
        if (!MeshPixelBox(view, m.world, half, size, min, max)) {
          // Without a usable pixel box the mesh could be anywhere in the window, so the whole
          // window is marked and further boxes could add nothing.
          std::fill(smoothBlocks_.begin(), smoothBlocks_.end(), uint8_t{1});
          return;
        }
        mark(min, max);
        continue;
      }
      // Half the size of the upright world box around the turned mesh: the absolute axis columns,
      // weighted by the half sizes. A unit cube turned 45 degrees about y reaches 0.5 * 0.707 +
      // 0.5 * 0.707 = 0.707 along x.
      const Vec3 reach = half.x * glm::abs(Vec3(m.world[0])) + half.y * glm::abs(Vec3(m.world[1])) +
                         half.z * glm::abs(Vec3(m.world[2]));
      lo = glm::min(lo, Vec3(m.world[3]) - reach);
      hi = glm::max(hi, Vec3(m.world[3]) + reach);
    }
  }
  if (each || lo.x > hi.x) return;
  // Describes the common box as the world matrix of a unit cube, so that MeshPixelBox can take it
  // like a mesh. Limits of -2 and 4 along x give a scale of 6 and a centre of 1.
  Mat4 box(1.0f);
  box[0].x = hi.x - lo.x;
  box[1].y = hi.y - lo.y;
  box[2].z = hi.z - lo.z;
  box[3] = Vec4((lo + hi) * 0.5f, 1.0f);
  Vec2 min, max;
  if (!MeshPixelBox(view, box, Vec3(0.5f), size, min, max)) {
    std::fill(smoothBlocks_.begin(), smoothBlocks_.end(), uint8_t{1});
    return;
  }
  mark(min, max);
}

// Clears the window to the background and writes the marked blocks' pixels from the meshes'
// target, smoothed: one quad per row of neighbouring blocks.
void Renderer::SmoothEdges(const ViewInfo& view, Vec2 size) {
  Gl& g = *gl_;
  MarkSmoothBlocks(view, size);
  const int columns = (static_cast<int>(size.x) + kSmoothBlock - 1) / kSmoothBlock;
  smoothQuads_.clear();
  // Stays true when the quads cover the whole window, in which case the clear further down would
  // be wasted work.
  bool all = true;
  for (size_t row = 0; columns > 0 && row * static_cast<size_t>(columns) < smoothBlocks_.size();
       ++row) {
    const uint8_t* blocks = smoothBlocks_.data() + row * static_cast<size_t>(columns);
    for (int x = 0; x < columns;) {
      if (!blocks[x]) {
        all = false;
        ++x;
        continue;
      }
      // Neighbouring marked blocks are joined into one quad: marks 0 1 1 0 1 in a row give two
      // quads, one over blocks 1 and 2 and one over block 4.
      int end = x;
      while (end < columns && blocks[end]) ++end;
      // In clip coordinates, clamped to the window.
      const float x0 = static_cast<float>(x * kSmoothBlock) / size.x * 2.0f - 1.0f;
      // The last block may reach past the window. With a width of 100 and blocks of 32, end = 4
      // gives 128 / 100 * 2 - 1 = 1.56, which is cut to 1.
      const float x1 =
          std::min(1.0f, static_cast<float>(end * kSmoothBlock) / size.x * 2.0f - 1.0f);
      const float y0 = static_cast<float>(row * kSmoothBlock) / size.y * 2.0f - 1.0f;
      const float y1 =
          std::min(1.0f, static_cast<float>((row + 1) * kSmoothBlock) / size.y * 2.0f - 1.0f);
      // Six corners for two triangles, since this pass draws without an index buffer.
      smoothQuads_.insert(smoothQuads_.end(), {Vec2(x0, y0), Vec2(x1, y0), Vec2(x1, y1),
                                               Vec2(x0, y0), Vec2(x1, y1), Vec2(x0, y1)});
      x = end;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!all) glClear(GL_COLOR_BUFFER_BIT);  // the clear colour is the background still
  if (smoothQuads_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(g.smoothProgram);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.color);
  glUniform1i(g.uSmoothScene, 0);
  glBindVertexArray(g.smoothVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.smoothVertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(smoothQuads_.size() * sizeof(Vec2)),
               smoothQuads_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(smoothQuads_.size()));
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

void Renderer::TakeShownRoom(const Scene& scene) {
  const Scene::ShownRoom& room = scene.shownRoom();
  // The frame of the request serves as its identity: a request that stays in the scene over many
  // frames is carried out once. The caps below bound what a single request can reserve.
  if (room.askedInFrame == shownAsked_) return;
  shownAsked_ = room.askedInFrame;
  clocks_->Reserve(std::min(room.particleSystems, kMostShownAhead));
  trails_->Reserve(std::min(room.trails, kMostShownAhead), kTrailPointsAhead);
}

void Renderer::Render(const Scene& scene, Vec2 size) {
  stats_ = RenderStats{};
  // A window without a whole pixel has nothing to show, and the divisions by its size below need a
  // positive one. The statistics have been reset already, so such a frame reports zeros.
  if (!gl_ || size.x < 1.0f || size.y < 1.0f) return;
  TakeShownRoom(scene);
  // Done once per loaded scene and before any label is laid out; OnSceneLoaded clears the flag.
  if (!labelsAhead_) {
    labelsAhead_ = true;
    layouts_.Reserve(kLabelsAhead, kLabelGlyphsAhead);
  }
  // Has to come first: the passes below read the camera, meshes, trails, emitters, labels and UI
  // items from list_.
  list_.Collect(scene);

  const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
  // The modes are tested before PrepareTarget, so Framebuffer and Off do not create a target.
  const bool offscreen =
      (antialias_ == Antialias::Multisample || antialias_ == Antialias::Smoothing) &&
      PrepareTarget(width, height);
  if (!offscreen && antialias_ != Antialias::Framebuffer && antialias_ != Antialias::Off) {
    gl_->FreeTarget();  // drawn straight into the window from now on
    // Turned off for good, so a target that cannot be made is tried and logged once instead of in
    // every frame.
    antialias_ = Antialias::Off;
  }
  const bool smoothing = offscreen && antialias_ == Antialias::Smoothing;
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? gl_->target : 0);
  glViewport(0, 0, width, height);
  const Color bg = list_.camera() ? list_.camera()->backgroundColor : Color{0.1f, 0.1f, 0.12f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  // glClear obeys the depth mask, so writing has to be on or the old depths would stay.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  ViewInfo view;
  if (list_.camera()) {
    view = MakeView(*list_.camera(), size);
    DrawMeshes(view, size);
  }
  // The GL may draw the meshes while the sprites are gathered (a software renderer starts
  // on them at a flush, and the smoothing pass would wait for them).
  glFlush();
  if (list_.camera()) BuildWorldSprites(scene, view, size);
  // Screen pass: pixels, origin bottom-left. The UI canvas, then the overlay on top.
  screen_->Clear();
  // UI sprites are gathered in list order and the overlay is added to the same batch after them;
  // with no depth test on this pass, that order decides what lies on top.
  BuildUi(scene);
  // Both passes have updated the clocks of the systems they drew.
  clocks_->Prune(scene.engine().time().frameCount);
  BuildOverlay(size);

  // Runs after the meshes and before the sprites, so text and sparks are not blurred. Without a
  // camera no block is marked, and the call just clears the window to the background.
  if (smoothing) SmoothEdges(view, size);
  // When smoothing, the meshes' depths are in the offscreen texture and not in the window's own
  // depth buffer, so the sprite shader has to compare with the texture. In the other modes the
  // bound framebuffer holds those depths and the normal depth test works.
  if (list_.camera())
    DrawSprites(*world_, view.viewProjection, smoothing ? Depth::Scene : Depth::Test);
  // Maps pixels to clip coordinates as 2 * x / size.x - 1: in a window 800 wide, x = 0 gives -1,
  // 200 gives -0.5 and 800 gives 1.
  const Mat4 ortho(Vec4(2.0f / size.x, 0, 0, 0), Vec4(0, 2.0f / size.y, 0, 0), Vec4(0, 0, -1, 0),
                   Vec4(-1, -1, 0, 1));
  DrawSprites(*screen_, ortho, Depth::None);
  layouts_.EndFrame();
  if (offscreen && !smoothing) {
    // Resolves the samples into the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // ES 3.0 resolves samples only between equal rectangles, which is why the target has the
    // window's size. Colour alone is copied because nothing after this reads the depth.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works in two stages. The first copies the instances into upload_, regrouped where a batch is
// split, and notes each range in draws_; the second replays draws_ from one GL buffer. Ranges of a
// slot stand next to each other, so blending and program are set once per slot.
void Renderer::DrawMeshes(const ViewInfo& view, Vec2 size) {
  Gl& g = *gl_;
  // One upload for every batch; each draw takes its own range: one per batch, except that
  // opaque spheres and cylinders (the coins) are drawn with the coarsest mesh whose outline
  // stays within a quarter of a pixel of the true one (mesh_data.h), one range per detail in
  // use. (Transparent ones keep their far-to-near order and the full mesh.)
  upload_.clear();
  draws_.clear();
  // Slots are taken in rising order and drawn in that order, so the list's slot numbering fixes
  // what is drawn before what.
  for (int i = 0; i < DrawList::kSlots; ++i) {
    const MeshBatch& b = list_.batches()[static_cast<size_t>(i)];
    if (b.instances.empty()) continue;
    const int detailCount = DetailCount(b.mesh);
    if (b.mesh == MeshKind::Cube && b.shader != ShaderKind::Transparent) {
      // Near cubes first, then the far ones as points.
      details_.clear();
      size_t far = 0;
      for (const MeshInstance& m : b.instances) {
        // Compares the cube's width, twice the radius. A cube too close to measure reports a
        // radius of 1e9 and so is kept as a mesh.
        const bool point = 2.0f * RadiusPixels(m.world, view, size) < kFarCubePixels;
        details_.push_back(point ? 1 : 0);
        far += point ? 1 : 0;
      }
      for (uint8_t pass = 0; pass < 2; ++pass) {
        // Of 10 cubes with 3 far ones, pass 0 records 7 instances and pass 1 the 3 that follow
        // them in upload_. A pass without cubes adds no draw.
        const size_t count = pass == 0 ? b.instances.size() - far : far;
        if (count == 0) continue;
        draws_.push_back({i, 0, upload_.size(), count, pass == 1});
        for (size_t k = 0; k < b.instances.size(); ++k)
          if (details_[k] == pass) upload_.push_back(b.instances[k]);
      }
      continue;
    }
    if (detailCount == 1 || b.shader == ShaderKind::Transparent) {
      // Keeps the batch's own order, in a single range drawn with the full mesh.
      draws_.push_back({i, 0, upload_.size(), b.instances.size()});
      upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
      continue;
    }
    details_.clear();
    // Large enough for either shape, as it is indexed by the detail of whichever one this batch
    // holds.
    std::array<size_t, std::max(kSphereDetails, kCylinderDetails)> counts{};
    for (const MeshInstance& m : b.instances) {
      const int d = DetailFor(b.mesh, m.world, view, size);
      details_.push_back(static_cast<uint8_t>(d));
      ++counts[static_cast<size_t>(d)];
    }
    for (int d = 0; d < detailCount; ++d) {
      if (counts[static_cast<size_t>(d)] == 0) continue;
      // The count has to be known before the copy, because the range starts at the present end of
      // upload_. The loop then appends exactly the instances whose entry in details_ matches, in
      // their old order.
      draws_.push_back({i, d, upload_.size(), counts[static_cast<size_t>(d)]});
      for (size_t k = 0; k < b.instances.size(); ++k)
        if (details_[k] == d) upload_.push_back(b.instances[k]);
    }
  }
  // Returns before GL state is touched, so an empty scene costs no upload.
  if (upload_.empty()) return;
  const auto bytes = static_cast<GLsizeiptr>(upload_.size() * sizeof(MeshInstance));
  glBindBuffer(GL_ARRAY_BUFFER, g.instances);
  if (bytes > g.instanceCapacity) {
    // At least doubles, so a slowly growing scene does not reallocate in each frame: from 1000
    // bytes, a need of 1100 gives 2000 and a need of 5000 gives 5000.
    g.instanceCapacity = std::max<GLsizeiptr>(bytes, g.instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, g.instanceCapacity, nullptr, GL_STREAM_DRAW);
  } else {
    // Asks for new storage of the same size, so the driver need not wait until the last frame's
    // draws have finished reading the old data.
    glBufferData(GL_ARRAY_BUFFER, g.instanceCapacity, nullptr, GL_STREAM_DRAW);  // orphan
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, upload_.data());

  const LightInfo& light = list_.light();
  const Vec3 toLight = -light.direction;
  const Vec3 lightColor =
      Vec3(light.color.r, light.color.g, light.color.b) * std::max(0.0f, light.intensity);
  // Uniform values belong to a program, so the frame's camera and light have to be set in each of
  // the mesh programs.
  for (const Gl::MeshProgram& p : g.meshPrograms) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
    glUniform3f(p.toLight, toLight.x, toLight.y, toLight.z);
    glUniform3f(p.light, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(p.eye, view.eye.x, view.eye.y, view.eye.z);
  }
  const Gl::MeshProgram* program = nullptr;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // see mesh_data.h

  // No draw has slot -1, so the first one sets up blending, depth writing and program.
  int slot = -1;
  for (const MeshDraw& draw : draws_) {
    const MeshBatch& b = list_.batches()[static_cast<size_t>(draw.slot)];
    if (draw.slot != slot) {
      slot = draw.slot;
      const bool transparent = b.shader == ShaderKind::Transparent;
      if (transparent) {
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that an opaque background stays opaque: covering alpha 1
        // with 0.5 gives 0.5 + 0.5 * 1 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent meshes are still tested against the opaque ones, but leave no depth, so they
        // do not hide what is drawn later behind them.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      // A shader kind other than Lit takes the flat program, whatever the mesh; the cube program
      // serves lit cubes alone.
      const MeshVariant variant = b.shader != ShaderKind::Lit ? MeshVariant::Flat
                                  : b.mesh == MeshKind::Cube  ? MeshVariant::Cube
                                                              : MeshVariant::Lit;
      program = &g.meshPrograms[static_cast<size_t>(variant)];
      glUseProgram(program->id);
      // Spheres, cylinders and quads share the Lit program, so the shine left by the last slot has
      // to be replaced when the slot changes.
      if (variant == MeshVariant::Lit)
        glUniform1f(program->shine, b.mesh == MeshKind::Sphere     ? 0.35f
                                    : b.mesh == MeshKind::Cylinder ? 0.25f
                                                                   : 0.0f);
      ++stats_.meshBatches;
    }

    if (draw.points) {
      glUseProgram(g.pointProgram);
      glUniformMatrix4fv(g.uPointViewProj, 1, GL_FALSE, &view.viewProjection[0][0]);
      // Pixels per world unit at depth 1, the same factor RadiusPixels uses when it decides which
      // cubes become points.
      glUniform1f(g.uPointPixels, view.projection[1][1] * 0.5f * size.y);
      glBindVertexArray(g.pointVao);
      glBindBuffer(GL_ARRAY_BUFFER, g.instances);
      PointAtInstances(draw.first);
      glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(draw.count));
      // Puts the slot's own program back, since draws that stay within a slot do not select one
      // themselves.
      glUseProgram(program->id);
      ++stats_.drawCalls;
      stats_.instances += static_cast<int>(draw.count);
      continue;
    }
    const auto detail = static_cast<size_t>(draw.detail);
    const MeshBuffers& m = b.mesh == MeshKind::Sphere     ? g.spheres[detail]
                           : b.mesh == MeshKind::Cylinder ? g.cylinders[detail]
                                                          : g.meshes[static_cast<size_t>(b.mesh)];
    glBindVertexArray(m.vao);
    // glVertexAttribPointer records whichever buffer is bound now, so the shared instance buffer
    // has to be bound before the pointers are moved.
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    // ES 3.0 has no instanced draw that starts at a given instance, so a range is chosen by
    // shifting the pointers to its first record.
    PointAtInstances(draw.first);
    glVertexAttribPointer(attr::kDim, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshInstance),
                          reinterpret_cast<const void*>(draw.first * sizeof(MeshInstance) +
                                                        offsetof(MeshInstance, dim)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(draw.count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(draw.count);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  // Culling is for the closed meshes; sprites and the smoothing quads are drawn afterwards without
  // regard to their winding.
  glDisable(GL_CULL_FACE);
}

void Renderer::BuildWorldSprites(const Scene& scene, const ViewInfo& view, Vec2 size) {
  world_->Clear();
  const Time& clock = scene.engine().time();
  const double now = clock.time;
  const int64_t frame = clock.frameCount;
  // Without a font the atlas is one white texel, so its middle is as good a place as the solid
  // patch.
  const Vec2 solid = font_->hasGlyphs() ? font_->solid().uvMin : Vec2(0.5f);

  // Trails: plain colour.
  world_->UseTexture(SpriteBatch::kSolid);
  for (const TrailRef& t : list_.trails()) {
    const TrailHistory& h = trails_->Update(*t.trail, t.position, now, frame);
    // A trail may add no triangles, so the count before and after tells whether it is counted as
    // drawn.
    const size_t before = world_->triangleCount();
    AddTrailRibbon(*t.trail, h, view.eye, now, solid, *world_, trails_->ribbonScratch());
    stats_.trails += world_->triangleCount() > before ? 1 : 0;
  }
  // Comes after the loop, when the trails of this frame have been updated with its number.
  trails_->Prune(frame);
  // Back to the atlas, from which both the dots and the labels below are drawn.
  world_->UseTexture(0);

  // Sparks: camera-facing dots.
  std::vector<Particle>& particles = particles_;
  const AtlasRegion dot = font_->hasGlyphs() ? font_->dot() : AtlasRegion{solid, solid};
  for (const EmitterRef& e : list_.emitters()) {
    const EmitterClock& emitter = clocks_->Update(*e.system, now, frame);
    // SimulateParticles appends, so the shared list has to be emptied for each emitter.
    particles.clear();
    SimulateParticles(*e.system, e.position, emitter, now, particles);
    for (const Particle& p : particles) {
      // Half the size along the camera's own right and up axes, so the square faces the camera
      // whichever way it looks. The corners start at the lower left and go round, to match
      // dot.uvMin and dot.uvMax.
      const Vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
      const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                               p.position - r + u};
      world_->AddQuad(corners, dot.uvMin, dot.uvMax, Byte(p.color));
    }
    stats_.particles += static_cast<int>(particles.size());
  }

  // Labels.
  if (font_->hasGlyphs()) {
    for (const WorldLabel& l : list_.labels()) {
      const float lineHeight = l.lineHeight;
      if (lineHeight <= 0.0f) continue;
      // Tested before the layout, so a label not worth drawing costs no text work.
      if (!LabelWorthDrawing(view, l.position, l.half, lineHeight, size)) continue;
      const TextBlock& block =
          layouts_.Layout(*font_, l.text, l.text->text, lineHeight, l.text->alignment);
      const Vec3 origin = l.position - view.forward * (kLabelLift + kLabelLiftPerLine * lineHeight);
      world_->AddText(block, origin, view.right, view.up, Byte(l.text->color),
                      l.text->bold ? SpriteBatch::kBoldEdge : SpriteBatch::kRegularEdge);
      ++stats_.labels;
      stats_.glyphs += static_cast<int>(block.quads.size());
    }
  }
}

// Gives the batch's number for a sprite's texture, uploading it at first use. Pictures held in
// memory are found by address, the others by file name. A result of 0 means there is no texture,
// and BuildUi then draws a plain rectangle.
uint32_t Renderer::SpriteTexture(const UiSprite& sprite) {
  Gl& g = *gl_;
  // Takes the first freed slot or adds one, and returns its index plus 1 because 0 stands for the
  // atlas. Slots are not moved, so the numbers held in the two maps stay right: with index 1 free
  // among three slots, the result is 2.
  auto slotFor = [&g](GLuint id, std::weak_ptr<const Image> picture, const Image* key) {
    for (size_t i = 0; i < g.pictures.size(); ++i)
      if (g.pictures[i].id == 0) {
        g.pictures[i] = {id, std::move(picture), key};
        return static_cast<uint32_t>(i + 1);
      }
    g.pictures.push_back({id, std::move(picture), key});
    return static_cast<uint32_t>(g.pictures.size());
  };
  if (const std::shared_ptr<const Image> picture = sprite.Picture()) {
    const Image* key = picture.get();
    auto it = g.byPicture.find(key);
    if (it != g.byPicture.end()) return it->second;
    // An empty picture is not remembered, so it is looked at again the next time it is drawn.
    if (picture->width() <= 0 || picture->height() <= 0) return 0;
    const uint32_t slot = slotFor(Upload(*picture), picture, key);
    g.byPicture[key] = slot;
    return slot;
  }
  auto it = g.byName.find(sprite.name);
  if (it != g.byName.end()) return it->second;
  const std::string path = contentDir_ + "/" + sprite.name;
  const ImageResult loaded = LoadPng(path);
  uint32_t slot = 0;
  if (loaded.image) {
    // A sprite loaded by name gets neither key nor weak pointer, so PruneTextures leaves its
    // texture alone until the renderer goes.
    slot = slotFor(Upload(*loaded.image), {}, nullptr);
  } else if (log_) {
    log_->Write("renderer: sprite " + sprite.name + " is drawn plain: " + loaded.error);
  }
  // Failures are remembered as 0 as well, so a missing file is read and logged once and not in
  // each frame.
  g.byName[sprite.name] = slot;
  return slot;
}

// Has to run before the frame's UI sprites are gathered, as BuildUi does: a slot freed later could
// be reused while a run in the batch still names it.
void Renderer::PruneTextures() {
  Gl& g = *gl_;
  for (PictureTexture& p : g.pictures) {
    if (p.id == 0 || !p.key || !p.picture.expired()) continue;
    // The address has to leave the map together with the texture; otherwise a new picture placed
    // at the same address would be given this slot.
    g.byPicture.erase(p.key);
    glDeleteTextures(1, &p.id);
    // Resets the id to 0, which marks the slot as free for SpriteTexture.
    p = PictureTexture{};
  }
}

// Makes the pictures this frame needs on several threads when there are at least two, before
// BuildUi asks for them one by one. The work is plain CPU work; uploading stays on the calling
// thread in SpriteTexture.
void Renderer::MakeNewPictures() {
  unmade_.clear();
  for (const UiItem& item : list_.ui())
    if (item.image && item.image->sprite.lazy && !item.image->sprite.lazy->made())
      unmade_.push_back(item.image->sprite.lazy.get());
  if (unmade_.size() < 2) return;  // made where it is drawn
#ifndef __EMSCRIPTEN__
  // Shared by the workers, each of which takes the next index until none is left. It is declared
  // before `helpers`, whose futures wait for their threads when destroyed, so it outlives them
  // even if work() throws here.
  std::atomic<size_t> next{0};
  auto work = [this, &next] {
    for (size_t i = next++; i < unmade_.size(); i = next++) unmade_[i]->Get();
  };
  // hardware_concurrency may return 0 when it does not know, hence the lower limit of 1. Five
  // pictures on 4 CPUs give 4 workers: three helpers and the calling thread.
  const size_t workers =
      std::min<size_t>(unmade_.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::future<void>> helpers;
  for (size_t w = 1; w < workers; ++w) helpers.push_back(std::async(std::launch::async, work));
  work();
  for (std::future<void>& h : helpers) h.get();  // rethrows what a helper threw
#endif
}

void Renderer::BuildUi(const Scene& scene) {
  PruneTextures();
  MakeNewPictures();
  const AtlasRegion solid =
      font_->hasGlyphs() ? font_->solid() : AtlasRegion{Vec2(0.5f), Vec2(0.5f)};
  const AtlasRegion dot = font_->hasGlyphs() ? font_->dot() : solid;
  const Time& clock = scene.engine().time();
  std::vector<Particle>& particles = particles_;  // kept between frames
  for (const UiItem& item : list_.ui()) {
    ++stats_.uiItems;
    if (item.particles) {
      // Simulated around the origin in canvas units, then placed at the pivot in pixels.
      const EmitterClock& emitter = clocks_->Update(*item.particles, clock.time, clock.frameCount);
      particles.clear();
      SimulateParticles(*item.particles, Vec3(0.0f), emitter, clock.time, particles);
      screen_->UseTexture(0);
      for (const Particle& p : particles) {
        // The particle's depth is dropped. At 2 pixels a unit with the pivot at (100, 100), a
        // particle at (10, 5) lands at (120, 110).
        const Vec2 at = item.rect.min + Vec2(p.position.x, p.position.y) * item.pixelsPerUnit;
        const float half = p.size * 0.5f * item.pixelsPerUnit;
        const Vec3 corners[4] = {
            Vec3(at.x - half, at.y - half, 0.0f), Vec3(at.x + half, at.y - half, 0.0f),
            Vec3(at.x + half, at.y + half, 0.0f), Vec3(at.x - half, at.y + half, 0.0f)};
        screen_->AddQuad(corners, dot.uvMin, dot.uvMax, Byte(p.color));
      }
      stats_.particles += static_cast<int>(particles.size());
      continue;
    }
    if (item.image) {
      if (item.rect.size().x <= 0.0f || item.rect.size().y <= 0.0f || item.color.a <= 0.0f)
        continue;
      const Vec3 corners[4] = {
          Vec3(item.rect.min, 0.0f), Vec3(item.rect.max.x, item.rect.min.y, 0.0f),
          Vec3(item.rect.max, 0.0f), Vec3(item.rect.min.x, item.rect.max.y, 0.0f)};
      const uint32_t texture = item.image->sprite.empty() ? 0 : SpriteTexture(item.image->sprite);
      // Texture number 0 would select the atlas, so an image without a texture has to switch to
      // kSolid explicitly.
      screen_->UseTexture(texture ? texture : SpriteBatch::kSolid);
      if (texture) {
        // Maps the picture's left part, up to u = fill, onto the whole rectangle: a fill of 0.25
        // shows its first quarter. The rectangle itself has to be narrowed to match, or the
        // picture looks stretched.
        screen_->AddQuad(corners, Vec2(0.0f), Vec2(item.fill, 1.0f), Byte(item.color));
      } else {
        screen_->AddQuad(corners, solid.uvMin, solid.uvMax, Byte(item.color));
      }
      continue;
    }
    if (!font_->hasGlyphs()) continue;
    // An item with neither particles nor an image is taken to be a text, so its pointer must be
    // set.
    const Text& t = *item.text;
    const float lineHeight = t.fontSize * item.pixelsPerUnit;
    if (lineHeight <= 0.0f) continue;
    const TextBlock& block = layouts_.Layout(*font_, &t, t.text, lineHeight, t.alignment);
    // AddText is given the middle of the block, so left and right alignment step half a block in
    // from the edge: with the edge at 100 and a block 60 wide, the middle is at 130. Vertically
    // the text stays centred.
    Vec3 origin(item.rect.center(), 0.0f);
    if (t.alignment == Text::Align::Left) origin.x = item.rect.min.x + block.size.x * 0.5f;
    if (t.alignment == Text::Align::Right) origin.x = item.rect.max.x - block.size.x * 0.5f;
    screen_->UseTexture(0);
    screen_->AddText(block, origin, Vec3(1, 0, 0), Vec3(0, 1, 0), Byte(item.color),
                     t.bold ? SpriteBatch::kBoldEdge : SpriteBatch::kRegularEdge);
    stats_.glyphs += static_cast<int>(block.quads.size());
  }
  screen_->UseTexture(0);
}

void Renderer::BuildOverlay(Vec2 size) {
  if (overlay_.empty() || !font_->hasGlyphs()) return;
  // Scales with the window but stays readable in a small one: a height of 1080 gives 22.5, rounded
  // to 23, and a height of 480 gives 10, raised to 14.
  const float line = std::max(14.0f, std::round(size.y / 48.0f));
  const float margin = line * 0.5f;
  std::string& text = overlayText_;
  text.clear();
  for (const std::string& l : overlay_) {
    if (!text.empty()) text += '\n';
    text += l;
  }
  TextBlock& block = overlayBlock_;
  LayoutText(*font_, text, line, Text::Align::Left, block);
  const Vec2 box = block.size + Vec2(2.0f * margin);
  // y grows upwards on this pass, so the panel hangs from size.y down and sits in the top left
  // corner.
  const Vec3 panel[4] = {Vec3(0, size.y - box.y, 0), Vec3(box.x, size.y - box.y, 0),
                         Vec3(box.x, size.y, 0), Vec3(0, size.y, 0)};
  screen_->UseTexture(SpriteBatch::kSolid);
  screen_->AddQuad(panel, font_->solid().uvMin, font_->solid().uvMax, Color32{0, 0, 0, 150});
  screen_->UseTexture(0);
  const Vec3 centre(box.x * 0.5f, size.y - box.y * 0.5f, 0.0f);
  screen_->AddText(block, centre, Vec3(1, 0, 0), Vec3(0, 1, 0), Color32{255, 255, 255, 255});
}

void Renderer::DrawSprites(SpriteBatch& batch, const Mat4& viewProjection, Depth depth) {
  // Returns before changing GL state, so an empty batch costs nothing.
  if (batch.empty()) return;
  Gl& g = *gl_;
  glBindVertexArray(g.spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.spriteVertices);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(SpriteVertex)),
               batch.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.indices().size() * sizeof(uint32_t)),
               batch.indices().data(), GL_STREAM_DRAW);
  const bool sceneDepth = depth == Depth::Scene;
  // The uniforms are set for the three variants ahead of the runs, because a run may switch to any
  // of them. Unit 0 holds the atlas or picture, unit 1 the meshes' depth.
  for (int v = 0; v < kSpriteVariants; ++v) {
    const Gl::SpriteProgram& p = g.Sprites(sceneDepth, static_cast<SpriteVariant>(v));
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(p.atlas, 0);
    if (sceneDepth) glUniform1i(p.depth, 1);
  }
  if (sceneDepth) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.depth);
  }
  // Unit 0 has to be active again, since the loop below binds the runs' textures to whichever unit
  // is active.
  glActiveTexture(GL_TEXTURE0);
  if (depth == Depth::Test) {
    glEnable(GL_DEPTH_TEST);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Sprites have soft, blended edges and leave no depth; among themselves they lie in the order
  // they were added.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // No built program has the name 0, so the first run selects its own. After that the program
  // changes only between runs that differ in variant.
  GLuint used = 0;
  for (const SpriteBatch::Run& run : batch.runs()) {
    const bool solid = run.texture == SpriteBatch::kSolid;
    // A number without a live texture falls back to the atlas. kSolid is ruled out first because
    // it is a marker and not a slot.
    const bool picture = !solid && run.texture != 0 && run.texture <= g.pictures.size() &&
                         g.pictures[run.texture - 1].id != 0;
    const Gl::SpriteProgram& p = g.Sprites(sceneDepth, solid     ? SpriteVariant::Solid
                                                       : picture ? SpriteVariant::Picture
                                                                 : SpriteVariant::Text);
    if (p.id != used) glUseProgram(used = p.id);
    if (!solid) glBindTexture(GL_TEXTURE_2D, picture ? g.pictures[run.texture - 1].id : g.atlas);
    // The offset is in bytes: a run that starts at index 6 begins 6 * 4 = 24 bytes into the index
    // buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstIndex * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Reads the framebuffer that is bound, which is the window once Render has drawn a frame. GL
// writes four bytes a pixel straight into the vector, so Color32 has to be r, g, b, a in that
// order.
Image Renderer::ReadFramebuffer(int width, int height) {
  std::vector<Color32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // glReadPixels gives the bottom row first, which is the order Image keeps.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Whatever alpha the framebuffer holds is replaced, so the image comes out opaque.
  for (Color32& p : pixels) p.a = 255;
  return Image(width, height, std::move(pixels));
}

}  // namespace mp
