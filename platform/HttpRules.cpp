// HttpRules: the cloud address rules every HTTP client of the game shares.
#include <cstdlib>

#include "platform/Http.h"
#include "platform/HttpTransfers.h"
#include "platform/Log.h"

namespace tarvane {

// Judges addresses by their text, without looking up any name. CloudUrlAllowed splits the URL with
// ParseUrl and asks IsLoopbackHost whether plain http would stay on this machine. ResolveApiBase
// applies that check to the environment's value only, and a flag that is not empty wins over the
// environment.
bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 1, digits = 0;  // the dot after 127 is counted already
    for (size_t i = 4; i < host.size(); ++i) {
        char c = host[i];
        if (c == '.') {
            // An empty part, as in "127..0.1", is refused here; the digits of a last part are
            // checked after the loop.
            if (digits == 0) return false;
            ++dots;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return dots == 3 && digits > 0;
}

bool CloudUrlAllowed(std::string_view url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (url.empty()) return refuse("no address");
    // The cast matters where char is signed: bytes of 0x80 and above would be negative and count
    // as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return refuse("spaces or control characters");
    UrlParts u = ParseUrl(std::string(url));
    if (!u.parsed) return refuse("not a URL");
    if (u.host.empty()) return refuse("no host");
    if (u.userInfo) return refuse("a user name or password in the address");
    if (u.scheme == "https") return true;
    if (u.scheme == "http" && IsLoopbackHost(u.host)) return true;
    return refuse("only https, or http to this machine");
}

std::string ResolveApiBase(const std::string& flag) {
    std::string url = flag;
    if (url.empty()) {
        // getenv returns null for an unset variable, and a string must not be built from null.
        const char* env = std::getenv("TARVANE_API_BASE");
        url = env ? env : "";
        std::string why;
        if (!url.empty() && !CloudUrlAllowed(url, &why)) {
            LogLine("TARVANE_API_BASE is not used (" + why + "); playing without the cloud");
            url.clear();
        }
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace tarvane
