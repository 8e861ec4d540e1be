// Storage: the server's accounts and tickets, in SQLite or PostgreSQL; each change one transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "RateLimit.h"

namespace tarvane::cloudserver {

struct NewAccount {
    std::string id, tokenHash, keyHash, verifySealed, data;
    int64_t level = 0, coins = 0, now = 0;
};

struct RecoveredAccount {
    std::string id, verifySealed, data;
};

struct Ticket {
    std::string accountId, contact, message, level, createdApprox, device, address;
    bool matched = false;  // the id and verification code given belong together
    int64_t now = 0;
};

struct SaveItem {
    std::string tokenHash, data;
    int64_t level = 0, coins = 0, now = 0;
};

// The database cannot take changes now (disk full, read-only, unreachable): worth a retry later.
class StorageDown : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every method throws StorageDown when the database is unavailable and std::runtime_error on
// any other failure; a change that threw was not made.
class Storage {
  public:
    virtual ~Storage() = default;
    // False when the account id is taken already (the caller draws another).
    virtual bool Register(const NewAccount& a) = 0;
    // The account of a recovery key, with the new token replacing (revoking) the old one.
    virtual std::optional<RecoveredAccount> Recover(const std::string& keyHash,
                                                    const std::string& newTokenHash, int64_t now) = 0;
    // Saves that arrived together, in one transaction: durable when this returns. For each item,
    // false when its token is unknown or revoked. Items are applied in order.
    virtual std::vector<bool> SaveBatch(const std::vector<SaveItem>& items) = 0;
    // Replaces the recovery key of the token's account; false when the token is unknown.
    virtual bool Regenerate(const std::string& tokenHash, const std::string& newKeyHash, int64_t now) = 0;
    // The sealed verification code of an account, for checking a ticket.
    virtual std::optional<std::string> VerifySealedOf(const std::string& accountId) = 0;
    virtual void AddTicket(const Ticket& t) = 0;
    // Rate-limit buckets that every process on this database shares; null when they live in memory.
    virtual std::unique_ptr<Buckets> SharedBuckets() { return nullptr; }
    // Transactions worth running at once: SQLite has one writer, PostgreSQL overlaps several.
    virtual int Writers() const { return 1; }
};

// Throws std::runtime_error when the database cannot be opened, set up or written.
std::unique_ptr<Storage> OpenSqlite(const std::string& path);
std::unique_ptr<Storage> OpenPostgres(const std::string& connection, int connections);

}  // namespace tarvane::cloudserver
