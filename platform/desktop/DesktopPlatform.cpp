// DesktopPlatform: SDL2 events and window, the GL context, frame pacing and screenshots.
#include "platform/desktop/DesktopPlatform.h"

#include <SDL.h>
#include "platform/desktop/GlApi.h"
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Log.h"
#include "platform/RenderQuality.h"
#include "platform/desktop/GlFrameTimer.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/GlSamples.h"
#include "platform/desktop/GuiRenderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/WebPage.h"
#endif

namespace tarvane {

namespace {
constexpr int LogicalWidth = 720;
constexpr int LogicalHeight = 1280;

#ifdef __EMSCRIPTEN__
// The one platform of the page, for the page's hooks (hidden, shown, closed).
DesktopPlatform* pagePlatform = nullptr;
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
// The page became hidden (another tab, the home screen, the phone locked) or was shown again, or is
// being closed: the browser may stop or kill a hidden page at any moment, and draws no frame while
// it is hidden, so the store is written and the sound stopped from the page's event itself.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvanePageVisibility(int hidden) {
    if (!pagePlatform) return;
    WebSetAudioSuspended(hidden != 0);
    if (pagePlatform->onPause) pagePlatform->onPause(hidden != 0);
}
#endif

struct DesktopPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;
    uint64_t lastCounter = 0;
    uint64_t nextDeadline = 0;
    std::unique_ptr<GlRenderer> renderer = std::make_unique<GlRenderer>();
    bool rendererOk = false;
    std::vector<unsigned char> capture;
    GuiRenderer guiRenderer;
    GlSamples samples;
    bool countSamples = false;
    // The scene's multisampling, stepped down from the measured cost of its frames.
    QualityGovernor quality{0, 0};
    bool autoQuality = false;
    GlFrameTimer timer;
    double intervalMs = 0;  // the real time between the last two frames
    int captureWidth = 0, captureHeight = 0;
};

