// HeadlessPlatform: no window, GL or audio device; a clock and pointer that tests drive by hand.
#pragma once

#include <string>

#include "platform/Platform.h"
#include "platform/headless/HeadlessAudio.h"

namespace tarvane {

class HeadlessPlatform : public Platform {
public:
    // A store only in memory, or the file at storePath. Throws std::runtime_error when the store
    // cannot be opened.
    explicit HeadlessPlatform(const std::string& storePath = ":memory:");

    SteppedClock& GetClock() override { return clock; }
    PrefStore& Prefs() override { return *prefs; }
    HeadlessAudio& Audio() override { return audio; }
    HeadlessHaptics& Vibrator() override { return haptics; }
    const ScreenState& Screen() const override { return screen; }
    const PointerState& Pointer() const override { return pointer; }

    void SetRunInBackground(bool run) override { runInBackground = run; }
    void SetFrameRate(int framesPerSecond, bool vsync) override {
        frameRate = framesPerSecond;
        vsyncOn = vsync;
    }
    void LockPortrait() override { portraitLocked = true; }

    // Starts a frame of dt seconds, taking the pointer injected since the last frame.
    void BeginFrame(double dt);

    // Sets the size with the whole screen safe; SetSafeArea then carves out insets.
    void SetScreenSize(int width, int height);
    void SetSafeArea(ScreenRect area) { screen.safeArea = area; }
    // The pointer as it will be at the next frame: position and whether it is down.
    void InjectPointer(glm::vec2 position, bool down);
    void InjectScroll(float steps) { pendingScroll += steps; }
    // Two fingers whose spread grows by this factor before the next frame.
    void InjectPinch(float factor) { pendingPinch *= factor; }
    // A key that goes down (and up again) before the next frame, and typed text.
    void InjectKey(Key k) { pendingKeys |= KeyboardState::Bit(k); }
    void InjectText(const std::string& utf8) { pendingText += utf8; }
    // The Ctrl key held from the next frame on (for the text fields' copy and paste).
    void HoldCtrl(bool held) { ctrlHeld = held; }

    std::string DeviceModel() const override { return "headless"; }

    // Replaces the store (and the credential file beside it) with the file at path, as a restart
    // of the game would see it.
    void ReopenStore(const std::string& path);

    // What the game asked of the platform, for tests.
    bool runInBackground = false;
    int frameRate = 0;
    bool vsyncOn = true;
    bool portraitLocked = false;

private:
    SteppedClock clock;
    HeadlessAudio audio;
    HeadlessHaptics haptics;
    std::unique_ptr<PrefStore> prefs;
    ScreenState screen;
    PointerState pointer;
    glm::vec2 pendingPosition{0.0f};
    bool pendingDown = false;
    bool sawDown = false, sawUp = false;
    float pendingScroll = 0;
    float pendingPinch = 1.0f;
    glm::vec2 pendingPress{0.0f}, pendingRelease{0.0f};
    uint32_t pendingKeys = 0;
    std::string pendingText;
    bool ctrlHeld = false;
};

}  // namespace tarvane
