// The tarvane executable: the game's frame loop on the desktop window, or on the browser's
// animation frames in the web build.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "game/TarvaneGame.h"
#include "platform/CommandLine.h"
#include "platform/FixedStep.h"
#include "platform/Version.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {

using namespace tarvane;

// Samples a pass wrote, as a multiple of the window's pixels. A multisampled scene's pixel holds
// samplesPerPixel samples but is shaded once, so its passes count a pixel once; the shadow map
// has one sample per texel and the interface one per pixel.
double PerPixel(const RenderStats& st, const ScreenState& screen, int pass) {
    bool scene = pass == int(RenderPass::Opaque) || pass == int(RenderPass::Translucent);
    int perPixel = scene ? st.samplesPerPixel : 1;
    double pixels = double(screen.width) * double(screen.height) * double(perPixel);
    return pixels > 0 ? double(st.samples[pass]) / pixels : 0.0;
}

// One run of the game: everything the frame loop keeps between frames. The browser calls Frame
// from its animation frames after main has returned, so nothing of it may live on main's stack.
struct GameRun {
    CommandLine cl;
    std::optional<Replay> replay;
    std::unique_ptr<DesktopPlatform> platform;
    std::unique_ptr<TarvaneGame> game;
    bool replayShown = false;
    int status = 0;
    int frames = 0;
    std::vector<double> frameMs;  // CPU time of drawing each frame, for --render-stats
    // Samples written per window pixel by each pass, summed over the frames, for --render-stats.
    double samplesSum[RenderPassCount] = {};
    bool samplesCounted = false;
    // The play rules advance in fixed steps whatever the display does; each drawn frame runs the
    // steps its real time covered (one at 60 Hz), then one GUI pass over the latest state.
    FixedStep stepper;

    // One drawn frame; false once the run is over (the window closed, --frames reached, an error).
    bool Frame();
    // Saves, prints the figures asked for and writes the screenshot; the exit status.
    int Finish();
};

bool GameRun::Frame() {
    for (const ScriptedTap& tap : cl.taps)
        if (tap.frame == frames + 1) platform->QueueTap({tap.x, tap.y});
    for (const ScriptedKey& key : cl.keys)
        if (key.frame == frames + 1) platform->QueueKey(key.key);
    using Scripted = DesktopPlatform::Scripted;
    for (const ScriptedDrag& d : cl.drags) {
        if (d.frame == frames + 1) platform->QueuePointer(Scripted::Press, {d.x, d.y});
        if (d.frame + 1 == frames + 1) platform->QueuePointer(Scripted::Move, {d.x2, d.y2});
        if (d.frame + 2 == frames + 1) platform->QueuePointer(Scripted::Release, {d.x2, d.y2});
    }
    if (!platform->BeginFrame()) return false;
    if (replay) {
        // The replay plays by itself; Escape leaves it.
        if (platform->Keyboard().Pressed(Key::Escape)) return false;
        platform->DropInput();
    }
    // The first frame runs one step: the time spent loading is not play time.
    int steps = frames == 0            ? stepper.Advance(stepper.Step(), true)
                : cl.stepsPerFrame > 0 ? cl.stepsPerFrame
                                       : stepper.Advance(platform->RealFrameTime(), platform->InputPending());
    for (int i = 0; i < steps; ++i) {
        platform->HideInputEdges(i > 0);
        platform->StepClock(stepper.Step());
        game->Step();
    }
    platform->HideInputEdges(false);
    game->GuiPass();
    ++frames;
    if (replay && game->PlaybackDone() && !replayShown) {
        replayShown = true;
        if (!game->replayError.empty()) {
            std::fprintf(stderr, "tarvane: %s: %s\n", cl.replay.c_str(), game->replayError.c_str());
            status = 1;
            return false;
        }
        std::printf("%s\n", ReplayResultLine(replay->level, replay->daily, *game->replayLast).c_str());
        std::fflush(stdout);
        if (replay->result && !(*replay->result == *game->replayLast)) {
            std::fprintf(stderr, "tarvane: %s: the game ended differently from the recording, which ended\n%s\n",
                         cl.replay.c_str(), ReplayResultLine(replay->level, replay->daily, *replay->result).c_str());
            status = 1;
        }
    }
    if (frames == 1) {
        // The first frame opened the menu over the stored level. --level N plays level N at
        // once; the automatic player leaves the menu by itself.
        if (cl.level > 0) game->OpenOnLevel(cl.level);
        game->autoPlay = cl.autoplay;
        // The result screen without playing the level through (render tests).
        if (cl.end >= 0) game->EndLevel(cl.end == 1);
    }
    bool last = cl.frames > 0 && frames >= cl.frames;
    platform->EndFrame(last && !cl.platform.screenshot.empty());
    if (cl.renderStats) {
        frameMs.push_back(platform->LastRenderCpuMs());
        const RenderStats& st = platform->LastRenderStats();
        samplesCounted = st.samplesCounted;
        for (int i = 0; i < RenderPassCount; ++i) samplesSum[i] += PerPixel(st, platform->Screen(), i);
    }
    return !last;
}

