// Tests of the synthesised effects: clip lengths, clamping, and sample values at chosen times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "audio/GameAudio.h"

namespace tarvane {
namespace {

constexpr double TwoPi = 6.283185307179586;

// Picks the frame nearest to t seconds. The index is not checked, so t must lie inside the clip.
double Sample(const ClipRef& clip, double t) {
    return clip->Samples()[size_t(std::lround(t * GameAudio::Rate))];
}
double At(size_t i) {
    return double(i) / GameAudio::Rate;
}
// A linear rise over attack seconds times an exponential decay that is down to exp(-4.5), about
// 0.011, at dur. With dur 0.05 and attack 0.004, frame 60 (t = 0.00272) gives 0.68 × 0.783 = 0.53.
// The attack must not be zero, or t = 0 would divide zero by zero.
double Env(double t, double dur, double attack) {
    return std::exp(-4.5 * t / dur) * std::clamp(t / attack, 0.0, 1.0);
}

TEST(SynthTest, MakeRoundsTheLengthUpAndClampsEverySample) {
    ClipRef clip = GameAudio::Make("loud", 0.05f, [](float t) { return 40.0f * std::sin(6000.0f * t); });
    // 0.05 s × 22050 is 1102.5 frames, so the half frame counts as a whole one.
    ASSERT_EQ(clip->Frames(), 1103u);
    EXPECT_EQ(clip->Rate(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_FALSE(clip->IsStreamed());
    auto [lo, hi] = std::minmax_element(clip->Samples().begin(), clip->Samples().end());
    // Exact comparison works because a clamped sample is the bound itself; a sine of amplitude 40
    // passes both bounds in every cycle.
    EXPECT_EQ(*lo, -1.0f);
    EXPECT_EQ(*hi, 1.0f);
    EXPECT_EQ(GameAudio::Make("none", 0.0f, [](float) { return 1.0f; })->Frames(), 0u);
}

TEST(SynthTest, EveryEffectHasItsLengthNameAndStaysInRange) {
    struct Case {
        Sfx sfx;
        const char* name;
        size_t frames;
    };
    // ceil(seconds × 22050) of each effect's length.
    const Case cases[] = {
        {Sfx::Click, "click", 1103},    {Sfx::Tap, "tap", 1985},    {Sfx::Bump, "bump", 4851},
        {Sfx::Board, "board", 1544},    {Sfx::Full, "full", 7718},  {Sfx::Depart, "depart", 9923},
        {Sfx::Horn, "horn", 6174},      {Sfx::Coin, "coin", 2867},  {Sfx::Xp, "xp", 3308},
        {Sfx::Win, "win", 22050},       {Sfx::Lose, "lose", 25358}, {Sfx::LevelUp, "levelup", 15656},
        {Sfx::Unlock, "unlock", 13010}, {Sfx::Hint, "hint", 5513}};
    size_t total = 0;
    for (const Case& c : cases) {
        ClipRef clip = GameAudio::Synth(c.sfx);
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->Frames(), c.frames) << c.name;
        float peak = 0;
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, 1.0f) << c.name;
        EXPECT_GT(peak, 0.1f) << c.name << " is nearly silent";
        total += clip->Frames();
    }
    // The table adds up to 121060 frames, about 5.5 s, so this also catches a length changed in
    // both the table and the synthesiser.
    EXPECT_NEAR(double(total), 121000.0, 1000.0);
}

TEST(SynthTest, SampleValuesFollowTheFormulas) {
    ClipRef click = GameAudio::Synth(Sfx::Click);
    // The 4 ms attack lasts about 88 frames: 10 and 60 test the rise, 200 and 900 the decay alone.
    for (size_t i : {10u, 60u, 200u, 900u}) {
        double t = At(i);
        EXPECT_NEAR(click->Samples()[i], std::sin(TwoPi * 1300 * t) * Env(t, 0.05, 0.004) * 0.5, 1e-5) << i;
    }
    // The tap's pitch glides from 420 to 700 Hz: its phase is the integral of the frequency.
    ClipRef tap = GameAudio::Synth(Sfx::Tap);
    for (size_t i : {50u, 700u, 1500u}) {
        double t = At(i);
        double f = 420 + (700 - 420) * std::min(1.0, t / 0.09);
        // Half of the frequency rise so far goes into the phase. At t = 0.045, f is 560 but the
        // mean since the start is 490 Hz, giving 22.05 cycles; sin(2π·f·t) would run too fast.
        double expect = std::sin(TwoPi * (420 * t + (f - 420) * t * 0.5)) * Env(t, 0.09, 0.004) * 0.6;
        EXPECT_NEAR(tap->Samples()[i], expect, 1e-4) << i;
    }
    // Full: one tone for the first 90 ms, then a second one a fifth up.
    ClipRef full = GameAudio::Synth(Sfx::Full);
    for (size_t i : {1000u, 1900u, 2500u, 6000u}) {
        double t = At(i);
        // Measured from 0.09 s, so the second tone enters at phase zero without a jump. The 880 Hz
        // tone keeps sounding beneath it. The switch falls at frame 1984.5, between the tested
        // frames 1900 and 2500.
        double g = t < 0.09 ? 0.0 : std::sin(TwoPi * 1320 * (t - 0.09));
        EXPECT_NEAR(full->Samples()[i], Env(t, 0.35, 0.004) * 0.4 * (std::sin(TwoPi * 880 * t) + g), 1e-4)
            << i;
    }
    // Horn: two square waves, so during the sustain every sample is -0.26, 0 or 0.26; then a linear release.
    ClipRef horn = GameAudio::Synth(Sfx::Horn);
    // Stops at frame 4799, just short of 0.22 s (frame 4851), where the 0.06 s release begins and
    // the three fixed levels no longer hold.
    for (size_t i = 300; i < 4800; i += 37) {
        float s = horn->Samples()[i];
        EXPECT_TRUE(std::abs(s) < 1e-6f || std::abs(std::abs(s) - 0.26f) < 1e-5f) << i << ": " << s;
    }
    double late = 0.27;
    // Only an upper bound, as the two waves may cancel to zero here. At 0.27 s the release leaves
    // 0.26 × 0.01 / 0.06, about 0.043.
    EXPECT_LE(std::abs(Sample(horn, late)), 0.26 * (0.28 - late) / 0.06 + 1e-5);
    EXPECT_LT(std::abs(horn->Samples().back()), 0.01f);
    // Bump is the one effect loud enough to reach the clamp, right at its start.
    ClipRef bump = GameAudio::Synth(Sfx::Bump);
    float bumpPeak = 0;
    // 200 frames are about 9 ms, past the first crest of the 85 Hz sine at 2.9 ms. That sine alone
    // stays below 0.8, so passing needs the noise on top.
    for (size_t i = 0; i < 200; ++i) bumpPeak = std::max(bumpPeak, std::abs(bump->Samples()[i]));
    EXPECT_GT(bumpPeak, 0.8f);
}

TEST(SynthTest, TheOtherEffectsFollowTheirFormulas) {
    // Written again in double precision, so that a slip in any one formula shows.
    auto sine = [](double hz, double t) { return std::sin(TwoPi * hz * t); };
    // The same phase integral as the tap's, for any glide. At t = dur the mean frequency is
    // halfway: 950 to 1450 Hz over 0.13 s makes 1200 × 0.13 = 156 cycles.
    auto tone = [](double f0, double f1, double t, double dur) {
        double f = f0 + (f1 - f0) * std::clamp(t / dur, 0.0, 1.0);
        return std::sin(TwoPi * (f0 * t + (f - f0) * t * 0.5));
    };
    auto noise = [](double t) {
        return std::sin(7777.1 * t) * std::sin(12345.678 * t + 40.0 * std::sin(987.6 * t));
    };
    // tau counts from the start of the note, so each note has its own 4 ms attack from silence.
    // The decay is per second, whatever the clip's length, and the octave partial limits the peak
    // to 1.35 × volume.
    auto note = [](double volume, double f, double tau) {
        return volume * std::exp(-3.5 * tau) * std::min(1.0, tau / 0.004) *
               (std::sin(TwoPi * f * tau) + 0.35 * std::sin(TwoPi * 2 * f * tau));
    };
    struct Case {
        Sfx sfx;
        std::function<double(double)> f;
    };
    const Case cases[] = {
        {Sfx::Bump,
         [&](double t) {
             // The sine and the noise can add up to nearly 1.3, so the expected value needs the
             // same clamp as the clip.
             return std::clamp(Env(t, 0.22, 0.001) * (0.8 * sine(85, t) + 0.5 * std::exp(-30 * t) * noise(t)),
                               -1.0, 1.0);
         }},
        {Sfx::Board, [&](double t) { return tone(650, 1000, t, 0.07) * Env(t, 0.07, 0.004) * 0.5; }},
        {Sfx::Depart,
         [&](double t) {
             // Half a sine period spans the clip: silent at both ends, loudest at 0.225 s. The 38
             // Hz term moves the gain between 0.6 and 1.
             return 0.35 * tone(110, 260, t, 0.45) * std::sin(TwoPi / 2 * t / 0.45) *
                    (0.8 + 0.2 * sine(38, t));
         }},
        {Sfx::Coin, [&](double t) { return tone(950, 1450, t, 0.13) * Env(t, 0.13, 0.004) * 0.5; }},
        {Sfx::Xp,
         [&](double t) {
             return 0.4 * Env(t, 0.15, 0.004) * (tone(600, 1250, t, 0.15) + 0.3 * sine(1800, t));
         }},
        {Sfx::Hint, [&](double t) { return sine(988, t) * Env(t, 0.25, 0.004) * 0.35; }},
        {Sfx::Lose,
         [&](double t) {
             const double notes[] = {440, 392, 330, 262};
             // Four steps end at 0.8 s but the clip lasts 1.15 s, so the last note is held. At t =
             // 0.95 the quotient 4 is limited to 3 and tau is 0.35.
             int n = std::min(3, int(t / 0.2));
             return note(0.45, notes[n], t - n * 0.2);
         }},
        {Sfx::LevelUp, [&](double t) {
             const double notes[] = {659, 784, 988, 1319};
             int n = std::min(3, int(t / 0.09));
             return note(0.45, notes[n], t - n * 0.09);
         }}};
    for (const Case& c : cases) {
        ClipRef clip = GameAudio::Synth(c.sfx);
        // Times inside each effect, away from the note boundaries where float and double may differ.
        for (double share : {0.03, 0.21, 0.37, 0.58, 0.83}) {
            // For the lose effect, share 0.21 gives frame 5325, t = 0.2415: the second note,
            // 0.0415 s after its start.
            size_t i = size_t(share * double(clip->Frames()));
            EXPECT_NEAR(clip->Samples()[i], c.f(At(i)), 2e-3) << clip->Name() << " sample " << i;
        }
    }
}

TEST(SynthTest, ArpeggioSwitchesNotesOnTheStep) {
    // Two notes 0.12 s apart: 0.59 s in all, and the second note starts again from silence at 0.12 s.
    ClipRef arp = GameAudio::Arp("two", {523, 784}, 0.12f, 0.5f);
    // The length is notes × step plus a 0.35 s tail: 2 × 0.12 + 0.35 = 0.59 s, or 13009.5 frames
    // rounded up.
    EXPECT_EQ(arp->Frames(), 13010u);
    auto note = [](double f, double tau) {
        return 0.5 * std::exp(-3.5 * tau) * std::min(1.0, tau / 0.004) *
               (std::sin(TwoPi * f * tau) + 0.35 * std::sin(TwoPi * 2 * f * tau));
    };
    for (size_t i : {100u, 1500u, 2640u}) EXPECT_NEAR(arp->Samples()[i], note(523, At(i)), 1e-4) << i;
    // The change comes at frame 2646. Frame 2700 is 54 frames later, still inside the second
    // note's attack, so a wrong start time would show there.
    for (size_t i : {2700u, 5000u, 13000u})
        EXPECT_NEAR(arp->Samples()[i], note(784, At(i) - 0.12), 1e-4) << i;
    size_t secondStart = size_t(std::ceil(0.12 * GameAudio::Rate));
    EXPECT_LT(std::abs(arp->Samples()[secondStart]), 0.01f);
    // The first note has only decayed to about 0.5 × exp(-0.42) = 0.33 when it is cut, so the near
    // silence one step later comes from the new attack.
    EXPECT_GT(std::abs(arp->Samples()[secondStart - 40]) + std::abs(arp->Samples()[secondStart - 20]), 0.05f);
    // The win effect is such an arpeggio: five notes, 0.13 s each, ringing on to 1 s.
    ClipRef win = GameAudio::Synth(Sfx::Win);
    for (size_t i : {400u, 3000u, 15000u, 21000u}) {
        // Frame 15000 is 0.68 s, which would be step 5. The limit keeps it on the last note,
        // started at 0.52 s, with tau 0.16.
        int n = std::min(4, int(At(i) / 0.13));
        const double notes[] = {523, 659, 784, 1047, 1319};
        EXPECT_NEAR(win->Samples()[i], note(notes[n], At(i) - n * 0.13), 2e-3) << i;
    }
}

TEST(SynthTest, NoiseIsTheSameOnEveryRun) {
    // Compares every sample exactly; noise drawn from a random source or from state kept between
    // calls would fail here.
    EXPECT_EQ(GameAudio::Synth(Sfx::Bump)->Samples(), GameAudio::Synth(Sfx::Bump)->Samples());
    EXPECT_FLOAT_EQ(GameAudio::Noise(0.0f), 0.0f);
    EXPECT_NE(GameAudio::Noise(0.01f), GameAudio::Noise(0.02f));
}

}  // namespace
}  // namespace tarvane
