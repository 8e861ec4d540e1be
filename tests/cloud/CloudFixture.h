// CloudFixture: a headless game whose HTTP requests a test answers by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/ScriptedHttp.h"

namespace tarvane {

// Boots a game on a headless platform and lets a test drive it through stored preferences, frames
// and hand-written HTTP answers. The constructor boots once, so a test body starts with a game
// that has already run a frame. A request waits until Reply answers it, and the answer reaches the
// game in the frame Reply then runs.
class CloudTest : public ::testing::Test {
  protected:
    CloudTest() { Boot(); }

    void Boot() {
        auto h = std::make_unique<ScriptedHttp>();
        // Taken before the move empties h; from then on the platform holds the object and http
        // only borrows it.
        http = h.get();
        p.SetHttp(std::move(h));
        p.SetApiBase("https://cloud.example");
        game = TarvaneGame::Boot(p);
        Step(0);  // start-up
    }
    // Frames of 1/60 s covering `seconds`.
    void Step(double seconds) {
        // Rounds to the nearest frame, but never below one: Step(0.5) runs 30 frames and Step(0)
        // still runs 1, which Reply relies on.
        int frames = std::max(1, int(seconds * 60 + 0.5));
        for (int i = 0; i < frames; ++i) {
            p.BeginFrame(1.0 / 60);
            game->Frame();
        }
    }
    void Link(const std::string& token = "tok-secret", const std::string& vc = "VC123") {
        p.Credentials().Set(KeyCloudToken, token);
        p.Credentials().Set(KeyCloudVc, vc);
        p.Prefs().SetString(std::string(KeyCloudId), "VRK-AAAA-BBBB");
    }
    // Answers the waiting request and lets the next frame deliver it.
    void Reply(long status, const std::string& body = "{}") {
        ASSERT_TRUE(http->Answer(status, body));
        Step(0);
    }
    int Saves() const {
        int n = 0;
        for (const HttpRequest& r : http->sent) n += r.url.ends_with("/api/v1/save");
        return n;
    }
    Json SentBody(size_t i) const { return MiniJson::Parse(http->sent.at(i).body); }
    std::string Msg() const { return game->cloudMsg.value_or(""); }
    bool MsgOk() const { return game->cloudMsgCol == TarvaneGame::CloudOkColor; }
    PrefStore& Prefs() { return p.Prefs(); }

    // Declared before game so that it is destroyed after it: the game was booted on this platform.
    HeadlessPlatform p;
    ScriptedHttp* http = nullptr;
    std::unique_ptr<TarvaneGame> game;
};

}  // namespace tarvane
