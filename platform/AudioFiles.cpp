// AudioFiles: OGG and WAV decoding, the streaming readers music plays through, and the WAV writer.
#include "platform/AudioFiles.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace tarvane {

namespace {

// Turns .ogg and .wav files into clips, either decoded whole into float samples or opened as
// streams, and writes a clip held in memory back out as a WAV file. The suffix picks the decoder.
// The streaming openers read the format and length, close the file and give the clip a callback
// that reopens it, so each decoder has its own handle and read position. A failure comes back as
// null or false with the reason in the error string.
bool EndsWith(const std::string& s, std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    // Only s is lowered, so suffix must be given in lower case: "A.OGG" matches ".ogg", but
    // nothing matches ".OGG".
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower((unsigned char)s[s.size() - suffix.size() + i]) != suffix[i]) return false;
    return true;
}

// ---- OGG ----

class VorbisStream : public AudioStream {
  public:
    // Takes ownership of v, which the destructor closes. v must not be null, as its channel count
    // is read here.
    explicit VorbisStream(stb_vorbis* v) : v(v), channels(stb_vorbis_get_info(v).channels) {}
    ~VorbisStream() override { stb_vorbis_close(v); }
    size_t Read(float* out, size_t frames) override {
        // stb_vorbis takes the room in out as a count of floats but answers in frames: 2048 stereo
        // frames pass 4096 and return at most 2048.
        int got = stb_vorbis_get_samples_float_interleaved(v, channels, out, int(frames) * channels);
        return size_t(std::max(0, got));
    }
    bool Rewind() override { return stb_vorbis_seek_start(v) != 0; }

  private:
    stb_vorbis* v;
    int channels;
};

ClipRef LoadOgg(const std::string& file, std::string name, std::string& error) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    // Answers the frames per channel, negative on failure. The samples come from malloc, so they
    // are released with free, which also accepts the null left by a failed open.
    int frames = stb_vorbis_decode_filename(file.c_str(), &channels, &rate, &data);
    if (frames <= 0 || channels <= 0 || rate <= 0) {
        std::free(data);
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    std::vector<float> samples(size_t(frames) * size_t(channels));
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1, so no clamp is
    // needed.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(data[i]) / 32768.0f;
    std::free(data);
    return AudioClip::FromSamples(std::move(name), std::move(samples), rate, channels);
}

ClipRef OpenOgg(const std::string& file, std::string name, std::string& error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &code, nullptr);
    if (!v) {
        error = "not a readable Ogg Vorbis file (stb_vorbis error " + std::to_string(code) + ")";
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    size_t frames = stb_vorbis_stream_length_in_samples(v);
    // This decoder only served to read the format and length; playing voices open their own
    // through the callback below.
    stb_vorbis_close(v);
    if (info.channels <= 0 || info.sample_rate == 0) {
        error = "an Ogg Vorbis file without sound";
        return nullptr;
    }
    // The path is captured by value because the callback lives as long as the clip, well past this
    // call.
    return AudioClip::Streamed(std::move(name), int(info.sample_rate), info.channels, frames,
                               [file]() -> std::unique_ptr<AudioStream> {
                                   int err = 0;
                                   stb_vorbis* s = stb_vorbis_open_filename(file.c_str(), &err, nullptr);
                                   if (!s) return nullptr;
                                   return std::make_unique<VorbisStream>(s);
                               });
}

// ---- WAV ----

