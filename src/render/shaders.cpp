/*
 * Holds the GLSL sources of the mesh, point, sprite and smoothing programs, and turns a vertex and
 * fragment pair into a linked GL program. The sources pick their variant with preprocessor
 * defines, so BuildProgram hands the same defines to Compile for both stages and then links the
 * results. Nothing is kept between calls: a failure comes back as 0 with the message in `error`,
 * and a program that is returned belongs to the caller. A GL context must be current.
 */
#include "render/shaders.h"

#include <string>
#include <vector>

namespace mp {

// This text has no version line and no main, so it compiles only when inserted into a mesh shader
// after its version line. The shade is divided by that of an upward face, so with white light from
// straight overhead a side face gets 0.62 / 1.0 = 0.62 of its dim colour. The last mix pins the
// factor to exactly 1 once `up` reaches 0.999. A face turned straight down has its tone cut to
// 0.7.
const char* const kMeshShading = R"(
precision highp float;
uniform vec3 uToLight;
uniform vec3 uLight;
const float kAmbient = 0.62;
// The lit colour of a surface of unit normal n: "_Color" where it faces up, "_ColorDim" on
// the sides (times `foot`, a little darker towards a cube's foot), darker on faces turned
// down; softly lit, scaled so that an upward face shows its colour exactly.
vec3 Shade(vec3 n, vec3 color, vec3 dim, float foot) {
  float up = n.y;
  vec3 tone = mix(dim * foot, color, smoothstep(0.3, 0.92, up));
  tone *= 1.0 + 0.3 * min(up, 0.0);
  vec3 lambert = uLight * max(dot(n, uToLight), 0.0);
  vec3 topLambert = uLight * max(uToLight.y, 0.0);
  vec3 shade = (kAmbient + (1.0 - kAmbient) * lambert) /
               max(kAmbient + (1.0 - kAmbient) * topLambert, vec3(1e-3));
  return tone * mix(vec3(1.0), shade, 1.0 - smoothstep(0.9, 0.999, up));
}
)";

// The outputs under each define must match the inputs of kMeshFragmentShader under the same
// define, or the program does not link. The locations repeat the attr constants, so the two change
// together. For a normal on an axis scaled by 2, s2 is 4: the matrix multiplies by 2 after the
// division by 4, leaving the half that the inverse scale asks for. The 1e-12 floor avoids dividing
// by zero on a flattened axis.
const char* const kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aWorld0;
layout(location = 3) in vec4 aWorld1;
layout(location = 4) in vec4 aWorld2;
layout(location = 5) in vec4 aWorld3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aDim;
uniform mat4 uViewProj;
#if defined(CUBE)
out vec3 vLocal;
out vec3 vShaded;
#elif defined(LIT)
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vDim;
#else
out vec4 vColor;
#endif
void main() {
  mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
  vec4 w = world * vec4(aPosition, 1.0);
  gl_Position = uViewProj * w;
#if defined(CUBE) || defined(LIT)
  // Normals through the inverse transpose of a rotation-and-scale matrix: R * S^-1 * n,
  // which is the matrix times n / (scale squared) per axis.
  vec3 s2 = vec3(dot(aWorld0.xyz, aWorld0.xyz), dot(aWorld1.xyz, aWorld1.xyz),
                 dot(aWorld2.xyz, aWorld2.xyz));
  vec3 normal = mat3(world) * (aNormal / max(s2, vec3(1e-12)));
#endif
#if defined(CUBE)
  // A cube's faces are flat and its foot darkening is linear in height, so the shade
  // interpolated from the corners is the shade of every pixel.
  vLocal = aPosition;
  vShaded = Shade(normalize(normal), aColor.rgb, aDim.rgb,
                  mix(0.86, 1.0, clamp(aPosition.y + 0.5, 0.0, 1.0)));
#elif defined(LIT)
  vNormal = normal;
  vWorld = w.xyz;
  vColor = aColor;
  vDim = aDim;
#else
  vColor = aColor;
#endif
}
)";

const char* const kMeshFragmentShader = R"(#version 300 es
precision highp float;
#if defined(CUBE)
in vec3 vLocal;
in vec3 vShaded;
#elif defined(LIT)
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vDim;
uniform vec3 uEye;
uniform float uShine;
#else
in vec4 vColor;
#endif
out vec4 fragColor;

void main() {
#if defined(CUBE)
  // The block's bevel: a thin darker rim along every edge of the cube.
  vec3 a = abs(vLocal);
  float hi = max(a.x, max(a.y, a.z));
  float lo = min(a.x, min(a.y, a.z));
  float mid = a.x + a.y + a.z - hi - lo;
  float e = 0.5 - mid;  // distance to the nearest edge of this face, object units
  float w = max(fwidth(e), 1e-4);
  vec3 c = vShaded * (1.0 - 0.16 * (1.0 - smoothstep(0.035, 0.035 + 1.5 * w, e)));
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
#elif defined(LIT)
  vec3 n = normalize(vNormal);
  vec3 c = Shade(n, vColor.rgb, vDim.rgb, 1.0);
  // A small highlight on balls and coins.
  if (uShine > 0.0) {
    vec3 toEye = normalize(uEye - vWorld);
    vec3 h = normalize(uToLight + toEye);
    c += uShine * pow(max(dot(n, h), 0.0), 40.0) * uLight;
  }
  fragColor = vec4(min(c, vec3(1.0)), 1.0);
#else
  fragColor = vColor;
#endif
}
)";

