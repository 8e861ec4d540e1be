// GlShaders: vertex and fragment sources of the lit, unlit, sprite, translucent, tint-whites and
// text roles, and of the shadow pass.
#include "platform/desktop/GlShaders.h"

namespace tarvane {

// The result has to open the source handed to the compiler, because GLSL wants #version ahead of
// every other directive and declaration. The role's define, the variant's defines and the shared
// light terms are therefore joined on after it.
std::string ShaderHeader(bool es) {
    // GLSL ES gives a fragment shader no default precision for float, and gives sampler2DShadow
    // none in either stage, so without these lines the surface shader would not compile there.
    // Desktop GLSL needs no precision statements, so its header is the version alone.
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
                "sampler2DShadow;\n"
              : "#version 330 core\n";
}

// FacingLight first turns N towards the viewer, so both sides of a thin face are lit alike. Gloss
// 0 gives a highlight power of 4 and weight 0.05, gloss 1 gives 256 and 1.55. The coat is nil at
// gloss 0; at gloss 1 it runs from 0.2 seen head on to 0.8 at a grazing angle. Ambient is all sky
// for N.y of 1, all ground for -1 and an even mix for 0, and the rim vanishes on level faces.
// uSunDir points the way the light travels, hence its minus sign, and must be of unit length, as
// must uViewForward, since neither is normalised here.
const char* const LightTermsSource = R"(
uniform vec3 uSunDir;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec3 uViewForward;
uniform float uOrtho;
uniform float uGloss;

vec3 ViewDirAt(vec3 worldPos) { return uOrtho > 0.5 ? -uViewForward : normalize(uEye - worldPos); }

// The light of a surface that hangs on its facing alone (not on shadows or point lights): the
// sun's angle, a Blinn-Phong highlight that tightens with gloss, the sky-to-ground ambient, the
// clear coat's mirrored sky and a cool rim along upright sides, so that pieces stand off the lot.
struct Facing {
    float ndl, spec, coat;
    vec3 ambient, sky, rim;
};
Facing FacingLight(vec3 N, vec3 V, float gloss) {
    Facing f;
    if (dot(N, V) < 0.0) N = -N;
    vec3 L = -uSunDir;
    f.ndl = max(dot(N, L), 0.0);
    f.ambient = mix(uAmbientGround, uAmbientSky, N.y * 0.5 + 0.5);
    vec3 H = normalize(L + V);
    float power = exp2(2.0 + gloss * 6.0);
    f.spec = pow(max(dot(N, H), 0.0), power) * (0.05 + gloss * gloss * 1.5) * f.ndl;
    float facing = max(dot(N, V), 0.0);
    f.rim = uAmbientSky * ((1.0 - facing) * (1.0 - facing) * 0.3 * (1.0 - abs(N.y)));
    // Glossy paint mirrors the sky a little, most at grazing angles.
    vec3 R = reflect(-V, N);
    f.sky = mix(uAmbientGround, uAmbientSky * 1.25, smoothstep(-0.2, 0.6, R.y));
    f.coat = gloss * gloss * (0.2 + 0.6 * pow(1.0 - facing, 3.0));
    return f;
}
)";

