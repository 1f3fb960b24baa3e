#include "engine/render/gl/GlProgram.h"

#include <stdexcept>
#include <vector>

namespace engine {

namespace {

// Returns a compiled shader that the caller has to delete. On failure the shader is deleted here
// before the throw, since the caller never receives its id. The stage is named in the message as
// vertex or, for every other value, fragment.
GLuint Compile(const char* name, GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so log.data() is a terminated string even when the driver
    // reports a length of 0.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error(std::string("the ") + name +
                             (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + log.data());
  }
  return shader;
}

}  // namespace

// The destructor does not run for an object whose constructor throws, so each failure path below
// frees by hand what exists at that point: the vertex shader, or the whole program.
GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    // The fragment stage failed, so the vertex shader has no program to belong to yet and would
    // leak without this.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // OpenGL only marks an attached shader for deletion and frees it together with the program.
  // Dropping both here, before the link result is known, covers the success and the failure path
  // at once.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteProgram(id_);
    throw std::runtime_error(std::string("the ") + name + " program does not link: " + log.data());
  }
}

GlProgram::~GlProgram() {
  // The class cannot be copied, so an id has one owner and is deleted once. The OpenGL context has
  // to be current at this point.
  if (id_) glDeleteProgram(id_);
}

namespace gl_shaders {

// GLSL wants #version before any other code, so the defines cannot simply go in front. For a
// source starting "#version 330 core" the newline is at index 17 and the defines go in at 18. They
// must end in a newline themselves, or the next source line joins the last define.
std::string WithDefines(const char* source, const char* defines) {
  std::string out = source;
  const std::size_t line = out.find('\n');
  out.insert(line == std::string::npos ? out.size() : line + 1, defines);
  return out;
}

// Instances carry three rows of their matrix and a colour. The normal goes through the cofactor
// matrix (the inverse transpose up to scale), turned to face the viewer, so mirrored props and flat
// quads seen from below are lit on the side the camera sees.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
#ifdef FACE_NORMALS
// Three vectors instead of five: a software rasteriser sets up every value it interpolates for
// every triangle.
out vec4 vWorldU;
out vec4 vColor;
out vec4 vVertexColorV;
#else
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vVertexColor;
out vec2 vUv;
#endif
void main() {
  mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
  vec4 world = model * vec4(aPosition, 1.0);
#ifdef FACE_NORMALS
  vWorldU = vec4(world.xyz, aUv.x);
  vColor = aColor * iColor;
  vVertexColorV = vec4(aColor.rgb, aUv.y);
#else
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handedness = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vNormal = cofactor * aNormal * handedness;
  vWorld = world.xyz;
  vColor = aColor * iColor;
  vVertexColor = aColor.rgb;
  vUv = aUv;
#endif
  gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
#ifdef FACE_NORMALS
in vec4 vWorldU;
in vec4 vColor;
in vec4 vVertexColorV;
#define vWorld vWorldU.xyz
#define vVertexColor vVertexColorV.xyz
#define vUv vec2(vWorldU.w, vVertexColorV.w)
#else
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vVertexColor;
in vec2 vUv;
#endif
uniform vec4 uMaterialColor;
uniform vec3 uEmission;
uniform vec3 uGlow;  // the hover glow, linear; black for none
uniform int uMode;  // 0 opaque, 1 cutout, 2 transparent
uniform float uCutoff;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform int uSunOn;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uShadows;
uniform int uSoftShadows;
uniform float uShadowStrength;
uniform float uShadowNormalBias;
uniform vec2 uShadowTexel;
uniform mat4 uShadowViewProjection;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPositionRange[32];
uniform vec3 uLightColor[32];
uniform int uTiledLights;
uniform vec2 uTileScale;       // tiles per pixel
uniform uvec4 uTileLights[72];  // 16 x 9 tiles, two words each, two tiles to a vector
uniform int uFogMode;  // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
out vec4 fragColor;

float SunShadow(vec3 n) {
#ifdef NO_SHADOWS
  return 1.0;
#else
  if (uShadows == 0) return 1.0;
  vec4 p = uShadowViewProjection * vec4(vWorld + n * uShadowNormalBias, 1.0);
  vec3 s = p.xyz / p.w * 0.5 + 0.5;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  s.z -= 0.0015;
  float lit;
  if (uSoftShadows != 0) {
    lit = 0.0;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        lit += texture(uShadowMap, vec3(s.xy + vec2(x, y) * uShadowTexel * 1.5, s.z));
    lit /= 9.0;
  } else {
    lit = texture(uShadowMap, s);
  }
  return mix(1.0, lit, uShadowStrength);
#endif
}

vec3 PointLight(int i, vec3 n) {
  vec3 l = uLightPositionRange[i].xyz - vWorld;
  float range = uLightPositionRange[i].w;
  float d2 = dot(l, l);
  float fade = clamp(1.0 - d2 / (range * range), 0.0, 1.0);
  fade *= fade;
  float wrap = (dot(n, l * inversesqrt(max(d2, 1e-6))) + 0.25) / 1.25;
  return uLightColor[i] * max(wrap, 0.0) * fade;
}

void main() {
  vec4 albedo = vColor * uMaterialColor;
  if (uHasTexture != 0) albedo *= texture(uTexture, vUv);
  if (uMode == 1 && albedo.a < uCutoff) discard;
#ifdef FACE_NORMALS
  // The surface's own slope across the pixel: the meshes are flat-shaded, so this is the face's normal.
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
#else
  vec3 n = normalize(vNormal);
#endif
  vec3 toCamera = uCameraPosition - vWorld;
  if (dot(n, toCamera) < 0.0) n = -n;

  // Sky from above, a little less from the sides and below: tops read lighter than faces.
  vec3 light = uAmbient * (0.78 + 0.22 * n.y);
  if (uSunOn != 0) {
    float d = max(dot(n, -uSunDirection), 0.0);
    light += uSunColor * d * SunShadow(n);
  }
  if (uTiledLights != 0) {
    // Only the lights that reach this pixel's screen tile: a software rasteriser pays for every
    // light on every pixel.
    ivec2 t = clamp(ivec2(gl_FragCoord.xy * uTileScale), ivec2(0), ivec2(15, 8));
    int word = 2 * (t.x + t.y * 16);
    uvec2 lights = uvec2(uTileLights[word >> 2][word & 3], uTileLights[(word + 1) >> 2][(word + 1) & 3]);
    for (int k = 0; k < 8; ++k) {
      uint i = ((k < 4 ? lights.x : lights.y) >> uint(8 * (k & 3))) & 255u;
      if (i == 255u) break;
      light += PointLight(int(i), n);
    }
  } else {
    for (int i = 0; i < uLightCount; ++i)
      light += PointLight(i, n);
  }
  vec3 color = albedo.rgb * light + uEmission * vVertexColor;
  // The hover glow lifts the whole surface toward its colour and lights its silhouette, so that a
  // hovered thing reads from afar without losing its own colours.
  float rim = 1.0 - clamp(dot(n, normalize(toCamera)), 0.0, 1.0);
  color += uGlow * (0.12 + 0.6 * albedo.rgb + 1.1 * rim * rim);

  if (uFogMode != 0) {
    float dist = length(toCamera);
    float keep;
    if (uFogMode == 1) keep = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) keep = exp(-uFogParams.z * dist);
    else keep = exp(-(uFogParams.z * dist) * (uFogParams.z * dist));
    color = mix(uFogColor, color, keep);
  }
  fragColor = vec4(color, uMode == 2 ? albedo.a : 1.0);
}
)";

