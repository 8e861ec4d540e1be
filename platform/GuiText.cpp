// GuiText: rich-text tags and UTF-8 character counting of interface labels.
#include <cstdlib>
#include <string>

#include "platform/Gui.h"
#include "platform/RichText.h"

namespace tarvane {

// Counts the characters of UTF-8 text, reads single markup tags, and turns marked-up text into
// styled runs or plain text. Utf8Length skips continuation bytes, those of the form 10xxxxxx, so a
// two-byte letter counts once. ParseRichText and StripRichText both take their pieces from
// ForEachRun; the first joins neighbours of equal style, the second keeps only the text.
int Utf8Length(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace rich {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view v, glm::vec4& out) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
    // Alpha stays 1 when only six digits are given.
    float comp[4] = {1, 1, 1, 1};
    for (size_t i = 1; i + 1 < v.size(); i += 2) {
        int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Positions 1, 3, 5 and 7 land in components 0 to 3; the pair "80" becomes 128 / 255,
        // about 0.5.
        comp[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {comp[0], comp[1], comp[2], comp[3]};
    return true;
}

}  // namespace

// The index is that of the opening bracket. Only the result tells whether a tag was read, since
// len is also set for an unknown one; color and size are written only for their opening tags.
Tag ReadTag(std::string_view s, size_t i, size_t& len, glm::vec4& color, float& size) {
    size_t end = s.find('>', i);
    if (end == std::string_view::npos || end - i > 40) return Tag::None;
    std::string_view body = s.substr(i + 1, end - i - 1);
    len = end - i + 1;
    if (body == "/color") return Tag::ColorClose;
    if (body == "/size") return Tag::SizeClose;
    if (body == "b") return Tag::BoldOpen;
    if (body == "/b") return Tag::BoldClose;
    if (body.starts_with("color=")) {
        std::string_view v = body.substr(6);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return ParseHexColor(v, color) ? Tag::ColorOpen : Tag::None;
    }
    if (body.starts_with("size=")) {
        std::string_view v = body.substr(5);
        if (v.empty() || v.size() > 8) return Tag::None;
        char buf[9] = {};
        // A string_view need not end in a zero, which strtod requires; at most eight characters
        // are copied, so the ninth byte stays zero.
        v.copy(buf, v.size());
        char* stop = nullptr;
        double n = std::strtod(buf, &stop);
        // The number must fill the whole value, so "12px" is refused. Writing the test as !(n > 0)
        // refuses NaN as well.
        if (stop != buf + v.size() || !(n > 0) || n > 1000) return Tag::None;
        size = float(n);
        return Tag::SizeOpen;
    }
    return Tag::None;
}

}  // namespace rich

std::vector<TextRun> ParseRichText(std::string_view s, const TextStyle& style) {
    std::vector<TextRun> runs;
    rich::ForEachRun(s, style, [&](std::string_view text, const glm::vec4& c, float size, bool bold) {
        if (!runs.empty() && runs.back().color == c && runs.back().size == size && runs.back().bold == bold)
            runs.back().text += text;
        else
            runs.push_back({std::string(text), c, size, bold});
    });
    return runs;
}

std::string StripRichText(std::string_view s) {
    TextStyle plain;
    std::string out;
    rich::ForEachRun(s, plain, [&](std::string_view text, const glm::vec4&, float, bool) { out += text; });
    return out;
}

}  // namespace tarvane