// Locations 1 and 2 carry other data here than in the mesh shaders, so a vertex layout set up for
// one does not fit the other. The edge threshold travels with each vertex rather than in a
// uniform, so sprites with different thresholds can share a draw call.
const char* const kSpriteVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in float aEdge;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vEdge;
void main() {
  vUv = aUv;
  vColor = aColor;
  vEdge = aEdge;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// In the distance field variant a texel equal to vEdge gives half the vertex alpha, and the ramp
// around it follows the field's change per pixel. The 1/255 floor keeps the two smoothstep bounds
// apart where the field is flat, since equal bounds are undefined. Fragments under 0.004 alpha,
// about one step of 255, are dropped and write nothing. With SCENE_DEPTH the depth is read at the
// fragment's own pixel, so that texture must line up with the framebuffer; equal depths pass.
const char* const kSpriteFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vEdge;
uniform sampler2D uAtlas;
#ifdef SCENE_DEPTH
uniform highp sampler2D uDepth;
#endif
out vec4 fragColor;
void main() {
#ifdef SCENE_DEPTH
  // The depth test against the meshes' depth, read from their target.
  if (gl_FragCoord.z > texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r) discard;
#endif
#if defined(SOLID)
  fragColor = vColor;
#elif defined(PICTURE)
  fragColor = texture(uAtlas, vUv) * vColor;
  if (fragColor.a < 0.004) discard;
#else
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.7, 1.0 / 255.0);
  float a = smoothstep(vEdge - w, vEdge + w, d) * vColor.a;
  if (a < 0.004) discard;
  fragColor = vec4(vColor.rgb, a);
#endif
}
)";

const char* const kPointVertexShader = R"(#version 300 es
layout(location = 2) in vec4 aWorld0;
layout(location = 3) in vec4 aWorld1;
layout(location = 4) in vec4 aWorld2;
layout(location = 5) in vec4 aWorld3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform float uPixels;
out vec3 vColor;
void main() {
  // The top face's centre, and the face's width on screen, rounded up so that neighbours
  // leave no gap between them.
  gl_Position = uViewProj * vec4(aWorld3.xyz + 0.5 * aWorld1.xyz, 1.0);
  float across = max(length(aWorld0.xyz), length(aWorld2.xyz));
  gl_PointSize = max(1.0, ceil(across * uPixels / max(gl_Position.w, 1e-6)));
  // A top face shows "_Color" exactly (kMeshFragmentShader).
  vColor = aColor.rgb;
}
)";

const char* const kPointFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

const char* const kSmoothVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";

// Edge smoothing with five reads a pixel (a software renderer pays for every read, and a
// filtered read costs about three plain ones, so only plain reads are used): the luma of the
// pixel and its four neighbours tells whether it sits on a contrast edge (flat areas come
// out unchanged) and which way the edge runs; the pixel is then blended towards its
// neighbour across the edge, the more the more its neighbourhood differs from it on
// average, which is largest at the steps of a stair-stepped edge and small along a straight
// one.
const char* const kSmoothFragmentShader = R"(#version 300 es
precision highp float;
uniform sampler2D uScene;
out vec4 fragColor;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const float kThreshold = 0.1;      // the least contrast, as a share of the brightest luma
const float kThresholdMin = 0.03;  // and at least this much (dark areas)

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, p, 0).rgb;
  vec3 n = texelFetch(uScene, min(p + ivec2(0, 1), top), 0).rgb;
  vec3 s = texelFetch(uScene, max(p - ivec2(0, 1), ivec2(0)), 0).rgb;
  vec3 e = texelFetch(uScene, min(p + ivec2(1, 0), top), 0).rgb;
  vec3 w = texelFetch(uScene, max(p - ivec2(1, 0), ivec2(0)), 0).rgb;
  float lm = dot(m, kLuma), ln = dot(n, kLuma), ls = dot(s, kLuma);
  float le = dot(e, kLuma), lw = dot(w, kLuma);
  float lo = min(lm, min(min(ln, ls), min(le, lw)));
  float hi = max(lm, max(max(ln, ls), max(le, lw)));
  float range = hi - lo;
  // Across which neighbours the luma bends most: a horizontal edge bends north-south.
  bool horizontal = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
  float g1 = horizontal ? abs(ln - lm) : abs(le - lm);
  float g2 = horizontal ? abs(ls - lm) : abs(lw - lm);
  vec3 other = horizontal ? (g1 >= g2 ? n : s) : (g1 >= g2 ? e : w);
  float share = clamp(abs(0.25 * (ln + ls + le + lw) - lm) / max(range, 1e-4), 0.0, 1.0);
  share = smoothstep(0.0, 1.0, share);
  float blend = range < max(kThresholdMin, hi * kThreshold) ? 0.0 : 0.75 * share * share;
  fragColor = vec4(mix(m, other, blend), 1.0);
}
)";

namespace {

// Returns a shader the caller must delete, or 0 with `error` set; `error` is left alone on
// success.
GLuint Compile(GLenum stage, const char* source, const char* defines, std::string& error) {
  GLuint s = glCreateShader(stage);
  std::string text = source;
  if (defines) {
    const size_t line = text.find('\n');
    // GLSL wants the version directive first, so the defines go just past the first newline: with
    // "#version 300 es" the newline is at 15 and the insertion at 16. They must end in a newline
    // themselves, or the next source line would join them.
    text.insert(line == std::string::npos ? text.size() : line + 1, defines);
  }
  const char* start = text.c_str();
  glShaderSource(s, 1, &start, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and may be 0. At least one zeroed char is
    // kept, so log.data() is a valid C string even when the driver has no message.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error =
        std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Both stages get the same `defines`, which keeps their shared variables in agreement. The vertex
// stage is compiled first, so when both are broken only its message is reported.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error,
                    const char* defines) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, defines, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, defines, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it, and GL frees it along with the program. Doing this
  // before the status check covers both the success and the failure path.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(p, length, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace mp
