// PrefStore: the persistent key-value store of the player's progress and settings, on SQLite.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tarvane {

// 32-bit integers and strings under string keys. Reads and writes work on memory; Flush commits
// every change since the last Flush in one transaction, so a process killed at any moment loses at
// most those changes and never leaves a damaged file. A file that is not a readable store is
// renamed aside and the store starts empty.
class PrefStore {
public:
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens or creates the store at path (":memory:" for a store that lives only in memory).
    // Returns null with a message in error when the file cannot be created or written.
    static std::unique_ptr<PrefStore> Open(const std::string& path, std::string& error);

    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int32_t value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits to disk; false (with a log line) when the disk refused, and the changes are kept for
    // the next try.
    bool Flush();
    // Flushes that had changes to commit, since the store was opened.
    int Commits() const { return commits; }

    // Called after a key's value changed (set to a different value, or deleted), with its name;
    // not for DeleteAll.
    std::function<void(const std::string& key)> onChange;

    // Where a damaged file was moved at Open, or empty.
    const std::string& BrokenPath() const { return brokenPath; }
    const std::string& Path() const { return path; }

private:
    struct Value {
        bool isString = false;
        int32_t number = 0;
        std::string text;
    };
    struct Db;

    PrefStore() = default;
    void MarkDirty(const std::string& key) { dirty.insert(key); }

    std::unique_ptr<Db> db;
    std::string path, brokenPath;
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;
    bool wipe = false;
    int commits = 0;
};

}  // namespace tarvane
