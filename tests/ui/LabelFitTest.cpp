// Every single-line label fits its box on the three screen shapes: a new player's first start
// (the intro pages, the menu, the tutorial of levels 1 to 3 with its bubble, hand and buttons), a
// played level's HUD, hint and result screens and the menu's windows, each frame's labels measured
// against their boxes, and what must keep apart kept apart: a button's label and its icon, the
// tutorial's hand and any label, its bubble and the bays, the hint's badge and the other vehicles'
// seat stickers.
#include <algorithm>
#include <memory>
#include <string>

#include "meta/PrefKeys.h"
#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

struct LabelFit : ::testing::TestWithParam<glm::ivec2> {
    static constexpr double Dt = 1.0 / 30.0;
    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
    int frames = 0, labels = 0;
    int pieces[4] = {};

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
            game->drawnPieces.clear();
            p.BeginFrame(Dt);
            game->Frame();
            ++frames;
            for (const TarvaneGame::LabelFit& l : game->labelFits) {
                ++labels;
                EXPECT_LE(l.width, l.box.w + 0.5f) << where << ": \"" << l.text << "\" is " << l.width
                                                   << " wide in a box of " << l.box.w;
                if (l.width > l.box.w + 0.5f) return;  // one report per scene is enough
            }
            if (!KeptApart(where)) return;
        }
    }

    static bool Overlap(const Rect& a, const Rect& b, float spare = 0.5f) {
        return a.w > 0 && b.w > 0 && a.x + spare < b.x + b.w && b.x + spare < a.x + a.w &&
               a.y + spare < b.y + b.h && b.y + spare < a.y + a.h;
    }
    static std::string Str(const Rect& r) {
        return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
               std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)) + ")";
    }
    // A seat sticker's disc as the camera shows it.
    Rect StickerOnScreen(const Vehicle& v) const {
        glm::vec3 c = game->scene.WorldPosition(v.num);
        float r = 0.5f * (v.len == 1 ? TarvaneGame::OneCellStickerD : 0.78f);
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (glm::vec3 d :
             {glm::vec3(-r, 0, -r), glm::vec3(r, 0, -r), glm::vec3(-r, 0, r), glm::vec3(r, 0, r)}) {
            glm::vec3 s = game->guiView.WorldToScreen(c + d);
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // This frame's pieces against what they must not cover; false after the first fault.
    bool KeptApart(const char* where) {
        using Piece = TarvaneGame::LayoutPiece;
        for (const TarvaneGame::DrawnPiece& p : game->drawnPieces) {
            ++pieces[size_t(p.piece)];
            if (p.piece == Piece::ButtonIcon || p.piece == Piece::TutorialHand)
                for (const TarvaneGame::LabelFit& l : game->labelFits)
                    if (Overlap(p.box, l.ink)) {
                        ADD_FAILURE()
                            << where << ": \"" << l.text << "\" at " << Str(l.ink) << " under the "
                            << (p.piece == Piece::ButtonIcon ? "icon" : "hand") << " at " << Str(p.box);
                        return false;
                    }
            if (p.piece == Piece::TutorialBubble) {
                std::optional<Rect> bays = game->BaysHole();
                if (bays && Overlap(p.box, bays->Grown(-8 * game->Ui()))) {
                    ADD_FAILURE() << where << ": the bubble at " << Str(p.box) << " over the bays at "
                                  << Str(*bays);
                    return false;
                }
            }
            if (p.piece == Piece::HintBadge) {
                VehicleRef hinted = game->HintVehicle();
                for (const VehicleRef& v : game->board.vehicles)
                    if (v != hinted && !v->hidden && v->bay < 0 && !v->num.IsNone() &&
                        Overlap(p.box, StickerOnScreen(*v))) {
                        ADD_FAILURE()
                            << where << ": the hint's badge at " << Str(p.box) << " over the sticker of "
                            << v->id << " at " << Str(StickerOnScreen(*v));
                        return false;
                    }
            }
        }
        game->drawnPieces.clear();
        return true;
    }
    // Whether the last frame drew a label reading text.
    bool Drew(const std::string& text) const {
        for (const TarvaneGame::LabelFit& l : game->labelFits)
            if (StripRichText(l.text) == text) return true;
        return false;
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
    // Level 1's tutorial step by step: the queue, the vehicle to tap, the bays, another vehicle,
    // the last word; then the messages of levels 2 and 3 on their buttons.
    game->PlayFromMenu();
    Run(4, "tutorial, the queue");
    Click("SIGUIENTE");
    Run(2, "tutorial, the vehicle to tap");
    ASSERT_TRUE(game->tutVehicle);
    game->Tap(game->tutVehicle);
    Run(3, "tutorial, the bays");
    Click("SIGUIENTE");
    for (int i = 0; i < 3 && game->tutStep == 3; ++i) {
        Run(2, "tutorial, another vehicle");
        if (game->tutVehicle) game->Tap(game->tutVehicle);
    }
    Run(3, "tutorial, the last word");
    for (int lvl = 2; lvl <= 3; ++lvl) {
        p.Prefs().SetInt(std::string(KeyMax), lvl);
        game->PlayLevel(lvl);
        Run(5, lvl == 2 ? "tutorial of level 2" : "tutorial of level 3");
        Click("ENTENDIDO");
    }
    EXPECT_GT(pieces[size_t(TarvaneGame::LayoutPiece::TutorialBubble)], 0);
    EXPECT_GT(pieces[size_t(TarvaneGame::LayoutPiece::TutorialHand)], 0);
    // A later level with a hint shown over its lot.
    game->level = 12;
    game->NewLevel(game->EffLevel());
    Run(4, "level 12");
    game->UseHint();
    Run(3, "level 12's hint");
    EXPECT_GT(pieces[size_t(TarvaneGame::LayoutPiece::HintBadge)], 0);
    EXPECT_GT(pieces[size_t(TarvaneGame::LayoutPiece::ButtonIcon)], 0);
    game->EndLevel(true);
    Run(5, "won");
    game->Retry();
    Run(1, "retry");
    game->EndLevel(false);
    Run(4, "lost");
    // The menu's windows: missions, the pass, each tab of the garage, the map, the settings and
    // the cloud account.
    game->GoMenu(false);
    Run(2, "menu again");
    game->EnsureMissions();
    game->panel = Panel::Missions;
    Run(2, "missions");
    EXPECT_TRUE(Drew("MISIONES DEL DÍA"));
    game->panel = Panel::Pass;
    Run(2, "season pass");
    EXPECT_TRUE(Drew("PASE DE TEMPORADA"));
    game->panel = Panel::None;
    game->OpenGarage();
    for (SkinCat tab : {SkinCat::Paint, SkinCat::Passenger, SkinCat::Trail, SkinCat::Theme}) {
        game->garageTab = tab;
        Run(1, "garage");
        EXPECT_TRUE(Drew("GARAJE"));
    }
    game->CloseGarage();
    game->OpenMap();
    Run(2, "level map");
    EXPECT_TRUE(Drew("MAPA DE NIVELES"));
    game->panel = Panel::None;
    game->settingsOpen = true;
    Run(1, "settings");
    EXPECT_TRUE(Drew("AJUSTES"));
    game->OpenAccount();
    Run(1, "cloud account");
    EXPECT_TRUE(Drew("CUENTA EN LA NUBE"));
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
