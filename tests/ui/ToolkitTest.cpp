// The toolkit's numbers: the scale unit, font rounding, easing, shapes that draw nothing, the
// skyline covering any width.
#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"

namespace tarvane {
namespace {

// The inputs 2 and -1 lie outside 0 to 1: the curves are expected to hold their end values there
// rather than run on.
TEST(Toolkit, EasingCurvesAndFontRounding) {
    EXPECT_FLOAT_EQ(TarvaneGame::EaseOutBack(0), 0.0f);
    EXPECT_FLOAT_EQ(TarvaneGame::EaseOutBack(1), 1.0f);
    EXPECT_FLOAT_EQ(TarvaneGame::EaseOutBack(2), 1.0f);
    // It overshoots to about 1.1 near 0.6.
    EXPECT_NEAR(TarvaneGame::EaseOutBack(0.6f), 1.0f + 2.70158f * -0.064f + 1.70158f * 0.16f, 1e-5);
    // The sum above comes to 1 - 0.1729 + 0.2723 = 1.0993, so this bound fails if the overshoot is
    // lost.
    EXPECT_GT(TarvaneGame::EaseOutBack(0.6f), 1.09f);
    EXPECT_FLOAT_EQ(TarvaneGame::EaseOutCubic(0.5f), 0.875f);
    EXPECT_FLOAT_EQ(TarvaneGame::EaseOutCubic(-1), 0.0f);
    struct Case {
        float in, out;
    };
    // 12.5 goes down to 12 and 13.5 up to 14, so halves round to the even number; 2 is raised to
    // the smallest size, 8.
    for (Case c : {Case{7.6f, 8}, Case{12.5f, 12}, Case{13.5f, 14}, Case{2, 8}, Case{19.49f, 19}})
        EXPECT_FLOAT_EQ(TarvaneGame::LabelFontSize(c.in), c.out) << c.in;
}

TEST_F(UiGame, ScaleUnitFollowsTheScreenWithinItsLimits) {
    struct Case {
        int w, h;
        float ui;
    };
    // The expected values fit the shorter side over 720, held between 0.6 and 3.4: 360 gives 0.5,
    // raised to 0.6, and 3000 gives 4.17, cut to 3.4.
    for (Case c : {Case{720, 1280, 1.0f}, Case{360, 640, 0.6f}, Case{3000, 4000, 3.4f},
                   Case{1080, 2400, 1.5f}, Case{1280, 720, 1.0f}}) {
        platform.SetScreenSize(c.w, c.h);
        // Ui() must follow the new size at once, while the interface's own scale is read after a
        // frame has run.
        EXPECT_FLOAT_EQ(game->Ui(), c.ui) << c.w << "x" << c.h;
        Frame();
        EXPECT_FLOAT_EQ(G().Scale(), c.ui);
    }
}

TEST_F(UiGame, ShapesOfNothingDrawNothing) {
    // The fixture has already drawn frames, so a count of zero also needs BeginPass to drop their
    // commands.
    size_t before = 0;
    G().BeginPass(platform.Screen(), platform.Pointer(), platform.Keyboard(), 1.0);
    game->FillRound({10, 10, 0, 50}, glm::vec4(1), 8);
    game->DrawIcon(Icon(12), {0, 0, 50, 50}, glm::vec4(1));
    game->DrawIcon(Icon(-1), {0, 0, 50, 50}, glm::vec4(1));
    EXPECT_EQ(G().Commands().size(), before);
    // A button with no label is its slab, face and gloss.
    game->Button({0, 0, 100, 40}, "", glm::vec4(0.5f, 0.5f, 0.5f, 1), 20);
    for (const GuiCommand& c : G().Commands()) EXPECT_NE(c.kind, GuiCommand::Kind::Text);
    EXPECT_FALSE(G().Commands().empty());
    G().EndPass();
}

TEST_F(UiGame, PressedButtonSinksButItsRectangleStays) {
    // The pointer is held at the middle of the button, 50 + 100 / 2 and 40 / 2. The game's own
    // Frame is not run, so the pass below holds this button alone.
    platform.InjectPointer({100, 20}, true);
    platform.BeginFrame(Dt);
    G().BeginPass(platform.Screen(), platform.Pointer(), platform.Keyboard(), 1.0);
    game->uiRects.clear();
    game->Button({50, 0, 100, 40}, "OK", glm::vec4(0.5f, 0.5f, 0.5f, 1), 20);
    G().EndPass();
    const GuiCommand* label = Text("OK");
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->rect.y, 3.5f);  // 5 units down, lifted 1.5
    ASSERT_EQ(game->uiRects.size(), 1u);
    // The drawn label moves but the recorded rectangle must not.
    EXPECT_FLOAT_EQ(game->uiRects[0].y, 0.0f);
    EXPECT_FLOAT_EQ(game->uiRects[0].height, 40.0f);
}

TEST_F(UiGame, SkylineCoversAnyWidth) {
    G().BeginPass(platform.Screen(), platform.Pointer(), platform.Keyboard(), 1.0);
    game->DrawSkyline(5000, 900, 21, glm::vec4(0.3f, 0.3f, 0.5f, 1), 90, 230, false, 0);
    float right = 0;
    for (const GuiCommand& c : G().Commands()) right = std::max(right, c.screen.x + c.screen.w);
    G().EndPass();
    EXPECT_GE(right, 5000.0f);
}

TEST_F(UiGame, PillTextShrinksOnNarrowPills) {
    Frame();
    const GuiCommand* level = nullptr;
    for (const GuiCommand& c : G().Commands())
        if (c.kind == GuiCommand::Kind::Text && c.text.find("NIVEL</color>") != std::string::npos) level = &c;
    ASSERT_NE(level, nullptr);
    // hLevel is 140 x 40 with an icon: min(1, 106 / 168 + 0.35) x 17 = 16.68, drawn at 17.
    EXPECT_EQ(level->text, "<color=#9AA3B5>NIVEL</color>  1");
    EXPECT_FLOAT_EQ(level->size, 17.0f);
    // The text starts 34 units into the pill, the same 34 that leave 106 of its 140 for text.
    EXPECT_FLOAT_EQ(level->rect.x, 12 + 0.85f * 40);
}

}  // namespace
}  // namespace tarvane
