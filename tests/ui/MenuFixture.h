// MenuFixture: a headless game on its menu, driven by injected pointer events, that finds the
// interface's texts in the recorded drawing of the last pass.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() : game(TarvaneGame::Boot(p)) {
        p.GetClock().SetLocal(LocalDateTime{2026, 6, 15, 12, 0, 0});
        p.Interface().SetRecording(true);
        // A returning player: the intro pages were seen on an earlier start.
        p.Prefs().SetInt(std::string(KeyIntroPages), 1);
    }

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            p.BeginFrame(dt);
            game->Frame();
        }
    }
    // Past every entrance animation of the menu and its windows.
    void Settle() { Frames(60); }

    // The screen box of the last-drawn text that reads exactly `text`.
    std::optional<Rect> Find(const std::string& text) {
        std::optional<Rect> found;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && StripRichText(c.text) == text) found = c.screen;
        return found;
    }
    bool Shows(const std::string& text) { return Find(text).has_value(); }
    // Every text of the last pass that starts with prefix, joined by "|".
    std::string TextsStarting(const std::string& prefix) {
        std::string all;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && StripRichText(c.text).rfind(prefix, 0) == 0)
                all += StripRichText(c.text) + "|";
        return all;
    }

    void Press(glm::vec2 at) {
        p.InjectPointer(at, true);
        Frames(1);
    }
    void Release(glm::vec2 at) {
        p.InjectPointer(at, false);
        Frames(1);
    }
    void Click(glm::vec2 at) {
        Press(at);
        Release(at);
    }
    // A click on the text's box; fails the test when the text is not on screen.
    void Tap(const std::string& text) {
        std::optional<Rect> r = Find(text);
        ASSERT_TRUE(r) << "no \"" << text << "\" on screen";
        Click(r->Center());
        Frames(1);
    }
    // A finger drag from a to b in steps frames.
    void Drag(glm::vec2 a, glm::vec2 b, int steps = 8) {
        Press(a);
        for (int i = 1; i <= steps; ++i) {
            p.InjectPointer(a + (b - a) * (float(i) / float(steps)), true);
            Frames(1);
        }
        Release(b);
    }

    void SetInt(std::string_view key, int v) { p.Prefs().SetInt(std::string(key), v); }
    int Int(std::string_view key, int fallback = 0) { return p.Prefs().GetInt(std::string(key), fallback); }

    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
};

}  // namespace tarvane
