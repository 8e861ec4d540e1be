// Fuzz target: a received profile, however hostile, applies to a fresh store without crashing and
// leaves the credentials, the reserved keys and the ranges of levels and counts alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/Counts.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvane;
    static bool quiet = [] {
        SetLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    Json d;
    try {
        d = MiniJson::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const MiniJson::ParseError&) {
        return 0;
    }
    HeadlessPlatform p;
    TarvaneGame game(p);
    p.Credentials().Set(KeyCloudToken, "tok");
    game.ApplyProfile(d);
    if (p.Credentials().Get(KeyCloudToken) != "tok" || p.Prefs().HasKey(std::string(KeyApi)) ||
        p.Prefs().HasKey(std::string(KeyCloudId)))
        std::abort();
    int max = p.Prefs().GetInt(std::string(KeyMax), 1), coins = p.Prefs().GetInt(std::string(KeyCoins), 0);
    if (max < 1 || max > TarvaneGame::MaxLevelNumber || coins < 0 || coins > MaxCoins)
        std::abort();
    (void)game.BuildProfile();
    return 0;
}