const char* const MeshVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;
out vec3 vObjectPos;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix turns normals right under any scale without a division.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vec3 n = cof * aNormal * (det < 0.0 ? -1.0 : 1.0);
    float len = length(n);
    vNormal = len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
    vWorldPos = world.xyz;
    vUV = aUV;
    vColor = aColor;
    vObjectPos = aPosition;
    // A small push along the normal keeps lit faces free of shadow acne.
    vShadowPos = uShadowMatrix * vec4(world.xyz + vNormal * 0.03, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// This writes the same six outputs as MeshVertexSource, so that either can be linked with the
// surface fragment shader. The vertices have no normal and no model matrix: the normal is fixed
// straight up, the object position is simply the world position, and the shadow lookup gets no
// push. Attribute numbers 0, 2 and 7 mean the same as in the mesh shader; the numbers between are
// left unread.
const char* const DynamicVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadowPos;
out vec3 vObjectPos;
void main() {
    vWorldPos = aPosition;
    vNormal = vec3(0.0, 1.0, 0.0);
    vUV = aUV;
    vColor = aColor;
    vObjectPos = aPosition;
    vShadowPos = uShadowMatrix * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Each string must match a name tested in the #if chain of SurfaceFragmentSource's main. ROLE_LIT
// is tested nowhere there: the lit role is what the final #else draws, so a misspelt or missing
// define also ends up as plain lit shading without any compile error.
const char* ShaderRoleDefine(ShaderRole role) {
    switch (role) {
        case ShaderRole::Lit:
            return "#define ROLE_LIT 1\n";
        case ShaderRole::UnlitColor:
            return "#define ROLE_UNLIT 1\n";
        case ShaderRole::Sprite:
            return "#define ROLE_SPRITE 1\n";
        case ShaderRole::Translucent:
            return "#define ROLE_TRANSLUCENT 1\n";
        case ShaderRole::TintWhites:
            return "#define ROLE_TINTWHITES 1\n";
        // Text takes the same branch as Sprite: vertex colour times texture, unlit and ungraded,
        // with pixels under 0.004 alpha discarded so that they write neither colour nor depth.
        case ShaderRole::Text3D:
            return "#define ROLE_TEXT 1\n";
    }
    // Reached only by a value outside the cases above; lit needs nothing beyond the common inputs,
    // so it serves as the fallback.
    return "#define ROLE_LIT 1\n";
}

// Turns the bits into text that goes before the fragment source. Variant 5 (1 + 4) gives
// SURFACE_TEXTURED and PAINT_NEON, and variant 0 gives SURFACE_UNTEXTURED alone. Five independent
// bits make the 32 values of SurfaceVariantCount, so a new feature bit must double that constant.
std::string SurfaceVariantDefines(int variant) {
    // One of the two surface names is always defined, which settles MainTex at compile time. A
    // program built without these defines gets the third MainTex, which asks uHasTex for each
    // pixel.
    std::string d =
        variant & SurfaceTextured ? "#define SURFACE_TEXTURED 1\n" : "#define SURFACE_UNTEXTURED 1\n";
    // The paint names are read only inside the ROLE_TINTWHITES branch; with another role they
    // change nothing in the shader. Coat and two tones share the value top, which is why its
    // declaration tests for either of them.
    if (variant & PaintCoat) d += "#define PAINT_COAT 1\n";
    if (variant & PaintNeon) d += "#define PAINT_NEON 1\n";
    if (variant & PaintTwoTone) d += "#define PAINT_TWO_TONE 1\n";
    if (variant & PaintFrost) d += "#define PAINT_FROST 1\n";
    return d;
}

// Needs LightTermsSource before it for uGloss, ViewDirAt and FacingLight. Shade joins FacingLight
// with Light, which adds shadows and point lights; Grade and then Knee finish the colour. Knee
// leaves a brightest channel up to 0.8 alone and squeezes the rest below 1: 1.0 becomes about
// 0.93. Places outside the shadow map count as sunlit, since nothing is known of them. A point
// light's w is its range: at half of it the falloff is 0.75 / 7.25, about 0.10. The loop has a
// fixed bound of 16, the size of the uniform arrays, so uPointCount beyond that adds nothing.
const char* const SurfaceFragmentSource = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadowPos;
in vec3 vObjectPos;
out vec4 fragColor;

uniform sampler2D uMainTex;
uniform float uHasTex;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[16];
uniform vec3 uPointColor[16];
uniform float uTime;
// Material (and uGloss above).
uniform float uMetallic;
uniform float uGlow;
uniform float uTwoTone;
uniform vec4 uLowColor;
uniform float uWaist;
uniform float uFrost;
uniform float uZMin;
uniform float uZMax;
uniform float uMeshMinY;
uniform float uMeshMaxY;
// The lot's contact shadows, seen from above over x-z: (min x, min z, 1 / width, 1 / depth).
uniform sampler2D uOcclusion;
uniform float uOcclusionOn;
uniform vec4 uOcclusionRect;
// The theme's grade: tint, then saturation and contrast.
uniform vec3 uGradeTint;
uniform vec2 uGrade;

// Bright colours roll off softly instead of clipping flat, keeping their hue.
vec3 Knee(vec3 c) {
    float m = max(max(c.r, c.g), c.b);
    if (m <= 0.8) return c;
    float k = 0.8 + 0.2 * (1.0 - exp(-(m - 0.8) / 0.2));
    return c * (k / m);
}

// A material's variant knows whether it has a texture; trails and labels ask the uniform.
#if defined(SURFACE_UNTEXTURED)
vec4 MainTex() { return vec4(1.0); }
#elif defined(SURFACE_TEXTURED)
vec4 MainTex() { return texture(uMainTex, vUV); }
#else
vec4 MainTex() { return uHasTex > 0.5 ? texture(uMainTex, vUV) : vec4(1.0); }
#endif

float SunVisibility() {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // Four filtered taps between the texels: each compares four depths, so the rim is as soft as
    // a 3 x 3 block for under half the lookups.
    float z = p.z - 0.0008;
    vec2 d = 0.75 * uShadowTexel;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-d.x, -d.y), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(d.x, -d.y), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-d.x, d.y), z)) +
                texture(uShadowMap, vec3(p.xy + vec2(d.x, d.y), z));
    return 1.0 - uShadowStrength * (1.0 - 0.25 * lit);
}