// Reads the same attribute locations and builds the same matrix as the lit vertex shader, so one
// vertex array serves both passes and a shadow lines up with the object that casts it.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
uniform mat4 uViewProjection;
void main() {
  mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
  gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Nothing is written here because the shadow framebuffers have no colour attachment; the depth
// test stores the depth by itself.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Interface triangles and lines: colours as picked (sRGB). Inside the scene (uLinear 1) they are
// turned into linear light like everything else drawn there; over it they blend as displayed.
const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// Brightness scales the sRGB values and is capped at 1 before the conversion to linear, so
// brightening looks the same in the scene and on the screen. The conversion is chosen per channel:
// a straight line below 0.04045 and the power curve from there on.
const char* const kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uLinear;
uniform float uBrightness;
out vec4 fragColor;
vec3 ToLinear(vec3 c) {
  return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
void main() {
  vec4 c = vColor * texture(uTexture, vUv);
  c.rgb = min(c.rgb * uBrightness, vec3(1.0));
  if (uLinear != 0) c.rgb = ToLinear(c.rgb);
  fragColor = c;
}
)";

// One triangle that covers the whole viewport, made from the vertex number alone. Vertices 0, 1
// and 2 give p = (0,0), (2,0) and (0,2), so positions (-1,-1), (3,-1) and (-1,3). The part inside
// the viewport has vUv running from 0 to 1.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Linear light to the display: a soft shoulder above 0.8 keeps lamps and glow from clipping to flat
// white, then the sRGB curve.
const char* const kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform int uOpaque;
out vec4 fragColor;
vec3 Shoulder(vec3 x) {
  const float k = 0.8;
  vec3 over = max(x - k, 0.0);
  return min(x, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}
vec3 ToSrgb(vec3 c) {
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
  vec4 c = texture(uScene, vUv);
  // A picture with see-through parts (a portrait on a clear background) holds colours already
  // multiplied by their alpha; it leaves here with plain alpha, as the interface blends it.
  if (uOpaque == 0) c.rgb /= max(c.a, 1e-4);
  fragColor = vec4(ToSrgb(clamp(Shoulder(max(c.rgb, 0.0)), 0.0, 1.0)), uOpaque != 0 ? 1.0 : c.a);
}
)";

}  // namespace gl_shaders

}  // namespace engine
