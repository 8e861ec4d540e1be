// AudioMixer: voices with linear-interpolation resampling, looping, pausing and overlapping one-shots.
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tarvane {

// Builds clips and mixes the voices that play them into interleaved stereo floats. Render clears
// the buffer, lets each voice add its own clip and its one-shots, resampled to the output rate,
// and limits the sum. A clip in memory is read by index, a streamed one through a chunk of decoded
// frames. The mixer and its voices share one mutex: control calls take it themselves, while
// methods ending in Locked expect the caller to hold it.
std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int rate, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->rate = rate;
    clip->channels = std::max(1, channels);
    // Rounds down, so a trailing partial frame is not counted: 5 stereo samples make 2 frames.
    clip->frames = samples.size() / size_t(clip->channels);
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Streamed(std::string name, int rate, int channels, size_t frames,
                                                     StreamOpener open) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->rate = rate;
    clip->channels = std::max(1, channels);
    clip->frames = frames;
    // IsStreamed goes by this callback, so open must not be empty.
    clip->opener = std::move(open);
    return clip;
}

namespace {
// Frames of a streamed clip decoded at a time.
constexpr size_t ChunkFrames = 2048;

// Left and right of frame i of an in-memory clip; a mono clip feeds both sides.
inline void FrameAt(const AudioClip& clip, size_t i, float frame[2]) {
    // i must be below Frames(), as nothing is checked here. Channels after the second are not
    // heard.
    const float* s = clip.Samples().data() + i * size_t(clip.Channels());
    frame[0] = s[0];
    frame[1] = clip.Channels() > 1 ? s[1] : s[0];
}
}  // namespace

void MixerVoice::SetVolume(float v) {
    std::lock_guard guard(*lock);
    volume = std::clamp(v, 0.0f, 1.0f);
}

void MixerVoice::SetPitch(float p) {
    std::lock_guard guard(*lock);
    // At 0 the voice's own clip stands still yet counts as playing, while one-shots started at 0
    // are dropped by the next mix.
    pitch = std::max(0.0f, p);
}

void MixerVoice::SetLoop(bool on) {
    std::lock_guard guard(*lock);
    loop = on;
}

void MixerVoice::SetClip(ClipRef newClip) {
    // Opening a decoder reads the file: done before taking the lock so the mix never waits on it.
    std::unique_ptr<AudioStream> newStream =
        newClip && newClip->IsStreamed() ? newClip->OpenStream() : nullptr;
    // Allocated here so that the mix does not have to: 4096 floats for a stereo stream.
    std::vector<float> newChunk;
    if (newStream) newChunk.resize(ChunkFrames * size_t(newClip->Channels()));
    // The old stream and clip move into these and are destroyed after the lock is released, so
    // closing a file does not hold up the mix.
    std::unique_ptr<AudioStream> oldStream;
    ClipRef oldClip;
    {
        std::lock_guard guard(*lock);
        oldClip = std::move(clip);
        oldStream = std::move(stream);
        clip = std::move(newClip);
        stream = std::move(newStream);
        chunk.swap(newChunk);
        // Frames left from the old stream must not be heard in the new one; the next mix reads a
        // fresh chunk.
        chunkFrames = chunkPos = 0;
        streamPrimed = false;
        position = 0;
        playing = false;
    }
}

void MixerVoice::Play() {
    std::lock_guard guard(*lock);
    if (!clip) return;
    if (clip->IsStreamed() && !stream) return;  // the file could not be opened
    // position is left alone: after Pause it marks where to go on, and a clip that ran out was
    // already put back to its start.
    playing = true;
}

void MixerVoice::Pause() {
    std::lock_guard guard(*lock);
    playing = false;
}

bool MixerVoice::IsPlaying() const {
    std::lock_guard guard(*lock);
    return playing;
}

void MixerVoice::PlayOneShot(const ClipRef& shot, float shotVolume) {
    // One-shots are read by index from memory, which a streamed clip cannot offer, and a clip
    // without frames would divide by zero below.
    if (!shot || shot->IsStreamed() || shot->Frames() == 0) return;
    std::lock_guard guard(*lock);
    // A free slot, else the one-shot closest to its end: it is the least missed.
    OneShot* slot = nullptr;
    // Below zero, so that even a one-shot that has just started (0 done) can be picked.
    double mostDone = -1;
    for (OneShot& s : oneShots) {
        if (!s.clip) {
            slot = &s;
            break;
        }
        // Compares the share played, not the time left: 900 of 1000 frames (0.9) gives way before
        // 5000 of 10000 (0.5).
        double done = s.position / double(s.clip->Frames());
        if (done > mostDone) {
            mostDone = done;
            slot = &s;
        }
    }
    slot->clip = shot;  // copying the reference allocates nothing
    slot->position = 0;
    slot->volume = std::clamp(shotVolume, 0.0f, 1.0f);
    slot->pitch = pitch;
}

void MixerVoice::MixLocked(float* out, size_t frames, int outputRate) {
    if (playing && clip) {
        if (clip->IsStreamed())
            MixStreamLocked(out, frames, outputRate);
        else
            MixOwnLocked(out, frames, outputRate);
    }
    // Runs whether or not the own clip plays, so Pause does not silence one-shots.
    for (OneShot& s : oneShots) {
        if (!s.clip) continue;
        const AudioClip& c = *s.clip;
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz output at pitch 1 advances
        // by 0.5.
        double step = double(c.Rate()) / double(outputRate) * double(s.pitch);
        float gain = s.volume * volume;
        size_t total = c.Frames();
        float a[2], b[2];
        for (size_t f = 0; f < frames; ++f) {
            size_t i = size_t(s.position);
            if (i >= total || step <= 0) {
                // An empty clip marks the slot as free for PlayOneShot.
                s.clip.reset();
                break;
            }
            float frac = float(s.position - double(i));
            FrameAt(c, i, a);
            if (i + 1 < total)
                FrameAt(c, i + 1, b);
            else
                b[0] = b[1] = 0;
            out[2 * f] += gain * (a[0] + (b[0] - a[0]) * frac);
            out[2 * f + 1] += gain * (a[1] + (b[1] - a[1]) * frac);
            s.position += step;
        }
    }
}

