// The interface layer: clicks and drags, hit tests through clip and transformation, text, fields.
#include <gtest/gtest.h>

#include "platform/Gui.h"

namespace tarvane {
namespace {

struct GuiPass : ::testing::Test {
    Gui gui;
    ScreenState screen;
    PointerState pointer;
    KeyboardState keys;
    double time = 0;

    void Begin() {
        time += 1.0 / 60.0;
        gui.BeginPass(screen, pointer, keys, time);
    }
    void End() {
        gui.EndPass();
        pointer.pressed = pointer.released = false;
        keys = {};
    }
    void Down(glm::vec2 p) {
        pointer.position = pointer.pressPosition = p;
        pointer.pressed = pointer.held = true;
    }
    void Move(glm::vec2 p) { pointer.position = p; }
    void Up(glm::vec2 p) {
        pointer.position = pointer.releasePosition = p;
        pointer.released = true;
        pointer.held = false;
    }
    // One pass asking whether r was clicked (twice, to see that a click fires once).
    std::pair<bool, bool> ClickedTwice(const Rect& r) {
        Begin();
        bool a = gui.Clicked(r);
        bool b = gui.Clicked(r);
        End();
        return {a, b};
    }
};

TEST_F(GuiPass, PressAndReleaseInsideClickOnceEvenInOneFrame) {
    Rect button{100, 100, 200, 80};
    Down({150, 120});
    Up({158, 126});
    auto [first, second] = ClickedTwice(button);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // Nothing is left for the next pass.
    EXPECT_FALSE(ClickedTwice(button).first);

    Down({150, 120});
    EXPECT_FALSE(ClickedTwice(button).first);
    Up({150, 120});
    EXPECT_TRUE(ClickedTwice(button).first);
}

TEST_F(GuiPass, ReleaseOutsideOrAfterADragIsNoClick) {
    Rect button{0, 0, 400, 400};
    Down({100, 100});
    ClickedTwice(button);
    Up({500, 100});  // released outside
    EXPECT_FALSE(ClickedTwice(button).first);

    // A press that wanders more than 14 units away and comes back is a drag.
    Down({100, 100});
    ClickedTwice(button);
    Move({100, 116});
    ClickedTwice(button);
    Move({100, 100});
    ClickedTwice(button);
    Up({100, 100});
    EXPECT_FALSE(ClickedTwice(button).first);

    // 14 units exactly is still a click.
    Down({100, 100});
    ClickedTwice(button);
    Move({114, 100});
    ClickedTwice(button);
    Up({114, 100});
    EXPECT_TRUE(ClickedTwice(button).first);
}

TEST_F(GuiPass, DragDistanceFollowsTheScale) {
    screen = {1440, 2560, {0, 0, 1440, 2560}};
    Begin();
    EXPECT_FLOAT_EQ(gui.Scale(), 2.0f);
    EXPECT_FLOAT_EQ(gui.DragDistance(), 28.0f);
    End();
}

TEST_F(GuiPass, HitTestsGoThroughTheTransformationAndTheClip) {
    Down({50, 50});
    Up({50, 50});
    Begin();
    // Scaled by 2 about the origin, the local rectangle (20, 20, 10, 10) covers (40..60) on screen.
    glm::mat3 saved = gui.Matrix();
    gui.ScaleAround({0, 0}, 2.0f);
    EXPECT_TRUE(gui.Hover({20, 20, 10, 10}));
    EXPECT_NEAR(gui.PointerLocal().x, 25.0f, 1e-4);
    gui.SetMatrix(saved);
    // A group clips: a button scrolled out of its group does not answer.
    gui.BeginGroup({0, 0, 40, 40});
    EXPECT_FALSE(gui.Clicked({0, 0, 100, 100}));
    gui.EndGroup();
    // Inside a group coordinates start at its corner.
    gui.BeginGroup({40, 40, 100, 100});
    EXPECT_TRUE(gui.Hover({5, 5, 10, 10}));
    EXPECT_FALSE(gui.Hover({20, 20, 10, 10}));
    gui.EndGroup();
    // Layers under the topmost draw without input.
    gui.SetInputEnabled(false);
    EXPECT_FALSE(gui.Clicked({0, 0, 100, 100}));
    gui.SetInputEnabled(true);
    EXPECT_TRUE(gui.Clicked({0, 0, 100, 100}));
    End();
}

TEST_F(GuiPass, RotationTurnsHitTestsAboutThePivot) {
    Down({100, 150});
    Begin();
    // A 90 degree turn about (100, 100) maps local (150, 100) to screen (100, 150).
    gui.RotateAround({100, 100}, 90.0f);
    EXPECT_TRUE(gui.Hover({145, 95, 10, 10}));
    End();
}

TEST(RichText, TagsColourAndSizeRunsAndCountCharacters) {
    TextStyle st;
    st.size = 20;
    st.color = {1, 1, 1, 0.5f};
    auto runs = ParseRichText("<color=#9AA3B5>NIVEL</color>  <size=14>12</size>", st);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "NIVEL");
    EXPECT_NEAR(runs[0].color.r, 0x9A / 255.0f, 1e-6);
    EXPECT_NEAR(runs[0].color.a, 0.5f, 1e-6);  // the label's alpha carries over
    EXPECT_EQ(runs[1].text, "  ");
    EXPECT_EQ(runs[2].text, "12");
    EXPECT_FLOAT_EQ(runs[2].size, 14.0f);

