// SqliteStorage: accounts in one embedded SQLite file (WAL), shared safely by the server's threads.
#include <sqlite3.h>

#include <mutex>
#include <stdexcept>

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

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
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
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(st); }
    std::string Text(int col) {
        const unsigned char* t = sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, col))) : "";
    }

  private:
    sqlite3_stmt* st = nullptr;
};

class SqliteStorage : public Storage {
  public:
    explicit SqliteStorage(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the database " + path + ": " + sqlite3_errmsg(db));
        sqlite3_busy_timeout(db, 5000);  // other server processes on the same file
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
        Exec(Schema);
    }
    ~SqliteStorage() override { sqlite3_close(db); }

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

    bool Save(const std::string& tokenHash, const std::string& data, int64_t level, int64_t coins,
              int64_t now) override {
        std::lock_guard lock(mutex);
        Transaction tx(*this);
        Statement up(db,
                     "UPDATE accounts SET data = ?, level = ?, coins = ?, updated = ? WHERE token_hash = ?");
        up.Bind(1, data).Bind(2, level).Bind(3, coins).Bind(4, now).Bind(5, tokenHash);
        Check(up.Step() == SQLITE_DONE);
        bool found = sqlite3_changes(db) == 1;
        tx.Commit();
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
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw std::runtime_error("sqlite: " + msg);
        }
    }
    void Check(bool ok) {
        if (!ok) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(db));
    }

    sqlite3* db = nullptr;
    std::mutex mutex;
};

}  // namespace

std::unique_ptr<Storage> OpenSqlite(const std::string& path) {
    return std::make_unique<SqliteStorage>(path);
}

}  // namespace tarvane::cloudserver
