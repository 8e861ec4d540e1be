// PgStorage: accounts in PostgreSQL through libpqxx, for several server processes sharing one database.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <type_traits>
#include <vector>

#include "Storage.h"

namespace tarvane::cloudserver {

namespace {

// Stores accounts, tickets and shared rate buckets in PostgreSQL through a pool of connections
// opened at start. A database call hands a lambda to Use, which takes a connection out of the
// pool, runs the lambda's transaction on it and puts it back, so the threads share only the pool
// and the sweep counter. Errors that mean the database is unreachable, overloaded or unsure of a
// commit leave Use as StorageDown, other SQL errors as runtime_error. Rate limiting uses the same
// pool, through a small adapter over PgStorage::Take.
constexpr int PgWriters = 4;  // the committer's transactions in flight at once

// Runs at every start and skips tables that exist, so a column changed here does not reach a
// database already set up. Register inserts by position and depends on the column order of
// accounts.
const char* Schema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL UNIQUE,
  verify_sealed TEXT NOT NULL, data TEXT NOT NULL, level BIGINT NOT NULL, coins BIGINT NOT NULL,
  created BIGINT NOT NULL, updated BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tickets (
  id BIGSERIAL PRIMARY KEY, account_id TEXT NOT NULL, matched BOOLEAN NOT NULL,
  contact TEXT NOT NULL, message TEXT NOT NULL, level TEXT NOT NULL, created_approx TEXT NOT NULL,
  device TEXT NOT NULL, address TEXT NOT NULL, created BIGINT NOT NULL);
CREATE UNLOGGED TABLE IF NOT EXISTS rate_buckets (
  name TEXT PRIMARY KEY, tokens DOUBLE PRECISION NOT NULL, at DOUBLE PRECISION NOT NULL);
)";

// The parameter order must match the exec_prepared call in SaveBatch. An unknown token hash
// updates no row, which is not an SQL error.
const char* SaveSql =
    "UPDATE accounts SET data = $2, level = $3, coins = $4, updated = $5 WHERE token_hash = $1";

// One statement refills and takes from a bucket, so processes never race on it. The table is
// unlogged: its commits wait for no disk, and a crash only refills the buckets.
const char* TakeSql = R"(
INSERT INTO rate_buckets AS b (name, tokens, at)
  SELECT $1, $2::float8 - $3, extract(epoch FROM now()) WHERE $2::float8 >= $3
ON CONFLICT (name) DO UPDATE SET
  tokens = LEAST($2::float8, b.tokens + (extract(epoch FROM now()) - b.at) * $2::float8 / 60) - $3,
  at = extract(epoch FROM now())
  WHERE LEAST($2::float8, b.tokens + (extract(epoch FROM now()) - b.at) * $2::float8 / 60) >= $3
RETURNING 1)";

class PgStorage : public Storage {
  public:
    // Opens at least one connection, even for a count of 0 or less. Failures here bypass Use, so
    // they reach the caller as pqxx exceptions, not as StorageDown.
    PgStorage(const std::string& connection, int count) : connection(connection) {
        auto first = std::make_unique<pqxx::connection>(connection);
        {
            pqxx::work tx(*first);
            // Held until the transaction ends, so a failed start releases it too. CREATE TABLE IF
            // NOT EXISTS alone can still collide when two sessions run it together.
            tx.exec("SELECT pg_advisory_xact_lock(7731)");  // several processes may start together
            tx.exec0(Schema);
            tx.commit();
        }
        // Must follow the commit above: PostgreSQL resolves table names when it prepares a
        // statement.
        Prepare(*first);
        pool.push_back(std::move(first));
        for (int i = 1; i < std::max(1, count); ++i) pool.push_back(Connect());
    }

