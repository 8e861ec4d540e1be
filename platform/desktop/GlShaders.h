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
// weak GPU does not shade it: the texture lookup of an untextured material, and each part of a
// tint-white paint that is nil (coat, neon, two tones, frost), whose terms would add exactly
// nothing. A variant is an or of these bits; without a paint bit that part is left out.
enum SurfaceFeature : int32_t {
    SurfaceTextured = 1,
    PaintCoat = 2,
    PaintNeon = 4,
    PaintTwoTone = 8,
    PaintFrost = 16,
};
constexpr int SurfaceVariantCount = 32;
constexpr int FullPaint = PaintCoat | PaintNeon | PaintTwoTone | PaintFrost;
// The #defines of a variant.
std::string SurfaceVariantDefines(int variant);
// Depth only, for the sun's shadow map.
extern const char* const DepthVertexSource;
extern const char* const DepthFragmentSource;
// Contact shadows from above into the lot's occlusion map.
extern const char* const OcclusionVertexSource;
extern const char* const OcclusionFragmentSource;

}  // namespace tarvane
