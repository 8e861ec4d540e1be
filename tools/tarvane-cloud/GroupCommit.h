// GroupCommit: saves that arrive together share one transaction and one sync of the disk.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Storage.h"

namespace tarvane::cloudserver {

enum class SaveOutcome : int { Saved = 0, UnknownToken = 1, StorageDown = 2, Failed = 3 };

class GroupCommit {
  public:
    // `done` runs on a committer thread once the save's transaction is durable or has failed; the
    // cause of a failure comes with it (never a profile or a secret).
    using Done = std::function<void(SaveOutcome, const std::string& cause)>;

    // `committers` threads each take every save waiting (up to `maxBatch`) as one transaction;
    // SQLite serialises writers, so one is enough there, while PostgreSQL overlaps a few.
    GroupCommit(Storage& storage, int committers, size_t maxBatch);
    // Finishes the transactions under way; saves still waiting are answered as failed.
    ~GroupCommit();

    void Add(SaveItem item, Done done);

  private:
    struct Waiting {
        SaveItem item;
        Done done;
    };
    void Commit();
    void Run(std::vector<Waiting>& batch);

    Storage& storage;
    const size_t maxBatch;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Waiting> queue;
    bool stopping = false;
    std::vector<std::thread> threads;
};

}  // namespace tarvane::cloudserver
