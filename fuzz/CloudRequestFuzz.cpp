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
        if (auto body = ParseBody(text)) {
            std::string d;
            int64_t level = 0, coins = 0;
            if (ProfileFields(*body, d, level, coins) && NestingDepth(d) > MaxNesting) std::abort();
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
    if (auto body = ParseBody(req.body())) {
        std::string d;
        int64_t level = 0, coins = 0;
        (void)ProfileFields(*body, d, level, coins);
        (void)Json(TicketField(*body, "contact")).dump();
    }
    return 0;
}
