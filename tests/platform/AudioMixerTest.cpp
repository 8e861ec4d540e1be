// Tests of the software mix: resampling by pitch, overlapping one-shots, looping, pausing and volume.
#include <gtest/gtest.h>

#include <vector>

#include "platform/AudioMixer.h"

namespace tarvane {
namespace {

// A ramp clip: sample i is i / 1000, so every output sample says which source position it came from.
ClipRef Ramp(size_t frames, int rate = 1000) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = float(i) / 1000.0f;
    return AudioClip::FromSamples("ramp", std::move(s), rate, 1);
}

// Render writes interleaved stereo, so the even samples are the left channel. Each call also moves
// the mixer on by that many frames, so the tests call this in sequence and sometimes drop the
// result just to let time pass.
std::vector<float> Left(AudioMixer& mixer, size_t frames) {
    std::vector<float> stereo(2 * frames), left(frames);
    mixer.Render(stereo.data(), frames);
    for (size_t i = 0; i < frames; ++i) left[i] = stereo[2 * i];
    return left;
}

TEST(AudioMixerTest, PitchScalesSpeedByResampling) {
    struct Case {
        float pitch;
        int clipRate, outRate;
        double step;  // source frames per output frame
    };
    // The step is pitch * clipRate / outRate. The last row, for example, gives 1.5 * 2000 / 1000 =
    // 3 source frames per output frame.
    const Case cases[] = {{1.0f, 1000, 1000, 1.0},
                          {2.0f, 1000, 1000, 2.0},
                          {0.5f, 1000, 1000, 0.5},
                          {1.0f, 1000, 2000, 0.5},
                          {1.5f, 2000, 1000, 3.0}};
    for (const Case& c : cases) {
        AudioMixer mixer(c.outRate);
        auto voice = mixer.CreateVoice().lock();
        voice->SetPitch(c.pitch);
        voice->PlayOneShot(Ramp(400, c.clipRate), 1.0f);
        std::vector<float> out = Left(mixer, 100);
        // At step 0.5 an odd k falls between two source samples: k = 9 reads position 4.5 and must
        // give 0.0045, halfway between its neighbours.
        for (size_t k = 0; k < 100 && double(k) * c.step < 399; k += 9)
            EXPECT_NEAR(out[k], float(double(k) * c.step / 1000.0), 1e-5)
                << "pitch " << c.pitch << " frame " << k;
        // The one-shot ends after 400 / step output frames and leaves silence.
        size_t length = size_t(400.0 / c.step);
        std::vector<float> rest = Left(mixer, 2 * length + 10);
        EXPECT_EQ(rest.back(), 0.0f) << "pitch " << c.pitch;
    }
}

TEST(AudioMixerTest, OneShotsOverlapAndKeepTheirOwnPitch) {
    AudioMixer mixer(1000);
    auto voice = mixer.CreateVoice().lock();
    voice->PlayOneShot(Ramp(400), 0.5f);
    Left(mixer, 10);
    voice->SetPitch(2.0f);
    voice->PlayOneShot(Ramp(400), 1.0f);
    std::vector<float> out = Left(mixer, 50);
    // For k = 7 the first shot is at source frame 17 and gives 0.0085. The second is at frame 14
    // and gives 0.014, so the sum is 0.0225.
    for (size_t k = 0; k < 50; k += 7) {
        float first = 0.5f * float(10 + k) / 1000.0f;  // still at pitch 1
        float second = float(2 * k) / 1000.0f;
        EXPECT_NEAR(out[k], first + second, 1e-5) << k;
    }

    // More one-shots than a voice holds: the newest replaces one and is heard.
    AudioMixer full(1000);
    auto crowded = full.CreateVoice().lock();
    // A constant clip makes the output level count the shots that sound. The sums below hold only
    // while 0.1 * MaxOneShots stays within the mix's limit of 1.
    ClipRef tenth = AudioClip::FromSamples("c", std::vector<float>(100, 0.1f), 1000, 1);
    for (int i = 0; i < MixerVoice::MaxOneShots; ++i) crowded->PlayOneShot(tenth, 1.0f);
    EXPECT_NEAR(Left(full, 1)[0], 0.1f * MixerVoice::MaxOneShots, 1e-5);
    crowded->PlayOneShot(AudioClip::FromSamples("d", std::vector<float>(100, 0.05f), 1000, 1), 1.0f);
    EXPECT_NEAR(Left(full, 1)[0], 0.1f * (MixerVoice::MaxOneShots - 1) + 0.05f, 1e-5);
    // Volume reaches shots that are already playing, unlike pitch, which each shot keeps from its
    // start.
    crowded->SetVolume(0.5f);
    EXPECT_NEAR(Left(full, 1)[0], 0.5f * (0.1f * (MixerVoice::MaxOneShots - 1) + 0.05f), 1e-5);
}

TEST(AudioMixerTest, OwnClipLoopsPausesAndResumes) {
    AudioMixer mixer(1000);
    auto voice = mixer.CreateVoice().lock();
    voice->SetClip(Ramp(100));
    voice->SetLoop(true);
    voice->SetVolume(0.5f);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(Left(mixer, 10)[5], 0.0f) << "a clip only sounds once played";
    voice->Play();
    std::vector<float> out = Left(mixer, 250);
    // The probes straddle the loop point: frame 99 is the clip's last sample, frame 100 is sample
    // 0 again and frame 163 is sample 63.
    for (size_t k : {0u, 42u, 99u, 100u, 163u, 249u})
        EXPECT_NEAR(out[k], 0.5f * float(k % 100) / 1000.0f, 1e-5) << k;
    voice->Pause();
    EXPECT_EQ(Left(mixer, 20)[10], 0.0f);
    voice->Play();
    // 250 frames are two loops and a half, so the next source frame is 50. The 20 paused frames
    // must not move it.
    EXPECT_NEAR(Left(mixer, 1)[0], 0.5f * 50 / 1000.0f, 1e-5) << "resumes where it paused";

    // Without looping the clip plays once and stops.
    voice->SetClip(Ramp(100));
    voice->SetLoop(false);
    voice->Play();
    Left(mixer, 150);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(AudioMixerTest, TheMixIsClampedAndDestroyedVoicesGoSilent) {
    AudioMixer mixer(1000);
    // Two voices at 0.9 add up to 1.8, which the mix cuts to exactly 1.
    std::vector<float> loud(50, 0.9f);
    ClipRef clip = AudioClip::FromSamples("loud", loud, 1000, 1);
    std::weak_ptr<Voice> a = mixer.CreateVoice(), b = mixer.CreateVoice();
    a.lock()->PlayOneShot(clip, 1.0f);
    b.lock()->PlayOneShot(clip, 1.0f);
    EXPECT_EQ(Left(mixer, 10)[3], 1.0f);
    // The clips still have 30 frames left here, so the silence comes from destroying the voices
    // and not from their end. The weak pointers expire because the mixer held the last owning
    // references.
    mixer.DestroyVoices();
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(Left(mixer, 10)[3], 0.0f);
}

}  // namespace
}  // namespace tarvane
