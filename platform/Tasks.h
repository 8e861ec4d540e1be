// Tasks: resumable game routines as C++20 coroutines, stepped once per frame by a Scheduler.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Clock.h"

namespace tarvane {

class Scheduler;

// Identifies a started task; 0 is no task.
using TaskId = uint64_t;

// The return type of a resumable routine. It does nothing until a Scheduler starts it; it then runs
// at once up to its first co_await, and is stepped once per frame from there on.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : int { Frame = 0, GameTime = 1, UnscaledTime = 2, Child = 3 };

    struct promise_type {
        Scheduler* scheduler = nullptr;
        TaskId id = 0;
        WaitKind wait = WaitKind::Frame;
        int64_t frame = 0;   // frame count when the task went to sleep
        double until = 0;    // wake time for the timed waits
        TaskId child = 0;    // the task it waits for

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle) handle.destroy();
    }

    // co_await Child(): starts the child on this task's scheduler and resumes when it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    friend class Scheduler;
    explicit Task(Handle h) : handle(h) {}
    Handle handle;
};

struct Task::ChildAwaiter {
    Task child;
    bool await_ready() const noexcept { return !child.handle; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Task::ChildAwaiter Task::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume on the first frame at which this many seconds of game time have passed.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// The same on the unscaled clock.
struct WaitUnscaled {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume when another, already started task ends (at once when it has ended).
struct WaitTask {
    TaskId task;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

class Scheduler {
public:
    explicit Scheduler(const Clock& clock) : clock(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the task up to its first wait and keeps it; returns its id (0 if it ended at once).
    TaskId Start(Task task);
    // Resumes every task whose wait is over, in the order they were started. Tasks started during
    // the step wait for the next one.
    void Step();
    // Ends one task or every task; a running task is ended as soon as it next waits.
    void Stop(TaskId task);
    void StopAll();

    bool IsRunning(TaskId task) const;
    size_t Count() const;
    const Clock& GetClock() const { return clock; }

private:
    struct Entry {
        TaskId id = 0;
        Task::Handle handle;
        bool running = false;
        bool stopped = false;
    };
    friend struct WaitTask;
    friend struct Task::ChildAwaiter;

    Entry* Find(TaskId id);
    bool Ready(const Entry& e) const;
    void Resume(TaskId id);
    void Finish(TaskId id);
    void Prune();

    const Clock& clock;
    std::vector<std::unique_ptr<Entry>> entries;
    std::vector<TaskId> stepIds;
    TaskId nextId = 1;
};

}  // namespace tarvane
