// Every single-line label fits its box on the three screen shapes: a new player's first start
// (the intro pages, the menu, the tutorial of level 1 with its bubble and buttons) and a played
// level's HUD, pause window and result screens, each frame's labels measured against their boxes.
#include <memory>
#include <string>

#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct LabelFit : ::testing::TestWithParam<glm::ivec2> {
    static constexpr double Dt = 1.0 / 30.0;
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
    int frames = 0, labels = 0;

    LabelFit() {
        SetLogSink([](const std::string&) {});
        p.SetScreenSize(GetParam().x, GetParam().y);
        p.Interface().SetRecording(true);
        game = TarvaneGame::Boot(p);
        game->recordLabels = true;
    }
    ~LabelFit() override { SetLogSink(nullptr); }

    // Runs the frames, checking every label drawn in each.
    void Run(double seconds, const char* where) {
        for (int i = 0; i < int(seconds / Dt); ++i) {
            game->labelFits.clear();
            p.BeginFrame(Dt);
            game->Frame();
            ++frames;
            for (const TarvaneGame::LabelFit& l : game->labelFits) {
                ++labels;
                EXPECT_LE(l.width, l.box.w + 0.5f) << where << ": \"" << l.text << "\" is " << l.width
                                                   << " wide in a box of " << l.box.w;
                if (l.width > l.box.w + 0.5f) return;  // one report per scene is enough
            }
        }
    }
    void Click(const std::string& label) {
        const GuiCommand* found = nullptr;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && StripRichText(c.text) == label) found = &c;
        ASSERT_NE(found, nullptr) << "no button " << label;
        glm::vec2 at = found->screen.Center();
        p.InjectPointer(at, true);
        Run(Dt, label.c_str());
        p.InjectPointer(at, false);
        Run(Dt, label.c_str());
    }
};

TEST_P(LabelFit, ANewPlayersFirstScreensAndALevelsScreens) {
    // The intro pages, each played through its animation.
    for (int page = 0; page < TarvaneGame::IntroPages - 1; ++page) {
        Run(8, "intro page");
        Click("SIGUIENTE");
    }
    Run(8, "last intro page");
    game->FinishIntro(false);
    Run(3, "menu");
    // Level 1 with its tutorial, then a played level's windows.
    game->PlayFromMenu();
    Run(12, "tutorial");
    for (int lvl = 1; lvl <= 3; ++lvl) game->CompleteTutorial(lvl);
    game->level = 12;
    game->NewLevel(game->EffLevel());
    Run(4, "level 12");
    game->EndLevel(true);
    Run(5, "won");
    game->Retry();
    Run(1, "retry");
    game->EndLevel(false);
    Run(4, "lost");
    EXPECT_GT(frames, 1000);
    EXPECT_GT(labels, frames);
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, LabelFit,
                         ::testing::Values(glm::ivec2(720, 1280), glm::ivec2(1080, 2400), glm::ivec2(1280, 720)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& i) {
                             return std::to_string(i.param.x) + "x" + std::to_string(i.param.y);
                         });

}  // namespace
}  // namespace tarvane
