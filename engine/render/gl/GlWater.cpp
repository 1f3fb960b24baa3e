// The water look: an oval of water in its surface's rectangle, shallow toward the shore and deep in the
// middle, far water toward the horizon, foam along the edge, the sun's highlight and sparkles on small moving
// waves, and light through the crests. Drawn after the other opaque objects, from the seven colours of its
// material.
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ColorSpace.h"
#include "engine/render/Material.h"
#include "engine/render/RenderScene.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {

namespace {

// The model matrix arrives per instance as three rows, with the last row always (0, 0, 0, 1).
// GLSL's mat4 constructor takes columns, so the rows are transposed back before use. vSize is the
// length of the model's x and z axes, which equals the surface's size in world units when the mesh
// is one unit wide and deep. The vertices stay flat: the waves exist only in the fragment shader's
// normals.
const char* const kWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iRow0;
layout(location = 5) in vec4 iRow1;
layout(location = 6) in vec4 iRow2;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec2 vSize;
void main() {
  mat4 model = transpose(mat4(iRow0, iRow1, iRow2, vec4(0.0, 0.0, 0.0, 1.0)));
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUv = aUv;
  vSize = vec2(length(vec3(model[0])), length(vec3(model[2])));
  gl_Position = uViewProjection * world;
}
)";

const char* const kWaterFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUv;
in vec2 vSize;
uniform vec3 uCameraPosition;
uniform vec3 uAmbient;
uniform int uSunOn;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform float uTime;
uniform vec3 uShallow;
uniform vec3 uDeep;
uniform vec3 uFar;
uniform vec3 uEdge;
uniform vec3 uSpecular;
uniform vec3 uSparkle;
uniform vec3 uSss;
out vec4 fragColor;

float Hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

// Height and slope of a few travelling waves.
vec3 Waves(vec2 p, float t) {
  const vec2 d[4] = vec2[4](vec2(0.8, 0.6), vec2(-0.5, 0.86), vec2(0.97, -0.26), vec2(-0.2, -0.98));
  const float k[4] = float[4](0.9, 1.7, 3.1, 5.3);
  const float a[4] = float[4](0.05, 0.03, 0.014, 0.008);
  const float w[4] = float[4](1.1, 1.7, 2.6, 3.4);
  vec3 r = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    float phase = dot(d[i], p) * k[i] + t * w[i];
    r.x += a[i] * sin(phase);
    r.yz += a[i] * k[i] * d[i] * cos(phase);
  }
  return r;
}

void main() {
  // The surface's rectangle holds an oval of water; the shore is its rim.
  vec2 q = (vUv - 0.5) * 2.0;
  float r = length(q);
  if (r > 1.0) discard;
  float edge = (1.0 - r) * 0.5 * min(vSize.x, vSize.y);  // units to the shore, roughly
  vec3 wave = Waves(vWorld.xz, uTime);
  vec3 n = normalize(vec3(-wave.y, 1.0, -wave.z));
  vec3 toCamera = uCameraPosition - vWorld;
  float dist = length(toCamera);
  vec3 v = toCamera / max(dist, 1e-4);

  float depth = smoothstep(0.0, 4.0, edge);
  vec3 color = mix(uShallow, uDeep, depth);
  float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
  color = mix(color, uFar, clamp(smoothstep(25.0, 110.0, dist) + fresnel * 0.5, 0.0, 1.0));
  vec3 light = uAmbient * 0.6 + 0.55;
  vec3 l = -uSunDirection;
  if (uSunOn != 0) light += uSunColor * max(dot(n, l), 0.0) * 0.35;
  color *= light;
  // Light through the crests of the waves.
  color += uSss * clamp(wave.x * 9.0 + 0.2, 0.0, 1.0) * 0.35 * (0.4 + 0.6 * depth);
  if (uSunOn != 0) {
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    color += uSpecular * uSunColor * pow(nh, 160.0) * 1.6;
    vec2 cell = floor(vWorld.xz * 9.0 + vec2(uTime * 0.7, uTime * 0.4));
    float glint = step(0.993, Hash(cell)) * pow(nh, 30.0);
    color += uSparkle * glint;
  }
  // Foam that comes and goes along the shore.
  float reach = 0.35 + 0.25 * sin(uTime * 1.4 + vWorld.x * 1.3 + vWorld.z * 0.9);
  float foam = 1.0 - smoothstep(reach * 0.5, reach + 0.25, edge);
  foam *= 0.65 + 0.35 * Hash(floor(vWorld.xz * 8.0));
  color = mix(color, uEdge * (uAmbient * 0.5 + 0.6), clamp(foam, 0.0, 1.0));

  if (uFogMode != 0) {
    float keep;
    if (uFogMode == 1) keep = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) keep = exp(-uFogParams.z * dist);
    else keep = exp(-(uFogParams.z * dist) * (uFogParams.z * dist));
    color = mix(uFogColor, color, keep);
  }
  fragColor = vec4(color, 1.0);
}
)";