    // False when the id, token hash or key hash is already taken, without telling which.
    bool Register(const NewAccount& a) override {
        return Use([&](pqxx::connection& c) {
            try {
                pqxx::work tx(c);
                // $8 appears twice because a new account's created and updated times are equal.
                tx.exec_params0("INSERT INTO accounts VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)", a.id,
                                a.tokenHash, a.keyHash, a.verifySealed, a.data, a.level, a.coins, a.now);
                tx.commit();
                return true;
            } catch (const pqxx::unique_violation&) {
                // The transaction was destroyed, and so rolled back, on leaving the try block; the
                // connection goes back to the pool usable.
                return false;
            }
        });
    }

    // A single UPDATE finds the account, replaces its token hash and returns the row, so the old
    // token stops matching once this commits. key_hash is unique, so at most one row comes back.
    std::optional<RecoveredAccount> Recover(const std::string& keyHash, const std::string& newTokenHash,
                                            int64_t now) override {
        return Use([&](pqxx::connection& c) -> std::optional<RecoveredAccount> {
            pqxx::work tx(c);
            pqxx::result r = tx.exec_params(
                "UPDATE accounts SET token_hash = $2, updated = $3 WHERE key_hash = $1 "
                "RETURNING id, verify_sealed, data",
                keyHash, newTokenHash, now);
            // The rows are already in client memory and stay readable after the commit; the caller
            // gets the account only once the new token is stored.
            tx.commit();
            if (r.empty()) return std::nullopt;
            return RecoveredAccount{r[0][0].as<std::string>(), r[0][1].as<std::string>(),
                                    r[0][2].as<std::string>()};
        });
    }

    // Saves all items in one transaction; flag n of the result belongs to item n. An unknown token
    // only makes its own flag false, while an SQL error throws and undoes the whole batch. If a
    // token occurs twice, the later item wins.
    std::vector<bool> SaveBatch(const std::vector<SaveItem>& items) override {
        return Use([&](pqxx::connection& c) {
            std::vector<bool> found;
            pqxx::work tx(c);
            for (const SaveItem& i : items)
                found.push_back(
                    tx.exec_prepared("save", i.tokenHash, i.data, i.level, i.coins, i.now).affected_rows() ==
                    1);
            tx.commit();
            return found;
        });
    }

