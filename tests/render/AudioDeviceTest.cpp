// Audio tests of the real executable: the mix reaches SDL's device (the disk driver writes it to a
// file), and a machine without any sound device still runs the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/TestPaths.h"
#include "tests/render/OneSample.h"

namespace {

namespace fs = std::filesystem;

class AudioDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tarvane-audio-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "res" / "Audio");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tarvane under Xvfb with the given environment; returns the exit status.
    int Run(const std::string& env, const std::string& args) {
        std::string cmd = "TARVANE_DATA_DIR='" + (dir / "data").string() + "' TARVANE_RESOURCES='" +
                          (dir / "res").string() + "' " + env + " xvfb-run -a '" + TARVANE_EXE + "' " + tarvane::AtOneSample(args) +
                          " >'" + (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() {
        std::ifstream in(dir / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A 16-bit mono WAV of a 440 Hz square wave at half scale, for the game track.
    void WriteTrack(const std::string& name, int frames) {
        std::vector<int16_t> samples(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) samples[size_t(i)] = (i / 25) % 2 ? 16000 : -16000;
        uint32_t bytes = uint32_t(frames) * 2;
        std::ofstream out(dir / "res" / "Audio" / (name + ".wav"), std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050),
            u32(44100), u16(2), u16(16), out.write("data", 4), u32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(bytes));
    }
    fs::path dir;
};

TEST_F(AudioDevice, TheGameTrackReachesTheSoundDevice) {
    WriteTrack("music_game", 22050);
    fs::path raw = dir / "device.raw";
    // A small window draws quickly; frames of a fixed length fade the music in by frame 25 of 120
    // however fast the machine draws, while the disk driver writes the mix in real time.
    ASSERT_EQ(Run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw.string() + "'",
                  "--size 180x320 --level 1 --frame-time 0.05 --frames 120"),
              0)
        << Output();
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> mix(bytes.size() / sizeof(float));
    std::memcpy(mix.data(), bytes.data(), mix.size() * sizeof(float));
    ASSERT_GT(mix.size(), 20000u) << Output();
    // After the fade-in the square wave plays at the full music volume, 0.45 × 0.49.
    float peak = 0;
    size_t loud = 0;
    for (float s : mix) {
        peak = std::max(peak, std::abs(s));
        loud += std::abs(s) > 0.2f;
    }
    EXPECT_NEAR(peak, 0.45f * 16000.0f / 32768.0f, 0.01f);
    EXPECT_GT(loud, mix.size() / 4);
}

TEST_F(AudioDevice, NoSoundDeviceIsNotAnError) {
    ASSERT_EQ(Run("SDL_AUDIODRIVER=nosuchdriver", "--frames 30"), 0) << Output();
    EXPECT_NE(Output().find("the game runs silently"), std::string::npos) << Output();
}

}  // namespace
