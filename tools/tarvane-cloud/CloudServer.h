// CloudServer: the five endpoints of the cloud save service, their limits and the account logic.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GroupCommit.h"
#include "HttpServer.h"
#include "RateLimit.h"
#include "Secrets.h"
#include "Storage.h"

namespace tarvane::cloudserver {

struct Limits {
    int perAddress = 120;  // request cost per minute from one address (an IPv6 /64); 0: no limit
    int perAccount = 30;   // requests per minute with one account's token; 0: no limit
    int registers = 600;   // new accounts per minute for the whole service; 0: no limit
};

struct ServerOptions {
    Limits limits;
    int threads = 8;  // handler threads
    int connectionsPerAddress = 64;
    int requestSeconds = 10;
    std::vector<std::string> trustedProxies;  // their X-Forwarded-For names the client
    std::vector<std::string> allowOrigins;    // browser origins answered with CORS
};

class CloudServer {
  public:
    CloudServer(std::unique_ptr<Storage> storage, Secrets secrets, ServerOptions options);
    ~CloudServer();
    // Binds (port 0 picks a free port); the port, or -1 when the address cannot be bound.
    int Bind(const std::string& host, int port);
    // Serves until Stop, SIGINT or SIGTERM.
    bool Run();
    void Stop();

  private:
    void Handle(const HttpRequest& req, Respond respond);
    HttpResponse Save(const HttpRequest& req, Respond& respond);
    HttpResponse Register(const HttpRequest& req);
    HttpResponse Recover(const HttpRequest& req);
    HttpResponse Regenerate(const HttpRequest& req);
    HttpResponse Ticket(const HttpRequest& req, const std::string& client);
    // The hash of the request's token after its account's limit; empty with `refusal` set.
    std::string Token(const HttpRequest& req, HttpResponse& refusal);
    // CORS headers for the request's origin when it is allowed.
    void AddCors(const HttpRequest& req, HttpResponse& res) const;

    const ServerOptions options;
    std::unique_ptr<Storage> storage;
    Secrets secrets;
    std::unique_ptr<Buckets> buckets;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<GroupCommit> committer;
};

}  // namespace tarvane::cloudserver
