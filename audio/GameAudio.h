// GameAudio: the synthesised sound effects, the effect voices, music with fades, the sound
// switches and vibration. A static class: one audio system for the whole program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Platform.h"
#include "platform/SceneGraph.h"

namespace tarvane {

// Every sound effect of the game; the value indexes the clip table.
enum class Sfx : int32_t {
    Click = 0,
    Tap = 1,
    Bump = 2,
    Board = 3,
    Full = 4,
    Depart = 5,
    Horn = 6,
    Coin = 7,
    Xp = 8,
    Win = 9,
    Lose = 10,
    LevelUp = 11,
    Unlock = 12,
    Hint = 13,
};

class GameAudio {
  public:
    GameAudio() = delete;

    static constexpr int Rate = 22050;  // samples per second of every synthesised clip
    static constexpr int SfxCount = 14;
    static constexpr int VoiceCount = 6;
    static constexpr float MusicFullVolume = 0.45f;
    static constexpr double HapticGap = 0.12;  // unscaled seconds between two vibration pulses

    // Recorded effect tried before each synthesised one, as "Audio/" + name, in Sfx order.
    static const std::array<const char*, SfxCount> Files;
    // Name of each synthesised clip, in Sfx order.
    static const std::array<const char*, SfxCount> ClipNames;
    // District tracks, as "Audio/music_" + name, in district order.
    static const std::array<const char*, 5> ZoneMusic;

    // The player's switches; Init reads them from the store, SaveSettings writes them.
    static inline bool SfxOn = true;
    static inline bool MusicOn = true;
    static inline bool HapticsOn = true;

    // Builds the voices on host, synthesises the effects and loads the optional recordings. A second
    // call while everything still exists changes nothing.
    static void Init(Platform& platform, NodeHandle host);
    // Plays one effect once at volume (0..1) and pitch (a speed factor, 1 unchanged). Allocates nothing.
    static void Play(Sfx s, float volume = 1.0f, float pitch = 1.0f);
    // The menu track, or the game track of the current district.
    static void SetMusic(bool menu);
    // The current district (0..4); a new district changes the game music at once.
    static void SetZone(int z);
    // The district of a level: ten levels each, the five repeating from level 51; the daily
    // challenge always plays in the first.
    static int ZoneFor(int level, bool daily) { return daily ? 0 : ((level - 1) / 10) % 5; }
    // Advances the music fades by dt seconds of unscaled time; once per frame.
    static void Tick(float dt);
    // One vibration pulse of ms milliseconds, at most one every 0.12 seconds.
    static void Haptic(int ms);
    // Stores the three switches and flushes the store.
    static void SaveSettings();

    // ---- Synthesis: pure functions of time t in seconds ----
    static ClipRef Synth(Sfx s);
    // A mono clip of ceil(seconds * Rate) samples; sample i is f(i / Rate) clamped to [-1, 1].
    static ClipRef Make(std::string name, float seconds, const std::function<float(float)>& f);
    // Exponential decay of 4.5 time constants over dur, after a linear attack.
    static float Env(float t, float dur, float attack);
    static float Sine(float hz, float t);
    // A sine gliding linearly from f0 to f1 Hz over dur.
    static float Tone(float f0, float f1, float t, float dur);
    // Noise without a random source, so that every run sounds the same.
    static float Noise(float t);
    // The notes one after another, step seconds each, the last ringing on for 0.35 seconds.
    static ClipRef Arp(std::string name, const std::vector<float>& notes, float step, float volume);

    // ---- State, for the settings panel and tests ----
    static bool Ready() { return ready; }
    static int NextVoice() { return nextVoice; }
    static const ClipRef& ClipOf(Sfx s) { return clips[size_t(s)]; }
    static int Zone() { return zone; }
    static float MusicCur() { return musicCur; }
    static const ClipRef& MusicTarget() { return musicTarget; }
    static const ClipRef& MenuClip() { return menuClip; }
    static const ClipRef& GameClip() { return gameClip; }
    static const ClipRef& DistrictClip(int z) { return districtClips[size_t(z)]; }
    // The district track of the current district, else the general game track (either may be none).
    static const ClipRef& GameTrack();
    // The music voice, when it still exists.
    static std::shared_ptr<Voice> MusicVoice();

  private:
    enum class Wanted : int32_t { Nothing = 0, Menu = 1, Game = 2 };
    static bool VoicesAlive();
    static bool PlatformAlive() { return !platformLife.expired(); }

    static inline Platform* platform = nullptr;
    static inline std::weak_ptr<const void> platformLife;
    static inline NodeHandle host;
    static inline std::array<std::weak_ptr<Voice>, VoiceCount> voices;
    static inline std::weak_ptr<Voice> music;
    static inline int nextVoice = 0;
    static inline std::array<ClipRef, SfxCount> clips;
    static inline bool ready = false;

    static inline ClipRef menuClip, gameClip;
    static inline std::array<ClipRef, 5> districtClips;
    static inline int zone = -1;
    static inline ClipRef musicTarget;
    static inline Wanted wanted = Wanted::Nothing;
    static inline float musicVol = MusicFullVolume;
    static inline float musicCur = 0;
    static inline double lastHaptic = 0;
};

}  // namespace tarvane
