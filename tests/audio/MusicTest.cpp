// Tests of the music: which track is wanted, the fades on the stepped clock, the music switch and
// the district tracks.
#include "tests/audio/AudioFixture.h"

namespace tarvane {
namespace {

using Kind = VoiceCall::Kind;

class MusicTest : public AudioFixture {
  protected:
    // Short silent-ish tracks; only their names and the fades matter here.
    void WriteTracks(std::initializer_list<const char*> names) {
        for (const char* n : names)
            resources.WriteWav(n, 2205, 22050, [](size_t i) { return float(i % 10) / 20.0f; });
    }
    std::string Playing() {
        auto v = GameAudio::MusicVoice();
        return v && v->Clip() ? v->Clip()->Name() : std::string();
    }
    // Names of the clips the music voice was given, in order.
    std::vector<std::string> Swaps() {
        std::vector<std::string> names;
        for (const VoiceCall& c : Music().calls)
            if (c.kind == Kind::SetClip) names.push_back(c.clip);
        return names;
    }
    // Seconds of ticking until the music voice's volume reaches v (or gives up after 5 s).
    double SecondsUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 300; ++frame) {
            if (done()) return frame / 60.0;
            Run(1.0 / 60.0);
        }
        return 99;
    }
};

TEST_F(MusicTest, MenuTrackFadesInThenSwapsToTheDistrictTrackWithAFade) {
    WriteTracks({"music_menu", "music_game", "music_nevada"});
    Boot();
    ASSERT_TRUE(GameAudio::MenuClip());
    ASSERT_TRUE(GameAudio::MenuClip()->IsStreamed());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.0f);
    EXPECT_TRUE(Music().Loop());

    GameAudio::SetMusic(true);
    Run(1.0 / 60.0);
    EXPECT_EQ(Playing(), "music_menu");
    EXPECT_TRUE(Music().IsPlaying());
    // Fade-in at 0.8 per second: 0.45 takes about 0.56 s.
    double fadeIn = SecondsUntil([] { return GameAudio::MusicCur() >= 0.45f; });
    EXPECT_NEAR(fadeIn, 0.5625, 0.03);
    Run(1.0);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.45f);

    // Level 23 lies in district 2; while the menu plays that changes nothing.
    GameAudio::SetZone(2);
    Run(0.5);
    EXPECT_EQ(Playing(), "music_menu");
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.45f);

    // Starting the level fades the menu out at 1.6 per second (about 0.28 s), then swaps.
    GameAudio::SetMusic(false);
    double fadeOut = SecondsUntil([&] { return Playing() != "music_menu"; });
    EXPECT_NEAR(fadeOut, 0.28, 0.04);
    EXPECT_EQ(Playing(), "music_nevada");
    EXPECT_TRUE(Music().IsPlaying());
    Run(1.0);
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.45f);

    // Level 51 is district 0 again, which has no track of its own: the general game track.
    GameAudio::SetZone(0);
    Run(1.0);
    EXPECT_EQ(Playing(), "music_game");
    EXPECT_EQ(Swaps(), (std::vector<std::string>{"music_menu", "music_nevada", "music_game"}));
}

TEST(MusicZoneTest, TenLevelsADistrictRepeatingFromLevel51AndTheDailyInTheFirst) {
    struct Case {
        int level;
        bool daily;
        int zone;
    };
    const Case cases[] = {{1, false, 0},  {10, false, 0},  {11, false, 1}, {23, false, 2}, {50, false, 4},
                          {51, false, 0}, {123, false, 2}, {23, true, 0},  {7, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GameAudio::ZoneFor(c.level, c.daily), c.zone) << c.level << " " << c.daily;
    EXPECT_STREQ(GameAudio::ZoneMusic[size_t(GameAudio::ZoneFor(23, false))], "nevada");
}

TEST_F(MusicTest, ASecondChangeDuringTheFadeSwapsStraightToTheLastOneWanted) {
    WriteTracks({"music_menu", "music_desierto", "music_ciudad"});
    Boot();
    GameAudio::SetMusic(true);
    Run(2.0);
    GameAudio::SetZone(1);
    GameAudio::SetMusic(false);
    Run(0.1);
    EXPECT_EQ(Playing(), "music_menu");
    EXPECT_GT(GameAudio::MusicCur(), 0.0f);
    GameAudio::SetZone(3);
    Run(2.0);
    EXPECT_EQ(Playing(), "music_ciudad");
    EXPECT_EQ(Swaps(), (std::vector<std::string>{"music_menu", "music_ciudad"}));
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.45f);
}

