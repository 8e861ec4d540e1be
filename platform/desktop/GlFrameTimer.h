// GlFrameTimer: the GPU time of whole frames from timer queries, read back without waiting.
#pragma once

namespace tarvane {

class GlFrameTimer {
  public:
    GlFrameTimer() = default;
    ~GlFrameTimer();
    GlFrameTimer(const GlFrameTimer&) = delete;
    GlFrameTimer& operator=(const GlFrameTimer&) = delete;

    // Whether this context has GPU timer queries (OpenGL 3.3 does; OpenGL ES 3.0 and WebGL 2
    // only by an extension that phones seldom offer, so they go without).
    bool Available() const;
    // Brackets one frame's drawing.
    void Begin();
    void End();
    // The GPU milliseconds of the latest frame whose time has arrived since the last call, or a
    // negative number when none has: the answer comes a frame or two late.
    double TakeMs();
    // Frees the queries; the context must still be current.
    void Release();

  private:
    static constexpr int Ring = 3;
    unsigned queries[Ring] = {};
    bool pending[Ring] = {};
    // Unused in the browser, which has no timer queries.
    [[maybe_unused]] int next = 0;
    [[maybe_unused]] bool open = false;
};

}  // namespace tarvane
