// GameAudio: start-up of the audio system, the effect voices used in turn, the switches and vibration.
#include "audio/GameAudio.h"

#include "platform/AudioFiles.h"

namespace tarvane {

const std::array<const char*, GameAudio::SfxCount> GameAudio::Files = {
    "sfx_click", "sfx_tap", "sfx_bump", "sfx_board", "sfx_full",    "sfx_depart", "sfx_horn",
    "sfx_coin",  "sfx_xp",  "sfx_win",  "sfx_lose",  "sfx_levelup", "sfx_unlock", "sfx_hint"};

const std::array<const char*, GameAudio::SfxCount> GameAudio::ClipNames = {
    "click", "tap", "bump", "board", "full",    "depart", "horn",
    "coin",  "xp",  "win",  "lose",  "levelup", "unlock", "hint"};

const std::array<const char*, 5> GameAudio::ZoneMusic = {"pradera", "desierto", "nevada", "ciudad", "noche"};

namespace {
// Keys of the player's switches; 1 is on, anything else off, and an absent key reads as on.
constexpr const char* SfxKey = "vrk.sfx";
constexpr const char* MusicKey = "vrk.music";
constexpr const char* HapticsKey = "vrk.haptics";
}  // namespace

bool GameAudio::VoicesAlive() {
    if (!PlatformAlive()) return false;
    if (!host.IsNone() && !platform->Scene().Alive(host)) return false;
    return !voices[0].expired() && !music.expired();
}

void GameAudio::Init(Platform& p, NodeHandle h) {
    if (ready && VoicesAlive()) return;
    // A new platform (a new run of the game in a test or tool) starts with a fresh clock: nothing
    // of the music or vibration pacing of the old one carries over.
    if (!(PlatformAlive() && platform == &p)) {
        nextVoice = 0;
        zone = -1;
        musicTarget = nullptr;
        wanted = Wanted::Nothing;
        lastHaptic = 0;
    }
    ready = false;
    platform = &p;
    platformLife = p.Lifetime();
    host = h;

    PrefStore& prefs = p.Prefs();
    SfxOn = prefs.GetInt(SfxKey, 1) == 1;
    MusicOn = prefs.GetInt(MusicKey, 1) == 1;
    HapticsOn = prefs.GetInt(HapticsKey, 1) == 1;

    // A rebuild replaces every voice: the ones still alive (the host node went, say) are removed.
    AudioOut& out = p.Audio();
    for (auto& v : voices) out.DestroyVoice(v);
    out.DestroyVoice(music);
    for (auto& v : voices) v = out.CreateVoice();
    music = out.CreateVoice();
    if (auto m = music.lock()) {
        m->SetLoop(true);
        m->SetVolume(0.35f);
    }

    for (int i = 0; i < SfxCount; ++i) {
        ClipRef recorded =
            LoadOptionalSound(std::string("Audio/") + Files[size_t(i)], ClipNames[size_t(i)], false);
        clips[size_t(i)] = recorded ? recorded : Synth(Sfx(i));
    }

    // Music is only ever recorded; a missing track stays none.
    menuClip = LoadOptionalSound("Audio/music_menu", "music_menu", true);
    gameClip = LoadOptionalSound("Audio/music_game", "music_game", true);
    for (size_t z = 0; z < ZoneMusic.size(); ++z)
        districtClips[z] = LoadOptionalSound(std::string("Audio/music_") + ZoneMusic[z],
                                             std::string("music_") + ZoneMusic[z], true);
    // A wanted track of an earlier build is looked up again among the clips just loaded.
    if (wanted == Wanted::Menu) musicTarget = menuClip;
    if (wanted == Wanted::Game) musicTarget = GameTrack();

    if (auto m = music.lock()) m->SetVolume(0.0f);
    musicVol = MusicFullVolume;
    musicCur = 0;
    ready = true;
}

void GameAudio::Play(Sfx s, float volume, float pitch) {
    if (!ready || !SfxOn) return;
    if (uint32_t(s) >= uint32_t(SfxCount)) return;
    std::weak_ptr<Voice>& slot = voices[size_t(nextVoice)];
    nextVoice = (nextVoice + 1) % VoiceCount;
    // A voice the platform destroyed silences every effect until the next Init.
    std::shared_ptr<Voice> voice = slot.lock();
    if (!voice || !PlatformAlive() || (!host.IsNone() && !platform->Scene().Alive(host))) {
        ready = false;
        return;
    }
    voice->SetPitch(pitch);
    voice->PlayOneShot(clips[size_t(s)], volume);
}

void GameAudio::Haptic(int ms) {
    if (!HapticsOn || ms <= 0 || !PlatformAlive()) return;
    // Pulses closer together than the gap are dropped, not delayed.
    double now = platform->GetClock().UnscaledTime();
    if (now - lastHaptic < HapticGap) return;
    lastHaptic = now;
    platform->Vibrator().Vibrate(ms);
}

void GameAudio::SaveSettings() {
    if (!PlatformAlive()) return;
    PrefStore& prefs = platform->Prefs();
    prefs.SetInt(SfxKey, SfxOn ? 1 : 0);
    prefs.SetInt(MusicKey, MusicOn ? 1 : 0);
    prefs.SetInt(HapticsKey, HapticsOn ? 1 : 0);
    prefs.Flush();
}

}  // namespace tarvane