ClipRef LoadWav(const std::string& file, std::string name, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
        error = std::string("not a readable WAV file: ") + SDL_GetError();
        return nullptr;
    }
    if (length == 0) {
        SDL_FreeWAV(buffer);
        error = "a WAV file without samples";
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // Rate and channels are the same on both sides, so only the sample format changes. The answer
    // is 1 when a conversion is needed, 0 when the samples already are native floats, negative on
    // error.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, spec.channels,
                                  spec.freq);
    if (built < 0 || spec.channels == 0 || spec.freq <= 0) {
        SDL_FreeWAV(buffer);
        error = std::string("a WAV format that cannot be converted: ") + SDL_GetError();
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the samples at their largest: 1000 bytes of
    // 16-bit samples become 2000 bytes of floats.
    std::vector<Uint8> work(size_t(length) * size_t(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0) {
        error = std::string("cannot convert the WAV samples: ") + SDL_GetError();
        return nullptr;
    }
    // len_cvt is only set by a conversion; without one the loaded length still holds.
    size_t bytes = built == 1 ? size_t(cvt.len_cvt) : size_t(length);
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    // A float file passes through unconverted: a damaged sample must not reach the mix.
    for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    return AudioClip::FromSamples(std::move(name), std::move(samples), spec.freq, spec.channels);
}

// The layout of a WAV file's samples, read from its chunks without loading the samples.
struct WavLayout {
    int format = 0;  // 1 integer PCM, 3 IEEE float
    int channels = 0, rate = 0, bits = 0;
    // File position of the first sample byte, where a stream starts and where Rewind returns to.
    long dataOffset = 0;
    uint32_t dataBytes = 0;
};

// Builds the value from little-endian bytes by shifting, whatever the host's byte order or the
// alignment of p: 44 AC 00 00 gives 44100.
uint32_t U32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Walks the chunks until the data chunk, which must come after the format chunk. Each break leads
// to the shared error at the end. f stays open for the caller to close.
bool ReadWavLayout(std::FILE* f, WavLayout& w, std::string& error) {
    unsigned char head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    bool haveFmt = false;
    unsigned char chunk[8];
    while (std::fread(chunk, 1, 8, f) == 8) {
        uint32_t size = U32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char fmt[40] = {};
            // At most 40 bytes are kept and the seek below skips the rest: a 60-byte chunk is read
            // for 40 and skipped for 20.
            size_t want = std::min<size_t>(size, sizeof fmt);
            // The fields read below reach up to byte 15, so a chunk shorter than 16 bytes cannot
            // describe the samples.
            if (size < 16 || std::fread(fmt, 1, want, f) != want) break;
            w.format = U16(fmt);
            w.channels = U16(fmt + 2);
            w.rate = int(U32(fmt + 4));
            w.bits = U16(fmt + 14);
            if (w.format == 0xFFFE && size >= 26) w.format = U16(fmt + 24);  // extensible: the sub-format
            haveFmt = true;
            if (size > want && std::fseek(f, long(size - want), SEEK_CUR) != 0) break;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFmt) break;
            // The chunk's 8-byte header has just been read, so the file stands at the first
            // sample.
            w.dataOffset = std::ftell(f);
            w.dataBytes = size;
            bool pcm = w.format == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
            bool flt = w.format == 3 && w.bits == 32;
            // More than 8 channels is a damaged header, not music: it would only size huge buffers.
            if (!(pcm || flt) || w.channels <= 0 || w.channels > 8 || w.rate <= 0) {
                error = "a WAV sample format that is not plain PCM or float";
                return false;
            }
            return true;
        } else if (std::fseek(f, long(size + (size & 1)), SEEK_CUR) != 0) {
            // RIFF pads chunks of odd length, so a 5-byte chunk is skipped as 6 bytes. A failed
            // seek ends the walk.
            break;
        }
    }
    error = "a WAV file without a format and data chunk";
    return false;
}

// Reads a WAV file's samples a chunk at a time, converting them to float.
class WavStream : public AudioStream {
  public:
    // Takes ownership of f, which must already stand at w.dataOffset. w must have passed
    // ReadWavLayout, whose checks keep frameBytes above zero for the division in Read.
    WavStream(std::FILE* f, const WavLayout& w)
        : f(f), w(w), frameBytes(size_t(w.channels) * size_t(w.bits / 8)) {}
    ~WavStream() override { std::fclose(f); }
    size_t Read(float* out, size_t frames) override {
        // Stops at the end of the data chunk, so chunks behind it are not played as sound. A
        // partial last frame is dropped: 1003 bytes in 4-byte frames give 250 frames.
        size_t left = (w.dataBytes - consumed) / frameBytes;
        frames = std::min(frames, left);
        raw.resize(frames * frameBytes);
        // Counts whole frames. A file shorter than its header says gives a short count here and
        // then 0, which readers take as the end.
        size_t got = std::fread(raw.data(), frameBytes, frames, f);
        consumed += uint32_t(got * frameBytes);
        const unsigned char* p = raw.data();
        for (size_t i = 0; i < got * size_t(w.channels); ++i, p += w.bits / 8) out[i] = Sample(p);
        return got;
    }
    bool Rewind() override {
        // Must go with the seek: with the old count, Read would still find nothing left after the
        // end.
        consumed = 0;
        return std::fseek(f, w.dataOffset, SEEK_SET) == 0;
    }

