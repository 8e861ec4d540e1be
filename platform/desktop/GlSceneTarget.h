// GlSceneTarget: the framebuffer the 3D scene is drawn into (multisampled or smaller), blitted into the window.
#pragma once

namespace tarvane {

// The window has one sample a pixel; at a quality above that the scene is drawn here and resolved
// with one blit, after which its samples are let go (a phone's tiling GPU then never writes them
// out to memory), and the interface is drawn over the result at one sample. At the lowest quality
// it is drawn here at one sample and part of the window's size, and stretched over the window
// with linear filtering, so a GPU short of fill rate shades fewer pixels.
class GlSceneTarget {
  public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    // Makes the framebuffer of samples for a window of windowWidth x windowHeight, drawn at
    // scale of its width and height (again only when one of them changed); its name, or 0 when
    // the scene goes straight into the window (one sample at full size, or a device that cannot).
    unsigned Prepare(int samples, float scale, int windowWidth, int windowHeight);
    // The framebuffer's size in pixels, as last prepared.
    int Width() const { return width; }
    int Height() const { return height; }
    // Resolves the picture into the window's framebuffer and discards the samples; false when
    // the device refused the blit (the window then holds nothing of the scene).
    bool Resolve();
    // Frees the GL objects; the context must still be current.
    void Release();

  private:
    unsigned fbo = 0, color = 0, depth = 0;
    int samples = 0, width = 0, height = 0, windowWidth = 0, windowHeight = 0;
    bool failed = false;
    bool checked = false;  // the blit into the window was seen to work
};

}  // namespace tarvane
