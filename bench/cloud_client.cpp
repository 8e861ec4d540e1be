// Benchmark of the cloud client inside the frame: the cloud tick while a save waits on a server that
// has not answered yet, the same tick with nothing in flight, and building a full profile.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cloud/MiniJson.h"
#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using namespace tarvane;

// A loopback port that takes connections into its backlog and never answers.
struct SilentServer {
    SilentServer() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd, 8);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentServer() { close(fd); }
    int fd = -1, port = 0;
};

// A profile of a long-time player: 3 000 levels with stars, missions, seasons and cosmetics.
void FillProfile(PrefStore& prefs) {
    prefs.SetInt("vrk.max", 3000);
    prefs.SetInt("vrk.coins", 123456);
    for (int l = 1; l < 3000; ++l) prefs.SetInt(StarKey(l), 1 + l % 3);
    prefs.SetString("vrk.own", "paint_red;paint_blue;hat_cap;trail_fire;theme_night");
}

void BM_CloudTickWhileSaving(benchmark::State& state) {
    SilentServer server;
    HeadlessPlatform p;
    p.SetApiBase("http://127.0.0.1:" + std::to_string(server.port));
    auto game = TarvaneGame::Boot(p);
    p.BeginFrame(1.0 / 60);
    game->Frame();
    p.Credentials().Set(KeyCloudToken, "tok");
    FillProfile(p.Prefs());
    game->CloudSaveNow(false);
    for (auto _ : state) game->CloudTick();
    state.counters["inFlight"] = double(p.Http().InFlight());
}
BENCHMARK(BM_CloudTickWhileSaving)->Unit(benchmark::kMicrosecond);

void BM_CloudTickIdle(benchmark::State& state) {
    HeadlessPlatform p;
    auto game = TarvaneGame::Boot(p);
    p.BeginFrame(1.0 / 60);
    game->Frame();
    p.Credentials().Set(KeyCloudToken, "tok");
    for (auto _ : state) game->CloudTick();
}
BENCHMARK(BM_CloudTickIdle)->Unit(benchmark::kMicrosecond);

void BM_BuildProfile3000Levels(benchmark::State& state) {
    HeadlessPlatform p;
    auto game = TarvaneGame::Boot(p);
    FillProfile(p.Prefs());
    size_t bytes = 0;
    for (auto _ : state) bytes = MiniJson::Write(game->BuildProfile()).size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_BuildProfile3000Levels)->Unit(benchmark::kMicrosecond);

}  // namespace
