// WebPage: the calls into the page's script (page/tarvane-page.js), which owns the browser's APIs.
#include "platform/web/WebPage.h"

#include <emscripten.h>
#include <malloc.h>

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

}  // namespace

// The bytes the game holds on its heap now, for the memory figures (docs/performance.md): the
// WebAssembly memory itself only ever grows.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned TarvaneHeapInUse() {
    return unsigned(mallinfo().uordblks);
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

}  // namespace tarvane
