// GlSceneTarget: the multisampled framebuffer the 3D scene is drawn into, resolved into the window.
#pragma once

namespace tarvane {

// The window has one sample a pixel; at a quality above that the scene is drawn here and resolved
// with one blit, after which its samples are let go (a phone's tiling GPU then never writes them
// out to memory), and the interface is drawn over the result at one sample.
class GlSceneTarget {
  public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    // Makes the framebuffer samples x width x height (again only when one of them changed);
    // its name, or 0 when the device cannot (then the scene goes straight into the window).
    unsigned Prepare(int samples, int width, int height);
    // Resolves the picture into the window's framebuffer and discards the samples; false when
    // the device refused the blit (the window then holds nothing of the scene).
    bool Resolve();
    // Frees the GL objects; the context must still be current.
    void Release();

  private:
    unsigned fbo = 0, color = 0, depth = 0;
    int samples = 0, width = 0, height = 0;
    bool failed = false;
    bool checked = false;  // the blit into the window was seen to work
};

}  // namespace tarvane
