// HttpRules: the cloud address rules every HTTP client of the game shares.
#include <cstdlib>

#include "platform/Http.h"
#include "platform/Log.h"

namespace tarvane {

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 1, digits = 0;  // the dot after 127 is counted already
    for (size_t i = 4; i < host.size(); ++i) {
        char c = host[i];
        if (c == '.') {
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

std::string ResolveApiBase(const std::string& flag) {
    std::string url = flag;
    if (url.empty()) {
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
