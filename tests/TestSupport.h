// Helpers shared by the tests: comparisons of vectors.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace tarvane {

inline void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace tarvane
