// MiniJson: writing and reading the cloud's JSON texts.
#include "cloud/MiniJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/NumberText.h"

namespace tarvane {

namespace {

// Converts between Json values and the cloud's text. Writing appends to one string, with W calling
// itself for nested values; reading moves one shared position p through the text, with P calling
// itself and each helper leaving p just after what it consumed. Errors in reading leave as
// ParseError through Fail, so no partial value is returned. The two directions are not exact
// mirrors: a written list reads back as a string, and control characters come back as spaces.
void WriteString(std::string& sb, std::string_view s) {
    sb += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            sb += '\\';
            sb += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            sb += ' ';  // line breaks and tabs travel as spaces
        } else {
            sb += c;
        }
    }
    sb += '"';
}

template <typename T>
void WriteNumber(std::string& sb, T v) {
    // A 64-bit integer needs at most 20 characters, sign included, so the buffer has room to
    // spare.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec == std::errc()) sb.append(buf, end);
}

// The lead byte tells the length and each following byte carries six bits: 0xE9 becomes C3 A9, and
// 0x20AC becomes E2 82 AC. Surrogate halves must be replaced before the call, as nothing here
// filters them.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Being noreturn, it lets callers go on without a fallback value. The position in the message is a
// byte offset.
[[noreturn]] void Fail(const char* what, size_t p) {
    throw MiniJson::ParseError(std::string(what) + " at " + std::to_string(p));
}

// The bounds check for single characters. Callers often pass p++, which reads the character at the
// old position and steps over it.
char At(std::string_view s, size_t p) {
    if (p >= s.size()) Fail("text ends inside a value", p);
    return s[p];
}

// Four hexadecimal digits at p.
uint32_t Hex4(std::string_view s, size_t p) {
    if (p + 4 > s.size()) Fail("\\u needs four hexadecimal digits", p);
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        char c = s[p + i];
        // Each digit shifts the earlier ones up by four bits, so "00e9" builds 0, 0, 0xE, 0xE9.
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= uint32_t(c - 'A' + 10);
        else
            Fail("\\u needs four hexadecimal digits", p);
    }
    return v;
}

// Expects p on the opening quote and leaves it after the closing one. Bytes outside escapes are
// copied unchanged, raw line breaks included; a missing closing quote ends in At's error.
std::string ReadString(std::string_view s, size_t& p) {
    ++p;  // the opening quote
    std::string out;
    for (;;) {
        char c = At(s, p++);
        if (c == '"') return out;
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = At(s, p++);
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                uint32_t u = Hex4(s, p);
                p += 4;
                if (u >= 0xD800 && u <= 0xDBFF) {
                    // A high surrogate joins the low one escaped right after it into one character.
                    if (p + 6 <= s.size() && s[p] == '\\' && s[p + 1] == 'u') {
                        // If this second escape is not a low surrogate, p stays in front of it, so
                        // the loop decodes it as a character of its own.
                        uint32_t low = Hex4(s, p + 2);
                        if (low >= 0xDC00 && low <= 0xDFFF) {
                            p += 6;
                            // Each half gives ten bits: D83D and DE00 make 0x10000 + (0x3D << 10)
                            // + 0x200 = 0x1F600.
                            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                            break;
                        }
                    }
                    // Half a pair has no valid UTF-8 form, so the replacement character stands in
                    // for it.
                    u = 0xFFFD;
                } else if (u >= 0xDC00 && u <= 0xDFFF) {
                    u = 0xFFFD;
                }
                AppendUtf8(out, u);
                break;
            }
            default:
                out += e;  // \" \\ \/ and any other letter stand for themselves
        }
    }
}

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// First gathers the longest run of number characters, then converts it; for "-1.5e3," p ends on
// the comma. The result is a double even for whole numbers, so code that wants an integer has to
// convert it, as StoreInt does for the profile.
double ReadNumber(std::string_view s, size_t& p) {
    size_t start = p;
    while (p < s.size() && IsNumberChar(s[p])) ++p;
    if (p == start) Fail(start >= s.size() ? "text ends inside a value" : "unexpected character", start);
    const char* first = s.data() + start;
    const char* last = s.data() + p;
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double v = 0;
    // Out of the range of a double counts as no number too.
    if (!ReadDouble(first, last, v)) Fail("not a number", start);
    return v;
}

// Needs p within the text, because substr throws past its end. P has already read a character at p
// when it calls this.
bool StartsWith(std::string_view s, size_t p, std::string_view lit) {
    return s.substr(p, lit.size()) == lit;
}

}  // namespace

std::string MiniJson::Write(const Json& o) {
    std::string sb;
    W(sb, o);
    return sb;
}

