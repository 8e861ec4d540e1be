// Tests of the effect voices, the stored switches, optional recorded effects and vibration pacing.
#include <fstream>

#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "tests/audio/AudioFixture.h"

namespace tarvane {
namespace {

using Kind = VoiceCall::Kind;

class GameAudioTest : public AudioFixture {};

TEST_F(GameAudioTest, SevenEffectsInAFrameUseTheSixVoicesInTurn) {
    Boot();
    ASSERT_TRUE(GameAudio::Ready());
    const Sfx order[] = {Sfx::Tap, Sfx::Bump, Sfx::Board, Sfx::Full, Sfx::Depart, Sfx::Horn, Sfx::Coin};
    for (int i = 0; i < 7; ++i) GameAudio::Play(order[i], 0.1f * float(i + 1), 1.0f + 0.1f * float(i));
    for (int v = 0; v < 6; ++v) {
        auto shots = Effect(v).OneShots();
        ASSERT_EQ(shots.size(), v == 0 ? 2u : 1u) << "voice " << v;
        EXPECT_EQ(shots[0].clip, GameAudio::ClipOf(order[v])->Name());
        EXPECT_FLOAT_EQ(shots[0].volume, 0.1f * float(v + 1));
        EXPECT_FLOAT_EQ(shots[0].pitch, 1.0f + 0.1f * float(v));
    }
    auto again = Effect(0).OneShots()[1];
    EXPECT_EQ(again.clip, "coin");
    EXPECT_FLOAT_EQ(again.volume, 0.7f);
    EXPECT_FLOAT_EQ(again.pitch, 1.6f);
    EXPECT_EQ(GameAudio::NextVoice(), 1);
}

TEST_F(GameAudioTest, EffectsSwitchedOffChangeNothing) {
    Boot();
    GameAudio::Play(Sfx::Click);
    p.Audio().ClearCalls();
    GameAudio::SfxOn = false;
    for (int i = 0; i < 3; ++i) GameAudio::Play(Sfx::Win);
    EXPECT_EQ(GameAudio::NextVoice(), 1);
    for (int v = 0; v < 6; ++v) EXPECT_TRUE(Effect(v).calls.empty()) << v;
    GameAudio::SfxOn = true;
    GameAudio::Play(Sfx::Win);
    EXPECT_EQ(Effect(1).OneShots().size(), 1u);
}

TEST_F(GameAudioTest, NothingSoundsBeforeInitAndADestroyedVoiceSilencesUntilTheNextInit) {
    {
        // A platform that is gone leaves the audio system silent, not dangling.
        HeadlessPlatform old;
        GameAudio::Init(old, old.Scene().Create("Old"));
        ASSERT_TRUE(GameAudio::Ready());
    }
    GameAudio::Play(Sfx::Click);
    EXPECT_FALSE(GameAudio::Ready());
    GameAudio::Haptic(30);
    GameAudio::Tick(0.1f);

    Boot();
    ASSERT_TRUE(GameAudio::Ready());
    p.Audio().DestroyVoices();
    GameAudio::Play(Sfx::Click);
    EXPECT_FALSE(GameAudio::Ready());
    GameAudio::Play(Sfx::Click);
    GameAudio::Init(p, host);
    ASSERT_TRUE(GameAudio::Ready());
    ASSERT_EQ(p.Audio().Voices(), 7u);
    GameAudio::Play(Sfx::Hint);
    int used = (GameAudio::NextVoice() + 5) % 6;
    EXPECT_EQ(Effect(used).OneShots().at(0).clip, "hint");

    // The voices belong to their host node: when it goes, effects stop until Init builds anew,
    // and the new voices replace the old ones in the mix.
    p.Scene().Destroy(host);
    GameAudio::Play(Sfx::Click);
    EXPECT_FALSE(GameAudio::Ready());
    GameAudio::Init(p, p.Scene().Create("TarvaneGame"));
    EXPECT_TRUE(GameAudio::Ready());
    EXPECT_EQ(p.Audio().Voices(), 7u);
}

TEST_F(GameAudioTest, SwitchesComeFromTheStoreAndASecondInitKeepsThoseInMemory) {
    // 1 is on, anything else off, an absent key on.
    p.Prefs().SetInt("vrk.sfx", 0);
    p.Prefs().SetInt("vrk.music", 2);
    Boot();
    EXPECT_FALSE(GameAudio::SfxOn);
    EXPECT_FALSE(GameAudio::MusicOn);
    EXPECT_TRUE(GameAudio::HapticsOn);

    GameAudio::SfxOn = true;
    GameAudio::Init(p, host);
    EXPECT_TRUE(GameAudio::SfxOn);
    EXPECT_EQ(p.Audio().Voices(), 7u) << "a second Init must not build new voices";

    GameAudio::MusicOn = true;
    GameAudio::HapticsOn = false;
    GameAudio::SaveSettings();
    EXPECT_EQ(p.Prefs().GetInt("vrk.sfx", -1), 1);
    EXPECT_EQ(p.Prefs().GetInt("vrk.music", -1), 1);
    EXPECT_EQ(p.Prefs().GetInt("vrk.haptics", -1), 0);
}

TEST_F(GameAudioTest, ARecordedEffectReplacesItsSynthesisedClip) {
    std::vector<float> written =
        resources.WriteWav("sfx_win", 500, 22050, [](size_t i) { return float(i % 50) / 100.0f; });
    // An unreadable file is skipped with one log line; the synthesised clip plays.
    std::ofstream(resources.dir / "Audio" / "sfx_lose.ogg") << "not an ogg file";
    // An unreadable track is skipped the same way; no music stands in for it.
    std::ofstream(resources.dir / "Audio" / "music_menu.wav") << "not a wav file";
    std::vector<std::string> lines;
    LogSink old = SetLogSink([&](const std::string& line) { lines.push_back(line); });
    Boot();
    SetLogSink(old);

    const ClipRef& win = GameAudio::ClipOf(Sfx::Win);
    ASSERT_EQ(win->Frames(), 500u);
    for (size_t i = 0; i < 500; i += 7) EXPECT_NEAR(win->Samples()[i], written[i], 1e-4) << i;
    EXPECT_EQ(GameAudio::ClipOf(Sfx::Lose)->Samples(), GameAudio::Synth(Sfx::Lose)->Samples());
    EXPECT_EQ(GameAudio::ClipOf(Sfx::Click)->Samples(), GameAudio::Synth(Sfx::Click)->Samples());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("sfx_lose.ogg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("built-in sound"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("music_menu.wav"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("built-in"), std::string::npos) << "no music is built in: " << lines[1];
    EXPECT_FALSE(GameAudio::MenuClip());

    GameAudio::Play(Sfx::Win);
    ASSERT_EQ(Effect(0).OneShots().size(), 1u);
    EXPECT_EQ(Effect(0).OneShots()[0].clip, "win");
}

TEST_F(GameAudioTest, VibrationPulsesAreGatedOnUnscaledTime) {
    Boot();
    Run(1.0);
    GameAudio::Haptic(35);
    Run(0.1);
    GameAudio::Haptic(25);  // 0.1 s later: dropped
    EXPECT_EQ(p.Vibrator().pulses, std::vector<int>({35}));
    p.GetClock().Step(0.03);
    GameAudio::Haptic(60);  // 0.13 s after the first: felt
    EXPECT_EQ(p.Vibrator().pulses, std::vector<int>({35, 60}));
    Run(1.0);
    GameAudio::HapticsOn = false;
    GameAudio::Haptic(100);
    EXPECT_EQ(p.Vibrator().pulses.size(), 2u);
}

}  // namespace
}  // namespace tarvane

namespace tarvane {
namespace {

TEST(GameAudioInGameTest, StartUpBuildsTheAudioAndTheTickFadesInTheMenuMusic) {
    TempResources resources;
    resources.WriteWav("music_menu", 4410, 22050, [](size_t i) { return float(i % 20) / 40.0f; });
    HeadlessPlatform p;
    auto game = TarvaneGame::Boot(p);
    for (int i = 0; i < 30; ++i) {
        p.BeginFrame(1.0 / 60);
        game->Frame();
    }
    ASSERT_TRUE(GameAudio::Ready());
    ASSERT_GE(p.Audio().Voices(), 7u);
    RecordingVoice& music = *p.Audio().Voice(GameAudio::VoiceCount);
    ASSERT_TRUE(music.Clip());
    EXPECT_EQ(music.Clip()->Name(), "music_menu");
    EXPECT_TRUE(music.IsPlaying());
    // Half a second of frames at 0.8 per second, less the first frame that swapped the track in.
    EXPECT_NEAR(music.Volume(), 0.8f * 29.0f / 60.0f, 0.01f);
}

TEST(GameAudioInGameTest, EachLevelPicksItsDistrictTrackAndTheDailyTheFirst) {
    TempResources resources;
    for (const char* name : {"music_menu", "music_game", "music_pradera", "music_nevada"})
        resources.WriteWav(name, 2205, 22050, [](size_t i) { return float(i % 20) / 40.0f; });
    HeadlessPlatform p;
    auto game = TarvaneGame::Boot(p);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            p.BeginFrame(1.0 / 60);
            game->Frame();
        }
    };
    auto playing = [&] {
        RecordingVoice& music = *p.Audio().Voice(GameAudio::VoiceCount);
        return music.Clip() ? music.Clip()->Name() : std::string();
    };
    frames(60);
    EXPECT_EQ(playing(), "music_menu");
    struct Case {
        int level;
        const char* track;
    };
    // District 2 has its own track; district 4 has none and plays the general game track.
    const Case cases[] = {
        {23, "music_nevada"}, {51, "music_pradera"}, {45, "music_game"}, {3, "music_pradera"}};
    // A level started as the game starts one from the menu: the game music, then the build.
    auto play = [&](int level) {
        game->level = level;
        game->inMenu = false;
        GameAudio::SetMusic(false);
        game->NewLevel(game->EffLevel());
    };
    for (const Case& c : cases) {
        play(c.level);
        frames(90);
        EXPECT_EQ(GameAudio::Zone(), GameAudio::ZoneFor(c.level, false)) << c.level;
        EXPECT_EQ(playing(), c.track) << c.level;
    }
    play(23);
    frames(90);
    game->StartDaily();
    frames(90);
    EXPECT_EQ(GameAudio::Zone(), 0);
    EXPECT_EQ(playing(), "music_pradera");
}
}  // namespace
}  // namespace tarvane
