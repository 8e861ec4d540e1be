// SameBits: equality of floats bit for bit, for caches that must see every change of what they keep.
#pragma once

#include <bit>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tarvane {

// Bit for bit, so that a changed sign of zero or a NaN counts as a change too. Compared a float
// at a time rather than with memcmp, which a sanitizer build checks byte range by byte range.
inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(const glm::quat& a, const glm::quat& b) {
    return SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

}  // namespace tarvane
