// ScriptedHttp: the test double's queue of requests and answers.
#include "platform/headless/ScriptedHttp.h"

#include <algorithm>

namespace tarvane {

// Post queues a request, Answer fills in the oldest one still waiting, and Poll runs the
// callbacks, so none runs inside Post or Answer.
HttpId ScriptedHttp::Post(HttpRequest request, Done done) {
    // Copied before the move below; refused requests are recorded too.
    sent.push_back(request);
    Pending p;
    p.id = ++lastId;
    p.request = std::move(request);
    p.done = std::move(done);
    // Like the real client, an address the game may not use fails without leaving the machine.
    if (!CloudUrlAllowed(p.request.url)) {
        // Marked answered at once, so Next and Answer skip it and the next Poll delivers the -1.
        p.answered = true;
        p.response.status = -1;
    }
    pending.push_back(std::move(p));
    return lastId;
}

void ScriptedHttp::Poll() {
    std::deque<Pending> ready;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->answered) {
            // Taken out of pending before any callback runs, so a callback can Post or Cancel
            // without upsetting this loop.
            ready.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : ready)
        if (p.done) p.done(p.response);
}

void ScriptedHttp::Cancel(HttpId id) {
    // The callback is dropped without being called.
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.id == id; }),
        pending.end());
}

bool ScriptedHttp::Answer(long status, std::string body) {
    for (Pending& p : pending)
        if (!p.answered) {
            p.answered = true;
            p.response.status = status;
            p.response.body = std::move(body);
            return true;
        }
    return false;
}

const HttpRequest* ScriptedHttp::Next() const {
    for (const Pending& p : pending)
        if (!p.answered) return &p.request;
    return nullptr;
}

}  // namespace tarvane