// The soft shadow where pieces touch the ground: full on the lot, fading up a piece's sides.
float ContactLight() {
    if (uOcclusionOn < 0.5) return 1.0;
    vec2 uv = (vWorldPos.xz - uOcclusionRect.xy) * uOcclusionRect.zw;
    float occ = texture(uOcclusion, uv).r;
    return mix(occ, 1.0, smoothstep(0.0, 0.6, vWorldPos.y));
}

vec3 Grade(vec3 c) {
    c *= uGradeTint;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uGrade.x);
    return max((c - 0.5) * uGrade.y + 0.5, 0.0);
}

vec3 ViewDir() { return ViewDirAt(vWorldPos); }

vec3 PointLights(vec3 N) {
    vec3 light = vec3(0.0);
    for (int i = 0; i < 16; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPos[i].xyz - vWorldPos;
        float dist = length(d);
        // Falls off with the square of the distance over the range, and reaches 0 at its end.
        float x = dist / uPointPos[i].w;
        float fall = clamp(1.0 - x * x, 0.0, 1.0) / (1.0 + 25.0 * x * x);
        light += uPointColor[i] * fall * max(dot(N, d / max(dist, 1e-4)), 0.0);
    }
    return light;
}

// The facing's light with the sun's shadow, the contact shadows and the point lights on a surface.
vec3 Light(vec3 albedo, vec3 N, Facing f, float metal, out float highlight) {
    // A face turned from the sun is dark whatever the shadow map says.
    float contact = ContactLight();
    float vis = (f.ndl > 0.0 ? SunVisibility() : 1.0) * contact;
    vec3 diffuse = f.ambient * contact + uSunColor * f.ndl * vis;
    if (uPointCount > 0) {
        vec3 n = normalize(N);
        diffuse += PointLights(dot(n, ViewDir()) < 0.0 ? -n : n);
    }
    float spec = f.spec * vis;
    highlight = spec;
    vec3 specColor = mix(vec3(1.0), albedo, metal);
    return albedo * diffuse * (1.0 - 0.45 * metal) * (1.0 - f.coat * 0.5) + specColor * spec * uSunColor +
           f.sky * specColor * f.coat + f.rim;
}

vec3 Shade(vec3 albedo, vec3 N, float gloss, float metal, out float highlight) {
    return Light(albedo, N, FacingLight(N, ViewDir(), gloss), metal, highlight);
}

