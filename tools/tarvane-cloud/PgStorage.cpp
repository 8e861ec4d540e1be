// PgStorage: accounts in PostgreSQL through libpqxx, for several server processes sharing one database.
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <type_traits>
#include <vector>

#include "Storage.h"

namespace tarvane::cloudserver {

namespace {

const char* Schema = R"(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, key_hash TEXT NOT NULL UNIQUE,
  verify_sealed TEXT NOT NULL, data TEXT NOT NULL, level BIGINT NOT NULL, coins BIGINT NOT NULL,
  created BIGINT NOT NULL, updated BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS tickets (
  id BIGSERIAL PRIMARY KEY, account_id TEXT NOT NULL, matched BOOLEAN NOT NULL,
  contact TEXT NOT NULL, message TEXT NOT NULL, level TEXT NOT NULL, created_approx TEXT NOT NULL,
  device TEXT NOT NULL, address TEXT NOT NULL, created BIGINT NOT NULL);
)";

class PgStorage : public Storage {
  public:
    PgStorage(const std::string& connection, int count) {
        for (int i = 0; i < std::max(1, count); ++i)
            pool.push_back(std::make_unique<pqxx::connection>(connection));
        Use([](pqxx::connection& c) {
            pqxx::work tx(c);
            tx.exec("SELECT pg_advisory_xact_lock(7731)");  // several processes may start together
            tx.exec0(Schema);
            tx.commit();
        });
    }

    bool Register(const NewAccount& a) override {
        return Use([&](pqxx::connection& c) {
            try {
                pqxx::work tx(c);
                tx.exec_params0("INSERT INTO accounts VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $8)", a.id,
                                a.tokenHash, a.keyHash, a.verifySealed, a.data, a.level, a.coins, a.now);
                tx.commit();
                return true;
            } catch (const pqxx::unique_violation&) {
                return false;
            }
        });
    }

    std::optional<RecoveredAccount> Recover(const std::string& keyHash, const std::string& newTokenHash,
                                            int64_t now) override {
        return Use([&](pqxx::connection& c) -> std::optional<RecoveredAccount> {
            pqxx::work tx(c);
            pqxx::result r = tx.exec_params(
                "UPDATE accounts SET token_hash = $2, updated = $3 WHERE key_hash = $1 "
                "RETURNING id, verify_sealed, data",
                keyHash, newTokenHash, now);
            tx.commit();
            if (r.empty()) return std::nullopt;
            return RecoveredAccount{r[0][0].as<std::string>(), r[0][1].as<std::string>(),
                                    r[0][2].as<std::string>()};
        });
    }

    bool Save(const std::string& tokenHash, const std::string& data, int64_t level, int64_t coins,
              int64_t now) override {
        return Use([&](pqxx::connection& c) {
            pqxx::work tx(c);
            pqxx::result r = tx.exec_params(
                "UPDATE accounts SET data = $2, level = $3, coins = $4, updated = $5 WHERE token_hash = $1",
                tokenHash, data, level, coins, now);
            tx.commit();
            return r.affected_rows() == 1;
        });
    }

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

  private:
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
        struct Return {
            PgStorage& s;
            std::unique_ptr<pqxx::connection>& c;
            ~Return() {
                std::lock_guard lock(s.mutex);
                s.pool.push_back(std::move(c));
                s.freed.notify_one();
            }
        } back{*this, c};
        return f(*c);
    }

    std::vector<std::unique_ptr<pqxx::connection>> pool;
    std::mutex mutex;
    std::condition_variable freed;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgres(const std::string& connection, int connections) {
    return std::make_unique<PgStorage>(connection, connections);
}

}  // namespace tarvane::cloudserver
