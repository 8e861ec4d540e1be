// MetaFixture: a headless game with a settable local date, for the progression tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

class MetaTest : public ::testing::Test {
  protected:
    MetaTest() : game(TarvaneGame::Boot(p)) { SetDate(2026, 6, 15); }

    void SetDate(int year, int month, int day) {
        p.GetClock().SetLocal(LocalDateTime{year, month, day, 12, 0, 0});
    }
    PrefStore& Prefs() { return p.Prefs(); }
    int Int(const std::string& key, int fallback = 0) { return p.Prefs().GetInt(key, fallback); }

    // The audio system on this platform, as the start-up builds it.
    void WithAudio() { GameAudio::Init(p, game->node); }
    // Every effect played since WithAudio, by clip name, voice by voice.
    std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (int v = 0; v < GameAudio::VoiceCount; ++v)
            if (RecordingVoice* voice = p.Audio().Voice(size_t(v)))
                for (const VoiceCall& c : voice->OneShots()) names.push_back(c.clip);
        return names;
    }

    HeadlessPlatform p;
    std::unique_ptr<TarvaneGame> game;
};

}  // namespace tarvane
