// Render tests' quality: the scene at one sample a pixel unless a test asks for its own.
#pragma once

#include <string>

namespace tarvane {

// Mesa's software rasteriser spends most of a test's frame on the scene's four samples a pixel,
// which only the tests of the multisampled path look at: they pass their own --msaa, and every
// other run of the game draws its scene at one sample.
inline std::string AtOneSample(const std::string& args) {
    return args.find("--msaa") == std::string::npos ? args + " --msaa 0" : args;
}

}  // namespace tarvane
