// Replay: recording each play at the points of the tick, playing a replay back, and the replay
// files of lost levels.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "game/TarvaneGame.h"
#include "meta/PrefKeys.h"
#include "platform/Log.h"
#include "platform/Version.h"

namespace tarvane {

namespace fs = std::filesystem;

// Outside a playback this notices a new level by its root node: BuildLevel destroys the old root
// and creates another, so a root that differs from replayRoot starts a fresh recording.
void TarvaneGame::ReplayPoint(ReplayAt at) {
    const Clock& clock = platform.GetClock();
    Replay::ClockAt now{clock.Time(), clock.UnscaledTime(), clock.FrameCount()};
    if (replayPlay) {
        PlaybackPoint(at);
        return;
    }
    // Whatever happened since the last point lands at it; before the first there is none.
    if (!replayPointSeen) {
        replayPointSeen = true;
        // Seeded with the present point, because BeginRecording can run further down in this same
        // call and copies both values as its start.
        replayPrevAt = at;
        replayPrevClock = now;
    }
    if (root != replayRoot) {
        BeginRecording();
    } else if (replayRecording) {
        // A replay repeats a play of one frame time only.
        if (clock.FrameSeconds() != replayRec.frameTime) replayRecording = false;
        // The menu opens and closes by several paths, so the change is found by comparison here
        // and recorded as an action of the previous point.
        if (inMenu != replayMenuSeen) {
            replayMenuSeen = inMenu;
            ReplayAction(inMenu ? ReplayAct::Menu : ReplayAct::Play);
        }
    }
    // Moved on last: BeginRecording and ReplayAction above still need the point before this one.
    replayPrevAt = at;
    replayPrevClock = now;
}

// Recording starts from the previous point, not the present one, because the build and anything
// done right after it happened in between.
void TarvaneGame::BeginRecording() {
    const Clock& clock = platform.GetClock();
    PrefStore& prefs = platform.Prefs();
    replayRoot = root;
    // An advert still running from the level before would pay out into this one, which a replay
    // cannot repeat; only the automatic player leaves a level that fast.
    replayRecording = !adActive;
    replayRec = Replay{};
    replayRec.version = TarvaneVersion();
    replayRec.level = level;
    replayRec.daily = daily ? Today() : 0;
    replayRec.levelDigest = LevelDigestNow();
    replayRec.frameTime = clock.FrameSeconds();
    replayRec.built = replayBuiltAt;
    replayRec.start = replayPrevClock;
    replayRec.at = replayPrevAt;
    replayRec.inMenu = inMenu;
    replayRec.hintsBank = prefs.GetInt(std::string(KeyHintsBank), 0);
    replayRec.bayTokens = prefs.GetInt(std::string(KeyBayTokens), 0);
    replayRec.tutorial = prefs.GetInt(std::string(KeyTutorial), 0);
    // Event frames count from here: with a start at frame 1200, an action whose last point was in
    // frame 1203 is stored as 3.
    replayStartFrame = replayPrevClock.frame;
    replayMenuSeen = inMenu;
    replayTaps = 0;
    // An empty path makes the first loss of this level choose a file of its own.
    replayLostPath.clear();
    replayLast.reset();
}

// BuildLevel calls this before it starts its routines, so a playback can put the clock back to the
// same moment before building.
void TarvaneGame::ReplayLevelBuilt() {
    const Clock& clock = platform.GetClock();
    replayBuiltAt = {clock.Time(), clock.UnscaledTime(), clock.FrameCount()};
}

// Callers report an action before carrying it out, even one that then has no effect. Nothing is
// recorded during a playback, so PlayEvent can call the same methods as the player without adding
// events.
void TarvaneGame::ReplayAction(ReplayAct act, Int2 cell) {
    if (replayPlay || !replayRecording || root != replayRoot) return;
    if (act == ReplayAct::Tap) {
        if (state != State::Playing) return;
        ++replayTaps;
    }
    // Stamped with the last point passed and that point's frame, the pair PlaybackPoint waits for.
    replayRec.events.push_back({int32_t(replayPrevClock.frame - replayStartFrame), replayPrevAt, act, cell});
}

// Serves recording and playback alike. A level continued after a loss can end again, and the later
// result then replaces the earlier one.
void TarvaneGame::ReplayLevelEnded() {
    if (root != replayRoot || (!replayPlay && !replayRecording)) return;
    ReplayResult r;
    r.won = state == State::Won;
    r.stars = stars;
    r.taps = replayTaps;
    r.frames = int32_t(platform.GetClock().FrameCount() - replayStartFrame);
    r.state = StateHash();
    replayLast = r;
    if (replayPlay) return;
    replayRec.result = r;
    LogLine(ReplayResultLine(replayRec.level, replayRec.daily, r));
    if (!replayRecordPath.empty()) WriteReplay(replayRecordPath);
    // A development build keeps the exact game of every loss, for the bug report.
    if (state == State::Lost && platform.DevTools() && !platform.DataDir().empty()) {
        // A second loss in the same level reuses the path, so the file ends up with the longer
        // play.
        if (replayLostPath.empty()) replayLostPath = NewLostReplayPath();
        if (!replayLostPath.empty()) WriteReplay(replayLostPath);
    }
}

void TarvaneGame::WriteReplay(const std::string& path) const {
    // Written beside and renamed over, so a crash never leaves half a replay.
    fs::path target(path), tmp = target;
    // Appended to the full name, so the temporary file sits in the same folder and does not end in
    // .json, which NewLostReplayPath looks for when it prunes.
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << ReplayToJson(replayRec);
        // Closed before the check, since buffered text may fail to reach the disk only at this
        // moment.
        out.close();
        if (!out) {
            LogLine("Could not write the replay " + path);
            return;
        }
    }
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) LogLine("Could not write the replay " + path + ": " + ec.message());
}