TEST_F(MusicTest, MusicSwitchedOffFadesOutAndPausesAndOnStartsAgain) {
    WriteTracks({"music_menu"});
    Boot();
    GameAudio::SetMusic(true);
    Run(2.0);
    GameAudio::MusicOn = false;
    double off = SecondsUntil([&] { return !Music().IsPlaying(); });
    EXPECT_NEAR(off, 0.5625, 0.04);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.0f);
    EXPECT_EQ(Playing(), "music_menu");
    Run(1.0);
    EXPECT_FALSE(Music().IsPlaying());

    GameAudio::MusicOn = true;
    Run(1.0 / 60.0);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_NEAR(SecondsUntil([] { return GameAudio::MusicCur() >= 0.45f; }), 0.5625, 0.04);
}

TEST_F(MusicTest, MusicStoredOffStaysSilentFromTheStart) {
    WriteTracks({"music_menu"});
    p.Prefs().SetInt("vrk.music", 0);
    Boot();
    GameAudio::SetMusic(true);
    Run(3.0);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.0f);
    for (const VoiceCall& c : Music().calls) EXPECT_NE(c.kind, Kind::Play);

    GameAudio::MusicOn = true;
    Run(1.0);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Playing(), "music_menu");
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.45f);
}

TEST_F(MusicTest, WithoutMusicFilesEverythingStaysSilentWithoutError) {
    Boot();
    EXPECT_FALSE(GameAudio::MenuClip());
    EXPECT_FALSE(GameAudio::GameClip());
    GameAudio::SetMusic(true);
    Run(1.0);
    GameAudio::SetZone(4);
    GameAudio::SetMusic(false);
    Run(1.0);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Playing(), "");
    EXPECT_FLOAT_EQ(GameAudio::MusicCur(), 0.0f);
}

TEST_F(MusicTest, GameMusicWantedWithoutATrackPicksUpTheNextDistrictThatHasOne) {
    // District 0 has no track and there is no general one; district 2 has its own.
    WriteTracks({"music_menu", "music_nevada"});
    Boot();
    GameAudio::SetZone(0);
    GameAudio::SetMusic(false);
    Run(1.0);
    EXPECT_EQ(Playing(), "");
    GameAudio::SetZone(2);
    Run(1.0);
    EXPECT_EQ(Playing(), "music_nevada");
}

TEST_F(MusicTest, StreamedTrackPlaysTheFileSamplesAndLoops) {
    std::vector<float> written = resources.WriteWav(
        "music_game", 300, 22050, [](size_t i) { return float(int(i % 100) - 50) / 60.0f; });
    Boot();
    ClipRef clip = GameAudio::GameClip();
    ASSERT_TRUE(clip && clip->IsStreamed());
    EXPECT_EQ(clip->Frames(), 300u);
    EXPECT_TRUE(clip->Samples().empty()) << "music must not be decoded whole";

    // The headless mixer runs at the clip's own rate, so the mix is the file, sample for sample.
    auto voice = p.Audio().CreateVoice().lock();
    voice->SetLoop(true);
    voice->SetClip(clip);
    voice->Play();
    std::vector<float> mix(2 * 700);
    p.Audio().Render(mix.data(), 700);
    for (size_t f = 0; f < 700; f += 13) {
        EXPECT_NEAR(mix[2 * f], written[f % 300], 1e-4) << f;
        EXPECT_EQ(mix[2 * f], mix[2 * f + 1]);
    }
    EXPECT_TRUE(voice->IsPlaying());
}

}  // namespace
}  // namespace tarvane
