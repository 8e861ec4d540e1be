// Tasks: the scheduler's stepping, waiting and stopping.
#include "platform/Tasks.h"

#include <algorithm>

namespace tarvane {

// Runs coroutines cooperatively, with each wait recorded in the coroutine's own promise. An
// awaiter writes what it waits for, Step resumes the tasks whose frame or time condition holds,
// and Finish wakes those waiting on a task that ended. Ended and stopped entries are only marked;
// Prune destroys their coroutines once no task is in the middle of a step.
void NextFrame::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Task::WaitKind::Frame;
    p.frame = p.scheduler->GetClock().FrameCount();
}

void WaitSeconds::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Task::WaitKind::GameTime;
    p.frame = p.scheduler->GetClock().FrameCount();
    // Ready also asks for a later frame, so a wait of 0 seconds still lasts until the next one.
    p.until = p.scheduler->GetClock().Time() + seconds;
}

void WaitUnscaled::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Task::WaitKind::UnscaledTime;
    p.frame = p.scheduler->GetClock().FrameCount();
    p.until = p.scheduler->GetClock().UnscaledTime() + seconds;
}

bool WaitTask::await_suspend(Task::Handle h) const noexcept {
    auto& p = h.promise();
    if (!p.scheduler->IsRunning(task)) return false;
    p.wait = Task::WaitKind::Child;
    p.child = task;
    return true;
}

bool Task::ChildAwaiter::await_suspend(Handle parent) {
    auto& p = parent.promise();
    TaskId id = p.scheduler->Start(std::move(child));
    // Start has already run the child to its first wait. If it ended there, returning false lets
    // the parent go on without suspending; waiting on it now would miss its Finish.
    if (!p.scheduler->IsRunning(id)) return false;
    p.wait = WaitKind::Child;
    p.child = id;
    return true;
}

Scheduler::~Scheduler() {
    for (auto& e : entries)
        if (e->handle) e->handle.destroy();
}

Scheduler::Entry* Scheduler::Find(TaskId id) {
    for (auto& e : entries)
        if (e->id == id && !e->stopped) return e.get();
    return nullptr;
}

bool Scheduler::IsRunning(TaskId task) const { return const_cast<Scheduler*>(this)->Find(task) != nullptr; }

size_t Scheduler::Count() const {
    return size_t(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->stopped; }));
}

TaskId Scheduler::Start(Task task) {
    if (!task.handle) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId++;
    // The entry takes over the coroutine, so the Task's destructor leaves it alone. The promise
    // needs its scheduler before Resume, because the awaiters read it.
    entry->handle = std::exchange(task.handle, {});
    entry->handle.promise().scheduler = this;
    entry->handle.promise().id = entry->id;
    TaskId id = entry->id;
    entries.push_back(std::move(entry));
    Resume(id);
    return IsRunning(id) ? id : 0;
}

bool Scheduler::Ready(const Entry& e) const {
    const auto& p = e.handle.promise();
    switch (p.wait) {
        case Task::WaitKind::Frame:
            return clock.FrameCount() > p.frame;
        case Task::WaitKind::GameTime:
            return clock.FrameCount() > p.frame && clock.Time() >= p.until;
        case Task::WaitKind::UnscaledTime:
            return clock.FrameCount() > p.frame && clock.UnscaledTime() >= p.until;
        case Task::WaitKind::Child:
            return false;  // woken by Finish of the child
    }
    return false;
}

void Scheduler::Resume(TaskId id) {
    Entry* e = Find(id);
    if (!e || e->running) return;
    e->running = true;
    e->handle.resume();
    // The vector may have grown while the task ran; find the entry again.
    e = nullptr;
    // Find would not do here, as it skips a task that stopped itself while running. The entry
    // still exists, because Prune removes nothing while one is running.
    for (auto& it : entries)
        if (it->id == id) e = it.get();
    e->running = false;
    if (e->stopped || e->handle.done()) {
        bool ended = !e->stopped;
        e->stopped = true;
        if (ended) Finish(id);
    }
}

void Scheduler::Finish(TaskId id) {
    // Parents waiting on this task go on in the same frame.
    std::vector<TaskId> waiting;
    for (auto& e : entries) {
        // A running task is not suspended, and its promise may still hold an earlier wait.
        if (e->stopped || e->running) continue;
        const auto& p = e->handle.promise();
        if (p.wait == Task::WaitKind::Child && p.child == id) waiting.push_back(e->id);
    }
    for (TaskId w : waiting) Resume(w);
}

void Scheduler::Prune() {
    bool anyRunning = std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->running; });
    if (anyRunning) return;  // a routine is mid-step somewhere up the stack; clean up later
    // Stable, so that the survivors keep the start order in which Step resumes them.
    auto dead = std::stable_partition(entries.begin(), entries.end(), [](const auto& e) { return !e->stopped; });
    for (auto it = dead; it != entries.end(); ++it) (*it)->handle.destroy();
    entries.erase(dead, entries.end());
}

void Scheduler::Step() {
    // A copy of the ids, since tasks start and stop others while they run; kept between frames so
    // that a frame allocates nothing here.
    std::vector<TaskId> ids = std::move(stepIds);
    ids.clear();
    for (auto& e : entries)
        if (!e->stopped) ids.push_back(e->id);
    for (TaskId id : ids) {
        // Looked up afresh, since a task resumed earlier in this step may have stopped this one.
        Entry* e = Find(id);
        if (e && !e->running && Ready(*e)) Resume(id);
    }
    stepIds = std::move(ids);
    Prune();
}

void Scheduler::Stop(TaskId task) {
    // A task stopping itself runs on to its next wait, and a later Prune destroys it.
    if (Entry* e = Find(task)) e->stopped = true;
    Prune();
}

void Scheduler::StopAll() {
    for (auto& e : entries) e->stopped = true;
    Prune();
}

}  // namespace tarvane

