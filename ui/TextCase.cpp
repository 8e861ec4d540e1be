// TextCase: capitals of UTF-8 text for the letters Spanish writes.
#include "ui/TextCase.h"

namespace tarvane {

std::string Upper(std::string_view text) {
    std::string s(text);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            s[i] = char(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            // U+00E0 to U+00FE (but the division sign U+00F7) are two bytes, C3 A0 to C3 BE; the
            // capital of each lies 0x20 below it.
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = char(d - 0x20);
            ++i;
        }
    }
    return s;
}

}  // namespace tarvane