void MixerVoice::MixOwnLocked(float* out, size_t frames, int outputRate) {
    const AudioClip& c = *clip;
    size_t total = c.Frames();
    double step = double(c.Rate()) / double(outputRate) * double(pitch);
    if (total == 0 || step <= 0) return;
    float a[2], b[2];
    for (size_t f = 0; f < frames; ++f) {
        if (position >= double(total)) {
            if (!loop) {
                playing = false;
                position = 0;
                return;
            }
            // Keeps the overshoot so that loops stay in time: 1000.5 in a clip of 1000 frames goes
            // on at 0.5. It also copes with a step longer than the clip.
            position = std::fmod(position, double(total));
        }
        size_t i = size_t(position);
        float frac = float(position - double(i));
        FrameAt(c, i, a);
        // The last frame blends into the first when looping, so the seam has no jump, and into
        // silence otherwise.
        if (i + 1 < total)
            FrameAt(c, i + 1, b);
        else if (loop)
            FrameAt(c, 0, b);
        else
            b[0] = b[1] = 0;
        out[2 * f] += volume * (a[0] + (b[0] - a[0]) * frac);
        out[2 * f + 1] += volume * (a[1] + (b[1] - a[1]) * frac);
        position += step;
    }
}

bool MixerVoice::NextStreamFrameLocked(float frame[2]) {
    int channels = clip->Channels();
    if (chunkPos >= chunkFrames) {
        chunkFrames = stream->Read(chunk.data(), ChunkFrames);
        chunkPos = 0;
        // Rewinds once at most: a stream that is still empty after it ends the sound even when
        // looping, instead of spinning here.
        if (chunkFrames == 0 && loop && stream->Rewind())
            chunkFrames = stream->Read(chunk.data(), ChunkFrames);
        if (chunkFrames == 0) return false;
    }
    const float* s = chunk.data() + chunkPos * size_t(channels);
    frame[0] = s[0];
    frame[1] = channels > 1 ? s[1] : s[0];
    ++chunkPos;
    return true;
}

void MixerVoice::MixStreamLocked(float* out, size_t frames, int outputRate) {
    double step = double(clip->Rate()) / double(outputRate) * double(pitch);
    if (step <= 0) return;
    // Interpolation needs two frames, so the first mix after SetClip or after the end of a run
    // fetches both.
    if (!streamPrimed) {
        if (!NextStreamFrameLocked(current) || !NextStreamFrameLocked(next)) {
            playing = false;
            return;
        }
        streamPrimed = true;
        position = 0;
    }
    for (size_t f = 0; f < frames; ++f) {
        // Here position is just the fraction between current and next, in [0, 1), not a place in
        // the clip.
        float frac = float(position);
        out[2 * f] += volume * (current[0] + (next[0] - current[0]) * frac);
        out[2 * f + 1] += volume * (current[1] + (next[1] - current[1]) * frac);
        position += step;
        // One step can pass several frames: 0.5 plus a step of 2 gives 2.5, so two frames are
        // taken and 0.5 remains.
        while (position >= 1.0) {
            position -= 1.0;
            current[0] = next[0];
            current[1] = next[1];
            if (!NextStreamFrameLocked(next)) {
                // The end of a stream that does not loop: back to its start for the next Play.
                playing = false;
                // Makes the next Play fetch a new pair instead of blending from the old end.
                streamPrimed = false;
                chunkFrames = chunkPos = 0;
                stream->Rewind();
                return;
            }
        }
    }
}

std::weak_ptr<Voice> AudioMixer::CreateVoice() {
    // The voice gets the mixer's own mutex, so its setters and Render exclude each other.
    auto voice = NewVoice(lock);
    std::lock_guard guard(*lock);
    voices.push_back(voice);
    return voice;
}

std::shared_ptr<MixerVoice> AudioMixer::NewVoice(std::shared_ptr<std::mutex> voiceLock) {
    return std::make_shared<MixerVoice>(std::move(voiceLock));
}

void AudioMixer::DestroyVoice(const std::weak_ptr<Voice>& voice) {
    std::shared_ptr<Voice> target = voice.lock();
    if (!target) return;
    // Takes the voice out of the list under the lock but lets it die after, so closing its decoder
    // does not block Render.
    std::shared_ptr<MixerVoice> gone;
    {
        std::lock_guard guard(*lock);
        auto it = std::find(voices.begin(), voices.end(), target);
        if (it == voices.end()) return;
        gone = std::move(*it);
        voices.erase(it);
    }
}

void AudioMixer::Render(float* out, size_t frames) {
    // Voices add to the buffer, so it must start silent.
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard guard(*lock);
    for (auto& v : voices) v->MixLocked(out, frames, outputRate);
    // Limits the finished sum, not each voice: 0.8 and 0.7 make 1.5, which goes out as 1.
    for (size_t i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard guard(*lock);
    // Voices divide by this rate, so it must not be zero.
    outputRate = std::max(1, rate);
}

void AudioMixer::DestroyVoices() {
    // Filled by the swap and emptied after the lock is released, as in DestroyVoice.
    std::vector<std::shared_ptr<MixerVoice>> gone;
    {
        std::lock_guard guard(*lock);
        gone.swap(voices);
    }
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard guard(*lock);
    return voices.size();
}

}  // namespace tarvane
