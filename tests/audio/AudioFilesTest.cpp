// Tests of the sound files: OGG decoded whole and streamed, WAV sample formats both ways, damaged
// files, and how a resource path finds its file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/Resources.h"
#include "tests/audio/AudioFixture.h"
#include "tests/TestPaths.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

// 0.25 s of a 440 Hz sine at half scale on the left and silence on the right, 22 050 Hz stereo.
const fs::path ToneOgg = fs::path(TARVANE_SOURCE_DIR) / "tests/audio/data/tone440.ogg";

// Drains a stream from its current position into one interleaved vector. Read counts in frames,
// not floats, so the chunk holds 300 * channels values, and a stereo read that returns 212 frames
// appends 424 floats. The stream is left at its end, so a caller must Rewind before reading it
// again.
std::vector<float> ReadAll(AudioStream& s, int channels) {
    std::vector<float> all, chunk(size_t(300 * channels));
    // Zero ends the loop. A short read does not, and only the frames it reports are copied,
    // because the rest of the chunk still holds older samples.
    while (size_t got = s.Read(chunk.data(), 300))
        all.insert(all.end(), chunk.begin(), chunk.begin() + long(got) * channels);
    return all;
}

TEST(AudioFilesTest, OggDecodesWholeForEffectsAndStreamsForMusic) {
    std::string error;
    ClipRef whole = LoadSoundFile(ToneOgg.string(), "tone", error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->Rate(), 22050);
    EXPECT_EQ(whole->Channels(), 2);
    // 0.25 s at 22 050 Hz is 5512.5 frames, of which 5512 whole ones remain.
    EXPECT_EQ(whole->Frames(), 5512u);
    float leftPeak = 0, rightPeak = 0;
    int crossings = 0;
    // Samples are interleaved, left at 2f and right at 2f + 1. The loop stops one frame early
    // because it also looks at the next left sample, at 2f + 2.
    for (size_t f = 0; f + 1 < whole->Frames(); ++f) {
        float l = whole->Samples()[2 * f], next = whole->Samples()[2 * f + 2];
        leftPeak = std::max(leftPeak, std::abs(l));
        rightPeak = std::max(rightPeak, std::abs(whole->Samples()[2 * f + 1]));
        // Zero counts as positive here, so a sample exactly on zero cannot be counted as two
        // crossings. A sine changes sign twice per cycle: 110 cycles give 220.
        crossings += (l < 0) != (next < 0);
    }
    EXPECT_NEAR(leftPeak, 0.5f, 0.05f);
    EXPECT_LT(rightPeak, 0.02f);
    EXPECT_NEAR(crossings, 220, 6);  // 440 Hz for 0.25 s

    ClipRef streamed = OpenMusicFile(ToneOgg.string(), "tone", error);
    ASSERT_TRUE(streamed) << error;
    EXPECT_TRUE(streamed->IsStreamed());
    EXPECT_TRUE(streamed->Samples().empty());
    EXPECT_EQ(streamed->Frames(), 5512u);
    auto stream = streamed->OpenStream();
    ASSERT_TRUE(stream);
    std::vector<float> first = ReadAll(*stream, 2);
    ASSERT_EQ(first.size(), whole->Samples().size());
    // The odd step makes the checked indices alternate between the channels: 0 is left, 97 right,
    // 194 left.
    for (size_t i = 0; i < first.size(); i += 97) EXPECT_NEAR(first[i], whole->Samples()[i], 1e-3) << i;
    ASSERT_TRUE(stream->Rewind());
    // Exact equality, length included: a rewind must restart at the very first frame and leave no
    // decoder state behind.
    EXPECT_EQ(ReadAll(*stream, 2), first);
}

