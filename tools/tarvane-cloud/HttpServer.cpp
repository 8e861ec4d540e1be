// HttpServer: accepting, reading with one deadline a request, answering in one write, lingering close.
#include "HttpServer.h"

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "RequestData.h"

namespace tarvane::cloudserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// The first header of that name wins, whatever its case. A missing header and an empty one look
// the same, and the view lives only as long as the request.
std::string_view HttpRequest::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (beast::iequals(k, name)) return v;
    return {};
}

// State shared by the connections. Accept admits them one after another, while sessions end on
// other threads, so the two counts are guarded by the mutex.
struct HttpServer::Impl {
    Impl(HttpOptions o, Handler h)
        : options(std::move(o)),
          handler(std::move(h)),
          acceptor(net::make_strand(io)),
          retry(acceptor.get_executor()),
          pool(size_t(std::max(1, options.workThreads))) {
        // Every connection is a descriptor: take all the process may have, and keep a margin.
        rlimit r{};
        // If the limit cannot be read, maxConnections keeps its 1000.
        if (getrlimit(RLIMIT_NOFILE, &r) == 0) {
            r.rlim_cur = r.rlim_max;
            setrlimit(RLIMIT_NOFILE, &r);
            // Read again because raising the limit may have failed; the count must follow what is
            // really in force.
            getrlimit(RLIMIT_NOFILE, &r);
            // 64 descriptors stay free for the storage, logs and the like: a limit of 1024 gives
            // 960 connections. At 128 or less the count is simply 64.
            maxConnections = r.rlim_cur > 128 ? int(std::min<rlim_t>(r.rlim_cur - 64, 1000000)) : 64;
        }
    }

    void Accept();
    // False when `key` has as many connections open as it may; else counts one more.
    bool Admit(const std::string& key, bool capped) {
        std::lock_guard lock(mutex);
        if (open >= maxConnections) return false;
        // An uncapped peer skips this test but still counts towards the total. A refusal leaves no
        // zero entry in the map, since the count it met is above zero.
        if (capped && options.connectionsPerAddress > 0 && perAddress[key] >= options.connectionsPerAddress)
            return false;
        ++open;
        ++perAddress[key];
        return true;
    }
    void Leave(const std::string& key) {
        std::lock_guard lock(mutex);
        --open;
        // Erasing at zero keeps the map as small as the set of addresses now connected.
        if (--perAddress[key] <= 0) perAddress.erase(key);
    }

    // Destroyed from the last: the pool's threads end first, then the sockets, and the counts
    // that closing sessions update outlive them.
    HttpOptions options;
    Handler handler;
    std::mutex mutex;
    std::map<std::string, int> perAddress;
    int open = 0, maxConnections = 1000;
    net::io_context io;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    net::thread_pool pool;
};

namespace {

// One connection, serving one request at a time: ReadHeader, OnHeader, OnBody, Dispatch, Write,
// OnWrite, then ReadHeader again or Linger. Each pending operation holds a shared pointer, so the
// session lives while something is under way and is destroyed when nothing is. Its socket has a
// strand of its own, so these steps need no lock.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, HttpServer::Impl* server, std::string peer, std::string key)
        : stream(std::move(socket)), server(server), peer(std::move(peer)), key(std::move(key)) {}
    // Gives back the place taken by Admit, so a session may be made only after Admit has said yes.
    ~Session() { server->Leave(key); }

