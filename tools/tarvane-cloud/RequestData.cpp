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
    // JSON text holds no raw NUL; the parser would take one for the end and ignore what follows.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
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

namespace {

// Reads a validated body's top-level members without building them, through nlohmann's SAX events.
class ProfileEvents {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    bool null() { return Value(Kind::Other, 0); }
    bool boolean(bool) { return Value(Kind::Other, 0); }
    bool number_integer(number_integer_t v) { return Value(Kind::Number, double(v)); }
    bool number_unsigned(number_unsigned_t v) { return Value(Kind::Number, double(v)); }
    bool number_float(number_float_t v, const string_t&) { return Value(Kind::Number, v); }
    bool string(string_t&) { return Value(Kind::Other, 0); }
    bool binary(binary_t&) { return Value(Kind::Other, 0); }
    bool start_object(size_t) { return Open(Kind::Object); }
    bool start_array(size_t) { return Open(Kind::Other); }
    bool end_object() { return --depth, true; }
    bool end_array() { return --depth, true; }
    bool key(string_t& k) {
        if (depth == 1)
            member = k == "data"    ? Member::Data
                     : k == "level" ? Member::Level
                     : k == "coins" ? Member::Coins
                                    : Member::None;
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool isObject = false, dataObject = false, levelNumber = false, coinsNumber = false;
    double levelValue = 0, coinsValue = 0;

  private:
    enum class Kind : int { Other = 0, Number = 1, Object = 2 };
    enum class Member : int { None = 0, Data = 1, Level = 2, Coins = 3 };
    bool Open(Kind kind) {
        if (depth == 0) {
            if (kind != Kind::Object) return false;
            isObject = true;
        } else {
            Value(kind, 0);
        }
        return ++depth <= MaxNesting;
    }
    // A value at the top level sets its member; a later one of the same name wins, as in a document.
    bool Value(Kind kind, double v) {
        if (depth == 0) return false;  // the body is not an object
        if (depth != 1) return true;
        switch (member) {
            case Member::Data:
                dataObject = kind == Kind::Object;
                break;
            case Member::Level:
                levelNumber = kind == Kind::Number;
                levelValue = v;
                break;
            case Member::Coins:
                coinsNumber = kind == Kind::Number;
                coinsValue = v;
                break;
            case Member::None:
                break;
        }
        return true;
    }
    int depth = 0;
    Member member = Member::None;
};

size_t SkipSpace(std::string_view t, size_t i) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    return i;
}

// Past the string that opens at `i`; `escaped` tells whether it held a backslash.
size_t SkipString(std::string_view t, size_t i, bool& escaped) {
    for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') {
            escaped = true;
            ++i;
        }
    return i + 1;
}

// Past the value that starts at `i` (the text is valid JSON).
size_t SkipValue(std::string_view t, size_t i) {
    bool escaped = false;
    if (i >= t.size()) return i;
    if (t[i] == '"') return SkipString(t, i, escaped);
    if (t[i] == '{' || t[i] == '[') {
        int depth = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '"') {
                i = SkipString(t, i, escaped);
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) return i + 1;
            ++i;
        }
        return i;
    }
    while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\t' &&
           t[i] != '\n' && t[i] != '\r')
        ++i;
    return i;
}

// The text of the last top-level member named `key` of a valid JSON object; nothing when a member
// name is written with escapes (it might spell `key` too).
std::optional<std::string_view> RawMember(std::string_view t, std::string_view key) {
    std::optional<std::string_view> found;
    size_t i = SkipSpace(t, 0);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    i = SkipSpace(t, i + 1);
    while (i < t.size() && t[i] == '"') {
        bool escaped = false;
        size_t end = SkipString(t, i, escaped);
        if (escaped || end > t.size()) return std::nullopt;
        std::string_view name = t.substr(i + 1, end - i - 2);
        i = SkipSpace(t, end);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        size_t start = SkipSpace(t, i + 1), stop = SkipValue(t, start);
        if (stop > t.size()) return std::nullopt;
        if (name == key) found = t.substr(start, stop - start);
        i = SkipSpace(t, stop);
        if (i < t.size() && t[i] == ',') i = SkipSpace(t, i + 1);
    }
    return found;
}

}  // namespace

ProfileParse ParseProfile(std::string_view text, std::string& data, int64_t& level, int64_t& coins) {
    ProfileEvents e;
    if (text.find('\0') != std::string_view::npos) return ProfileParse::NotJson;  // as ParseBody
    if (!Json::sax_parse(text, &e) || !e.isObject) return ProfileParse::NotJson;
    if (!e.dataObject || !e.levelNumber || !e.coinsNumber) return ProfileParse::BadFields;
    const double lv = e.levelValue, cv = e.coinsValue;
    if (!(lv >= -2147483648.0 && lv <= 2147483647.0) || !(cv >= -2147483648.0 && cv <= 2147483647.0))
        return ProfileParse::BadFields;
    level = int64_t(lv);
    coins = int64_t(cv);
    if (std::optional<std::string_view> raw = RawMember(text, "data");
        raw && !raw->empty() && raw->front() == '{') {
        data.assign(*raw);
        return ProfileParse::Ok;
    }
    // Member names written with escapes: the document decides which "data" counts.
    std::optional<Json> body = ParseBody(text);
    return body && ProfileFields(*body, data, level, coins) ? ProfileParse::Ok : ProfileParse::BadFields;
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
        std::string hop =
            Canonical(Trimmed(forwardedFor.substr(comma == std::string_view::npos ? 0 : comma + 1)));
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
