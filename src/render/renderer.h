// Draws a scene through OpenGL ES 3.0 (WebGL2 in the browser) as its main camera sees it.
// It reads the scene's visual components as data (draw_list.h) and never changes the
// game's state. One frame:
//   1. clear to the main camera's background colour
//   2. meshes: one instanced draw call per (mesh kind, shader) batch, opaque ones first,
//      then transparent ones far to near (opaque spheres: one per mesh detail in use, the
//      coarsest that keeps each sphere's outline within a quarter pixel); the tiles' "_Color" on
//      top faces, "_ColorDim" on the sides, softly lit by the scene's Light; opaque cubes
//      under kFarCubePixels across (a large board seen whole) are one square point each in
//      their top face's colour, drawn in one more call (a point costs the GL one vertex
//      where a cube costs 24 and 12 triangles)
//   3. the world's sprites in one call: trails, then sparks, then labels (camera-facing
//      glyph quads from the font atlas; labels out of view or too small to read are
//      skipped), depth-tested against the meshes
//   4. the screen pass (no depth): the UI canvas's images (plain or with a sprite, tinted
//      by their buttons) and texts in draw order, then the debug overlay; one draw call
//      per run of one texture
// Anti-aliasing (Options::antialias): multisampling draws the frame into a multisampled
// target, resolved into the current framebuffer at the end. On a software renderer, where
// multisampling doubles the frame's cost, the meshes (step 2) go into a one-sample target
// instead and an edge-smoothing pass copies them into the framebuffer, blending each pixel
// on a stair-stepped edge with its neighbour across it, over the blocks of the framebuffer
// the meshes may cover (kSmoothBlock; the rest is cleared to the background); the labels
// (tested against the meshes' depth, kept as a texture) and the UI are drawn after it, so
// they stay sharp.
// Shaders: a program for each kind of mesh surface and of sprite (shaders.h), since a
// software renderer runs every branch of a shader for every pixel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "render/draw_list.h"
#include "render/particles.h"
#include "render/text_layout.h"

namespace mp {

class EmitterClocks;
class FontAtlas;
class LazyPicture;
class Log;
class Scene;
class SpriteBatch;
class TrailHistories;
struct UiSprite;
struct ViewInfo;

struct RenderStats {
  int drawCalls = 0;    // GL draw calls in the last frame
  int meshBatches = 0;  // mesh batches drawn (a batch of spheres may take a draw per detail)
  int instances = 0;    // meshes drawn
  int labels = 0;
  int glyphs = 0;
  int particles = 0;
  int trails = 0;
  int uiItems = 0;
};

// Opaque cubes drawn fewer pixels across than this are drawn as points (see above).
inline constexpr float kFarCubePixels = 3.0f;
// The edge-smoothing pass covers the blocks of this many pixels square that a mesh may
// cover, each mesh's box projected; with more meshes than kSmoothBlockMeshes, the box
// around them all.
inline constexpr int kSmoothBlock = 16;
inline constexpr size_t kSmoothBlockMeshes = 8192;

// How the renderer smooths edges.
enum class Antialias : uint8_t {
  Framebuffer,  // draws straight into the current framebuffer, multisampled or not as it was made
  Auto,         // Multisample, or Smoothing on a software renderer
  Multisample,  // a 4x multisampled target (fewer if the GL offers fewer), resolved at the end
  Smoothing,    // the meshes into a one-sample target, smoothed into the framebuffer
  Off,          // straight into the current framebuffer, which should have one sample
};

// The label font's atlas, baked from the first readable candidate (no GL: a host may bake
// it on another thread while its window opens). `problem` is the log line when there is no
// usable font (the atlas is then empty and labels are not drawn).
struct LabelFont {
  std::unique_ptr<FontAtlas> atlas;
  std::string path;
  std::string problem;
};
LabelFont LoadLabelFont(const std::vector<std::string>& candidates);

// Whether a GL_RENDERER string names a renderer that runs on the CPU (llvmpipe, softpipe,
// SwiftShader, ...), where multisampling costs as much as the rest of the frame.
bool IsSoftwareRenderer(std::string_view renderer);

class Renderer {
 public:
  struct Options {
    std::vector<std::string> fontCandidates;  // the first readable one is used
    std::string contentDir = "content";       // sprite names are paths inside it
    Antialias antialias = Antialias::Framebuffer;
    // Baked already (LoadLabelFont): taken by Init instead of baking from fontCandidates.
    std::shared_ptr<LabelFont> font;
  };

  Renderer();
  ~Renderer();  // frees the GL objects: the context must still be current
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds shaders, meshes and the font atlas in the current GL ES 3.0 context. False,
  // with a line in `log`, when the GL side cannot be set up. A missing or bad font is one
  // log line and the labels are not drawn; the rest still works.
  bool Init(const Options& options, Log& log);