    // Broken, unknown and unbalanced tags stay as text; plain text ignores every tag.
    EXPECT_EQ(StripRichText("a<color=#12>b</color>c"), "a<color=#12>b</color>c");
    EXPECT_EQ(StripRichText("<i>x</i></b><b>y</b>"), "<i>x</i></b>y");
    TextStyle plain;
    plain.rich = false;
    EXPECT_EQ(ParseRichText("<b>hola</b>", plain).front().text, "<b>hola</b>");

    EXPECT_EQ(Utf8Length("¿Qué año?"), 9);
    EXPECT_EQ(Utf8Length(StripRichText("<color=#FFD54A>ñandú</color>")), 5);
}

TEST_F(GuiPass, MeasuringCountsTagsOutAndWrapsAtTheWidth) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) measures and draws no text";
#endif
    Begin();
    TextStyle st;
    st.size = 20;
    glm::vec2 plain = gui.MeasureText("NIVEL 12", st);
    glm::vec2 tagged = gui.MeasureText("<color=#9AA3B5>NIVEL</color> 12", st);
    EXPECT_GT(plain.x, 40.0f);
    EXPECT_FLOAT_EQ(plain.x, tagged.x);
    EXPECT_FLOAT_EQ(plain.y, 20.0f);
    // Accented letters are real glyphs as wide as their plain letters.
    EXPECT_NEAR(gui.MeasureText("áéíóú", st).x, gui.MeasureText("aeiou", st).x, 0.5f);
    st.wrap = true;
    glm::vec2 wrapped = gui.MeasureText("una frase bastante larga para partirla en lineas", st, 120);
    EXPECT_LE(wrapped.x, 120.5f);
    EXPECT_GE(wrapped.y, 60.0f);
    End();
}

TEST_F(GuiPass, KeptLayoutsMeasureAsAFreshInterfaceDoes) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) measures and draws no text";
#endif
    // The same strings again with one thing changed each time: a layout kept under too small a
    // key answers the one before.
    struct Case {
        const char* text;
        float size;
        bool bold, rich, wrap;
        float width, scale;
    };
    const Case cases[] = {
        {"NIVEL 12", 20, true, true, false, 0, 1},
        {"NIVEL 12", 26, true, true, false, 0, 1},
        {"NIVEL 12", 20, false, true, false, 0, 1},
        {"<size=30>NIVEL</size> 12", 20, true, true, false, 0, 1},
        {"<size=30>NIVEL</size> 12", 20, true, false, false, 0, 1},
        {"una frase bastante larga para partirla", 20, true, true, true, 150, 1},
        {"una frase bastante larga para partirla", 20, true, true, true, 70, 1},
        {"una frase bastante larga para partirla", 20, true, true, false, 70, 1},
        {"NIVEL 12", 20, true, true, false, 0, 0.37f},
    };
    auto measure = [&](Gui& g, const Case& c) {
        g.BeginPass(screen, pointer, keys, time);
        g.ScaleAround({0, 0}, c.scale);
        TextStyle st;
        st.size = c.size;
        st.bold = c.bold;
        st.rich = c.rich;
        st.wrap = c.wrap;
        glm::vec2 size = g.MeasureText(c.text, st, c.width);
        g.EndPass();
        return size;
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.text << " " << c.size << " round " << round);
            Gui fresh;
            const glm::vec2 want = measure(fresh, c);
            const glm::vec2 got = measure(gui, c);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
        }
}

TEST_F(GuiPass, RecordsDrawingAndCountsVertices) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) measures and draws no text";
#endif
    gui.SetRecording(true);
    Begin();
    gui.FillRounded({10, 10, 100, 40}, {1, 0, 0, 1}, Corners::All(12));
    gui.SetTint({1, 1, 1, 0.5f});
    TextStyle st;
    gui.DrawText({10, 10, 100, 40}, "Hola", st);
    gui.SetTint({1, 1, 1, 1});
    auto tex = std::make_shared<Texture>();
    tex->name = "disc";
    tex->width = tex->height = 4;
    tex->rgba.assign(64, 255);
    gui.DrawImage(tex, {0, 0, 8, 8}, {1, 1, 1, 1});
    End();
    ASSERT_EQ(gui.Commands().size(), 3u);
    EXPECT_EQ(gui.Commands()[1].text, "Hola");
    EXPECT_FLOAT_EQ(gui.Commands()[1].color.a, 0.5f);
    EXPECT_EQ(gui.Commands()[2].text, "disc");
    EXPECT_GT(gui.VertexCount(), 20);
    // The small texture went into the atlas: no texture of its own.
    EXPECT_TRUE(gui.LooseTextures().empty());
}

