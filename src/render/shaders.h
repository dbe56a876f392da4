// The renderer's GLSL ES 3.00 programs and the helper that builds them.
#pragma once

#include <string>

#include "render/gl.h"

namespace mp {

// Attribute locations shared by the C++ side and the shaders.
namespace attr {
inline constexpr GLuint kPosition = 0;  // meshes and sprites
inline constexpr GLuint kNormal = 1;    // meshes
inline constexpr GLuint kWorld = 2;     // meshes: per instance, 4 columns (2..5)
inline constexpr GLuint kColor = 6;     // meshes: per instance "_Color"; sprites: per vertex
inline constexpr GLuint kDim = 7;       // meshes: per instance "_ColorDim"
inline constexpr GLuint kUv = 1;        // sprites
inline constexpr GLuint kEdge = 2;      // sprites
}  // namespace attr

// Instanced meshes, built in three variants (a software renderer runs every branch of a
// shader for every pixel, so each kind of surface gets a program of its own), each with
// kMeshShading after the version line preceded by one of:
//   kMeshCube  lit cubes: shaded at the corners, the pixel-block bevel per pixel
//   kMeshLit   other lit meshes: shaded per pixel; uEye and uShine (specular strength)
//   nothing    unlit and transparent meshes: flat "_Color" with its alpha
// Uniforms: uViewProj, uToLight (unit, towards the light), uLight (colour times intensity).
extern const char* const kMeshShading;
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
inline constexpr const char* kMeshCube = "#define CUBE 1\n";
inline constexpr const char* kMeshLit = "#define LIT 1\n";
// Sprites, in three variants: the atlas read as a distance field in its red channel (text,
// sparks), with kSpritePicture a picture (its colours times the vertex colour), with
// kSpriteSolid the vertex colour alone (plain rectangles, trails). Uniforms: uViewProj,
// uAtlas (the texture). Built with kSceneDepth too, they also take uDepth (texture unit 1):
// the meshes' depth, which a fragment must not be behind (the world pass drawn over the
// edge-smoothing pass, whose framebuffer has no depth of the meshes).
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;
inline constexpr const char* kSpritePicture = "#define PICTURE 1\n";
inline constexpr const char* kSpriteSolid = "#define SOLID 1\n";
// Far cubes as points: the per-instance attributes (kWorld.., kColor) read per vertex;
// uniforms uViewProj and uPixels (the projection's [1][1] times half the framebuffer's
// height: pixels per world unit at a depth of 1). Each point covers its cube's top face.
extern const char* const kPointVertexShader;
extern const char* const kPointFragmentShader;

// The edge-smoothing pass: rectangles of the framebuffer (aPosition, location 0: clip
// coordinates), reading uScene (the meshes as drawn, one sample a pixel, the framebuffer's
// size).
extern const char* const kSmoothVertexShader;
extern const char* const kSmoothFragmentShader;

inline constexpr const char* kSceneDepth = "#define SCENE_DEPTH 1\n";

// Compiles and links (`defines`, if given, go right after the shaders' version line); 0 with
// `error` (the stage and the driver's message) on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error,
                    const char* defines = nullptr);

}  // namespace mp