    void Start() {
        // Accept runs on the acceptor's strand; this moves the work to the connection's own. It
        // cannot be done in the constructor, where shared_from_this does not work yet.
        net::dispatch(stream.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
    }

  private:
    const HttpOptions& Options() const { return server->options; }

    void ReadHeader() {
        // A parser serves one message, so each request gets a new one. The buffer is kept, since
        // it may already hold the start of the next request.
        parser.emplace();
        parser->header_limit(std::uint32_t(Options().maxHeaderBytes));
        // Set for the target once the header is in. (Not boost::none: 1.74 compares a declared
        // length with it and refuses every body.)
        parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        // After an answer this also bounds the wait for the next request, so an idle connection is
        // closed when the time is up.
        stream.expires_after(Options().requestTimeout);  // one deadline for the whole request
        http::async_read_header(stream, buffer, *parser,
                                beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code ec, size_t) {
        if (ec) return Refuse(ec);
        const auto& head = parser->get();
        // The byte limit is the parser's; this one bounds the number of fields.
        if (size_t(std::distance(head.begin(), head.end())) > Options().maxHeaders) return Answer(431, true);
        const size_t limit = Options().bodyLimit ? Options().bodyLimit(Target()) : 0;
        // A declared length is refused before any more of the body is read. A chunked body
        // declares none and is caught by the limit set below, which ends the read with body_limit
        // and also gives 413.
        if (parser->content_length() && *parser->content_length() > limit) return Answer(413, true);
        parser->body_limit(limit);
        // A request without a body is complete here, and there is nothing left to read.
        if (parser->is_done()) return Dispatch();
        http::async_read(stream, buffer, *parser,
                         beast::bind_front_handler(&Session::OnBody, shared_from_this()));
    }

    void OnBody(beast::error_code ec, size_t) {
        if (ec) return Refuse(ec);
        Dispatch();
    }

    std::string_view Target() const {
        auto t = parser->get().target();
        return {t.data(), t.size()};
    }

    // A read that failed: a closed or timed-out connection ends quietly; a malformed request is told so.
    void Refuse(beast::error_code ec) {
        // These come first because end_of_stream and partial_message are in the same category as
        // the parse errors below and would otherwise be answered with a 400.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::eof ||
            ec == http::error::partial_message || ec == net::error::connection_reset ||
            ec == net::error::operation_aborted)
            return Close();
        if (ec == http::error::body_limit) return Answer(413, true);
        if (ec == http::error::header_limit) return Answer(431, true);
        // The category is taken from a known HTTP error; what is in it and not handled above is a
        // malformed request.
        if (ec.category() == http::make_error_code(http::error::body_limit).category())
            return Answer(400, true);
        Close();
    }

    // Copies the head into strings of its own, so the result outlives the parser. With the body it
    // may be called once a request, as the body is moved out.
    HttpRequest Request(bool withBody) {
        auto& m = parser->get();
        HttpRequest r;
        r.method = std::string(m.method_string());
        r.target = std::string(m.target());
        r.peer = peer;
        for (const auto& f : m) r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
        if (withBody) r.body = std::move(m.body());
        return r;
    }

    // The server's own refusal; the connection closes after it, since the rest of the request is unread.
    void Answer(int status, bool close) {
        // Before the header is complete there is nothing reliable to copy, so the error page gets
        // a blank request with just the peer. A complete one lets it find the Origin header.
        HttpRequest head = parser && parser->is_header_done() ? Request(false) : HttpRequest{};
        head.peer = peer;
        HttpResponse r;
        r.status = status;
        if (Options().errorPage) r = Options().errorPage(status, head);
        Write(std::move(r), !close);
    }

    void Dispatch() {
        const bool keepAlive = parser->get().keep_alive();
        // Shared so that the posted work and the catch below use one copy. The handler gets a
        // reference that ends with this work: one that answers later must copy what it needs.
        auto request = std::make_shared<HttpRequest>(Request(true));
        // The deadline now covers the answer: a handler waits on the storage, not on the client.
        stream.expires_never();
        // Handlers may block on the storage, so they run in the pool and leave the network threads
        // free.
        net::post(server->pool, [self = shared_from_this(), request, keepAlive] {
            auto respond = [self, keepAlive](HttpResponse r) {
                // The responder may be called from any thread, such as a committer's; posting
                // brings the write back to the connection's strand. It also holds the session,
                // which keeps the connection open until the answer comes.
                net::post(self->stream.get_executor(), [self, keepAlive, r = std::move(r)]() mutable {
                    self->Write(std::move(r), keepAlive);
                });
            };
            try {
                self->server->handler(*request, respond);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tarvane-cloud: 500 on %s: %s\n", request->target.c_str(), e.what());
                HttpResponse r;
                r.status = 500;
                if (self->Options().errorPage) r = self->Options().errorPage(500, *request);
                respond(std::move(r));
            }
        });
    }

    void Write(HttpResponse r, bool keepAlive) {
        // Kept in a member because async_write needs the message to stay alive until OnWrite.
        response.emplace();
        response->result(unsigned(r.status));
        response->version(11);
        response->set(http::field::content_type, "application/json; charset=utf-8");
        // set replaces a field of the same name, so a repeated header keeps its last value and the
        // handler may override the content type.
        for (auto& [k, v] : r.headers) response->set(k, v);
        response->body() = std::move(r.body);
        response->keep_alive(keepAlive);
        // Works out Content-Length from the body, so it has to come after the body is in place.
        response->prepare_payload();
        // A new deadline for sending, as Dispatch had switched it off; a client that does not read
        // cannot hold the connection for ever.
        stream.expires_after(Options().requestTimeout);
        // Header and body leave in one write.
        http::async_write(stream, *response,
                          beast::bind_front_handler(&Session::OnWrite, shared_from_this(), keepAlive));
    }

    void OnWrite(bool keepAlive, beast::error_code ec, size_t) {
        response.reset();
        if (ec) return Close();
        // The next request is read only after this answer is out, so requests sent ahead are
        // answered in order.
        if (keepAlive) return ReadHeader();
        Linger();
    }

    // After a refusal the client may still be sending: read and drop that for a moment before closing,
    // so that the answer is not lost to a reset.
    void Linger() {
        beast::error_code ec;
        // Ends the sending side alone: the client sees the end of the answer while its own bytes
        // can still be read.
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        lingered = 0;
        // Set once and not renewed by Drain, so the two seconds cover the whole lingering however
        // steadily the client sends.
        stream.expires_after(std::chrono::seconds(2));
        Drain();
    }
    void Drain() {
        stream.async_read_some(net::buffer(drain),
                               [self = shared_from_this()](beast::error_code ec, size_t n) {
                                   self->lingered += n;
                                   // More than 4 MiB dropped, or an error, the deadline and the
                                   // client's own close included, ends the connection.
                                   if (ec || self->lingered > 4 * 1024 * 1024) return self->Close();
                                   self->Drain();
                               });
    }

    // Errors are ignored, as the peer may already be gone. No further operation is started, so the
    // last reference goes and the destructor frees the place.
    void Close() {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream.close();
    }

    beast::tcp_stream stream;
    HttpServer::Impl* server;
    const std::string peer, key;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
    std::optional<http::response<http::string_body>> response;
    std::array<char, 16 * 1024> drain{};
    size_t lingered = 0;
};

}  // namespace

