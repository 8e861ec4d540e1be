// SameBits: equality of floats bit for bit, for caches that must see every change of what they keep.
#pragma once

#include <bit>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarvane {

// Bit for bit, so that a changed sign of zero or a NaN counts as a change too. Compared a float
// at a time rather than with memcmp, which a sanitizer build checks byte range by byte range.
// The vectors' differences are gathered without a branch per component: they are asked many
// times a frame and are nearly always the same.
inline uint32_t BitsApart(float a, float b) { return std::bit_cast<uint32_t>(a) ^ std::bit_cast<uint32_t>(b); }
inline bool SameBits(float a, float b) { return BitsApart(a, b) == 0; }
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return (BitsApart(a.x, b.x) | BitsApart(a.y, b.y) | BitsApart(a.z, b.z)) == 0;
}
inline bool SameBits(const glm::quat& a, const glm::quat& b) {
    return (BitsApart(a.w, b.w) | BitsApart(a.x, b.x) | BitsApart(a.y, b.y) | BitsApart(a.z, b.z)) == 0;
}

}  // namespace tarvane
