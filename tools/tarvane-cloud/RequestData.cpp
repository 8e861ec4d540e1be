// RequestData: nesting bound, body parsing, profile fields, ticket text and client addresses.
#include "RequestData.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace tarvane::cloudserver {

int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<Json> ParseBody(std::string_view text) {
    if (NestingDepth(text) > MaxNesting) return std::nullopt;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

bool ProfileFields(const Json& b, std::string& data, int64_t& level, int64_t& coins) {
    auto d = b.find("data");
    auto l = b.find("level");
    auto c = b.find("coins");
    if (d == b.end() || !d->is_object() || l == b.end() || !l->is_number() || c == b.end() || !c->is_number())
        return false;
    double lv = l->get<double>(), cv = c->get<double>();
    if (!(lv >= -2147483648.0 && lv <= 2147483647.0) || !(cv >= -2147483648.0 && cv <= 2147483647.0))
        return false;
    // The body's depth is bounded already, so this walk is too.
    data = d->dump(-1, ' ', false, Json::error_handler_t::replace);
    level = int64_t(lv);
    coins = int64_t(cv);
    return true;
}

std::string CleanText(std::string text, size_t maxBytes) {
    static const std::string Replacement = "\xEF\xBF\xBD";
    for (size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at + Replacement.size()))
        text.replace(at, 1, Replacement);
    if (text.size() > maxBytes) {
        size_t cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    return text;
}

std::string TicketField(const Json& b, const char* name) {
    auto it = b.find(name);
    if (it == b.end() || !it->is_string()) return {};
    return CleanText(it->get<std::string>(), TicketFieldMax);
}

namespace {

std::string Trimmed(std::string_view s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// The address in its canonical text (an IPv4-mapped IPv6 address as IPv4), or empty.
std::string Canonical(const std::string& text) {
    unsigned char raw[16];
    char out[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, text.c_str(), raw) == 1) return inet_ntop(AF_INET, raw, out, sizeof out);
    if (inet_pton(AF_INET6, text.c_str(), raw) != 1) return {};
    static const unsigned char Mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(raw, Mapped, 12) == 0) return inet_ntop(AF_INET, raw + 12, out, sizeof out);
    return inet_ntop(AF_INET6, raw, out, sizeof out);
}

bool Trusted(const std::string& address, const std::vector<std::string>& trusted) {
    return std::find(trusted.begin(), trusted.end(), address) != trusted.end();
}

}  // namespace

std::string ClientAddress(const std::string& peer, std::string_view forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    std::string address = Canonical(peer);
    // Each proxy appends the address it got the request from: read from the right, past our own.
    while (Trusted(address, trustedProxies) && !forwardedFor.empty()) {
        size_t comma = forwardedFor.rfind(',');
        std::string hop = Canonical(Trimmed(forwardedFor.substr(comma == std::string_view::npos ? 0 : comma + 1)));
        if (hop.empty()) break;  // a malformed entry: the request counts as the proxy's own
        address = hop;
        forwardedFor = comma == std::string_view::npos ? std::string_view() : forwardedFor.substr(0, comma);
    }
    return address;
}

std::string LimitKey(const std::string& address) {
    unsigned char raw[16] = {};
    if (inet_pton(AF_INET6, address.c_str(), raw) != 1) return address;
    std::memset(raw + 8, 0, 8);
    char out[INET6_ADDRSTRLEN];
    return std::string(inet_ntop(AF_INET6, raw, out, sizeof out)) + "/64";
}

}  // namespace tarvane::cloudserver
