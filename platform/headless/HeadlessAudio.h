// HeadlessAudio: a mixer with no device whose voices record every request, and a vibrator that
// records its pulses, so that tests can check what the game asked to hear and feel.
#pragma once

#include <string>
#include <vector>

#include "platform/AudioMixer.h"

namespace tarvane {

// One request made of a headless voice.
struct VoiceCall {
    enum class Kind : int32_t {
        OneShot = 0,
        Play = 1,
        Pause = 2,
        SetClip = 3,
        Volume = 4,
        Pitch = 5,
        Loop = 6
    };
    Kind kind = Kind::OneShot;
    std::string clip;  // OneShot and SetClip: the clip's name ("" for none)
    float volume = 0;  // OneShot: the one-shot's volume; Volume: the new volume (recorded when it changes)
    float pitch = 0;   // the voice's pitch when the call was made
};

class RecordingVoice : public MixerVoice {
  public:
    using MixerVoice::MixerVoice;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetLoop(bool loop) override;
    void SetClip(ClipRef clip) override;
    void Play() override;
    void Pause() override;
    void PlayOneShot(const ClipRef& clip, float volume) override;

    std::vector<VoiceCall> calls;
    // Only the one-shots, in order.
    std::vector<VoiceCall> OneShots() const;
};

class HeadlessAudio : public AudioMixer {
  public:
    HeadlessAudio() : AudioMixer(22050) {}
    // The voices in the order the game created them; null past the end or once destroyed.
    RecordingVoice* Voice(size_t index) const;
    size_t Voices() const { return VoicesUnlocked().size(); }
    void ClearCalls();

  protected:
    std::shared_ptr<MixerVoice> NewVoice(std::shared_ptr<std::mutex> voiceLock) override;
};

class HeadlessHaptics : public Haptics {
  public:
    void Vibrate(int ms) override { pulses.push_back(ms); }
    std::vector<int> pulses;  // the length of every pulse, in milliseconds
};

}  // namespace tarvane
