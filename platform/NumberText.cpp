// NumberText: std::to_chars and std::from_chars where the standard library has them for doubles;
// Emscripten 3.1.6's libc++ does not, and there the C library's formatting stands in (the browser
// build's C locale is fixed, so strtod reads a dot whatever the page's language).
#include "platform/NumberText.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvane {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
void AppendShortestDouble(std::string& out, double v) {
    char buf[40];
    // The fewest significant digits that read back exactly.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    out += buf;
}

bool ReadDouble(const char* first, const char* last, double& out) {
    if (first == last || *first == '+' || *first == ' ') return false;
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return false;
    out = v;
    return true;
}
#else
void AppendShortestDouble(std::string& out, double v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc()) out.append(buf, end);
}

bool ReadDouble(const char* first, const char* last, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || end != last) return false;
    out = v;
    return true;
}
#endif

}  // namespace tarvane
