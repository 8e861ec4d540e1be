// PrefStore: SQLite in WAL mode, a memory copy of every value, and transactional flushes.
#include "platform/PrefStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace tarvane {

// Keeps preferences in a SQLite file with a copy of the values in memory. Open reads the whole
// table into that map, and the getters and setters then work on the map alone, with changes only
// marked. Flush writes a pending wipe and the marked keys in one transaction, so a change is lost
// if the process ends before a Flush succeeds. When Open finds the file damaged, it renames it and
// starts an empty one. Db owns the SQLite handle and closes it on destruction.
struct PrefStore::Db {
    sqlite3* handle = nullptr;
    ~Db() {
        if (handle) sqlite3_close_v2(handle);
    }
};

namespace {

// Decides what Open does next: Broken gets a file on disk moved aside and a second try, while
// Unwritable leaves it in place and makes Open fail.
enum class OpenResult : int { Ok = 0, Broken = 1, Unwritable = 2 };

// The low byte of an extended SQLite code is its primary code: 267 & 0xff is 11, SQLITE_CORRUPT.
// Codes for locks, permissions or a full disk are not listed, so callers report those as
// Unwritable.
bool IsBrokenCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
}

bool Exec(sqlite3* db, const char* sql, int& code) {
    code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK;
}

