// SqliteStorage: accounts in one embedded SQLite file (WAL), shared safely by the server's threads.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "Storage.h"

namespace tarvane::cloudserver {

namespace {

const char* Schema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL UNIQUE,
  verify_sealed TEXT NOT NULL, data TEXT NOT NULL, level INTEGER NOT NULL, coins INTEGER NOT NULL,
  created INTEGER NOT NULL, updated INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tickets (
  id INTEGER PRIMARY KEY AUTOINCREMENT, account_id TEXT NOT NULL, matched INTEGER NOT NULL,
  contact TEXT NOT NULL, message TEXT NOT NULL, level TEXT NOT NULL, created_approx TEXT NOT NULL,
  device TEXT NOT NULL, address TEXT NOT NULL, created INTEGER NOT NULL);
)";

// Throws for a failed call: StorageDown when the file cannot take changes now, else runtime_error.
[[noreturn]] void Fail(sqlite3* db, int rc) {
    const std::string what = std::string("sqlite: ") + sqlite3_errstr(rc) + " (" + sqlite3_errmsg(db) + ")";
    switch (rc & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PERM:
            throw StorageDown(what);
        default:
            throw std::runtime_error(what);
    }
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr); rc != SQLITE_OK) Fail(db, rc);
    }
    ~Statement() { sqlite3_finalize(st); }
    Statement& Bind(int i, const std::string& s) {
        sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int i, int64_t v) {
        sqlite3_bind_int64(st, i, v);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or SQLITE_CONSTRAINT; throws on any other result.
    int Step() {
        int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && (rc & 0xff) != SQLITE_CONSTRAINT) Fail(db, rc);
        return rc;
    }
    // Ready for new values.
    void Reset() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    std::string Text(int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, col))) : "";
    }

  private:
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
};

class SqliteStorage : public Storage {
  public:
    explicit SqliteStorage(const std::string& path) {
        // A refused file throws before the destructor could run: its handles are closed here.
        try {
            Open(path);
        } catch (...) {
            save.reset();
            sqlite3_close(checkpointDb);
            sqlite3_close(db);
            throw;
        }
    }
    ~SqliteStorage() override {
        {
            std::lock_guard lock(checkpointMutex);
            stopping = true;
        }
        checkpointWanted.notify_one();
        checkpointer.join();
        sqlite3_close(checkpointDb);
        save.reset();
        sqlite3_close(db);
    }