// A WAV file of one channel with the given sample format and raw sample bytes.
void WriteRawWav(const fs::path& file, uint16_t format, uint16_t bits, const std::vector<uint8_t>& data) {
    std::ofstream out(file, std::ios::binary);
    // The integers go out in the machine's own byte order, which is what RIFF needs on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint16_t block = bits / 8;
    // The RIFF size counts everything after itself: WAVE, the LIST, fmt and data chunks with their
    // 8-byte headers, and the samples. Eight sample bytes give 58. Adding a chunk means adding to
    // this sum.
    out.write("RIFF", 4), u32(uint32_t(4 + 8 + 16 + 8 + 6 + 8 + data.size())), out.write("WAVE", 4);
    // An unknown chunk before the format, as some editors write; readers must skip it.
    out.write("LIST", 4), u32(6), out.write("abcdef", 6);
    // The byte rate and block size follow from the sample width: 24 bits make a block of 3 and 24
    // 000 bytes per second.
    out.write("fmt ", 4), u32(16), u16(format), u16(1), u32(8000), u32(8000u * block), u16(block), u16(bits);
    out.write("data", 4), u32(uint32_t(data.size()));
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

TEST(AudioFilesTest, WavSampleFormatsReadTheSameWholeAndStreamed) {
    // Declared first so that it is destroyed last: the folder is removed only after the streams
    // reading from it are gone.
    TempResources res;
    float half = 0.5f, minusQuarter = -0.25f;
    std::vector<uint8_t> f32(8);
    std::memcpy(f32.data(), &half, 4);
    std::memcpy(f32.data() + 4, &minusQuarter, 4);
    struct Case {
        const char* name;
        uint16_t format, bits;
        // Integer samples (format 1) are little-endian. Eight-bit ones are unsigned around 128, so
        // 192 is 64 / 128 = 0.5 and 96 is -0.25. Wider ones are signed: 0x4000 is 16384 / 32768 =
        // 0.5 and 0xE000 is -8192 / 32768 = -0.25. Format 3 is float.
        std::vector<uint8_t> data;
    };
    // Each holds the two samples 0.5 and -0.25.
    const Case cases[] = {{"u8", 1, 8, {192, 96}},
                          {"s16", 1, 16, {0x00, 0x40, 0x00, 0xE0}},
                          {"s24", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}},
                          {"s32", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0}},
                          {"f32", 3, 32, f32}};
    for (const Case& c : cases) {
        fs::path file = res.dir / (std::string(c.name) + ".wav");
        WriteRawWav(file, c.format, c.bits, c.data);
        std::string error;
        ClipRef streamed = OpenMusicFile(file.string(), c.name, error);
        ASSERT_TRUE(streamed) << c.name << ": " << error;
        EXPECT_EQ(streamed->Rate(), 8000) << c.name;
        auto stream = streamed->OpenStream();
        ASSERT_TRUE(stream) << c.name;
        std::vector<float> got = ReadAll(*stream, 1);
        ASSERT_EQ(got.size(), 2u) << c.name;
        // Both values are exact in all five formats, even at 8 bits, so this tight bound needs no
        // allowance for rounding in the file.
        EXPECT_NEAR(got[0], 0.5f, 1e-6) << c.name;
        EXPECT_NEAR(got[1], -0.25f, 1e-6) << c.name;

        ClipRef whole = LoadSoundFile(file.string(), c.name, error);
        ASSERT_TRUE(whole) << c.name << ": " << error;
        ASSERT_EQ(whole->Frames(), 2u) << c.name;
        EXPECT_NEAR(whole->Samples()[0], 0.5f, 1e-3) << c.name;
        EXPECT_NEAR(whole->Samples()[1], -0.25f, 1e-3) << c.name;
    }
}

