// CloudServer: the five endpoints of the cloud save service over cpp-httplib.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Secrets.h"
#include "Storage.h"

namespace httplib {
class Server;
}

namespace tarvane::cloudserver {

struct Limits {
    int perAddress = 120;  // request cost per minute from one address; 0 switches the limit off
    int perAccount = 30;   // requests per minute with one account's token; 0 switches it off
};

// Token buckets by name, refilled continuously; in memory, one per server process.
class RateLimiter {
  public:
    explicit RateLimiter(int perMinute) : perMinute(perMinute) {}
    // Takes `cost` tokens from the bucket of `who`; false when it has not enough.
    bool Take(const std::string& who, int cost);

  private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    int perMinute;
    std::mutex mutex;
    std::map<std::string, Bucket> buckets;
    int sinceSweep = 0;
};

class CloudServer {
  public:
    CloudServer(std::unique_ptr<Storage> storage, Secrets secrets, Limits limits, int threads);
    ~CloudServer();
    // Binds (port 0 picks a free port); the port, or -1 when the address cannot be bound.
    int Bind(const std::string& host, int port);
    // Serves until Stop.
    bool Run();
    void Stop();

  private:
    void Routes();
    std::unique_ptr<Storage> storage;
    Secrets secrets;
    RateLimiter byAddress, byAccount;
    std::unique_ptr<httplib::Server> http;
};

}  // namespace tarvane::cloudserver
