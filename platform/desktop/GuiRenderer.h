// GuiRenderer: draws the interface's draw lists with OpenGL 3.3 core or OpenGL ES 3.0.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/Gui.h"

namespace tarvane {

class GuiRenderer {
public:
    GuiRenderer() = default;
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Draws the last pass of gui over the frame; the GL context must be current. Does nothing
    // (after one log line) when the shaders cannot be made.
    void Render(Gui& gui, int width, int height);
    // Frees the GL objects; the context must still be current.
    void Release();

private:
    bool Ensure();
    unsigned TextureFor(Gui& gui, uintptr_t id);

    bool tried = false, ok = false;
    unsigned program = 0, vao = 0, vbo = 0, ebo = 0;
    int locProj = -1, locTex = -1;
    unsigned atlasTex = 0;
    uint64_t atlasVersion = 0;
    struct Loose {
        unsigned name = 0;
        uint32_t version = 0;
    };
    std::unordered_map<uint64_t, Loose> loose;
    std::vector<uint32_t> indices;
};

}  // namespace tarvane