    bool Register(const NewAccount& a) override {
        std::lock_guard lock(mutex);
        Transaction tx(*this);
        Statement s(db, "INSERT INTO accounts VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, a.id).Bind(2, a.tokenHash).Bind(3, a.keyHash).Bind(4, a.verifySealed).Bind(5, a.data);
        s.Bind(6, a.level).Bind(7, a.coins).Bind(8, a.now).Bind(9, a.now);
        int rc = s.Step();
        if (rc == SQLITE_CONSTRAINT) return false;
        Check(rc == SQLITE_DONE);
        tx.Commit();
        return true;
    }

    std::optional<RecoveredAccount> Recover(const std::string& keyHash, const std::string& newTokenHash,
                                            int64_t now) override {
        std::lock_guard lock(mutex);
        Transaction tx(*this);
        Statement find(db, "SELECT id, verify_sealed, data FROM accounts WHERE key_hash = ?");
        find.Bind(1, keyHash);
        int rc = find.Step();
        if (rc == SQLITE_DONE) return std::nullopt;
        Check(rc == SQLITE_ROW);
        RecoveredAccount a{find.Text(0), find.Text(1), find.Text(2)};
        Statement up(db, "UPDATE accounts SET token_hash = ?, updated = ? WHERE id = ?");
        up.Bind(1, newTokenHash).Bind(2, now).Bind(3, a.id);
        Check(up.Step() == SQLITE_DONE);
        tx.Commit();
        return a;
    }

    std::vector<bool> SaveBatch(const std::vector<SaveItem>& items) override {
        std::lock_guard lock(mutex);
        Transaction tx(*this);
        std::vector<bool> found;
        found.reserve(items.size());
        for (const SaveItem& i : items) {
            save->Reset();
            save->Bind(1, i.data).Bind(2, i.level).Bind(3, i.coins).Bind(4, i.now).Bind(5, i.tokenHash);
            Check(save->Step() == SQLITE_DONE);
            found.push_back(sqlite3_changes(db) == 1);
        }
        save->Reset();
        tx.Commit();  // synchronous=FULL: the WAL is synced before COMMIT returns
        return found;
    }

    bool Regenerate(const std::string& tokenHash, const std::string& newKeyHash, int64_t now) override {
        std::lock_guard lock(mutex);
        Transaction tx(*this);
        Statement up(db, "UPDATE accounts SET key_hash = ?, updated = ? WHERE token_hash = ?");
        up.Bind(1, newKeyHash).Bind(2, now).Bind(3, tokenHash);
        Check(up.Step() == SQLITE_DONE);
        bool found = sqlite3_changes(db) == 1;
        tx.Commit();
        return found;
    }

    std::optional<std::string> VerifySealedOf(const std::string& accountId) override {
        std::lock_guard lock(mutex);
        Statement s(db, "SELECT verify_sealed FROM accounts WHERE id = ?");
        s.Bind(1, accountId);
        int rc = s.Step();
        if (rc != SQLITE_ROW) return std::nullopt;
        return s.Text(0);
    }

    void AddTicket(const Ticket& t) override {
        std::lock_guard lock(mutex);
        Statement s(
            db,
            "INSERT INTO tickets (account_id, matched, contact, message, level, created_approx, device, "
            "address, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s.Bind(1, t.accountId)
            .Bind(2, int64_t(t.matched))
            .Bind(3, t.contact)
            .Bind(4, t.message)
            .Bind(5, t.level);
        s.Bind(6, t.createdApprox).Bind(7, t.device).Bind(8, t.address).Bind(9, t.now);
        Check(s.Step() == SQLITE_DONE);
    }

  private:
    // BEGIN IMMEDIATE takes the write lock at once, so two processes never interleave a change.
    struct Transaction {
        explicit Transaction(SqliteStorage& s) : s(s) { s.Exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            if (!done) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void Commit() {
            s.Exec("COMMIT");
            done = true;
        }
        SqliteStorage& s;
        bool done = false;
    };

    void Exec(const char* sql) {
        if (int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) Fail(db, rc);
    }
    void Check(bool ok) {
        if (!ok) Fail(db, sqlite3_errcode(db));
    }

    // After each commit, with the WAL's length in pages.
    void Open(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database " + path + ": " + sqlite3_errmsg(db));
        // Opened read-only when the file cannot be written: then serving would fail every change.
        if (sqlite3_db_readonly(db, "main") == 1)
            throw std::runtime_error("the database " + path + " cannot be written");
        sqlite3_busy_timeout(db, 5000);  // other server processes on the same file
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        Exec(Schema);
        // A real change, committed: a file that takes none is refused before serving.
        Exec("BEGIN IMMEDIATE; PRAGMA user_version = 1; COMMIT;");
        save.emplace(db,
                     "UPDATE accounts SET data = ?, level = ?, coins = ?, updated = ? WHERE token_hash = ?");
        // The WAL is copied back into the file by a thread of its own, on its own connection, so
        // that the committer only ever syncs the WAL. (The hook replaces SQLite's own checkpoints.)
        if (sqlite3_open_v2(path.c_str(), &checkpointDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database " + path +
                                     " twice: " + sqlite3_errmsg(checkpointDb));
        sqlite3_busy_timeout(checkpointDb, 5000);
        sqlite3_wal_hook(db, &SqliteStorage::OnCommit, this);
        checkpointer = std::thread([this] { Checkpoints(); });
    }

    static int OnCommit(void* self, sqlite3* db, const char*, int pages) {
        auto* s = static_cast<SqliteStorage*>(self);
        if (pages >= CheckpointPages) {
            {
                std::lock_guard lock(s->checkpointMutex);
                s->checkpointDue = true;
            }
            s->checkpointWanted.notify_one();
        }
        // Far behind (the disk is slower than the saves): the committer helps, as SQLite would.
        if (pages >= CheckpointPages * 16)
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    void Checkpoints() {
        for (;;) {
            {
                std::unique_lock lock(checkpointMutex);
                checkpointWanted.wait(lock, [&] { return stopping || checkpointDue; });
                if (stopping) return;
                checkpointDue = false;
            }
            // Passive: it copies what it can beside the writer and never blocks it.
            sqlite3_wal_checkpoint_v2(checkpointDb, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }
    static constexpr int CheckpointPages = 1000;  // SQLite's own default

    sqlite3* db = nullptr;
    sqlite3* checkpointDb = nullptr;
    std::thread checkpointer;
    std::mutex checkpointMutex;
    std::condition_variable checkpointWanted;
    bool checkpointDue = false, stopping = false;
    std::optional<Statement> save;  // prepared once: the committer runs it for every save
    std::mutex mutex;
};

}  // namespace

std::unique_ptr<Storage> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteStorage>(path);
}

}  // namespace tarvane::cloudserver