    // False means no account has this token. A key hash already in use throws instead, unlike in
    // Register.
    bool Regenerate(const std::string& tokenHash, const std::string& newKeyHash, int64_t now) override {
        return Use([&](pqxx::connection& c) {
            pqxx::work tx(c);
            pqxx::result r =
                tx.exec_params("UPDATE accounts SET key_hash = $2, updated = $3 WHERE token_hash = $1",
                               tokenHash, newKeyHash, now);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

    std::optional<std::string> VerifySealedOf(const std::string& accountId) override {
        return Use([&](pqxx::connection& c) -> std::optional<std::string> {
            pqxx::read_transaction tx(c);
            pqxx::result r = tx.exec_params("SELECT verify_sealed FROM accounts WHERE id = $1", accountId);
            if (r.empty()) return std::nullopt;
            return r[0][0].as<std::string>();
        });
    }

    // account_id has no foreign key, so a ticket is stored even if no such account exists.
    void AddTicket(const Ticket& t) override {
        Use([&](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec_params0(
                "INSERT INTO tickets (account_id, matched, contact, message, level, created_approx, device, "
                "address, "
                "created) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                t.accountId, t.matched, t.contact, t.message, t.level, t.createdApprox, t.device, t.address,
                t.now);
            tx.commit();
            return 0;
        });
    }

    std::unique_ptr<Buckets> SharedBuckets() override;
    int Writers() const override { return PgWriters; }

    bool Take(const std::string& name, int perMinute, int cost) {
        if (perMinute <= 0) return true;
        return Use([&](pqxx::connection& c) {
            pqxx::work tx(c);
            // A row comes back only when the tokens were taken. With perMinute 60 and cost 1, a
            // new bucket stores 59; one holding 10 tokens five seconds ago refills to 15 and
            // stores 14. A refusal leaves the row untouched, so its refill still counts from the
            // old time.
            bool ok = !tx.exec_prepared("take", name, perMinute, cost).empty();
            // Buckets refilled long ago carry nothing: clear them now and then.
            if (++sinceSweep % 10000 == 0)
                tx.exec0("DELETE FROM rate_buckets WHERE at < extract(epoch FROM now()) - 600");
            tx.commit();
            return ok;
        });
    }

  private:
    std::unique_ptr<pqxx::connection> Connect() {
        auto c = std::make_unique<pqxx::connection>(connection);
        Prepare(*c);
        return c;
    }
    // Prepared statements belong to one session, so every new connection needs this before it
    // joins the pool.
    static void Prepare(pqxx::connection& c) {
        c.prepare("save", SaveSql);
        c.prepare("take", TakeSql);
    }

    // Runs f on a free connection of the pool, waiting for one when all are busy.
    template <typename F>
    auto Use(F&& f) -> std::invoke_result_t<F, pqxx::connection&> {
        std::unique_ptr<pqxx::connection> c;
        {
            std::unique_lock lock(mutex);
            freed.wait(lock, [&] { return !pool.empty(); });
            c = std::move(pool.back());
            pool.pop_back();
        }
        // Puts the connection back on return and on throw alike. It refers to c itself, so a
        // replacement made below is what returns to the pool.
        struct Return {
            PgStorage& s;
            std::unique_ptr<pqxx::connection>& c;
            ~Return() {
                std::lock_guard lock(s.mutex);
                s.pool.push_back(std::move(c));
                s.freed.notify_one();
            }
        } back{*this, c};
        try {
            // If reconnecting fails, c keeps the closed connection, which goes back to the pool
            // for the next caller to retry.
            if (!c->is_open()) c = Connect();  // the server restarted or the network dropped
            return f(*c);
        } catch (const pqxx::broken_connection& e) {
            throw StorageDown(std::string("postgresql: connection lost: ") + e.what());
        } catch (const pqxx::in_doubt_error& e) {
            // The commit may or may not have happened: repeating a save is harmless, but repeating
            // AddTicket could store a second row.
            throw StorageDown(std::string("postgresql: commit in doubt: ") + e.what());
        } catch (const pqxx::insufficient_resources& e) {
            // This type derives from sql_error, so its handler must come first.
            throw StorageDown(std::string("postgresql: ") + e.what());
        } catch (const pqxx::sql_error& e) {
            // The message only: the query text may carry a profile.
            if (e.sqlstate().rfind("08", 0) == 0 || e.sqlstate().rfind("57P", 0) == 0)
                throw StorageDown(std::string("postgresql: ") + e.what());
            // SQLSTATE class 08 is a connection failure and 57P covers server shutdown; others,
            // such as 23505 for a duplicate key, end here.
            throw std::runtime_error(std::string("postgresql: ") + e.what());
        }
    }

    const std::string connection;
    // Counts this process's calls across its threads; each process sweeps on its own count.
    std::atomic<unsigned> sinceSweep{0};
    // Holds only the idle connections; guarded by mutex.
    std::vector<std::unique_ptr<pqxx::connection>> pool;
    std::mutex mutex;
    std::condition_variable freed;
};

// The buckets in the database, shared by every process on it.
class PgBuckets : public Buckets {
  public:
    explicit PgBuckets(PgStorage& storage) : storage(storage) {}
    bool Take(const std::string& name, int perMinute, int cost) override {
        return storage.Take(name, perMinute, cost);
    }

  private:
    // Not owned: the storage must outlive the buckets.
    PgStorage& storage;
};

std::unique_ptr<Buckets> PgStorage::SharedBuckets() {
    return std::make_unique<PgBuckets>(*this);
}

}  // namespace

// The pool is enlarged by the writers' share: asking for 8 opens 12. No connection is reserved,
// any caller may take any of them.
std::unique_ptr<Storage> OpenPostgres(const std::string& connection, int connections) {
    return std::make_unique<PgStorage>(connection, connections + PgWriters);
}

}  // namespace tarvane::cloudserver