// Makes room and picks an unused name, but creates no replay file. An empty result tells the
// caller to skip writing.
std::string TarvaneGame::NewLostReplayPath() const {
    fs::path dir = fs::path(platform.DataDir()) / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        LogLine("Could not make the replay folder " + dir.string() + ": " + ec.message());
        return {};
    }
    // Names sort by time: the oldest go first once more than KeptLostReplays are kept.
    std::vector<fs::path> old;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        if (name.rfind("lost-", 0) == 0 && e.path().extension() == ".json") old.push_back(e.path());
    }
    std::sort(old.begin(), old.end());
    // Leaves one fewer than the limit, as a new file is about to join. With a limit of 5 and 7
    // files, i takes 0, 1 and 2, and 4 files stay. Adding on the left avoids an unsigned
    // subtraction that would wrap when there are few files.
    for (size_t i = 0; i + KeptLostReplays <= old.size(); ++i) fs::remove(old[i], ec);
    LocalDateTime t = platform.GetClock().LocalNow();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "lost-%04d%02d%02d-%02d%02d%02d-level-%d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, level);
    fs::path path = dir / (std::string(stamp) + ".json");
    // Two losses of one level within the same second would share a name, so the later one gets -2,
    // then -3.
    for (int n = 2; fs::exists(path, ec); ++n)
        path = dir / (std::string(stamp) + "-" + std::to_string(n) + ".json");
    return path.string();
}

// Only arms the playback; PlaybackPoint builds the level when the tick reaches the recorded
// starting point. A refused replay leaves everything but the error text unchanged.
bool TarvaneGame::StartPlayback(const Replay& r, std::string& error) {
    if (r.version != TarvaneVersion()) {
        error = "this replay was recorded by version " + r.version + " of the game and this is version " +
                TarvaneVersion() + ": it would not play the same, so it is not played";
        return false;
    }
    replayPlay = r;
    replayStarted = false;
    replayCursor = 0;
    replayError.clear();
    replayRecording = false;
    replayLast.reset();
    autoPlay = false;
    return true;
}

// An error also counts as done. The advert check matters after a final Continue: until its reward
// arrives, the events are used up, the state is still lost and the first result is present.
bool TarvaneGame::PlaybackDone() const {
    if (!replayPlay) return false;
    if (!replayError.empty()) return true;
    return replayStarted && replayCursor == replayPlay->events.size() && state != State::Playing &&
           !adActive && replayLast.has_value();
}

