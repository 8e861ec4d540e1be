// Tests of the game shell: start-up, the level clocks, rebuilds, pause and quit, and the hooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {
namespace {

namespace fs = std::filesystem;

// Each test boots a real game on a headless platform and steps it by hand: BeginFrame sets the
// frame's time step, then Frame lets the game use it, so the clocks move by known amounts. The
// platform is declared before the game because Boot needs it, and so it also outlives the game at
// teardown. The tests then set the game's state directly and read back what the next frame made of
// it. The store test builds its own platform instead, since it needs one opened on a file.
struct Shell : ::testing::Test {
    HeadlessPlatform platform;
    std::unique_ptr<TarvaneGame> game = TarvaneGame::Boot(platform);
    void Frames(int n, double dt = 0.125) {
        for (int i = 0; i < n; ++i) {
            platform.BeginFrame(dt);
            game->Frame();
        }
    }
};

TEST_F(Shell, StartUpAsksThePlatformAndBuildsTheLevelBehindTheMenu) {
    EXPECT_FALSE(game->Started());
    EXPECT_EQ(platform.Scene().FindRoot("TarvaneGame"), game->node);
    Frames(1);
    EXPECT_TRUE(game->Started());
    EXPECT_TRUE(platform.runInBackground);
    EXPECT_TRUE(platform.portraitLocked);
    EXPECT_EQ(platform.frameRate, 60);
    EXPECT_FALSE(platform.vsyncOn);
    EXPECT_EQ(platform.ClearColor(), glm::vec4(0.4f, 0.65f, 0.4f, 1.0f));
    EXPECT_TRUE(game->lastPortrait);
    EXPECT_EQ(platform.Scene().FindRoot("Level"), game->root);
    EXPECT_TRUE(game->inMenu);
    EXPECT_EQ(game->state, State::Playing);
}

// Exactly one of the two clocks moves in each frame here. At 0.125 s a frame, two menu frames give
// the panel clock 0.25, three frames of play give the level clock 0.375, and one won frame takes
// the panel clock on to 0.375.
TEST_F(Shell, LevelClockRunsOnlyInPlayAndThePanelClockOtherwise) {
    Frames(2);  // in the menu
    EXPECT_FLOAT_EQ(game->levelTime, 0.0f);
    EXPECT_FLOAT_EQ(game->panelClock, 0.25f);
    game->inMenu = false;
    Frames(3);
    EXPECT_FLOAT_EQ(game->levelTime, 0.375f);
    EXPECT_FLOAT_EQ(game->panelClock, 0.25f);
    game->state = State::Won;
    Frames(1);
    EXPECT_FLOAT_EQ(game->levelTime, 0.375f);
    EXPECT_FLOAT_EQ(game->panelClock, 0.375f);
    EXPECT_FLOAT_EQ(game->LaunchTime(), 2.7f);
    game->state = State::Lost;
    // A loss's card comes after its pause, and its flyers 1.5 s into the card.
    EXPECT_FLOAT_EQ(game->LaunchTime(), TarvaneGame::LossPause + 1.5f);
}

// Never finishes by itself, so it leaves the task list only when something drops it. It holds a
// reference to the caller's counter, which must live as long as the task can still be resumed.
Task Forever(int& steps) {
    for (;;) {
        ++steps;
        co_await NextFrame{};
    }
}

TEST_F(Shell, TurningTheScreenRebuildsTheLevelOnce) {
    Frames(1);
    game->inMenu = false;
    Frames(4);
    game->state = State::Won;  // even on the result screen
    int steps = 0;
    game->tasks.Start(Forever(steps));
    NodeHandle oldRoot = game->root;

    platform.SetScreenSize(1280, 720);
    // The rebuild has to drop the old tasks before this frame resumes them, or the counter would
    // reach 2.
    Frames(1);
    EXPECT_FALSE(game->lastPortrait);
    EXPECT_FALSE(platform.Scene().Alive(oldRoot));
    EXPECT_TRUE(platform.Scene().Alive(game->root));
    EXPECT_EQ(game->state, State::Playing);
    EXPECT_FLOAT_EQ(game->levelTime, 0.125f);  // reset, then this frame's time
    EXPECT_EQ(game->tasks.Count(), 1u + game->board.belts.size());  // only the new level's boarding loop and belts
    EXPECT_EQ(steps, 1);  // it ran once at its start and never again

    NodeHandle landscapeRoot = game->root;
    // A changed orientation triggers the rebuild, not landscape as such, so further frames at the
    // same size keep the root.
    Frames(2);
    EXPECT_EQ(game->root, landscapeRoot);
    platform.SetScreenSize(720, 1280);
    Frames(1);
    EXPECT_TRUE(game->lastPortrait);
    EXPECT_NE(game->root, landscapeRoot);
}

TEST_F(Shell, RefreshSceneRebuildsAtTheNextTick) {
    Frames(1);
    NodeHandle before = game->root;
    // The call only raises a flag; the old root stays valid until the next frame rebuilds and
    // clears it.
    game->RefreshScene();
    EXPECT_TRUE(game->pendingRefresh);
    EXPECT_EQ(game->root, before);
    Frames(1);
    EXPECT_FALSE(game->pendingRefresh);
    EXPECT_NE(game->root, before);
}

TEST_F(Shell, TheAutomaticPlayerNeverWaitsInTheMenu) {
    Frames(1);
    EXPECT_TRUE(game->inMenu);
    game->autoPlay = true;
    Frames(1);
    EXPECT_FALSE(game->inMenu);
}

TEST_F(Shell, DebugToolsFollowTheBuildAndTheFlag) {
#ifdef TARVANE_DEV_BUILD
    const bool devBuild = true;
#else
    const bool devBuild = false;
#endif
    EXPECT_EQ(game->ShowDebug(), devBuild);
    platform.SetDevFlag(true);
    EXPECT_TRUE(game->ShowDebug());
}

TEST(ShellStore, PauseAndQuitFlushTheStoreAndResumeChangesNothing) {
    fs::path dir = fs::temp_directory_path() / ("tarvane-shell-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string path = (dir / "prefs.db").string();
    // Opens a second store on the same file, so it sees only what has been flushed; -1 means the
    // key is not there yet.
    auto onDisk = [&](const char* key) {
        std::string error;
        return PrefStore::Open(path, error)->GetInt(key, -1);
    };
    {
        HeadlessPlatform platform(path);
        auto game = TarvaneGame::Boot(platform);
        platform.BeginFrame(0.1);
        game->Frame();
        game->inMenu = false;
        platform.Prefs().SetInt("vrk.test", 5);
        EXPECT_EQ(onDisk("vrk.test"), -1);
        platform.onPause(true);  // the platform's hook, as the window system calls it
        EXPECT_EQ(onDisk("vrk.test"), 5);

        NodeHandle root = game->root;
        float levelTime = game->levelTime;
        platform.Prefs().SetInt("vrk.test", 6);
        platform.onPause(false);
        EXPECT_EQ(game->root, root);
        EXPECT_EQ(game->levelTime, levelTime);
        // The 6 set before resuming is still only in memory, which shows that resuming does not
        // flush.
        EXPECT_EQ(onDisk("vrk.test"), 5);

        platform.onQuit();
        EXPECT_EQ(onDisk("vrk.test"), 6);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvane
