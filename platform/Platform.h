// Platform: what the game reaches of the machine it runs on; desktop and headless implement it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/DrawList.h"
#include "platform/Credentials.h"
#include "platform/Http.h"
#include "platform/Gui.h"
#include "platform/Input.h"
#include "platform/PrefStore.h"
#include "platform/Render.h"
#include "platform/SceneGraph.h"

namespace tarvane {

// Options that the command line gives the platform.
struct PlatformOptions {
    int width = 0, height = 0;  // window size in pixels; 0 picks the portrait default
    std::string dataDir;        // empty: $TARVANE_DATA_DIR, else the per-user data folder
    std::string screenshot;     // PNG written from the last frame, when set
    bool devFlag = false;       // --dev
    bool gles = false;          // --gles: draw through OpenGL ES 3.0, as on a phone
    std::string apiBase;        // --api-base: the cloud server, overriding $TARVANE_API_BASE
    bool memoryStore = false;   // --replay: nothing is read from or written to the player's data
    double frameTime = 0;       // --frame-time: seconds every frame lasts, however long it took; 0: real time
    bool countSamples = false;  // --render-stats: count the samples each pass writes (costs a wait a frame)
    int msaa = -1;              // --msaa: the quality step's code (RenderQuality.h), kept; -1: chosen from the frames' cost
};

class Platform {
public:
    // The interface's text fields copy and paste through the platform's clipboard.
    Platform() {
        gui.getClipboard = [this] { return ClipboardText(); };
        gui.setClipboard = [this](const std::string& text) { SetClipboardText(text); };
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    virtual Clock& GetClock() = 0;
    virtual PrefStore& Prefs() = 0;
    SceneGraph& Scene() { return scene; }
    // The shaders this platform draws with; a missing or broken one is not offered.
    ShaderLibrary& Shaders() { return shaders; }

    // Sound output and vibrator; without a device they take every call and stay silent.
    virtual AudioOut& Audio() = 0;
    virtual Haptics& Vibrator() = 0;
    // Expires when the platform is destroyed, for long-lived holders such as the static audio system.
    std::weak_ptr<const void> Lifetime() const { return lifetime; }

    virtual const ScreenState& Screen() const = 0;
    virtual const PointerState& Pointer() const = 0;
    const KeyboardState& Keyboard() const { return keyboard; }
    // The interface layer the GUI pass draws through; the platform shows what it drew.
    Gui& Interface() { return gui; }

    // Start-up requests of the game; a platform that cannot honour one ignores it.
    virtual void SetRunInBackground(bool run) = 0;
    virtual void SetFrameRate(int framesPerSecond, bool vsync) = 0;
    virtual void LockPortrait() = 0;

    // Colour the frame is cleared to before the scene is drawn.
    void SetClearColor(const glm::vec4& color) { clearColor = color; }
    const glm::vec4& ClearColor() const { return clearColor; }
    // What the last drawn frame cost: draw calls and triangles of every pass, and the CPU
    // milliseconds of the scene walk and submission. All zero on a platform that does not draw.
    const RenderStats& LastRenderStats() const { return renderStats; }
    double LastRenderCpuMs() const { return renderCpuMs; }

    // A development build, or --dev on the command line.
    bool DevTools() const {
#ifdef TARVANE_DEV_BUILD
        return true;
#else
        return devFlag;
#endif
    }
    void SetDevFlag(bool on) { devFlag = on; }

    // HTTP requests, moved on once per frame by the game; the real client unless a test set its own.
    HttpClient& Http() {
        if (!http) http = MakeHttp();
        return *http;
    }
    void SetHttp(std::unique_ptr<HttpClient> client) { http = std::move(client); }
    // The cloud account's token and verification code; in memory only unless a file was opened.
    CredentialStore& Credentials() {
        if (!credentials) credentials = CredentialStore::Open("");
        return *credentials;
    }
    // The cloud server's base address without a trailing slash; empty when there is none.
    const std::string& ApiBase() const { return apiBase; }
    void SetApiBase(std::string url) { apiBase = std::move(url); }
    // The system clipboard (the recovery key is copied to it and pasted from it).
    virtual std::string ClipboardText() { return clipboard; }
    virtual void SetClipboardText(const std::string& text) { clipboard = text; }
    // The folder of the player's data (the store, lost-level replays); empty when there is none.
    const std::string& DataDir() const { return dataDir; }
    void SetDataDir(std::string dir) { dataDir = std::move(dir); }
    // The device's model name, sent with support tickets.
    virtual std::string DeviceModel() const { return "desconocido"; }

    // Application hooks; the platform calls them from its event handling.
    std::function<void(bool paused)> onPause;
    std::function<void()> onQuit;

protected:
    SceneGraph scene;
    Gui gui;
    KeyboardState keyboard;
    ShaderLibrary shaders;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    RenderStats renderStats;
    double renderCpuMs = 0;
    bool devFlag = false;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<CredentialStore> credentials;
    std::string apiBase;
    std::string dataDir;
    std::string clipboard;
    std::shared_ptr<const int> lifetime = std::make_shared<const int>(0);
};

}  // namespace tarvane
