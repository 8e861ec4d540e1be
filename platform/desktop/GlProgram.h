// GlProgram: compiling and linking a GLSL program, for the scene renderer and the interface's.
#pragma once

#include <string>

namespace tarvane {

// The linked program of a vertex and a fragment shader, or 0 with the compiler's or the linker's
// complaint in log. Nothing of a failed attempt is left behind.
unsigned LinkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);

}  // namespace tarvane
