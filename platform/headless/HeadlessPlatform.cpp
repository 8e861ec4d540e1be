// HeadlessPlatform: stepped frames and injected pointer edges.
#include "platform/headless/HeadlessPlatform.h"

#include <filesystem>
#include <stdexcept>

namespace tarvane {

// Input injected between frames gathers in the pending fields, and BeginFrame copies it into the
// pointer and keyboard state the game reads, then resets what lasts one frame. ReopenStore opens
// the preferences and credentials, here and when a test imitates a restart.
HeadlessPlatform::HeadlessPlatform(const std::string& storePath) {
    ReopenStore(storePath);
    // Nothing shows the interface: it is laid out and hit-tested, not turned into vertices.
    gui.SetDrawing(false);
}

void HeadlessPlatform::ReopenStore(const std::string& path) {
    // Destroys the old store before opening the next, so the same file is not held by two stores
    // at once.
    prefs.reset();
    std::string error;
    prefs = PrefStore::Open(path, error);
    if (!prefs) throw std::runtime_error(error);
    // The credential file lives beside a store file, as on the desktop.
    std::string credentialPath;
    dataDir.clear();
    if (path != ":memory:") {
        // For "saves/game.db" this gives "saves/credentials.json", with "saves" as dataDir.
        credentialPath = (std::filesystem::path(path).parent_path() / "credentials.json").string();
        dataDir = std::filesystem::path(path).parent_path().string();
    }
    credentials = CredentialStore::Open(credentialPath);
}

void HeadlessPlatform::SetScreenSize(int width, int height) {
    screen.width = width;
    screen.height = height;
    screen.safeArea = {0, 0, float(width), float(height)};
}

void HeadlessPlatform::InjectPointer(glm::vec2 position, bool down) {
    pendingPosition = position;
    // Only a change from up to down counts as a press; repeating down just moves the pointer. A
    // press and release before one frame set both flags, so that frame sees pressed and released
    // with held false.
    if (down && !pendingDown) {
        sawDown = true;
        pendingPress = position;
    }
    if (!down && pendingDown) {
        sawUp = true;
        pendingRelease = position;
    }
    pendingDown = down;
}

void HeadlessPlatform::BeginFrame(double dt) {
    clock.Step(dt);
    pointer.position = pendingPosition;
    pointer.pressed = sawDown;
    pointer.released = sawUp;
    pointer.held = pendingDown;
    pointer.scroll = pendingScroll;
    pointer.pinch = pendingPinch;
    pointer.pressPosition = pendingPress;
    pointer.releasePosition = pendingRelease;
    sawDown = sawUp = false;
    pendingScroll = 0;
    // Pinch factors multiply, so the neutral value is 1, not 0.
    pendingPinch = 1.0f;
    keyboard.pressed = pendingKeys;
    keyboard.held = 0;
    keyboard.ctrl = ctrlHeld;
    keyboard.text = pendingText;
    pendingKeys = 0;
    pendingText.clear();
}

}  // namespace tarvane
