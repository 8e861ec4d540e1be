// MiniJson: the cloud's JSON writer and reader, with its own wire rules, on nlohmann-json values.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cloud/JsonFwd.h"

namespace tarvane {

struct MiniJson {
    // Nesting deeper than this is refused, so a hostile answer cannot exhaust the stack.
    static constexpr int MaxDepth = 64;

    struct ParseError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Compact one-line JSON. Control characters in strings become spaces and nothing else is
    // escaped but the double quote and the backslash; arrays are written as their text in a string.
    static std::string Write(const Json& o);
    static void W(std::string& sb, const Json& o);

    // The value of a whole text; anything but white space after it is an error. Throws ParseError.
    static Json Parse(std::string_view s);
    // One value from position p, leaving p just after it.
    static Json P(std::string_view s, size_t& p, int depth = 0);
    static void Ws(std::string_view s, size_t& p);
};

}  // namespace tarvane
