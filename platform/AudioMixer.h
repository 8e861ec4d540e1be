// AudioMixer: the software mix of every voice into one stereo float stream, shared by both platforms.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Audio.h"

namespace tarvane {

class MixerVoice : public Voice {
  public:
    explicit MixerVoice(std::shared_ptr<std::mutex> lock) : lock(std::move(lock)) {}

    void SetVolume(float volume) override;
    float Volume() const override { return volume; }
    void SetPitch(float pitch) override;
    float Pitch() const override { return pitch; }
    void SetLoop(bool loop) override;
    bool Loop() const override { return loop; }
    void SetClip(ClipRef clip) override;
    const ClipRef& Clip() const override { return clip; }
    void Play() override;
    void Pause() override;
    bool IsPlaying() const override;
    void PlayOneShot(const ClipRef& clip, float volume) override;

    // One-shots that can sound at once on a voice; a further one replaces the one nearest its end.
    static constexpr int MaxOneShots = 8;
    // Adds this voice's sound to out (stereo frames); the mixer holds the lock.
    void MixLocked(float* out, size_t frames, int outputRate);

  private:
    struct OneShot {
        ClipRef clip;
        double position = 0;  // in source frames
        float volume = 0, pitch = 1;
    };
    void MixOwnLocked(float* out, size_t frames, int outputRate);
    void MixStreamLocked(float* out, size_t frames, int outputRate);
    bool NextStreamFrameLocked(float frame[2]);

    std::shared_ptr<std::mutex> lock;
    float volume = 1, pitch = 1;
    bool loop = false, playing = false;
    ClipRef clip;
    double position = 0;
    std::array<OneShot, MaxOneShots> oneShots;
    // A streamed own clip: its decoder, a chunk of decoded frames and the two frames resampled between.
    std::unique_ptr<AudioStream> stream;
    std::vector<float> chunk;
    size_t chunkFrames = 0, chunkPos = 0;
    float current[2] = {0, 0}, next[2] = {0, 0};
    bool streamPrimed = false;
};

class AudioMixer : public AudioOut {
  public:
    explicit AudioMixer(int outputRate = 48000) : outputRate(outputRate) {}

    std::weak_ptr<Voice> CreateVoice() override;
    void DestroyVoice(const std::weak_ptr<Voice>& voice) override;
    bool HasDevice() const override { return false; }

    // Overwrites out with frames stereo frames of the mix, clamped to [-1, 1].
    void Render(float* out, size_t frames);
    int OutputRate() const { return outputRate; }
    void SetOutputRate(int rate);

    // Destroys every voice, as a platform that lost its audio would; handles held elsewhere die.
    void DestroyVoices();
    size_t VoiceCount() const;

  protected:
    // The voice type this output makes; the headless platform records calls in its own.
    virtual std::shared_ptr<MixerVoice> NewVoice(std::shared_ptr<std::mutex> voiceLock);
    const std::vector<std::shared_ptr<MixerVoice>>& VoicesUnlocked() const { return voices; }

  private:
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::vector<std::shared_ptr<MixerVoice>> voices;
    int outputRate;
};

}  // namespace tarvane
