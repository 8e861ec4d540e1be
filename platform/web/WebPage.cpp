// WebPage: the calls into the page's script (page/tarvane-page.js), which owns the browser's APIs.
#include "platform/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tarvane {

namespace {

// EM_JS names its JavaScript with a '$' that -Wpedantic reports.
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

EM_JS(void, JsSafeArea, (float* out), {
    const insets = Module.tarvanePage.SafeAreaInsets();
    HEAPF32[(out >> 2) + 0] = insets.left;
    HEAPF32[(out >> 2) + 1] = insets.top;
    HEAPF32[(out >> 2) + 2] = insets.right;
    HEAPF32[(out >> 2) + 3] = insets.bottom;
});

EM_JS(void, JsSaveDataFolder, (), { Module.tarvanePage.SaveDataFolder(); });

EM_JS(void, JsFrameDrawn, (), { Module.tarvanePage.FrameDrawn(); });

EM_JS(void, JsVibrate, (int ms), { Module.tarvanePage.Vibrate(ms); });

EM_JS(void, JsSetAudioSuspended, (int suspended), { Module.tarvanePage.SetAudioSuspended(suspended !== 0); });

EM_JS(void, JsTextInput, (int wanted, const float* rects, int count), {
    Module.tarvanePage.TextInput(wanted !== 0, Array.from(HEAPF32.subarray(rects >> 2, (rects >> 2) + 4 * count)));
});

// The keys of the page's text input that the game's fields act on, by the browser's key names;
// what it types goes in as text.
struct PageKey {
    std::string_view name;
    SDL_Keycode code;
};
constexpr PageKey PageKeys[] = {
    {"Backspace", SDLK_BACKSPACE}, {"Delete", SDLK_DELETE},  {"Enter", SDLK_RETURN},     {"Tab", SDLK_TAB},
    {"Escape", SDLK_ESCAPE},       {"ArrowLeft", SDLK_LEFT}, {"ArrowRight", SDLK_RIGHT}, {"ArrowUp", SDLK_UP},
    {"ArrowDown", SDLK_DOWN},      {"Home", SDLK_HOME},      {"End", SDLK_END},
};
// With Ctrl (or Cmd): select all, copy, cut, undo, redo. Pasting is the browser's own, into the input.
constexpr PageKey PageCtrlKeys[] = {
    {"a", SDLK_a}, {"c", SDLK_c}, {"x", SDLK_x}, {"z", SDLK_z}, {"y", SDLK_y},
};

}  // namespace

// The bytes the game holds on its heap now, for the memory figures (docs/performance.md): the
// WebAssembly memory itself only ever grows.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned TarvaneHeapInUse() {
    return unsigned(mallinfo().uordblks);
}

// Text typed into the page's input, in UTF-8, for the field that has the keyboard: SDL's text events
// hold a few bytes each, so it goes in as several, cut between characters.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvaneWebText(const char* utf8) {
    std::string_view text(utf8);
    while (!text.empty()) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        size_t n = std::min(text.size(), sizeof(e.text.text) - 1);
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        if (n == 0) break;  // not UTF-8
        std::memcpy(e.text.text, text.data(), n);
        SDL_PushEvent(&e);
        text.remove_prefix(n);
    }
}

// A key pressed in the page's input: with `send`, the game gets it pressed and let go (on the next
// frame); without, the page only asks. 1 when the game acts on the key (the page then keeps it from
// the browser), 0 for a key that types text or that the game has no use for.
extern "C" EMSCRIPTEN_KEEPALIVE int TarvaneWebKey(const char* name, int shift, int ctrl, int send) {
    std::string_view key(name);
    SDL_Keycode code = SDLK_UNKNOWN;
    for (const PageKey& k : PageKeys)
        if (k.name == key) code = k.code;
    if (ctrl)
        for (const PageKey& k : PageCtrlKeys)
            if (k.name == key) code = k.code;
    if (code == SDLK_UNKNOWN) return 0;
    if (!send) return 1;
    SDL_Event e{};
    e.key.keysym.sym = code;
    e.key.keysym.mod = Uint16((shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0));
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    return 1;
}

ScreenRect WebSafeAreaInsets() {
    float v[4] = {0, 0, 0, 0};
    JsSafeArea(v);
    return {v[0], v[1], v[2], v[3]};
}

void WebSaveDataFolder() { JsSaveDataFolder(); }

void WebFrameDrawn() { JsFrameDrawn(); }

void WebVibrate(int ms) { JsVibrate(ms); }

void WebSetAudioSuspended(bool suspended) { JsSetAudioSuspended(suspended ? 1 : 0); }

void WebTextInput(bool wanted, const std::vector<ScreenRect>& fields) {
    std::vector<float> flat;
    flat.reserve(4 * fields.size());
    for (const ScreenRect& r : fields) flat.insert(flat.end(), {r.x, r.y, r.width, r.height});
    JsTextInput(wanted ? 1 : 0, flat.data(), int(fields.size()));
}

}  // namespace tarvane