int GameRun::Finish() {
    game->OnQuit();
    if (cl.renderStats && !frameMs.empty()) {
        const RenderStats& st = platform->LastRenderStats();
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        std::printf(
            "render: %d draw calls (%d shadow, %d opaque, %d translucent), %zu triangles, %zu instances; "
            "CPU ms per frame median %.3f max %.3f over %zu frames\n",
            st.drawCalls, st.shadowDrawCalls, st.opaqueDrawCalls, st.translucentDrawCalls, st.triangles,
            st.instances, sorted[sorted.size() / 2], sorted.back(), sorted.size());
        if (samplesCounted) {
            // The last frame's passes, then the mean of every frame's (a pass may skip frames).
            double last[RenderPassCount], mean[RenderPassCount], lastTotal = 0, meanTotal = 0;
            for (int i = 0; i < RenderPassCount; ++i) {
                last[i] = PerPixel(st, platform->Screen(), i);
                mean[i] = samplesSum[i] / double(frameMs.size());
                lastTotal += last[i];
                meanTotal += mean[i];
            }
            std::printf(
                "samples per pixel: last frame %.2f (shadow %.2f, opaque %.2f, translucent %.2f, gui %.2f); "
                "mean %.2f (shadow %.2f, opaque %.2f, translucent %.2f, gui %.2f) over %zu frames; %d "
                "samples a pixel, the scene at %.2f of the window's size\n",
                lastTotal, last[0], last[1], last[2], last[3], meanTotal, mean[0], mean[1], mean[2], mean[3],
                frameMs.size(), st.samplesPerPixel, double(st.sceneScale));
        } else {
            std::printf("samples per pixel: not counted (this context cannot count samples)\n");
        }
    }
    if (!cl.platform.screenshot.empty() && !platform->SaveScreenshot(cl.platform.screenshot)) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    auto run = std::make_unique<GameRun>();
    CommandLine& cl = run->cl;
    cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), TarvaneGame::MaxLevelNumber);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "tarvane: %s\n%s", cl.error.c_str(), CommandLineHelp(TarvaneGame::MaxLevelNumber).c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(CommandLineHelp(TarvaneGame::MaxLevelNumber).c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("tarvane %s\n", TarvaneVersion());
        return 0;
    }

    // A replay is read before any window opens, so a bad file costs nothing.
    if (!cl.replay.empty()) {
        std::string error;
        run->replay = ReadReplayFile(cl.replay, error);
        if (!run->replay) {
            std::fprintf(stderr, "tarvane: %s\n", error.c_str());
            return 1;
        }
    }

    run->platform = std::make_unique<DesktopPlatform>(cl.platform);
    DesktopPlatform& platform = *run->platform;
    if (!platform.Ok()) {
        std::fprintf(stderr, "tarvane: %s\n", platform.Error().c_str());
        return 1;
    }
    if (cl.autoplay && !platform.DevTools()) {
        std::fprintf(stderr, "tarvane: --autoplay needs a development build or --dev\n");
        return 2;
    }
    if (cl.end >= 0 && !platform.DevTools()) {
        std::fprintf(stderr, "tarvane: --end needs a development build or --dev\n");
        return 2;
    }
    if (cl.stepsPerFrame > 0 && !platform.DevTools()) {
        std::fprintf(stderr, "tarvane: --steps-per-frame needs a development build or --dev\n");
        return 2;
    }
    run->game = TarvaneGame::Boot(platform);
    TarvaneGame& game = *run->game;
    // A run that plays at once, or plays by itself, never stops on the intro pages.
    game.autoPlay = cl.autoplay;
    if (cl.level > 0 || run->replay) game.introChecked = true;
    game.replayRecordPath = cl.record;
    if (run->replay) {
        std::string error;
        if (!game.StartPlayback(*run->replay, error)) {
            std::fprintf(stderr, "tarvane: %s: %s\n", cl.replay.c_str(), error.c_str());
            return 1;
        }
    }
#ifdef __EMSCRIPTEN__
    // The browser draws a frame when it paints (its animation frame): the run outlives main, which
    // returns at once to let the page go on.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* r = static_cast<GameRun*>(self);
            if (r->Frame()) return;
            emscripten_cancel_main_loop();
            r->Finish();
        },
        run.release(), 0, false);
    return 0;
#else
    while (run->Frame()) {
    }
    return run->Finish();
#endif
}
