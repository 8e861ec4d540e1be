// Audio: clips of PCM samples, the voices that play them, the sound output and the vibrator.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvane {

// Frames decoded on demand from a clip too long to hold in memory (music).
class AudioStream {
  public:
    virtual ~AudioStream() = default;
    // Writes up to frames interleaved frames into out and answers how many; 0 at the end.
    virtual size_t Read(float* out, size_t frames) = 0;
    // Back to the first frame; false when the source cannot be read again.
    virtual bool Rewind() = 0;
};

// Sound as float samples in [-1, 1], interleaved by channel, or a file decoded while it plays.
class AudioClip {
  public:
    using StreamOpener = std::function<std::unique_ptr<AudioStream>()>;

    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int rate, int channels);
    // A streamed clip: every voice that plays it opens its own decoder through open.
    static std::shared_ptr<const AudioClip> Streamed(std::string name, int rate, int channels, size_t frames,
                                                     StreamOpener open);

    const std::string& Name() const { return name; }
    int Rate() const { return rate; }
    int Channels() const { return channels; }
    size_t Frames() const { return frames; }
    double Seconds() const { return rate > 0 ? double(frames) / rate : 0.0; }
    bool IsStreamed() const { return bool(opener); }
    // The samples of a clip held in memory; empty for a streamed one.
    const std::vector<float>& Samples() const { return samples; }
    // A fresh decoder of a streamed clip; null for a clip in memory or a file that went away.
    std::unique_ptr<AudioStream> OpenStream() const { return opener ? opener() : nullptr; }

  private:
    std::string name;
    int rate = 0, channels = 1;
    size_t frames = 0;
    std::vector<float> samples;
    StreamOpener opener;
};
using ClipRef = std::shared_ptr<const AudioClip>;

// One playing source: its own clip (play, pause, loop) plus one-shots that overlap on top of it.
class Voice {
  public:
    virtual ~Voice() = default;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual float Volume() const = 0;
    // Speed factor that also scales the pitch (resampling); one-shots keep the factor they started with.
    virtual void SetPitch(float pitch) = 0;
    virtual float Pitch() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual bool Loop() const = 0;
    // The voice's own clip; changing it stops what it played. Null leaves the voice without a clip.
    virtual void SetClip(ClipRef clip) = 0;
    virtual const ClipRef& Clip() const = 0;
    // Plays the own clip: from where Pause left it, else from its start.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual bool IsPlaying() const = 0;
    // Plays clip once at volume (0..1, times the voice volume); earlier sounds keep sounding.
    virtual void PlayOneShot(const ClipRef& clip, float volume) = 0;
};

// The machine's sound output. Without a device every call still works and nothing is heard.
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    // A new silent voice. The output owns it: the handle dies with the output.
    virtual std::weak_ptr<Voice> CreateVoice() = 0;
    // Stops and removes a voice; its handles die. A dead handle is ignored.
    virtual void DestroyVoice(const std::weak_ptr<Voice>& voice) = 0;
    // True when the mix reaches a sound device.
    virtual bool HasDevice() const = 0;
};

// Short vibration pulses.
class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int ms) = 0;
};

}  // namespace tarvane
