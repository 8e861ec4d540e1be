// GlShaders: the GLSL of the forward renderer, written once for GLSL 3.30 core and GLSL ES 3.00.
#pragma once

#include <string>

#include "platform/Render.h"

namespace tarvane {

// The first lines of every shader for the context: its #version and, on ES, the precisions.
std::string ShaderHeader(bool es);

// The light uniforms and the light a surface's facing gives, placed before the surface fragment
// shader (after the header and the role's define).
extern const char* const LightTermsSource;
// Instanced mesh vertex shader: position, normal and uv per vertex, world matrix and colour per
// instance.
extern const char* const MeshVertexSource;
// Ribbons and labels: world positions, uv and colour per vertex.
extern const char* const DynamicVertexSource;
// The fragment shader of every role; ShaderRoleDefine picks the role's branch.
extern const char* const SurfaceFragmentSource;
const char* ShaderRoleDefine(ShaderRole role);
// Each role's program comes in variants that leave out what a material does not use, so that a
// weak GPU does not shade it: the texture lookup of an untextured material, and a plain paint's
// coat, neon, two tones and frost (tint-whites only), whose terms would add exactly nothing.
enum class SurfaceVariant : int32_t {
    Untextured = 0,
    Textured = 1,
    PlainUntextured = 2,
    PlainTextured = 3,
};
constexpr int SurfaceVariantCount = 4;
constexpr bool IsPlain(SurfaceVariant v) {
    return int(v) >= int(SurfaceVariant::PlainUntextured);
}
const char* SurfaceVariantDefine(SurfaceVariant v);
// Depth only, for the sun's shadow map.
extern const char* const DepthVertexSource;
extern const char* const DepthFragmentSource;
// Contact shadows from above into the lot's occlusion map.
extern const char* const OcclusionVertexSource;
extern const char* const OcclusionFragmentSource;

}  // namespace tarvane