  // Forgets the trails and particle clocks of the previous scene (call on a scene load).
  void OnSceneLoaded();

  // Draws `scene` into the current framebuffer of `size` pixels. Game time and frame
  // number come from the scene's engine.
  void Render(const Scene& scene, Vec2 size);

  // Lines of text drawn at the top-left by the screen pass; none when empty.
  // Copied into kept lines: setting lines of the same lengths each frame allocates nothing.
  void SetOverlay(const std::vector<std::string>& lines) { overlay_ = lines; }
  void ClearOverlay() { overlay_.clear(); }

  const RenderStats& stats() const { return stats_; }
  // The anti-aliasing in use (Auto resolved; Off when an offscreen target cannot be made),
  // and its words for log lines: "4x multisampling", "edge smoothing", "no anti-aliasing".
  Antialias antialias() const { return antialias_; }
  std::string AntialiasName() const;
  const DrawList& drawList() const { return list_; }
  bool hasFont() const;

  // The current framebuffer's pixels (bottom row first, as Image keeps them; alpha 255).
  static Image ReadFramebuffer(int width, int height);

 private:
  struct Gl;
  // One instanced draw of `count` instances of batch `slot` from `first` in the upload;
  // detail is the mesh's detail (mesh_data.h) for a batch of spheres or cylinders.
  struct MeshDraw {
    int slot = 0;
    int detail = 0;
    size_t first = 0, count = 0;
    bool points = false;  // far cubes: one square point each (kFarCubePixels)
  };
  // How a sprite pass meets the meshes: not at all (the screen), through the GL depth test,
  // or through the meshes' depth texture (the world pass after the smoothing pass).
  enum class Depth : uint8_t { None, Test, Scene };
  bool PrepareTarget(int width, int height);
  void SmoothEdges(const ViewInfo& view, Vec2 size);
  // Marks in smoothBlocks_ (kSmoothBlock pixels square, row by row from the bottom) the
  // blocks the meshes may cover.
  void MarkSmoothBlocks(const ViewInfo& view, Vec2 size);
  void DrawMeshes(const ViewInfo& view, Vec2 size);
  void BuildWorldSprites(const Scene& scene, const ViewInfo& view, Vec2 size);
  // Makes the not yet made pictures (LazyPicture) of the UI to be drawn side by side on
  // several threads when there are several (the first frame of a screen), so they are ready
  // when the UI pass asks for them.
  void MakeNewPictures();
  void BuildUi(const Scene& scene);
  void BuildOverlay(Vec2 size);
  void DrawSprites(SpriteBatch& batch, const Mat4& viewProjection, Depth depth);
  uint32_t SpriteTexture(const UiSprite& sprite);
  void PruneTextures();

  std::unique_ptr<Gl> gl_;
  std::unique_ptr<FontAtlas> font_;
  std::unique_ptr<SpriteBatch> world_;
  std::unique_ptr<SpriteBatch> screen_;
  std::unique_ptr<EmitterClocks> clocks_;
  std::unique_ptr<TrailHistories> trails_;
  // What the scene last said may show (Scene::ExpectShown), taken in once: entries for that
  // many sparks' systems and trails are made ahead, up to these many of each (a painting of
  // more balls in flight at once makes the rest as it meets them).
  static constexpr size_t kMostShownAhead = 512;
  static constexpr size_t kTrailPointsAhead = 64;
  int64_t shownAsked_ = -1;
  void TakeShownRoom(const Scene& scene);
  // Label layouts kept ahead (spare entries of kLabelGlyphsAhead characters), made in the
  // first frame drawn after a scene loads: a panel's labels shown later (the leaderboard's)
  // are laid out without allocating.
  static constexpr size_t kLabelsAhead = 256;
  static constexpr size_t kLabelGlyphsAhead = 32;
  bool labelsAhead_ = false;
  DrawList list_;
  RenderStats stats_;
  std::vector<std::string> overlay_;
  std::vector<MeshInstance> upload_;
  std::vector<MeshDraw> draws_;
  std::vector<uint8_t> details_;
  std::vector<const LazyPicture*> unmade_;
  std::vector<uint8_t> smoothBlocks_;
  std::vector<Vec2> smoothQuads_;
  // Kept between frames so a frame allocates nothing once they have grown.
  TextLayoutCache layouts_;
  std::vector<Particle> particles_;
  std::string overlayText_;
  TextBlock overlayBlock_;
  Log* log_ = nullptr;
  std::string contentDir_;
  Antialias antialias_ = Antialias::Framebuffer;
  int samples_ = 0;  // of the multisampled target
};

}  // namespace mp
