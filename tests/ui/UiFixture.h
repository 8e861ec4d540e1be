// A game on the headless platform with its interface recorded: frames, clicks by label and the
// drawing calls of the last GUI pass.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

struct UiGame : ::testing::Test {
    static constexpr double Dt = 1.0 / 60.0;
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game;
    std::vector<std::string> log;

    UiGame() {
        SetLogSink([this](const std::string& line) { log.push_back(line); });
        platform.Interface().SetRecording(true);
        game = TarvaneGame::Boot(platform);
        Frame();
        game->inMenu = false;  // straight into the level, as the game's first frame does
        Frames(40);            // past the fade veil
    }
    ~UiGame() override { SetLogSink(nullptr); }

    Gui& G() { return platform.Interface(); }
    void Frame(double dt = Dt) {
        platform.BeginFrame(dt);
        game->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(int(s / Dt + 0.5)); }

    // The last text drawn with exactly this string in the last pass, or null.
    const GuiCommand* Text(const std::string& s) {
        const GuiCommand* found = nullptr;
        for (const GuiCommand& c : platform.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && c.text == s) found = &c;
        return found;
    }
    bool Shows(const std::string& s) { return Text(s) != nullptr; }
    // Press and release at p, one frame each.
    void ClickAt(glm::vec2 p) {
        platform.InjectPointer(p, true);
        Frame();
        platform.InjectPointer(p, false);
        Frame();
    }
    // Clicks the middle of the button labelled `label` as the last pass drew it.
    void Click(const std::string& label) {
        const GuiCommand* c = Text(label);
        ASSERT_NE(c, nullptr) << "no button " << label;
        ClickAt({c->screen.x + c->screen.w / 2, c->screen.y + c->screen.h / 2});
    }
    // Ends the level as the rules do.
    void Win() { game->EndLevel(true); }
    void Lose() { game->EndLevel(false); }
};

}  // namespace tarvane