void TarvaneGame::PlaybackPoint(ReplayAt at) {
    const Replay& r = *replayPlay;
    Clock& clock = platform.GetClock();
    if (!replayError.empty()) return;
    if (!replayStarted) {
        if (at != r.at) return;
        // The start as it was recorded: the stored values the play reads, the level, the clock.
        PrefStore& prefs = platform.Prefs();
        prefs.SetInt(std::string(KeyHintsBank), r.hintsBank);
        // UseExtraBay spends a token at once but waits for an advert without one, so the count
        // must match the recording.
        prefs.SetInt(std::string(KeyBayTokens), r.bayTokens);
        prefs.SetInt(std::string(KeyTutorial), r.tutorial);
        // BuildLevel seeds the lot from the daily flag and today's date, so level, flag and pinned
        // date must be in place before NewLevel.
        level = r.level;
        daily = r.daily > 0;
        if (daily) {
            // The key holds year, month and day as decimal digits, the last two for the day and
            // the two before them for the month.
            clock.PinDate(r.daily / 10000, r.daily / 100 % 100, r.daily % 100);
            dailyEffLevel = DailyEffLevelFor(r.daily);
        }
        autoPlay = false;
        panel = Panel::None;
        settingsOpen = false;
        // The level's routines start from the clock of the build, the play from the start point.
        clock.Restore(r.built.time, r.built.unscaledTime, r.built.frame);
        NewLevel(EffLevel());
        clock.Restore(r.start.time, r.start.unscaledTime, r.start.frame);
        if (r.inMenu)
            ShowMenu();
        else
            LeaveMenu();
        replayRoot = root;
        replayStartFrame = r.start.frame;
        replayStarted = true;
        replayTaps = 0;
        std::string digest = LevelDigestNow();
        if (digest != r.levelDigest) {
            replayError = "level " + std::to_string(r.level) + (daily ? " of the daily challenge" : "") +
                          " is built differently from the level this replay was recorded on (digest " +
                          digest + ", the replay's " + r.levelDigest + "): it is not played";
            return;
        }
    }
    // A playback never moves on to another level, so a changed root means the remaining events no
    // longer belong to this board.
    if (root != replayRoot) {
        replayError =
            "the level was built again during the replay (a turn of the screen rebuilds it): it stops";
        return;
    }
    // Also reached in the call that started the playback, so events of frame 0 at the starting
    // point play at once.
    int64_t frame = clock.FrameCount() - replayStartFrame;
    const std::vector<ReplayEvent>& events = r.events;
    // Several actions can share one point and play in their recorded order; a failed tap stops the
    // rest.
    while (replayError.empty() && replayCursor < events.size() && events[replayCursor].frame == frame &&
           events[replayCursor].at == at)
        PlayEvent(events[replayCursor++]);
}

void TarvaneGame::PlayEvent(const ReplayEvent& e) {
    switch (e.act) {
        case ReplayAct::Tap: {
            // A tap is stored as a cell, so the vehicle is looked up in the board's occupancy at
            // this moment.
            VehicleRef v = board.InBounds(e.cell) && size_t(board.Idx(e.cell)) < board.occ.size()
                               ? RefOf(board.occ[size_t(board.Idx(e.cell))])
                               : nullptr;
            if (!v) {
                replayError = "at step " + std::to_string(e.frame) + " the replay taps cell (" +
                              std::to_string(e.cell.x) + ", " + std::to_string(e.cell.y) +
                              "), where no vehicle stands: the game no longer plays as it was recorded";
                return;
            }
            // Counted here because ReplayAction does not count during a playback, and before Tap
            // so that a tap ending the level is included.
            ++replayTaps;
            Tap(v);
            return;
        }
        case ReplayAct::Hint:
            UseHint();
            return;
        case ReplayAct::ExtraBay:
            UseExtraBay();
            return;
        case ReplayAct::Continue:
            // This only starts the advert; the bay opens when its time on the unscaled clock is
            // up, one reason that clock is restored too.
            ContinueWithExtraBay();
            return;
        case ReplayAct::Play:
            LeaveMenu();
            return;
        case ReplayAct::Menu:
            ShowMenu();
            return;
    }
}

}  // namespace tarvane