std::string ResolveDataDir(const std::string& requested, std::string& error) {
    std::string dir = requested;
    if (dir.empty()) {
        if (const char* env = std::getenv("TARVANE_DATA_DIR"); env && *env) dir = env;
    }
    if (dir.empty()) {
        char* pref = SDL_GetPrefPath("tarvane", "tarvane");
        if (!pref) {
            error = std::string("cannot find a folder for the player's data: ") + SDL_GetError();
            return {};
        }
        dir = pref;
        SDL_free(pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "cannot create the data folder " + dir + (ec ? ": " + ec.message() : "");
        return {};
    }
    // A folder that exists but refuses files is as useless as a missing one.
    std::filesystem::path probe = std::filesystem::path(dir) / ".write-test";
    {
        std::ofstream out(probe);
        out << "ok";
        if (!out) {
            error = "cannot write to the data folder " + dir;
            return {};
        }
    }
    std::filesystem::remove(probe, ec);
    return dir;
}

DesktopPlatform::DesktopPlatform(const PlatformOptions& options) : impl(std::make_unique<Impl>()) {
    devFlag = options.devFlag;
    frameTime = options.frameTime;
    if (options.memoryStore) {
        // A replay plays on a profile of its own and leaves the player's untouched.
        prefs = PrefStore::Open(":memory:", error);
        if (!prefs) return;
        credentials = CredentialStore::Open("");
    } else {
        std::string dir = ResolveDataDir(options.dataDir, error);
        if (dir.empty()) return;
        prefs = PrefStore::Open((std::filesystem::path(dir) / "prefs.db").string(), error);
        if (!prefs) return;
        credentials = CredentialStore::Open((std::filesystem::path(dir) / "credentials.json").string());
        dataDir = dir;
        apiBase = ResolveApiBase(options.apiBase);
    }

    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    // The first finger is the pointer; the fingers themselves are followed for the pinch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return;
    }
    impl->sdlStarted = true;
    // Sound is optional: without a device the game runs silently.
    audio.Open();

    int width = options.width, height = options.height;
    bool gles = options.gles;
#ifdef __EMSCRIPTEN__
    // The page's stylesheet sizes the canvas to the whole page; SDL follows it at the device's
    // pixel ratio. WebGL 2 is OpenGL ES 3.0.
    gles = true;
    if (width <= 0 || height <= 0) {
        width = LogicalWidth;
        height = LogicalHeight;
    }
#endif
    if (width <= 0 || height <= 0) {
        // The portrait window, scaled down to fit the display with room for its frame.
        float scale = 1.0f;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
            scale = std::min(
                {1.0f, float(usable.w) * 0.95f / LogicalWidth, float(usable.h) * 0.92f / LogicalHeight});
        width = std::max(1, int(float(LogicalWidth) * scale));
        height = std::max(1, int(float(LogicalHeight) * scale));
    }

    // Phones draw through OpenGL ES 3.0; the desktop through 3.3 core. The same shaders serve both.
    // The window has one sample a pixel (in the browser: a canvas without antialiasing): the
    // scene's smooth edges come from a framebuffer of the renderer's own, where the device can
    // afford them, and the interface's shapes carry their own.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    const char* api = gles ? "OpenGL ES 3.0" : "OpenGL 3.3";
    impl->window = SDL_CreateWindow("Tarvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return;
    }
    if (!impl->context) {
        error = std::string("cannot create an ") + api + " context: " + SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
#ifdef __EMSCRIPTEN__
    // The browser paces the frames itself (its animation frame).
    pagePlatform = this;
#else
    SDL_GL_SetSwapInterval(0);
#endif
    // A shader can be broken on purpose to see the game fall back (development only).
    const char* broken = DevTools() ? std::getenv("TARVANE_BREAK_SHADER") : nullptr;
    impl->rendererOk = impl->renderer->Init(gles, shaders, broken ? broken : "");
    if (!impl->rendererOk)
        LogLine(std::string("Nothing can be drawn: the basic shaders do not compile for ") + api);
    impl->countSamples = options.countSamples && impl->samples.Available();
    if (impl->countSamples) impl->renderer->CountSamples(&impl->samples);
    // The quality the last run stepped down to, unless a flag keeps one; runs of fixed frame
    // time (tests, screenshots) and replays keep theirs, so that their pictures repeat.
    int step =
        QualityStepFor(options.msaa >= 0 ? options.msaa : prefs->GetInt(KeySceneSamples, QualitySteps[0].code));
    impl->quality = QualityGovernor(step, FrameBudgetMs());
    impl->autoQuality = options.msaa < 0 && options.frameTime <= 0 && !options.memoryStore;
    ApplyQuality();
    UpdateScreenSize();
    ConnectGui();
    impl->lastCounter = SDL_GetPerformanceCounter();
}

DesktopPlatform::~DesktopPlatform() {
#ifdef __EMSCRIPTEN__
    if (pagePlatform == this) pagePlatform = nullptr;
#endif
    audio.Close();
    // The renderers let go of their GL objects while their context is still current.
    impl->renderer.reset();
    if (impl->context) impl->samples.Release();
    if (impl->context) impl->timer.Release();
    if (impl->context) impl->guiRenderer.Release();
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    if (impl->sdlStarted) SDL_Quit();
}

void DesktopPlatform::SetFrameRate(int framesPerSecond, bool vsync) {
    frameRate = std::max(1, framesPerSecond);
    impl->quality.SetBudget(FrameBudgetMs());
#ifndef __EMSCRIPTEN__
    if (impl->context) SDL_GL_SetSwapInterval(vsync ? 1 : 0);
#else
    (void)vsync;
#endif
}

void DesktopPlatform::LockPortrait() {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
}

void DesktopPlatform::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl->window, &w, &h);
    screen.width = std::max(1, w);
    screen.height = std::max(1, h);
    screen.safeArea = {0, 0, float(screen.width), float(screen.height)};
#ifdef __EMSCRIPTEN__
    // The phone's notch and rounded corners, from the page's CSS insets, in drawable pixels.
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(impl->window, &windowW, &windowH);
    float sx = float(screen.width) / float(std::max(1, windowW));
    float sy = float(screen.height) / float(std::max(1, windowH));
    ScreenRect in = WebSafeAreaInsets();
    float left = in.x * sx, top = in.y * sy, right = in.width * sx, bottom = in.height * sy;
    screen.safeArea = {left, top, std::max(0.0f, float(screen.width) - left - right),
                       std::max(0.0f, float(screen.height) - top - bottom)};