void HttpServer::Impl::Accept() {
    // Every accepted socket gets a new strand. The handler arms the next accept itself, so leaving
    // it without Accept or a retry would end accepting for good.
    acceptor.async_accept(net::make_strand(io), [self = this](beast::error_code ec, tcp::socket s) {
        if (ec == net::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors, most likely: try again shortly rather than spin.
            self->retry.expires_after(std::chrono::milliseconds(50));
            self->retry.async_wait([self](beast::error_code e) {
                if (!e) self->Accept();
            });
            return;
        }
        beast::error_code e;
        tcp::endpoint remote = s.remote_endpoint(e);
        // The lookup fails when the client has already left; the socket is then dropped and
        // accepting goes on.
        if (!e) {
            s.set_option(tcp::no_delay(true), e);
            const std::string peer = remote.address().to_string();
            // No request has been read yet, so there is no forwarded header to use and the count
            // goes by the peer of the socket.
            const std::string key = LimitKey(ClientAddress(peer, {}, {}));
            const auto& uncapped = self->options.uncappedPeers;
            const bool capped = std::find(uncapped.begin(), uncapped.end(), key) == uncapped.end();
            if (self->Admit(key, capped)) std::make_shared<Session>(std::move(s), self, peer, key)->Start();
            // Refused connections close here, as `s` goes.
        }
        self->Accept();
    });
}

HttpServer::HttpServer(HttpOptions options, Handler handler)
    : impl(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

// CloudServer may have stopped and joined already; both calls can be repeated.
HttpServer::~HttpServer() {
    Stop();
    JoinHandlers();
}

void HttpServer::JoinHandlers() {
    impl->pool.join();
}

int HttpServer::Bind(const std::string& host, int port) {
    beast::error_code ec;
    tcp::resolver resolver(impl->io);
    // Only the first address found is tried. Each later step runs only while ec is clear, so the
    // first failure is the one that counts.
    auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) return -1;
    tcp::endpoint at = *found.begin();
    auto& a = impl->acceptor;
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(impl->options.backlog, ec);
    if (ec) {
        // A closed acceptor makes a later Run return false.
        a.close(ec);
        return -1;
    }
    // Read back from the socket, since for port 0 the system has chosen the number.
    return a.local_endpoint().port();
}

bool HttpServer::Run() {
    if (!impl->acceptor.is_open()) return false;
    net::signal_set signals(impl->io, SIGINT, SIGTERM);
    signals.async_wait([this](beast::error_code ec, int) {
        if (!ec) Stop();
    });
    impl->Accept();
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread runs the loop too: 4 threads mean 3 started here.
    for (int i = 1; i < std::max(1, impl->options.ioThreads); ++i)
        threads.emplace_back([this] { impl->io.run(); });
    impl->io.run();
    for (std::thread& t : threads) t.join();
    return true;
}

void HttpServer::Stop() {
    // Makes each io.run() return without finishing what is pending, which lets Run join its
    // threads. Handlers in the pool are not stopped; JoinHandlers waits for them.
    impl->io.stop();
}

}  // namespace tarvane::cloudserver
