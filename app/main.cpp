// The tarvane executable: the desktop window running the game's frame loop.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/CommandLine.h"
#include "platform/FixedStep.h"
#include "platform/Version.h"
#include "platform/desktop/DesktopPlatform.h"

namespace {
// Samples a pass wrote, as a multiple of the window's pixels. A multisampled window's pixel holds
// samplesPerPixel samples but is shaded once, so its passes count a pixel once; the shadow map
// has one sample per texel.
double PerPixel(const tarvane::RenderStats& st, const tarvane::ScreenState& screen, int pass) {
    int perPixel = pass == int(tarvane::RenderPass::Shadow) ? 1 : st.samplesPerPixel;
    double pixels = double(screen.width) * double(screen.height) * double(perPixel);
    return pixels > 0 ? double(st.samples[pass]) / pixels : 0.0;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace tarvane;
    CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), TarvaneGame::MaxLevelNumber);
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
    std::optional<Replay> replay;
    if (!cl.replay.empty()) {
        std::string error;
        replay = ReadReplayFile(cl.replay, error);
        if (!replay) {
            std::fprintf(stderr, "tarvane: %s\n", error.c_str());
            return 1;
        }
    }

    DesktopPlatform platform(cl.platform);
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
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);
    // A run that plays at once, or plays by itself, never stops on the intro pages.
    game->autoPlay = cl.autoplay;
    if (cl.level > 0 || replay) game->introChecked = true;
    game->replayRecordPath = cl.record;
    if (replay) {
        std::string error;
        if (!game->StartPlayback(*replay, error)) {
            std::fprintf(stderr, "tarvane: %s: %s\n", cl.replay.c_str(), error.c_str());
            return 1;
        }
    }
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
    while (true) {
        for (const ScriptedTap& tap : cl.taps)
            if (tap.frame == frames + 1) platform.QueueTap({tap.x, tap.y});
        for (const ScriptedKey& key : cl.keys)
            if (key.frame == frames + 1) platform.QueueKey(key.key);
        using Scripted = DesktopPlatform::Scripted;
        for (const ScriptedDrag& d : cl.drags) {
            if (d.frame == frames + 1) platform.QueuePointer(Scripted::Press, {d.x, d.y});
            if (d.frame + 1 == frames + 1) platform.QueuePointer(Scripted::Move, {d.x2, d.y2});
            if (d.frame + 2 == frames + 1) platform.QueuePointer(Scripted::Release, {d.x2, d.y2});
        }
        if (!platform.BeginFrame()) break;
        if (replay) {
            // The replay plays by itself; Escape leaves it.
            if (platform.Keyboard().Pressed(Key::Escape)) break;
            platform.DropInput();
        }
        // The first frame runs one step: the time spent loading is not play time.
        int steps = frames == 0 ? stepper.Advance(stepper.Step(), true)
                                : stepper.Advance(platform.RealFrameTime(), platform.InputPending());
        for (int i = 0; i < steps; ++i) {
            platform.HideInputEdges(i > 0);
            platform.StepClock(stepper.Step());
            game->Step();
        }
        platform.HideInputEdges(false);
        game->GuiPass();
        ++frames;
        if (replay && game->PlaybackDone() && !replayShown) {
            replayShown = true;
            if (!game->replayError.empty()) {
                std::fprintf(stderr, "tarvane: %s: %s\n", cl.replay.c_str(), game->replayError.c_str());
                status = 1;
                break;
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
            if (cl.level > 0) {
                game->level = cl.level;
                game->NewLevel();
                game->inMenu = false;
                // No menu was shown, so nothing fades in from it; the new level's banner greets.
                game->lastInMenu = false;
                game->menuClock = 1;
                GameAudio::SetMusic(false);
            }
            game->autoPlay = cl.autoplay;
            // The result screen without playing the level through (render tests).
            if (cl.end >= 0) game->EndLevel(cl.end == 1);
        }
        bool last = cl.frames > 0 && frames >= cl.frames;
        platform.EndFrame(last && !cl.platform.screenshot.empty());
        if (cl.renderStats) {
            frameMs.push_back(platform.LastRenderCpuMs());
            const RenderStats& st = platform.LastRenderStats();
            samplesCounted = st.samplesCounted;
            for (int i = 0; i < RenderPassCount; ++i) samplesSum[i] += PerPixel(st, platform.Screen(), i);
        }
        if (last) break;
    }
    game->OnQuit();
    if (cl.renderStats && !frameMs.empty()) {
        const RenderStats& st = platform.LastRenderStats();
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
                last[i] = PerPixel(st, platform.Screen(), i);
                mean[i] = samplesSum[i] / double(frameMs.size());
                lastTotal += last[i];
                meanTotal += mean[i];
            }
            std::printf(
                "samples per pixel: last frame %.2f (shadow %.2f, opaque %.2f, translucent %.2f, gui %.2f); "
                "mean %.2f (shadow %.2f, opaque %.2f, translucent %.2f, gui %.2f) over %zu frames; %d "
                "samples a pixel\n",
                lastTotal, last[0], last[1], last[2], last[3], meanTotal, mean[0], mean[1], mean[2], mean[3],
                frameMs.size(), st.samplesPerPixel);
        } else {
            std::printf("samples per pixel: not counted (this context cannot count samples)\n");
        }
    }
    if (!cl.platform.screenshot.empty() && !platform.SaveScreenshot(cl.platform.screenshot)) status = 1;
    return status;
}
