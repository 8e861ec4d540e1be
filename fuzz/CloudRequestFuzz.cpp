// Fuzz target: raw bytes as an HTTP request to the cloud server: the header parser with the server's
// limits, then the body rules (nesting bound, profile fields, ticket text, client address).
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../tools/tarvane-cloud/RequestData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace http = boost::beast::http;
    using namespace tarvane::cloudserver;
    http::request_parser<http::string_body> parser;
    parser.header_limit(8 * 1024);
    parser.body_limit(256 * 1024);
    parser.eager(true);
    boost::beast::error_code ec;
    parser.put(boost::asio::buffer(data, size), ec);
    if (ec || !parser.is_done()) {
        // The body alone, as the handlers see it.
        std::string_view text(reinterpret_cast<const char*>(data), size);
        // The profile read without a document agrees with the document.
        std::string fast, full;
        int64_t fastLevel = 0, fastCoins = 0, level = 0, coins = 0;
        const ProfileParse p = ParseProfile(text, fast, fastLevel, fastCoins);
        auto body = ParseBody(text);
        const bool ok = body && ProfileFields(*body, full, level, coins);
        if ((p == ProfileParse::NotJson) != !body || (p == ProfileParse::Ok) != ok) std::abort();
        if (ok && (fastLevel != level || fastCoins != coins || Json::parse(fast) != Json::parse(full)))
            std::abort();
        if (body) {
            if (ok && NestingDepth(full) > MaxNesting) std::abort();
            std::string t = TicketField(*body, "message");
            if (t.size() > TicketFieldMax || t.find('\0') != std::string::npos) std::abort();
            // Cut at a character boundary: what is left is still valid text for the JSON writer.
            (void)Json(t).dump();
        }
        return 0;
    }
    auto& req = parser.get();
    std::string xff(req["X-Forwarded-For"]);
    std::string client = ClientAddress("127.0.0.1", xff, {"127.0.0.1"});
    (void)LimitKey(client);
    std::string d;
    int64_t level = 0, coins = 0;
    (void)ParseProfile(req.body(), d, level, coins);
    if (auto body = ParseBody(req.body())) (void)Json(TicketField(*body, "contact")).dump();
    return 0;
}