void MiniJson::W(std::string& sb, const Json& o) {
    switch (o.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            sb += "null";
            break;
        case Json::value_t::string:
            WriteString(sb, o.get_ref<const std::string&>());
            break;
        case Json::value_t::boolean:
            sb += o.get<bool>() ? "true" : "false";
            break;
        // Integers have their own cases because a double cannot hold every value above 2^53
        // exactly.
        case Json::value_t::number_integer:
            WriteNumber(sb, o.get<int64_t>());
            break;
        case Json::value_t::number_unsigned:
            WriteNumber(sb, o.get<uint64_t>());
            break;
        case Json::value_t::number_float: {
            double d = o.get<double>();
            if (std::isfinite(d))
                AppendShortestDouble(sb, d);
            else
                sb += "null";  // JSON has no text for these
            break;
        }
        case Json::value_t::object: {
            sb += '{';
            bool first = true;
            // Entries come out in the order they were first added, which ordered_json keeps.
            for (const auto& [k, v] : o.items()) {
                if (!first) sb += ',';
                first = false;
                WriteString(sb, k);
                sb += ':';
                W(sb, v);
            }
            sb += '}';
            break;
        }
        case Json::value_t::array: {
            // A list is written as its text, in a string (the game never sends one). The text is
            // built by this writer too: a library dump would refuse text that is not UTF-8.
            std::string text = "[";
            for (size_t i = 0; i < o.size(); ++i) {
                if (i) text += ',';
                // Nested values are written in full first and escaped afterwards with the whole
                // list: the list of "a" and 1 becomes the text ["a",1] and goes out as
                // "[\"a\",1]". Each further level of lists is escaped once more.
                W(text, o[i]);
            }
            text += ']';
            WriteString(sb, text);
            break;
        }
        default:
            sb += "null";
            break;  // binary values have no JSON text
    }
}

// Takes form feeds and vertical tabs besides JSON's own four white space characters. Stopping
// quietly at the end of the text lets Parse call it after the last value.
void MiniJson::Ws(std::string_view s, size_t& p) {
    while (p < s.size() &&
           (s[p] == ' ' || s[p] == '\t' || s[p] == '\n' || s[p] == '\r' || s[p] == '\f' || s[p] == '\v'))
        ++p;
}

Json MiniJson::Parse(std::string_view s) {
    size_t p = 0;
    Json v = P(s, p);
    Ws(s, p);
    // P stops right after one value, so leftovers such as a second value are caught only here.
    if (p != s.size()) Fail("text after the value", p);
    return v;
}

// Picks the reader from the first character after white space. The depth is the number of lists
// and objects around this value, and each recursive call must pass it on raised by one for the
// limit to hold.
Json MiniJson::P(std::string_view s, size_t& p, int depth) {
    Ws(s, p);
    char c = At(s, p);
    if (c == '"') return ReadString(s, p);
    if (c == '[' || c == '{') {
        // The outermost container has depth 0, so 64 nested ones are read and the 65th is refused.
        // Plain values are not limited.
        if (depth >= MaxDepth) Fail("nested too deeply", p);
    }
    if (c == '[') {
        ++p;
        Json list = Json::array();
        Ws(s, p);
        // The empty list is handled before the loop because P cannot start a value at a closing
        // bracket. For the same reason a trailing comma, as in [1,], is an error.
        if (At(s, p) == ']') {
            ++p;
            return list;
        }
        for (;;) {
            list.push_back(P(s, p, depth + 1));
            Ws(s, p);
            if (At(s, p++) == ']') return list;  // any other character separates
        }
    }
    if (c == '{') {
        ++p;
        Json map = Json::object();
        Ws(s, p);
        if (At(s, p) == '}') {
            ++p;
            return map;
        }
        for (;;) {
            Ws(s, p);
            // Kept because p has moved past the key by the time its type is checked.
            size_t keyAt = p;
            Json key = P(s, p, depth + 1);
            if (!key.is_string()) Fail("object key is not a string", keyAt);
            Ws(s, p);
            At(s, p++);  // the colon
            // A repeated key overwrites the earlier value but keeps its first place:
            // {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
            map[key.get<std::string>()] = P(s, p, depth + 1);
            Ws(s, p);
            if (At(s, p++) == '}') return map;
        }
    }
    if (StartsWith(s, p, "true")) {
        p += 4;
        return true;
    }
    if (StartsWith(s, p, "false")) {
        p += 5;
        return false;
    }
    if (StartsWith(s, p, "null")) {
        p += 4;
        return nullptr;
    }
    // Whatever matched nothing above ends up here, so a stray character is reported by ReadNumber
    // as unexpected.
    return ReadNumber(s, p);
}

}  // namespace tarvane
