// DesktopAudio: the shared mixer played through SDL's audio device, and the desktop's (absent) vibrator.
#pragma once

#include <cstdint>

#include "platform/AudioMixer.h"

namespace tarvane {

class DesktopAudio : public AudioMixer {
  public:
    DesktopAudio() : AudioMixer(48000) {}
    ~DesktopAudio() override { Close(); }
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Starts SDL's audio subsystem and opens the default device; false, with one log line, when
    // there is none. Without a device the voices keep working and nothing is heard.
    bool Open();
    // Stops the device; the audio thread has left the mix when this returns.
    void Close();
    bool HasDevice() const override { return device != 0; }

  private:
    static void Fill(void* self, uint8_t* stream, int bytes);
    uint32_t device = 0;
    bool subsystemStarted = false;
};

// A desktop has no vibrator: every pulse is dropped.
class DesktopHaptics : public Haptics {
  public:
    void Vibrate(int) override {}
};

}  // namespace tarvane