void main() {
    float highlight = 0.0;
#if defined(ROLE_UNLIT)
    fragColor = vec4(Grade(vColor.rgb), 1.0);
#elif defined(ROLE_SPRITE) || defined(ROLE_TEXT)
    vec4 c = vColor * MainTex();
    if (c.a < 0.004) discard;
    fragColor = c;
#elif defined(ROLE_TINTWHITES)
    vec4 tex = MainTex();
    // The light parts of the texture take the tint; coloured details keep their own colours.
    float lightness = min(min(tex.r, tex.g), tex.b);
    float w = smoothstep(0.45, 0.85, lightness);
    vec3 tint = vColor.rgb;
    // Each part of the paint is in the variants whose material has it (GlShaders.h).
#ifdef PAINT_NEON
    // Neon: the tint at full saturation, so that even a light body changes hue and depth.
    float neon = smoothstep(0.3, 0.7, uGlow);
    float hi = max(max(tint.r, tint.g), tint.b), lo = min(min(tint.r, tint.g), tint.b);
    vec3 vivid = hi > lo + 1e-3 ? (tint - vec3(lo)) / (hi - lo) * hi : tint;
    tint = mix(tint, vivid, neon);
#endif
    vec3 albedo = mix(tex.rgb, tint * (0.75 + 0.25 * lightness), w);
    vec3 N = normalize(vNormal);
#if defined(PAINT_TWO_TONE) || defined(PAINT_COAT)
    float top = smoothstep(0.6, 0.8, N.y);
#endif
#ifdef PAINT_TWO_TONE
    float height = clamp((vObjectPos.y - uMeshMinY) / max(uMeshMaxY - uMeshMinY, 1e-4), 0.0, 1.0);
    if (uTwoTone > 0.5) {
        albedo = mix(albedo, uLowColor.rgb, (1.0 - smoothstep(uWaist - 0.02, uWaist + 0.02, height)) * w);
        // Seen from above the waist hides, so the roof carries a pair of racing stripes.
        float width = min(uZMax - uZMin, 1.08);
        float x = abs(vObjectPos.x) / max(width, 1e-3);
        float stripe = smoothstep(0.09, 0.11, x) * (1.0 - smoothstep(0.2, 0.22, x));
        albedo = mix(albedo, uLowColor.rgb, stripe * top * w);
    }
#endif
#ifdef PAINT_COAT
    // Gloss: a deeper colour under a clear coat that mirrors bright streaks of sky across the top.
    float coat = smoothstep(0.6, 0.9, uGloss) * (1.0 - smoothstep(0.05, 0.2, uFrost));
    albedo *= 1.0 - 0.3 * coat;
#endif
#ifdef PAINT_FROST
    vec3 V = ViewDir();
    float fres = pow(1.0 - abs(dot(N, V)), 3.0);
    albedo = mix(albedo, vec3(0.86, 0.95, 1.0), uFrost * (0.8 + 0.5 * fres));
#endif
    vec3 rgb = Shade(albedo, N, uGloss, uMetallic, highlight);
#ifdef PAINT_COAT
    float slant = fract((vObjectPos.z + 0.7 * vObjectPos.x) / 0.9);
    float streak = 1.0 - smoothstep(0.05, 0.11, abs(slant - 0.5));
    streak += 0.6 * (1.0 - smoothstep(0.015, 0.04, abs(slant - 0.72)));
    rgb += vec3(0.6) * coat * streak * (0.35 + 0.65 * top) * w;
#endif
#ifdef PAINT_NEON
    // Glow: the paint lights itself, with a soft band running from nose to tail.
    float along = clamp((vObjectPos.z - uZMin) / max(uZMax - uZMin, 1e-4), 0.0, 1.0);
    float band = 0.5 + 0.5 * sin(along * 6.2832 - uTime * 3.0);
    rgb += tint * uGlow * (0.55 + 0.35 * band) * w;
#endif
#ifdef PAINT_FROST
    rgb += vec3(0.75, 0.9, 1.0) * uFrost * (fres * 0.6 + pow(highlight, 0.5) * 0.35);
#endif
    fragColor = vec4(Knee(Grade(rgb)), 1.0);
#elif defined(ROLE_TRANSLUCENT)
    vec4 base = vColor * MainTex();
    vec3 N = normalize(vNormal);
    vec3 rgb = Shade(base.rgb, N, uGloss, 0.0, highlight);
    float fres = pow(1.0 - abs(dot(N, ViewDir())), 3.0);
    fragColor = vec4(Knee(Grade(rgb + vec3(highlight))), clamp(base.a + fres * 0.35 + highlight, 0.0, 1.0));
#else
    vec4 base = vColor * MainTex();
    fragColor = vec4(Knee(Grade(Shade(base.rgb, normalize(vNormal), uGloss, uMetallic, highlight))), 1.0);
#endif
}
)";

// Reads position and the model matrix's columns at the same attribute numbers as MeshVertexSource,
// so both can draw from one vertex layout. It must place vertices just as that shader does, or
// shadows would part from their pieces. Nothing is pushed along the normal here, as that offset
// belongs to the surface receiving the shadow.
const char* const DepthVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// OpenGL ES links a program only with a fragment shader present, so there has to be one even where
// just the depth counts. The colour is a constant, and with no discard the depth test can run
// before shading.
const char* const DepthFragmentSource = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Contact shadows drawn from above into the occlusion map: each a rounded rectangle whose light
// multiplies what is there (the map starts white).
const char* const OcclusionVertexSource = R"(
layout(location = 0) in vec2 aPosition;  // world x-z
layout(location = 1) in vec4 aLocal;     // place in the rectangle and its half size, world units
layout(location = 2) in float aStrength;
uniform vec4 uArea;  // min x, min z, 1 / width, 1 / depth
out vec4 vLocal;
out float vStrength;
void main() {
    vLocal = aLocal;
    vStrength = aStrength;
    gl_Position = vec4((aPosition - uArea.xy) * uArea.zw * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const OcclusionFragmentSource = R"(
in vec4 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    vec2 extent = vLocal.zw;
    float r = min(0.25, min(extent.x, extent.y));
    vec2 q = abs(vLocal.xy) - (extent - r);
    float sd = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float occ = vStrength * (1.0 - smoothstep(-0.35, 0.3, sd));
    fragColor = vec4(occ, occ, occ, 1.0);
}
)";

}  // namespace tarvane