TEST_F(GuiPass, TextFieldTakesTypedAndPastedTextUpToItsLength) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) measures and draws no text";
#endif
    Rect field{100, 100, 300, 50};
    TextStyle st;
    st.size = 19;
    auto pass = [&](const std::string& value) {
        Begin();
        std::string out = gui.TextField("code", field, value, 6, false, st, {0, 0, 0, 1});
        End();
        return out;
    };
    std::string v = pass("");
    Down({150, 120});
    v = pass(v);
    Up({150, 120});
    v = pass(v);
    keys.text = "ñu";
    v = pass(v);
    EXPECT_EQ(v, "ñu");
    gui.SetClipboard("123456789");
    keys.ctrl = true;
    keys.pressed = KeyboardState::Bit(Key::V);
    v = pass(v);
    EXPECT_EQ(v, "ñu1234");
    EXPECT_EQ(Utf8Length(v), 6);
}

// A text area wraps its text while it is edited, and its cursor follows the wrapped lines.
TEST_F(GuiPass, TextAreaWrapsWhileEditedAndItsCursorFollowsTheLines) {
#ifndef TARVANE_GUI_IMGUI
    GTEST_SKIP() << "a build without Dear ImGui (TARVANE_DESKTOP=OFF) measures and draws no text";
#endif
    const Rect area{100, 100, 200, 300};
    const float left = area.x + 14, top = area.y + 6;  // the text's inner corner
    TextStyle st;
    st.size = 19;
    auto pass = [&](const std::string& value, int max = 200) {
        Begin();
        std::string out = gui.TextField("note", area, value, max, true, st, {0, 0, 0, 1});
        End();
        return out;
    };
    auto key = [&](Key k, bool shift = false) {
        keys.pressed = KeyboardState::Bit(k);
        keys.shift = shift;
    };
    std::string v = pass("");
    EXPECT_FALSE(gui.WantsTextInput());
    Down({120, 120});
    v = pass(v);
    Up({120, 120});
    v = pass(v);
    EXPECT_TRUE(gui.WantsTextInput());
    keys.text = "uno dos tres cuatro cinco seis siete ocho";
    v = pass(v);
    ASSERT_EQ(v, "uno dos tres cuatro cinco seis siete ocho");
    // Far wider than the area: the cursor ends some lines down, inside the area's width.
    Rect end = gui.TextCaret();
    EXPECT_GE(end.y, top + 2 * 19 - 1);
    EXPECT_LT(end.x, area.x + area.w - 14);
    // Up goes to the line above, near the same x; typing goes in there.
    key(Key::Up);
    v = pass(v);
    Rect up = gui.TextCaret();
    EXPECT_NEAR(up.y, end.y - 19, 2);
    EXPECT_NEAR(up.x, end.x, 25);
    keys.text = "Ñ";
    v = pass(v);
    size_t at = v.find("Ñ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at + 2, v.size());
    // Home goes to the start of that wrapped line, not of the text; Shift+End selects to its end,
    // and Backspace takes the selection out.
    key(Key::Home);
    v = pass(v);
    EXPECT_NEAR(gui.TextCaret().x, left, 1);
    EXPECT_NEAR(gui.TextCaret().y, up.y, 1);
    size_t before = v.size();
    key(Key::End, true);
    v = pass(v);
    key(Key::Backspace);
    v = pass(v);
    EXPECT_LT(v.size(), before - 2);
    EXPECT_EQ(v.find("Ñ"), std::string::npos);
    // A click on the first line puts the cursor there; a press outside gives up the keyboard.
    Down({left + 1, top + 5});
    v = pass(v);
    Up({left + 1, top + 5});
    v = pass(v);
    EXPECT_NEAR(gui.TextCaret().y, top, 1);
    EXPECT_NEAR(gui.TextCaret().x, left, 1);
    Down({20, 20});
    v = pass(v);
    Up({20, 20});
    v = pass(v);
    EXPECT_FALSE(gui.WantsTextInput());
    // At most `max` characters, counted as characters.
    Down({120, 120});
    pass("", 5);
    Up({120, 120});
    pass("", 5);
    keys.text = "ñañañaña";
    EXPECT_EQ(pass("", 5), "ñañañ");
}

}  // namespace
}  // namespace tarvane
