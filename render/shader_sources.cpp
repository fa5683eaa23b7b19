// Shader bodies in the subset GLSL 3.30 core and GLSL ES 3.00 share: explicit attribute and
// output locations, no texture2D, no implicit int/float conversions, no desktop-only built-ins.
#include "render/shader_sources.h"

namespace render::shaders {

// Lit meshes are lit per vertex, in linear light (colours arrive decoded, so a surface facing the
// sun does not wash out to white): each vertex hands on its colour encoded for sunlight and for
// shadow, and a fragment only looks its shadow up and mixes the two. On a software rasteriser a
// fragment costs far more than a vertex, and the flat-faced models light the same at every corner.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;           // rgb linear
layout(location = 10) in vec4 aEmission;
layout(location = 11) in vec4 aVertexColor;    // rgb linear; a = 1: the instance's surface
layout(location = 12) in vec4 aVertexSurface;  // emission rgb, smoothness
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;      // world -> shadow map texture space (0..1 in x, y and depth)
uniform float uShadowNormalOffset;  // metres along the normal, against self-shadowing
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
out vec4 vLit;   // encoded colour in sunlight, alpha
out vec3 vDark;  // encoded colour in shadow
out vec3 vShadow;
vec3 Encode(vec3 linear) { return pow(min(linear, vec3(1.0)), vec3(1.0 / 2.2)); }
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Normals take the inverse transpose of the model's 3 x 3, which is its cofactor matrix over its
  // determinant; only the determinant's sign matters before normalising (mirrored objects), and a
  // sheet flattened to zero thickness keeps the normal across it.
  vec3 c0 = aModel0.xyz, c1 = aModel1.xyz, c2 = aModel2.xyz;
  mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  float side = dot(c0, cofactor[0]) < 0.0 ? -1.0 : 1.0;
  vec3 n = normalize(cofactor * aNormal) * side;
  bool own = aVertexColor.a < 0.5;
  vec4 color = own ? vec4(aVertexColor.rgb, aColor.a) : aColor;
  vec4 surface = own ? aVertexSurface : aEmission;
  vec3 albedo = color.rgb;  // decoded to linear light before upload
  float diffuse = max(dot(n, uTowardsLight), 0.0);
  vec3 ambient = albedo * mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  float smoothness = clamp(surface.w, 0.0, 1.0);
  vec3 halfway = normalize(uTowardsLight + normalize(uEye - world.xyz));
  float shininess = mix(4.0, 96.0, smoothness);
  float specular = diffuse > 0.0 ? pow(max(dot(n, halfway), 0.0), shininess) * smoothness * 0.25 : 0.0;
  vec3 lit = ambient + albedo * uLightColor * diffuse + uLightColor * specular;
  vLit = vec4(min(Encode(lit) + surface.rgb, vec3(1.0)), color.a);
  vDark = min(Encode(ambient) + surface.rgb, vec3(1.0));
  vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
  gl_Position = uViewProjection * world;
}
)";

// Sunlight takes the smaller of the two lookups, because a point is lit only if neither map holds
// a caster in front of it. Multiplying would darken soft edges twice where both maps see a shadow:
// 0.5 and 0.5 must stay 0.5, not 0.25. A point outside a map, or past its far depth, counts as
// lit. The lasting map's coordinates come from vShadow by scale and offset alone, which holds only
// while both views share one orientation. The samplers need textures in depth comparison mode, as
// ShadowMap::Init sets. The mix works on encoded colours: light 0.25 gives a quarter vLit and
// three quarters vDark.
const char* const kMeshFragment = R"(
in vec4 vLit;
in vec3 vDark;
in vec3 vShadow;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;   // this frame's casters, around the camera
uniform int uLastingOn;
uniform highp sampler2DShadow uLastingMap;  // casters that keep still, over the level
uniform vec3 uLastingScale;                 // vShadow -> the lasting map's coordinates
uniform vec3 uLastingOffset;
uniform vec2 uShadowTexel;   // one texel of each map in its texture coordinates
uniform vec2 uLastingTexel;
layout(location = 0) out vec4 fragColor;

// 1 in light, 0 in shadow: four bilinear comparisons half a texel apart diagonally, which the
// hardware filters over 2 x 2 texels each, so together they weigh a 3 x 3 block as a tent and a
// shadow's edge fades over about three texels instead of stepping from texel to texel.
float Lookup(highp sampler2DShadow map, vec3 at, vec2 texel) {
  if (at.x <= 0.0 || at.x >= 1.0 || at.y <= 0.0 || at.y >= 1.0 || at.z >= 1.0) return 1.0;
  vec2 d = texel * 0.5;
  return 0.25 * (texture(map, vec3(at.xy + vec2(-d.x, -d.y), at.z)) +
                 texture(map, vec3(at.xy + vec2(d.x, -d.y), at.z)) +
                 texture(map, vec3(at.xy + vec2(-d.x, d.y), at.z)) +
                 texture(map, vec3(at.xy + vec2(d.x, d.y), at.z)));
}

float Sunlight() {
  if (uShadowOn == 0) return 1.0;
  float light = Lookup(uShadowMap, vShadow, uShadowTexel);
  if (uLastingOn != 0) light = min(light, Lookup(uLastingMap, vShadow * uLastingScale + uLastingOffset, uLastingTexel));
  return light;
}

void main() {
  fragColor = vec4(mix(vDark, vLit.rgb, Sunlight()), vLit.a);
}
)";

// Shadow casters: depth only, seen from the light; their corners come in world space.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * vec4(aPosition, 1.0);
}
)";

// Nothing is output because the rasteriser writes depth by itself and ShadowMap's framebuffer has
// no colour attachment, its draw buffer being GL_NONE. The empty main still has to exist:
// ShaderProgram::Build compiles and links a fragment stage for each program.
const char* const kDepthFragment = R"(
void main() {}
)";