// Converts to linear light, since the scene buffer is linear, and drops alpha. glUniform writes to
// the program in use, so p.Use() must come before any call.
void SetLinear(GLint location, const Color& color) {
  const glm::vec4 c = ToLinear(color);
  glUniform3f(location, c.x, c.y, c.z);
}

}  // namespace

// One property marks water, whatever its value; the other six colours are not checked here, though
// DrawWater reads them all.
bool GlRenderBackend::IsWater(const Material& material) {
  return material.HasProperty("_Shallow");
}

// Needs litNow_ set for this view, because it hands that program back at the end. View-wide
// uniforms are set once, material colours again for each run.
void GlRenderBackend::DrawWater(const RenderScene& scene, const CameraView& view) {
  bool any = false;
  // The count is tested first, so the material of an empty run is never read. A view without water
  // leaves here with the current program untouched.
  for (const DrawRun& run : view.opaque)
    any = any || (run.count > 0 && IsWater(*run.material));
  if (!any) return;
  if (!water_) water_ = std::make_unique<GlProgram>("water", kWaterVertex, kWaterFragment);
  const GlProgram& p = *water_;
  p.Use();
  const RenderSettings& s = scene.settings();
  glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(p.Uniform("uCameraPosition"), 1, glm::value_ptr(view.position));
  SetLinear(p.Uniform("uAmbient"), s.ambientLight);
  glUniform1i(p.Uniform("uSunOn"), view.sunLit ? 1 : 0);
  glUniform3fv(p.Uniform("uSunDirection"), 1, glm::value_ptr(view.sunDirection));
  glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(view.sunColor));
  // Zero means no fog, so the modes are shifted up by one and their enum order must match the
  // shader's branches. A fogMode of value 1 becomes 2, exp(-density * dist): density 0.02 at 100
  // units keeps about 14% of the water's colour.
  glUniform1i(p.Uniform("uFogMode"), s.fog ? static_cast<int>(s.fogMode) + 1 : 0);
  SetLinear(p.Uniform("uFogColor"), s.fogColor);
  // The linear mode reads only x and y (start and end), the exponential modes only z (density).
  glUniform3f(p.Uniform("uFogParams"), s.fogStartDistance, s.fogEndDistance, s.fogDensity);
  glUniform1f(p.Uniform("uTime"), waterTime_);
  for (const DrawRun& run : view.opaque) {
    if (run.count == 0 || !IsWater(*run.material)) continue;
    MeshGpu& mesh = MeshFor(*run.mesh);
    if (mesh.indexCount == 0) continue;
    const Material& m = *run.material;
    SetLinear(p.Uniform("uShallow"), m.GetColor("_Shallow"));
    SetLinear(p.Uniform("uDeep"), m.GetColor("_Deep"));
    SetLinear(p.Uniform("uFar"), m.GetColor("_Far"));
    SetLinear(p.Uniform("uEdge"), m.GetColor("_EdgeFoamColor"));
    SetLinear(p.Uniform("uSpecular"), m.GetColor("_SunSpecularColor"));
    SetLinear(p.Uniform("uSparkle"), m.GetColor("_SparkleColor"));
    SetLinear(p.Uniform("uSss"), m.GetColor("_SSSColor"));
    // Bound before the draw because the index buffer and the attribute pointers belong to the
    // bound vertex array.
    glBindVertexArray(mesh.vao);
    std::size_t first = 0;
    // The run may begin partway into a buffer, so first has to travel with it into the draw.
    const GLuint buffer = OpaqueInstances(run, first);
    DrawInstances(RenderPass::Opaque, buffer, first, run.count, mesh.indexCount);
  }
  // Unbinding keeps a later index buffer binding from being recorded in the last water mesh's
  // vertex array.
  glBindVertexArray(0);
  // The transparent objects are drawn with the lit program after this.
  litNow_->Use();
}

}  // namespace engine