#endif
}

void DesktopPlatform::HandleEvents() {
    HideInputEdges(false);
    pointer.pressed = pointer.released = false;
    pointer.scroll = 0;
    pointer.pinch = 1.0f;
    keyboard.pressed = 0;
    keyboard.text.clear();
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(impl->window, &windowW, &windowH);
    auto toPixels = [&](int x, int y) {
        return glm::vec2(float(x) * float(screen.width) / float(std::max(1, windowW)),
                         float(y) * float(screen.height) / float(std::max(1, windowH)));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quitRequested = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (onPause) onPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (onPause) onPause(false);
                break;
            case SDL_APP_TERMINATING:
                quitRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    minimized = true;
                    if (onPause) onPause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized) {
                    minimized = false;
                    if (onPause) onPause(false);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateScreenSize();
                    SDL_GetWindowSize(impl->window, &windowW, &windowH);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pointer.position = pointer.pressPosition = toPixels(e.button.x, e.button.y);
                    pointer.pressed = pointer.held = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pointer.position = pointer.releasePosition = toPixels(e.button.x, e.button.y);
                    pointer.released = true;
                    pointer.held = false;
                }
                break;
            case SDL_MOUSEMOTION:
                pointer.position = toPixels(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEWHEEL:
                pointer.scroll += e.wheel.preciseY;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                HandleFinger(e.type, int64_t(e.tfinger.fingerId), {e.tfinger.x * float(screen.width),
                                                                    e.tfinger.y * float(screen.height)});
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                HandleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.keysym.mod);
                break;
            case SDL_TEXTINPUT:
                keyboard.text += e.text.text;
                break;
            default:
                break;
        }
    }
    for (glm::vec2 tap : pendingTaps) {
        pointer.position = pointer.pressPosition = pointer.releasePosition = tap;
        pointer.pressed = pointer.released = true;
        pointer.held = false;
    }
    pendingTaps.clear();
    keyboard.pressed |= pendingKeys;
    pendingKeys = 0;
    for (auto [what, at] : pendingPointer) {
        pointer.position = at;
        pointer.pressed = what == Scripted::Press;
        pointer.released = what == Scripted::Release;
        pointer.held = what != Scripted::Release;
        if (pointer.pressed) pointer.pressPosition = at;
        if (pointer.released) pointer.releasePosition = at;
    }
    pendingPointer.clear();
}

void DesktopPlatform::HandleFinger(uint32_t type, int64_t id, glm::vec2 at) {
    auto spread = [this] {
        return fingers.size() == 2 ? glm::length(fingers[0].second - fingers[1].second) : 0.0f;
    };
    auto it = std::find_if(fingers.begin(), fingers.end(), [id](const auto& f) { return f.first == id; });
    if (type == SDL_FINGERDOWN) {
        if (it == fingers.end()) fingers.push_back({id, at});
        return;
    }
    if (it == fingers.end()) return;
    if (type == SDL_FINGERUP) {
        fingers.erase(it);
        return;
    }
    // Two fingers moving apart zoom in by how much further apart they are.
    float before = spread();
    it->second = at;
    float after = spread();
    if (before > 1.0f && after > 1.0f) pointer.pinch *= after / before;
}

bool DesktopPlatform::BeginFrame() {
    HandleEvents();
#ifndef __EMSCRIPTEN__
    // A game that may not run in the background sleeps while its window is minimised.
    while (!runInBackground && minimized && !quitRequested) {
        SDL_WaitEvent(nullptr);
        HandleEvents();
    }
#endif
    if (quitRequested) return false;
    uint64_t now = SDL_GetPerformanceCounter();
    realFrameTime = double(now - impl->lastCounter) / double(SDL_GetPerformanceFrequency());
    impl->intervalMs = realFrameTime * 1000.0;
    // --frame-time: screenshots of timed screens need frame N to be the same moment on any machine.
    if (frameTime > 0) realFrameTime = frameTime;
    impl->lastCounter = now;
    return true;
}

