// RateLimit: token buckets by name, refilled continuously; in memory or shared through the database.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tarvane::cloudserver {

class Buckets {
  public:
    virtual ~Buckets() = default;
    // Takes `cost` tokens from the bucket `name`, which holds at most `perMinute` and refills by as
    // many a minute; false when it has not enough. A limit of 0 or less lets everything through.
    virtual bool Take(const std::string& name, int perMinute, int cost) = 0;
};

// One server process's own buckets.
class MemoryBuckets : public Buckets {
  public:
    bool Take(const std::string& name, int perMinute, int cost) override;

  private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex mutex;
    std::map<std::string, Bucket> buckets;
    int sinceSweep = 0;
};

}  // namespace tarvane::cloudserver
