// Clock: frame times, game and unscaled time, local date and UTC seconds, and a stopwatch.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace tarvane {

struct LocalDateTime {
    int year = 2026, month = 1, day = 1;  // month and day 1-based
    int hour = 0, minute = 0, second = 0;
};

// Time as the game sees it. The platform advances it once per frame with BeginFrame; the game
// never changes the time scale, so game and unscaled time advance together, but code says which one
// it means so that a later pause of the game clock changes nothing else.
class Clock {
public:
    virtual ~Clock() = default;

    float DeltaTime() const { return deltaTime; }
    // The length of this frame as the clock added it to the times.
    double FrameSeconds() const { return frameSeconds; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    double Time() const { return time; }
    double UnscaledTime() const { return unscaledTime; }
    int64_t FrameCount() const { return frameCount; }

    virtual LocalDateTime LocalNow() const = 0;
    virtual int64_t UtcSeconds() const = 0;

    // Puts the clock where a recorded play found it, so that a replay waits, lights and trips
    // exactly as the recording did.
    void Restore(double gameTime, double unscaled, int64_t frames) {
        time = gameTime;
        unscaledTime = unscaled;
        frameCount = frames;
    }
    // From now on LocalNow tells this date (at noon), whatever the device says: a replayed daily
    // challenge is the one of the day it was played.
    void PinDate(int year, int month, int day) { pinnedDate = LocalDateTime{year, month, day, 12, 0, 0}; }

    // Starts a new frame that lasted dt seconds.
    void BeginFrame(double dt) {
        frameSeconds = dt;
        deltaTime = float(dt);
        unscaledDeltaTime = float(dt);
        time += dt;
        unscaledTime += dt;
        ++frameCount;
    }

protected:
    std::optional<LocalDateTime> pinnedDate;

private:
    float deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, frameSeconds = 0;
    int64_t frameCount = 0;
};

// Real time since construction in milliseconds, for measuring work (generation, frames).
class Stopwatch {
public:
    Stopwatch() : start(std::chrono::steady_clock::now()) {}
    void Restart() { start = std::chrono::steady_clock::now(); }
    double ElapsedMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start;
};

// Wall-clock local date and UTC seconds from the operating system.
class SystemClock : public Clock {
public:
    LocalDateTime LocalNow() const override;
    int64_t UtcSeconds() const override;
};

// A clock that tests and tools step by hand; its date and UTC time are set, not read.
class SteppedClock : public Clock {
public:
    void Step(double dt) { BeginFrame(dt); }
    void SetLocal(const LocalDateTime& t) { local = t; }
    void SetUtc(int64_t seconds) { utc = seconds; }
    LocalDateTime LocalNow() const override { return pinnedDate ? *pinnedDate : local; }
    int64_t UtcSeconds() const override { return utc; }

private:
    LocalDateTime local{2026, 6, 15, 12, 0, 0};
    int64_t utc = 1781524800;  // 2026-06-15 12:00 UTC
};

}  // namespace tarvane
