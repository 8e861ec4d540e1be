// DesktopAudio: SDL's audio thread pulls the mix of every voice as stereo float frames.
#include "platform/desktop/DesktopAudio.h"

#include <SDL.h>

#include "platform/Log.h"

namespace tarvane {

bool DesktopAudio::Open() {
    if (device != 0) return true;
    // Its own subsystem, so that a machine without sound still gets its window.
    if (!subsystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogLine(std::string("audio: no sound (") + SDL_GetError() + "); the game runs silently");
            return false;
        }
        subsystemStarted = true;
    }
    SDL_AudioSpec want{};
    want.freq = OutputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = [](void* self, Uint8* stream, int bytes) { Fill(self, stream, bytes); };
    want.userdata = this;
    SDL_AudioSpec got{};
    // The mixer follows the device's rate; SDL converts format and channels when it must.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        LogLine(std::string("audio: no sound device (") + SDL_GetError() + "); the game runs silently");
        return false;
    }
    SetOutputRate(got.freq);
    device = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void DesktopAudio::Close() {
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    if (subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
    }
}

void DesktopAudio::Fill(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<DesktopAudio*>(self);
    audio->Render(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

}  // namespace tarvane
