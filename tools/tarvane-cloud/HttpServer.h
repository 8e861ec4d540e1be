// HttpServer: HTTP/1.1 on Boost.Beast; a few threads wait on every socket, a pool runs the handlers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvane::cloudserver {

struct HttpRequest {
    std::string method, target, body;
    std::string peer;  // the socket's remote address
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of a header (names compared without case), empty when absent.
    std::string_view Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides length, type and connection
};

using Respond = std::function<void(HttpResponse)>;

struct HttpOptions {
    int ioThreads = 2;    // threads waiting on sockets: never blocked by a handler
    int workThreads = 8;  // threads running handlers
    int backlog = 1024;
    // A whole request, headers and body, must arrive within this; also the idle time allowed
    // between requests on a kept-alive connection.
    std::chrono::milliseconds requestTimeout{10000};
    size_t maxHeaderBytes = 8 * 1024;
    size_t maxHeaders = 64;
    int connectionsPerAddress = 64;          // open connections from one address (an IPv6 /64); 0: no cap
    std::vector<std::string> uncappedPeers;  // trusted proxies carry every player's connections
    // The largest body for a target; a request declaring more is answered 413 before it is read.
    std::function<size_t(std::string_view target)> bodyLimit;
    // The answer to a request refused before the handler saw it (400, 413, 431); no body in `head`.
    std::function<HttpResponse(int status, const HttpRequest& head)> errorPage;
};

class HttpServer {
  public:
    // `handler` runs on a pool thread and calls `respond` once, from any thread, maybe later.
    using Handler = std::function<void(const HttpRequest&, Respond respond)>;
    HttpServer(HttpOptions options, Handler handler);
    ~HttpServer();
    // Binds and listens (port 0 picks a free port); the port, or -1 when the address cannot be bound.
    int Bind(const std::string& host, int port);
    // Serves until Stop, SIGINT or SIGTERM.
    bool Run();
    void Stop();
    // Waits for the handlers under way (after Stop): then no new work reaches their callees.
    void JoinHandlers();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl;
};

}  // namespace tarvane::cloudserver
