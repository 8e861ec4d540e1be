// GroupCommit: the committer threads and the batches they write.
#include "GroupCommit.h"

#include <algorithm>
#include <map>

namespace tarvane::cloudserver {

GroupCommit::GroupCommit(Storage& storage, int committers, size_t maxBatch)
    : storage(storage), maxBatch(std::max<size_t>(1, maxBatch)) {
    for (int i = 0; i < std::max(1, committers); ++i) threads.emplace_back([this] { Commit(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    arrived.notify_all();
    for (std::thread& t : threads) t.join();
    for (Waiting& w : queue) w.done(SaveOutcome::Failed, "the server is stopping");
}

void GroupCommit::Add(SaveItem item, Done done) {
    {
        std::lock_guard lock(mutex);
        queue.push_back({std::move(item), std::move(done)});
    }
    arrived.notify_one();
}

void GroupCommit::Commit() {
    std::vector<Waiting> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            arrived.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping) return;
            // No waiting for more: while one transaction syncs, the next batch gathers by itself.
            while (!queue.empty() && batch.size() < maxBatch) {
                batch.push_back(std::move(queue.front()));
                queue.pop_front();
            }
        }
        Run(batch);
        batch.clear();
    }
}

void GroupCommit::Run(std::vector<Waiting>& batch) {
    // One write per account (the latest save wins, as it would one after another), in the order of
    // the token hashes, so that concurrent transactions never lock rows in opposite orders.
    std::map<std::string, size_t> last;
    for (size_t i = 0; i < batch.size(); ++i) last[batch[i].item.tokenHash] = i;
    std::vector<SaveItem> items;
    items.reserve(last.size());
    for (auto& [token, i] : last) {
        const SaveItem& it = batch[i].item;
        items.push_back({token, std::move(batch[i].item.data), it.level, it.coins, it.now});
    }
    std::vector<bool> found;
    SaveOutcome failure = SaveOutcome::Saved;
    std::string cause;
    try {
        found = storage.SaveBatch(items);
    } catch (const StorageDown& e) {
        failure = SaveOutcome::StorageDown;
        cause = e.what();
    } catch (const std::exception& e) {
        failure = SaveOutcome::Failed;
        cause = e.what();
    }
    if (failure == SaveOutcome::Saved && found.size() != items.size()) {
        failure = SaveOutcome::Failed;
        cause = "the storage answered for another number of saves";
    }
    std::map<std::string, bool> saved;
    for (size_t k = 0; k < items.size() && failure == SaveOutcome::Saved; ++k)
        saved[items[k].tokenHash] = found[k];
    for (Waiting& w : batch) {
        if (failure != SaveOutcome::Saved)
            w.done(failure, cause);
        else
            w.done(saved[w.item.tokenHash] ? SaveOutcome::Saved : SaveOutcome::UnknownToken, {});
    }
}

}  // namespace tarvane::cloudserver