// Builds an unused name beside the store from its path and the local time. If that name is taken,
// the counter appends -2, then -3, until one is free.
std::string BrokenName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".broken-" + stamp;
    std::string name = base;
    for (int n = 2; std::filesystem::exists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

// Defined here because Db is complete only in this file, and the pointer that owns it needs that
// to delete it. Nothing is flushed on destruction.
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<PrefStore> store(new PrefStore());
    store->path = path;
    bool inMemory = path == ":memory:";

    // May run twice, so it begins with a new connection and an empty map. Otherwise values read
    // from a file that then proved damaged would carry over into the fresh store.
    auto tryOpen = [&](std::string& why) -> OpenResult {
        store->db = std::make_unique<Db>();
        store->values.clear();
        // SQLite can hand back a handle even when opening fails; storing it in Db at once gets it
        // closed in that case too. NOMUTEX means that two threads must not use this connection at
        // the same time.
        int code = sqlite3_open_v2(path.c_str(), &store->db->handle,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (code != SQLITE_OK) {
            why = sqlite3_errstr(code);
            return IsBrokenCode(code) ? OpenResult::Broken : OpenResult::Unwritable;
        }
        sqlite3* db = store->db->handle;
        // Waits up to two seconds for another connection's lock before giving up as busy.
        sqlite3_busy_timeout(db, 2000);
#ifdef __EMSCRIPTEN__
        // The browser's file system has no shared memory for WAL. The file lives in memory and each
        // commit is copied to IndexedDB in one transaction of its own (WebSaveDataFolder), so the
        // copy there always holds a whole commit; the rollback journal keeps each commit atomic in
        // memory, as WAL does on a disk.
        const char* setup = inMemory ? "PRAGMA journal_mode=MEMORY;"
                                     : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;";
#else
        // WAL keeps the last committed state intact whatever moment the process dies at.
        const char* setup = inMemory ? "PRAGMA journal_mode=MEMORY;"
                                     : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
#endif
        if (!Exec(db, setup, code)) {
            why = sqlite3_errmsg(db);
            return IsBrokenCode(code) ? OpenResult::Broken : OpenResult::Unwritable;
        }
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return OpenResult::Broken;
        }
        // A sound database answers with a row reading "ok". Any other text, or a step that yields
        // no row, counts as damage.
        code = sqlite3_step(check);
        bool healthy = code == SQLITE_ROW &&
                       std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
        sqlite3_finalize(check);
        if (!healthy) {
            why = "integrity check failed";
            return OpenResult::Broken;
        }
        if (!Exec(db,
                  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                  "kind INTEGER NOT NULL, ival INTEGER, sval TEXT) WITHOUT ROWID;",
                  code)) {
            why = sqlite3_errmsg(db);
            return IsBrokenCode(code) ? OpenResult::Broken : OpenResult::Unwritable;
        }
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, ival, sval FROM prefs", -1, &read, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return OpenResult::Broken;
        }
        while ((code = sqlite3_step(read)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(read, 0);
            if (!key) continue;
            Value v;
            // Kind 1 is a string held in sval; any other kind is read as a number from ival. Flush
            // writes this layout, so the two must change together.
            v.isString = sqlite3_column_int(read, 1) == 1;
            if (v.isString) {
                const unsigned char* text = sqlite3_column_text(read, 3);
                v.text = text ? reinterpret_cast<const char*>(text) : "";
            } else {
                v.number = int32_t(sqlite3_column_int64(read, 2));
            }
            store->values[reinterpret_cast<const char*>(key)] = std::move(v);
        }
        sqlite3_finalize(read);
        // The loop also ends on an error, so any code but SQLITE_DONE means the table was read
        // only in part.
        if (code != SQLITE_DONE) {
            why = sqlite3_errstr(code);
            return OpenResult::Broken;
        }
        // Prove the file takes writes now rather than at the first flush.
        if (!Exec(db, "BEGIN IMMEDIATE; COMMIT;", code)) {
            why = sqlite3_errmsg(db);
            return IsBrokenCode(code) ? OpenResult::Broken : OpenResult::Unwritable;
        }
        return OpenResult::Ok;
    };

    std::string why;
    OpenResult result = tryOpen(why);
    if (result == OpenResult::Broken && !inMemory) {
        // Closes the connection before the file is renamed.
        store->db.reset();
        std::string aside = BrokenName(path);
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        if (ec) {
            error = "cannot move the damaged store " + path + " aside: " + ec.message();
            return nullptr;
        }
        // The journal files belong to the damaged file; keep them beside it for inspection.
        for (const char* suffix : {"-wal", "-shm"}) {
            if (std::filesystem::exists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
        }
        store->brokenPath = aside;
        LogLine("Preference store " + path + " was unreadable (" + why + "); moved to " + aside +
                ", starting with defaults");
        // The path is free now, so the same steps create an empty database. A second failure is
        // final.
        result = tryOpen(why);
    }
    if (result != OpenResult::Ok) {
        error = "cannot open the preference store " + path + ": " + why;
        return nullptr;
    }
    return store;
}

// The kinds are not converted: a key that holds a string gives the fallback here, just as a number
// does in GetString.
int32_t PrefStore::GetInt(const std::string& key, int32_t fallback) const {
    auto it = values.find(key);
    return it != values.end() && !it->second.isString ? it->second.number : fallback;
}

std::string PrefStore::GetString(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it != values.end() && it->second.isString ? it->second.text : fallback;
}

void PrefStore::SetInt(const std::string& key, int32_t value) {
    auto it = values.find(key);
    // Must be worked out before the entry is overwritten below. Replacing the string "5" with the
    // number 5 counts as a change, because the kind differs.
    bool same = it != values.end() && !it->second.isString && it->second.number == value;
    Value& v = values[key];
    v.isString = false;
    v.number = value;
    v.text.clear();
    MarkDirty(key);
    if (!same && onChange) onChange(key);
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    auto it = values.find(key);
    bool same = it != values.end() && it->second.isString && it->second.text == value;
    Value& v = values[key];
    v.isString = true;
    v.number = 0;
    v.text = value;
    MarkDirty(key);
    // Called after the map is updated, so a callback that reads the key gets the new value.
    if (!same && onChange) onChange(key);
}

bool PrefStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

void PrefStore::DeleteKey(const std::string& key) {
    if (!values.erase(key)) return;
    MarkDirty(key);
    if (onChange) onChange(key);
}

// Earlier marks can go because the wipe covers every row. Keys set afterwards are marked again,
// and Flush writes them after emptying the table. onChange is not called here.
void PrefStore::DeleteAll() {
    values.clear();
    dirty.clear();
    wipe = true;
}

bool PrefStore::Flush() {
    if (!wipe && dirty.empty()) return true;
    ++commits;
    sqlite3* h = db->handle;
    int code = 0;
    // The message is logged before ROLLBACK, which would replace it. The marks and the wipe flag
    // stay set, so the next Flush tries the same changes again.
    auto fail = [&](const char* what) {
        LogLine(std::string("Preference store flush failed (") + what + "): " + sqlite3_errmsg(h));
        Exec(h, "ROLLBACK;", code);
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so a lock held elsewhere shows up here and not
    // halfway through the writes.
    if (!Exec(h, "BEGIN IMMEDIATE;", code)) return fail("begin");
    if (wipe && !Exec(h, "DELETE FROM prefs;", code)) return fail("delete all");

    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    bool ok = sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO prefs (key, kind, ival, sval) VALUES (?, ?, ?, ?)", -1,
                                 &put, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(h, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) == SQLITE_OK;
    for (auto it = dirty.begin(); ok && it != dirty.end(); ++it) {
        auto found = values.find(*it);
        // A marked key that is no longer in the map was deleted, so its row is removed.
        sqlite3_stmt* s = found == values.end() ? del : put;
        // Both statements are reused for all keys, and SQLite refuses new bindings on a statement
        // that has been stepped but not reset.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, it->c_str(), int(it->size()), SQLITE_TRANSIENT);
        if (s == put) {
            const Value& v = found->second;
            sqlite3_bind_int(s, 2, v.isString ? 1 : 0);
            if (v.isString) {
                sqlite3_bind_null(s, 3);
                sqlite3_bind_text(s, 4, v.text.c_str(), int(v.text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int(s, 3, v.number);
                sqlite3_bind_null(s, 4);
            }
        }
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare. Both are
    // released before the transaction ends.
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (!ok) return fail("write");
    if (!Exec(h, "COMMIT;", code)) return fail("commit");
    dirty.clear();
    wipe = false;
#ifdef __EMSCRIPTEN__
    if (path != ":memory:") WebSaveDataFolder();
#endif
    return true;
}

}  // namespace tarvane
