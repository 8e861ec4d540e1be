// Http: asynchronous POST requests driven once per frame, and the rules for the cloud's address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvane {

struct HttpRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // UTF-8
    double timeoutSeconds = 20;
};

struct HttpResponse {
    // The HTTP status; -1 when there was no answer: no network, a name that does not resolve, an
    // unreachable host, a timeout, a dropped connection, a refused address or an oversized body.
    long status = -1;
    std::string body;
};

// Identifies a request in flight; 0 is none.
using HttpId = uint64_t;

class HttpClient {
  public:
    // Responses larger than this are failures: the cloud's answers are small.
    static constexpr size_t MaxResponseBytes = 256 * 1024;

    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpClient() = default;

    // Starts a POST. `done` runs later, from Poll, on the thread that calls Poll; never from Post.
    virtual HttpId Post(HttpRequest request, Done done) = 0;
    // Moves every request on without blocking and delivers the finished ones. Once per frame.
    virtual void Poll() = 0;
    // Drops a request; its `done` never runs.
    virtual void Cancel(HttpId id) = 0;
    virtual size_t InFlight() const = 0;
};

// A cloud address the game may talk to: https, or http to this machine (local servers, tests);
// with a host, and without a user name or password in it. False with the reason in `why`.
bool CloudUrlAllowed(std::string_view url, std::string* why = nullptr);

// localhost, [::1] or an address of 127.0.0.0/8 written as four decimal parts.
bool IsLoopbackHost(const std::string& host);

// The cloud address to use: the flag's when given (already checked), else $TARVANE_API_BASE when
// it is allowed (a refused one is logged and ignored); empty means no server. No trailing slash.
std::string ResolveApiBase(const std::string& flag);

// True when the HTTP library looks host names up off the calling thread, so that a request never
// holds up the frame.
bool HttpResolvesAsynchronously();

// The real client: libcurl's multi interface, TLS verification on, no redirects.
std::unique_ptr<HttpClient> MakeCurlHttp();
// This build's real client: libcurl's on the desktop, the browser's fetch in the web build.
std::unique_ptr<HttpClient> MakeHttp();

}  // namespace tarvane