  private:
    float Sample(const unsigned char* p) const {
        switch (w.bits) {
            case 8:
                // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 255 gives
                // about 0.992.
                return (float(p[0]) - 128.0f) / 128.0f;
            case 16:
                return float(int16_t(U16(p))) / 32768.0f;
            case 24:
                // The three bytes go to the top of a 32-bit word so that the shift back down
                // carries the sign: FF FF FF becomes -1, not 16777215.
                return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >>
                             8) /
                       8388608.0f;
            default:
                // Only 32-bit samples get here, as ReadWavLayout accepts no other width beyond
                // those above; the format tells float from integer.
                if (w.format == 3) {
                    float v;
                    std::memcpy(&v, p, 4);
                    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
                }
                // The division runs in double, which holds all 32 bits exactly; only the result is
                // rounded to float.
                return float(double(int32_t(U32(p))) / 2147483648.0);
        }
    }
    std::FILE* f;
    WavLayout w;
    size_t frameBytes;
    uint32_t consumed = 0;
    std::vector<unsigned char> raw;
};

ClipRef OpenWav(const std::string& file, std::string name, std::string& error) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        error = "cannot open the file";
        return nullptr;
    }
    WavLayout w;
    bool ok = ReadWavLayout(f, w, error);
    // Closed before ok is looked at, so both outcomes release the handle.
    std::fclose(f);
    if (!ok) return nullptr;
    size_t frames = w.dataBytes / (size_t(w.channels) * size_t(w.bits / 8));
    if (frames == 0) {
        error = "a WAV file without samples";
        return nullptr;
    }
    // The callback keeps a copy of the layout and seeks straight to the samples without reading
    // the header again, so the file must keep its layout while the clip is in use.
    return AudioClip::Streamed(std::move(name), w.rate, w.channels, frames,
                               [file, w]() -> std::unique_ptr<AudioStream> {
                                   std::FILE* s = std::fopen(file.c_str(), "rb");
                                   if (!s) return nullptr;
                                   if (std::fseek(s, w.dataOffset, SEEK_SET) != 0) {
                                       std::fclose(s);
                                       return nullptr;
                                   }
                                   return std::make_unique<WavStream>(s, w);
                               });
}

}  // namespace

// The suffix alone picks the decoder; the contents are first looked at there.
ClipRef LoadSoundFile(const std::string& file, std::string name, std::string& error) {
    if (EndsWith(file, ".ogg")) return LoadOgg(file, std::move(name), error);
    if (EndsWith(file, ".wav")) return LoadWav(file, std::move(name), error);
    error = "not an .ogg or .wav file";
    return nullptr;
}

ClipRef OpenMusicFile(const std::string& file, std::string name, std::string& error) {
    if (EndsWith(file, ".ogg")) return OpenOgg(file, std::move(name), error);
    if (EndsWith(file, ".wav")) return OpenWav(file, std::move(name), error);
    error = "not an .ogg or .wav file";
    return nullptr;
}

ClipRef LoadOptionalSound(std::string_view path, std::string name, bool stream) {
    std::string file = FindResource(path, {".ogg", ".wav"});
    if (file.empty()) return nullptr;
    // The reason goes into the log line only; the caller just sees null.
    std::string error;
    ClipRef clip =
        stream ? OpenMusicFile(file, std::move(name), error) : LoadSoundFile(file, std::move(name), error);
    // Effects have a synthesised stand-in; music has none.
    if (!clip)
        LogLine("audio: cannot read " + file + " (" + error + "); " +
                (stream ? "the game plays without this track" : "the built-in sound plays instead"));
    return clip;
}

bool WriteWavFile(const std::string& file, const AudioClip& clip, std::string& error) {
    // A streamed clip holds no samples in memory, so the loop below would have nothing to read.
    if (clip.IsStreamed()) {
        error = "a streamed clip cannot be written";
        return false;
    }
    std::vector<unsigned char> bytes;
    // Low byte first, as WAV wants it on any host.
    auto put16 = [&](uint32_t v) { bytes.push_back(uint8_t(v)), bytes.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    uint32_t frames = uint32_t(clip.Frames());
    uint32_t rate = uint32_t(clip.Rate());
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for the WAVE tag, 24 for the format chunk,
    // 8 for the data header, then 2 per frame. 100 frames give 236.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // integer PCM
    put16(1);  // mono
    put32(rate);
    // Bytes per second, at 2 bytes per mono frame: 88200 for a rate of 44100. The frame size and
    // the bits per sample follow.
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // Stepping by the channel count picks the first channel: frame 3 of a stereo clip is
        // sample 6.
        float s = std::clamp(clip.Samples()[size_t(i) * size_t(clip.Channels())], -1.0f, 1.0f);
        // Scaling by 32767 keeps +1 inside int16_t, where 32768 would not fit; -1 becomes -32767.
        put16(uint16_t(int16_t(std::lrint(s * 32767.0f))));
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in the test below.
    out.close();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace tarvane