void DesktopPlatform::HideInputEdges(bool hide) {
    if (hide == edgesHidden) return;
    edgesHidden = hide;
    if (hide) {
        fullPointer = pointer;
        fullKeyboard = keyboard;
        pointer.pressed = pointer.released = false;
        pointer.scroll = 0;
        pointer.pinch = 1.0f;
        keyboard.pressed = 0;
        keyboard.text.clear();
    } else {
        pointer = fullPointer;
        keyboard = fullKeyboard;
    }
}

void DesktopPlatform::DropInput() {
    pointer = PointerState{};
    keyboard = KeyboardState{};
    pendingTaps.clear();
    pendingKeys = 0;
    pendingPointer.clear();
}

bool DesktopPlatform::InputPending() const {
    const PointerState& p = edgesHidden ? fullPointer : pointer;
    const KeyboardState& k = edgesHidden ? fullKeyboard : keyboard;
    return p.pressed || p.released || p.scroll != 0.0f || p.pinch != 1.0f || k.pressed != 0 || !k.text.empty();
}

void DesktopPlatform::EndFrame(bool capture) {
    scene.UpdateTrails(clock.Time());
    const uint64_t drawStart = SDL_GetPerformanceCounter();
    const bool timed = impl->autoQuality && impl->timer.Available();
    if (timed) impl->timer.Begin();
    if (gui.CoversScreen()) {
        // The interface hides the whole scene: nothing of it is drawn, not even its shadows.
        renderStats = {};
        glViewport(0, 0, screen.width, screen.height);
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (impl->rendererOk) {
        impl->renderer->Render(scene, clearColor, screen.width, screen.height, clock.Time());
        renderStats = impl->renderer->Stats();
        renderCpuMs = impl->renderer->CpuMs();
    } else {
        glViewport(0, 0, screen.width, screen.height);
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The interface over the scene, with the scene views it places.
    const int fbHeight = screen.height;
    auto drawView = [&](const Gui::PlacedView& v, const Rect& clip) {
        if (!impl->rendererOk) return;
        // GL counts rows from the bottom.
        auto box = [fbHeight](const Rect& r) {
            int x0 = int(std::floor(r.x)), x1 = int(std::ceil(r.x + r.w));
            int y0 = int(std::floor(r.y)), y1 = int(std::ceil(r.y + r.h));
            return GlRenderer::Box{x0, fbHeight - y1, x1 - x0, y1 - y0};
        };
        impl->renderer->RenderView(scene, v.view, box(v.screen), box(clip), clock.Time());
    };
    if (impl->countSamples) impl->samples.Begin(RenderPass::Gui);
    impl->guiRenderer.Render(gui, screen.width, screen.height, drawView);
    if (impl->countSamples) {
        impl->samples.End();
        impl->samples.Collect(renderStats);
    }
    if (gui.WantsTextInput() != bool(SDL_IsTextInputActive())) {
        if (gui.WantsTextInput())
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
#ifdef __EMSCRIPTEN__
    std::vector<ScreenRect> fields;
    for (const Rect& r : gui.TextFieldAreas()) fields.push_back(r.ToScreenRect());
    WebTextInput(gui.WantsTextInput(), fields);
#endif
    // The back buffer is undefined once shown: copy it first.
    if (capture) {
        impl->captureWidth = screen.width;
        impl->captureHeight = screen.height;
        impl->capture.resize(size_t(screen.width) * size_t(screen.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, screen.width, screen.height, GL_RGBA, GL_UNSIGNED_BYTE, impl->capture.data());
    }
    if (timed) impl->timer.End();
    SDL_GL_SwapWindow(impl->window);
    if (impl->autoQuality) {
        double wallMs =
            double(SDL_GetPerformanceCounter() - drawStart) * 1000.0 / double(SDL_GetPerformanceFrequency());
        MeasureQuality(timed ? impl->timer.TakeMs() : wallMs);
    }
#ifdef __EMSCRIPTEN__
    WebFrameDrawn();
#else
    // Keep to the frame rate without vertical sync.
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t period = freq / uint64_t(frameRate);
    uint64_t now = SDL_GetPerformanceCounter();
    if (impl->nextDeadline == 0 || now > impl->nextDeadline + period) impl->nextDeadline = now;
    impl->nextDeadline += period;
    while ((now = SDL_GetPerformanceCounter()) < impl->nextDeadline) {
        uint64_t leftMs = (impl->nextDeadline - now) * 1000 / freq;
        if (leftMs > 1) SDL_Delay(uint32_t(leftMs - 1));
    }
#endif
}

double DesktopPlatform::FrameBudgetMs() const {
    double period = 1000.0 / double(std::max(1, frameRate));
    // The GPU's own time must leave the CPU its share of the frame; a wall time around the swap
    // also holds the wait for the display, so only a frame that missed its turn counts as slow.
    return impl->timer.Available() ? 0.85 * period : 1.25 * period;
}

void DesktopPlatform::ApplyQuality() {
    const QualityStep& q = impl->quality.Current();
    impl->renderer->SetSceneQuality(q.samples, q.scale);
    impl->guiRenderer.SetStillSamples(q.samples);
}

void DesktopPlatform::MeasureQuality(double costMs) {
#ifdef __EMSCRIPTEN__
    // The browser draws after the frame returns: the time between its animation frames is the cost.
    costMs = impl->intervalMs;
#endif
    // A frame that drew no scene, or sent a level's meshes up, says nothing of the scene's cost.
    bool loading = gui.CoversScreen() || impl->renderer->Uploaded();
    if (costMs < 0 || !impl->quality.AddFrame(costMs, loading)) return;
    ApplyQuality();
    const QualityStep& q = impl->quality.Current();
    prefs->SetInt(KeySceneSamples, q.code);
    LogLine("Frames too slow for the scene's quality: " + std::to_string(q.samples) + " samples a pixel at " +
            std::to_string(int(std::lround(q.scale * 100))) + " % of the window's size from now on");
}

void DesktopPlatform::ConnectGui() {
    // The on-screen keyboard shows only while a text field has the focus.
    SDL_StopTextInput();
    // Light rays drawn as triangles of their own instead of in a still's draw, to compare the two
    // (development only; the render tests use it).
    if (DevTools() && std::getenv("TARVANE_RAYS_IN_PLACE")) gui.SetRayFansInPlace(true);
}

void DesktopPlatform::HandleKey(int sym, bool down, int mods) {
    static const std::pair<SDL_Keycode, Key> Keys[] = {
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_DELETE, Key::Delete},
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_HOME, Key::Home},
        {SDLK_END, Key::End},
        {SDLK_TAB, Key::Tab},
        {SDLK_a, Key::A},
        {SDLK_c, Key::C},
        {SDLK_v, Key::V},
        {SDLK_x, Key::X},
        {SDLK_z, Key::Z},
        {SDLK_y, Key::Y},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_h, Key::H},
        {SDLK_b, Key::B},
        {SDLK_f, Key::F},
        {SDLK_PLUS, Key::Plus},
        {SDLK_KP_PLUS, Key::Plus},
        {SDLK_EQUALS, Key::Plus},
        {SDLK_MINUS, Key::Minus},
        {SDLK_KP_MINUS, Key::Minus},
    };
    keyboard.ctrl = (mods & (KMOD_CTRL | KMOD_GUI)) != 0;
    keyboard.shift = (mods & KMOD_SHIFT) != 0;
    for (auto [code, key] : Keys) {
        if (code != sym) continue;
        uint32_t bit = KeyboardState::Bit(key);
        if (down) {
            keyboard.pressed |= bit;
            keyboard.held |= bit;
        } else {
            keyboard.held &= ~bit;
        }
    }
}

bool DesktopPlatform::SaveScreenshot(const std::string& path) {
    int w = impl->captureWidth, h = impl->captureHeight;
    if (impl->capture.empty() || w <= 0 || h <= 0) {
        LogLine("No frame to save as " + path);
        return false;
    }
    // GL rows run bottom-up; a PNG's top-down.
    std::vector<unsigned char> flipped(impl->capture.size());
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&impl->capture[size_t(h - 1 - y) * row], row, &flipped[size_t(y) * row]);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), w, h, 4, flipped.data(), int(row))) {
        LogLine("Could not write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace tarvane

namespace tarvane {

std::string DesktopPlatform::ClipboardText() {
    if (!SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

void DesktopPlatform::SetClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

std::string DesktopPlatform::DeviceModel() const {
    return SDL_GetPlatform();
}

}  // namespace tarvane
