// Music: the menu, game and district tracks on one looping voice, switched with a fade-out and fade-in.
#include <algorithm>

#include "audio/GameAudio.h"

namespace tarvane {

namespace {
constexpr float SwitchFadeRate = 1.6f;  // volume per second while one track gives way to another
constexpr float FadeRate = 0.8f;        // volume per second otherwise
constexpr float Silent = 0.001f;

float MoveTowards(float current, float target, float maxStep) {
    if (current < target) return std::min(target, current + maxStep);
    return std::max(target, current - maxStep);
}
}  // namespace

const ClipRef& GameAudio::GameTrack() {
    if (zone >= 0 && zone < int(districtClips.size()) && districtClips[size_t(zone)])
        return districtClips[size_t(zone)];
    return gameClip;
}

std::shared_ptr<Voice> GameAudio::MusicVoice() {
    return PlatformAlive() ? music.lock() : nullptr;
}

void GameAudio::SetMusic(bool menu) {
    wanted = menu ? Wanted::Menu : Wanted::Game;
    musicTarget = menu ? menuClip : GameTrack();
}

void GameAudio::SetZone(int z) {
    zone = z;
    // Only while the game music is wanted does a new district change it; the menu keeps its track.
    if (wanted == Wanted::Game) musicTarget = GameTrack();
}

void GameAudio::Tick(float dt) {
    if (!ready) return;
    std::shared_ptr<Voice> voice = MusicVoice();
    if (!voice) return;
    dt = std::max(0.0f, dt);
    bool switching = voice->Clip() != musicTarget;
    float target = MusicOn && musicTarget && !switching ? musicVol : 0.0f;
    float rate = switching ? SwitchFadeRate : FadeRate;
    musicCur = MoveTowards(musicCur, target, rate * dt);
    voice->SetVolume(musicCur);
    if (switching) {
        // The old track fades out first; the new one starts silent and fades in from the next frame.
        if (musicCur <= Silent) {
            voice->SetClip(musicTarget);
            if (musicTarget && MusicOn) voice->Play();
        }
    } else if (musicTarget) {
        if (MusicOn && !voice->IsPlaying())
            voice->Play();
        else if (!MusicOn && voice->IsPlaying() && musicCur <= Silent)
            voice->Pause();
    }
}

}  // namespace tarvane
