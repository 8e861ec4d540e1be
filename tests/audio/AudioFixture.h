// AudioFixture: a headless platform with the audio system built on it, and a private resource folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/GameAudio.h"
#include "platform/AudioFiles.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

// A resource folder of the test's own, named by TARVANE_RESOURCES while the test runs.
class TempResources {
  public:
    TempResources() {
        dir = std::filesystem::temp_directory_path() /
              ("tarvane-res-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Audio");
        if (const char* old = std::getenv("TARVANE_RESOURCES")) saved = old, hadSaved = true;
        ::setenv("TARVANE_RESOURCES", dir.c_str(), 1);
    }
    ~TempResources() {
        if (hadSaved)
            ::setenv("TARVANE_RESOURCES", saved.c_str(), 1);
        else
            ::unsetenv("TARVANE_RESOURCES");
        std::filesystem::remove_all(dir);
    }
    // Writes Audio/<name>.wav with the samples f(i) of a mono clip at rate.
    std::vector<float> WriteWav(const std::string& name, size_t frames, int rate,
                                const std::function<float(size_t)>& f) {
        std::vector<float> samples(frames);
        for (size_t i = 0; i < frames; ++i) samples[i] = f(i);
        ClipRef clip = AudioClip::FromSamples(name, samples, rate, 1);
        std::string error;
        EXPECT_TRUE(WriteWavFile((dir / "Audio" / (name + ".wav")).string(), *clip, error)) << error;
        return samples;
    }
    std::filesystem::path dir;

  private:
    std::string saved;
    bool hadSaved = false;
};

class AudioFixture : public ::testing::Test {
  protected:
    void Boot() {
        host = p.Scene().Create("TarvaneGame");
        GameAudio::Init(p, host);
    }
    // Frames of 1/60 s: the clock and the music advance together, as in the game.
    void Run(double seconds) {
        int frames = int(std::lround(seconds * 60.0));
        for (int i = 0; i < frames; ++i) {
            p.BeginFrame(1.0 / 60.0);
            GameAudio::Tick(p.GetClock().UnscaledDeltaTime());
        }
    }
    RecordingVoice& Effect(int i) { return *p.Audio().Voice(size_t(i)); }
    // The music voice is created after the six effect voices.
    RecordingVoice& Music() { return *p.Audio().Voice(GameAudio::VoiceCount); }

    TempResources resources;
    HeadlessPlatform p;
    NodeHandle host;
};

}  // namespace tarvane
