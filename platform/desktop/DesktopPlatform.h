// DesktopPlatform: an SDL2 window with an OpenGL 3.3 core context, real time and real input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/desktop/DesktopAudio.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace tarvane {

class DesktopPlatform : public Platform {
  public:
    // Opens the window and the store; on failure Ok() is false and Error() says why.
    explicit DesktopPlatform(const PlatformOptions& options);
    ~DesktopPlatform() override;

    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    Clock& GetClock() override { return clock; }
    PrefStore& Prefs() override { return *prefs; }
    AudioOut& Audio() override { return audio; }
    Haptics& Vibrator() override { return haptics; }
    const ScreenState& Screen() const override { return screen; }
    const PointerState& Pointer() const override { return pointer; }
    void SetRunInBackground(bool run) override { runInBackground = run; }
    void SetFrameRate(int framesPerSecond, bool vsync) override;
    void LockPortrait() override;
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    std::string DeviceModel() const override;

    // Handles the window's events and measures the real time since the last frame; false once the
    // player closed the window. The clock moves only with StepClock.
    bool BeginFrame();
    double RealFrameTime() const { return realFrameTime; }
    // One play step of dt seconds: a drawn frame runs as many as FixedStep says.
    void StepClock(double dt) { clock.BeginFrame(dt); }
    // A frame's clicks, wheel and keys went in with its first play step: the steps after it see
    // what is held, not the edges again. The interface pass sees them all, once.
    void HideInputEdges(bool hide);
    // Forgets this frame's pointer and keys: a replay plays on its own.
    void DropInput();
    // This frame brought a click, a wheel turn, a key or text.
    bool InputPending() const;
    // Draws the frame and shows it, keeping to the frame rate; capture keeps a copy for a screenshot.
    void EndFrame(bool capture = false);
    // Writes what the last EndFrame drew as a PNG; false with a log line on failure.
    bool SaveScreenshot(const std::string& path);
    // A click (press and release) at these pixels in the next frame, as if the player made it.
    void QueueTap(glm::vec2 pixels) { pendingTaps.push_back(pixels); }
    void QueueKey(Key k) { pendingKeys |= KeyboardState::Bit(k); }
    // The parts of a scripted drag, each in the frame it is queued for: the press, a move with the
    // button held, the release.
    enum class Scripted : int32_t { Press = 0, Move = 1, Release = 2 };
    void QueuePointer(Scripted what, glm::vec2 pixels) { pendingPointer.push_back({what, pixels}); }

  private:
    struct Impl;
    void HandleEvents();
    void UpdateScreenSize();
    void ConnectGui();
    void HandleKey(int sym, bool down, int mods);
    // The cost a frame may have at this frame rate, as the frame's cost is measured here.
    double FrameBudgetMs() const;
    // Gives the renderers the quality's samples a pixel.
    void ApplyQuality();
    // One frame's measured cost (GPU milliseconds, or the wall time of drawing and swapping).
    void MeasureQuality(double costMs);
    // A finger went down, moved or went up (SDL's event type), at drawable pixels.
    void HandleFinger(uint32_t type, int64_t id, glm::vec2 at);

    std::unique_ptr<Impl> impl;
    std::string error;
    SystemClock clock;
    std::unique_ptr<PrefStore> prefs;
    DesktopAudio audio;
#ifdef __EMSCRIPTEN__
    WebHaptics haptics;
#else
    DesktopHaptics haptics;
#endif
    ScreenState screen;
    PointerState pointer;
    bool runInBackground = false;
    bool quitRequested = false;
    bool minimized = false;
    double frameTime = 0;  // fixed seconds per frame, or 0 for real time
    int frameRate = 60;
    double realFrameTime = 0;
    std::vector<glm::vec2> pendingTaps;
    uint32_t pendingKeys = 0;
    std::vector<std::pair<Scripted, glm::vec2>> pendingPointer;
    bool edgesHidden = false;
    std::vector<std::pair<int64_t, glm::vec2>> fingers;  // the fingers on the screen, in order
    PointerState fullPointer;
    KeyboardState fullKeyboard;
};

// The folder of the player's data: $TARVANE_DATA_DIR, else the per-user data folder. Creates it;
// empty with a message in error when it cannot be created or written.
std::string ResolveDataDir(const std::string& requested, std::string& error);

}  // namespace tarvane
