// WebPage: what the browser build's platform asks of the page around the game (platform/web/page/).
#pragma once

#include <vector>

#include "platform/Audio.h"
#include "platform/Input.h"

namespace tarvane {

// The page's safe area insets (CSS env(safe-area-inset-*)) in CSS pixels: x left, y top, width
// right, height bottom.
ScreenRect WebSafeAreaInsets();
// Writes the data folder to the browser's IndexedDB as soon as the writes in progress allow: every
// commit of the store, so that a closed tab or a killed browser keeps it.
void WebSaveDataFolder();
// A frame was drawn: the page takes its loading screen away after the first one.
void WebFrameDrawn();
// One vibrator pulse, where the browser has navigator.vibrate.
void WebVibrate(int ms);
// Suspends or resumes the page's Web Audio output (a hidden page is silent).
void WebSetAudioSuspended(bool suspended);
// After each frame: whether a text field has the keyboard, and where the frame's text fields are, in
// drawable pixels. The page keeps a hidden input for them, which a phone opens its on-screen
// keyboard for, and passes what is typed into it back as SDL's text and key events.
void WebTextInput(bool wanted, const std::vector<ScreenRect>& fields);

// The phone's vibrator through navigator.vibrate; silent where the browser has none.
class WebHaptics : public Haptics {
  public:
    void Vibrate(int ms) override { WebVibrate(ms); }
};

}  // namespace tarvane