// Corners arrive already placed, so uTransform is all that differs between world quads (the
// camera's view projection) and the overlay (an orthographic matrix in screen pixels).
// kQuadFragment reads aFill as method, amount, origin and sweep direction, and aShape as shape
// code, shape parameter, width and height. The codes travel as interpolated floats and are rounded
// there, so a quad's corners must all carry the same values. aLocal runs 0 to 1 across the quad:
// with size 200 x 40, local (1, 0.5) becomes (100, 0) from the centre, on a plain box's right
// edge, where coverage is 0.5.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec4 aShape;
uniform mat4 uTransform;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vFill;
out vec4 vShape;
void main() {
  vUv = aUv;
  vLocal = aLocal;
  vColor = aColor;
  vFill = aFill;
  vShape = aShape;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// Shapes are signed distances in the quad's own units (negative inside), turned into coverage
// with the distance's screen-space derivative so edges stay one pixel soft at any scale.
const char* const kQuadFragment = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vFill;
in vec4 vShape;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
const float PI = 3.14159265;

float Coverage(float d) {
  float w = max(fwidth(d), 1e-5);
  return clamp(0.5 - d / w, 0.0, 1.0);
}

float RoundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Ellipse(vec2 p, vec2 halfSize) {
  // Distance in units of the smaller half axis: exact for circles, close enough for ellipses.
  float k = min(halfSize.x, halfSize.y);
  return (length(p / halfSize) - 1.0) * k;
}

float Segment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a;
  vec2 ba = b - a;
  return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}

// Inside of the triangle a, b, c (counter-clockwise) is negative.
float TriangleShape(vec2 p, vec2 a, vec2 b, vec2 c) {
  float d = min(min(Segment(p, a, b), Segment(p, b, c)), Segment(p, c, a));
  vec2 e0 = b - a;
  vec2 e1 = c - b;
  vec2 e2 = a - c;
  float s0 = e0.x * (p.y - a.y) - e0.y * (p.x - a.x);
  float s1 = e1.x * (p.y - b.y) - e1.y * (p.x - b.x);
  float s2 = e2.x * (p.y - c.y) - e2.y * (p.x - c.x);
  bool inside = s0 >= 0.0 && s1 >= 0.0 && s2 >= 0.0;
  return inside ? -d : d;
}

float FillMask() {
  int method = int(vFill.x + 0.5);
  float amount = vFill.y;
  int origin = int(vFill.z + 0.5);
  if (method == 0) return 1.0;
  if (amount <= 0.0) return 0.0;
  if (method == 1) return (origin == 0 ? vLocal.x : 1.0 - vLocal.x) <= amount ? 1.0 : 0.0;
  if (method == 2) return (origin == 0 ? vLocal.y : 1.0 - vLocal.y) <= amount ? 1.0 : 0.0;
  // Radial360: the sweep starts pointing at the origin side (0 bottom, 1 right, 2 top, 3 left).
  vec2 start = origin == 0 ? vec2(0.0, -1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
  vec2 v = (vLocal - 0.5) * vShape.zw;
  float ccw = atan(start.x * v.y - start.y * v.x, dot(start, v));
  float angle = vFill.w > 0.5 ? -ccw : ccw;
  if (angle < 0.0) angle += 2.0 * PI;
  return angle <= amount * 2.0 * PI ? 1.0 : 0.0;
}

void main() {
  int shape = int(vShape.x + 0.5);
  vec2 size = max(vShape.zw, vec2(1e-5));
  vec2 halfSize = size * 0.5;
  vec2 p = (vLocal - 0.5) * size;
  vec4 color = vColor;
  float alpha = 1.0;
  if (shape == 1) {
    alpha = Coverage(RoundedBox(p, halfSize, min(vShape.y, min(halfSize.x, halfSize.y))));
  } else if (shape == 2) {
    alpha = Coverage(Ellipse(p, halfSize));
  } else if (shape == 3) {
    alpha = Coverage(abs(Ellipse(p, halfSize) + vShape.y * 0.5) - vShape.y * 0.5);
  } else if (shape == 4) {
    alpha = Coverage(TriangleShape(p, vec2(-halfSize.x, -halfSize.y), vec2(halfSize.x, -halfSize.y), vec2(0.0, halfSize.y)));
  } else if (shape == 5) {
    float head = TriangleShape(p, vec2(-halfSize.x, 0.0), vec2(halfSize.x, 0.0), vec2(0.0, halfSize.y));
    float stem = RoundedBox(p - vec2(0.0, -halfSize.y * 0.5), vec2(halfSize.x * 0.4, halfSize.y * 0.5), 0.0);
    alpha = Coverage(min(head, stem));
  } else if (shape == 6) {
    float d = texture(uTexture, vUv).r;
    float w = max(fwidth(d) * 0.7, 1.0 / 255.0);
    alpha = smoothstep(0.5 - w, 0.5 + w, d);
  } else if (shape == 7) {
    color *= texture(uTexture, vUv);
  } else if (shape == 8) {
    float r = length(vLocal - 0.5) * 2.0;
    alpha = 1.0 - smoothstep(clamp(vShape.y, 0.0, 0.99), 1.0, r);
  } else if (shape == 9) {
    float edge = min(halfSize.x - abs(p.x), halfSize.y - abs(p.y));
    alpha = 1.0 - smoothstep(0.0, max(vShape.y, 1.0), edge);
  }
  alpha *= FillMask();
  if (alpha * color.a <= 0.0) discard;
  fragColor = vec4(color.rgb, color.a * alpha);
}
)";

}  // namespace render::shaders