TEST(AudioFilesTest, DamagedFloatSamplesReadAsSilenceOrFullScale) {
    // A float WAV can hold anything: not-a-number or infinity would poison the whole mix, and values
    // beyond full scale break the clip's promise of [-1, 1]. Whole and streamed read alike.
    TempResources res;
    // Negative infinity must read as 0, not -1, so a reader has to test for finite values before
    // it clamps. The finite 2.5 and -3 do clamp, to 1 and -1.
    const float samples[] = {std::nanf(""), 2.5f, -INFINITY, 0.5f, -3.0f};
    const float expect[] = {0.0f, 1.0f, 0.0f, 0.5f, -1.0f};
    std::vector<uint8_t> data(sizeof samples);
    std::memcpy(data.data(), samples, sizeof samples);
    fs::path file = res.dir / "damaged.wav";
    WriteRawWav(file, 3, 32, data);
    std::string error;
    ClipRef whole = LoadSoundFile(file.string(), "damaged", error);
    ASSERT_TRUE(whole) << error;
    ClipRef streamed = OpenMusicFile(file.string(), "damaged", error);
    ASSERT_TRUE(streamed) << error;
    auto stream = streamed->OpenStream();
    ASSERT_TRUE(stream);
    std::vector<float> read = ReadAll(*stream, 1);
    ASSERT_EQ(whole->Samples().size(), 5u);
    ASSERT_EQ(read.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        // Not-a-number equals nothing, so one that slipped through would fail this comparison too.
        EXPECT_EQ(whole->Samples()[i], expect[i]) << i;
        EXPECT_EQ(read[i], expect[i]) << i;
    }
}

TEST(AudioFilesTest, DamagedFilesGiveAnErrorNotAClip) {
    TempResources res;
    struct Case {
        const char* file;
        std::string bytes;
    };
    // The header-only bytes contain zeros, so the string is given its length of 12; without it the
    // text would end after the fifth byte.
    const Case cases[] = {{"empty.wav", ""},
                          {"text.wav", "hello, this is not audio"},
                          {"header-only.wav", std::string("RIFF\x04\0\0\0WAVE", 12)},
                          {"text.ogg", "OggS but nothing after"},
                          {"music.mp3", "ID3"}};
    for (const Case& c : cases) {
        fs::path file = res.dir / c.file;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the loaders open the file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(LoadSoundFile(file.string(), "x", error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
        // Cleared so that the first loader's message cannot pass for the second's.
        error.clear();
        EXPECT_FALSE(OpenMusicFile(file.string(), "x", error)) << c.file;
        EXPECT_FALSE(error.empty()) << c.file;
    }
    std::string error;
    EXPECT_FALSE(LoadSoundFile((res.dir / "missing.ogg").string(), "x", error));

    // A well-formed file without a single sample would silence its effect, or stand in for a track
    // that falls back to the general one: it is refused like a damaged file.
    fs::path silent = res.dir / "no-samples.wav";
    // The header is complete and its data chunk has size 0, so only the missing samples can cause
    // the refusal.
    WriteRawWav(silent, 1, 16, {});
    error.clear();
    EXPECT_FALSE(LoadSoundFile(silent.string(), "x", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(OpenMusicFile(silent.string(), "x", error));
    EXPECT_FALSE(error.empty());
}

TEST(AudioFilesTest, AResourcePathFindsItsFileUnderTheRootOnly) {
    TempResources res;
    std::ofstream(res.dir / "Audio" / "both.ogg") << "o";
    std::ofstream(res.dir / "Audio" / "both.wav") << "w";
    std::ofstream(res.dir / "Audio" / "wav.wav") << "w";
    // A folder whose name matches path and extension: a lookup that only asked whether the path
    // exists would return it.
    fs::create_directories(res.dir / "Audio" / "dir.ogg");
    std::ofstream(res.dir / "outside.wav") << "w";
    // Both files exist, so the order of the extensions decides; the next lookup falls through to
    // the second one.
    EXPECT_EQ(FindResource("Audio/both", {".ogg", ".wav"}), (res.dir / "Audio" / "both.ogg").string());
    EXPECT_EQ(FindResource("Audio/wav", {".ogg", ".wav"}), (res.dir / "Audio" / "wav.wav").string());
    EXPECT_EQ(FindResource("Audio/missing", {".ogg", ".wav"}), "");
    EXPECT_EQ(FindResource("Audio/dir", {".ogg"}), "") << "a folder is not a file";
    // outside.wav does exist, directly under the root, so the empty result comes from the form of
    // the path: a step up with .. is refused, and so is the absolute path below.
    EXPECT_EQ(FindResource("Audio/../outside", {".wav"}), "");
    EXPECT_EQ(FindResource((res.dir / "outside").string(), {".wav"}), "");
}

}  // namespace
}  // namespace tarvane
