// GuiRenderer: draws the interface's draw lists with OpenGL 3.3 core or OpenGL ES 3.0.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/Gui.h"

struct ImDrawList;

namespace tarvane {

class GuiRenderer {
public:
    GuiRenderer() = default;
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Draws a scene view of the pass into its screen box, touching only the clip (both in
    // interface pixels, origin at the top left).
    using ViewDrawer = std::function<void(const Gui::PlacedView& view, const Rect& clip)>;
    // Draws the last pass of gui over the frame; the GL context must be current. Does nothing
    // (after one log line) when the shaders cannot be made. Scene views go in their places
    // through drawView.
    void Render(Gui& gui, int width, int height, const ViewDrawer& drawView = {});
    // Frees the GL objects; the context must still be current.
    void Release();
    // Samples a pixel that stills are drawn with from now on: the scene's, so that a picture
    // baked once has the edges the scene has (the rest of the interface is drawn at one sample).
    void SetStillSamples(int n) { stillSamples = n; }

  private:
    bool Ensure();
    // The interface's blending, tests, program, arrays and viewport (again after a scene view).
    void SetState(int width, int height);
    unsigned TextureFor(Gui& gui, uintptr_t id);
    // Draws one list; a still's list goes into its picture, top row first, with area as origin.
    // Scene views of a list drawn on the screen go in their places through drawView.
    void DrawCommands(Gui& gui, const ImDrawList& list, int width, int height, const Rect* area,
                      const ViewDrawer* drawView = nullptr);
    // Draws each still whose list changed into its picture.
    void BakeStills(Gui& gui);
    // Makes the rays' program current for a still's picture with fans laid on it, the fans'
    // texture on unit 1; false when there are none or the program is missing.
    bool UseFanProgram(Gui& gui, const std::vector<Gui::LaidRayFan>& fans, const float (&proj)[16]);

    bool tried = false, ok = false;
    unsigned program = 0, fanProgram = 0, vao = 0, vbo = 0, ebo = 0;
    int locProj = -1, locTex = -1;
    std::vector<int> fanLoc;  // the rays' program's uniforms, in UseFanProgram's order
    unsigned atlasTex = 0;
    uint64_t atlasVersion = 0;
    struct Loose {
        unsigned name = 0;
        uint32_t version = 0;
    };
    std::unordered_map<uint64_t, Loose> loose;
    struct StillTarget {
        unsigned fbo = 0, tex = 0;
        // Drawn multisampled like the scene, then resolved into tex.
        unsigned msFbo = 0, msColor = 0;
        int width = 0, height = 0;
        uint64_t version = 0;
    };
    StillTarget stills[Gui::StillSlots];
    int stillSamples = 1;
    std::vector<uint32_t> indices;
};

}  // namespace tarvane
