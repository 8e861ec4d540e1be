// RichText: the tag reader shared by label drawing, measuring and parsing, without allocating.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/Gui.h"

namespace tarvane::rich {

enum class Tag { None, ColorOpen, ColorClose, SizeOpen, SizeClose, BoldOpen, BoldClose };

// Reads the tag starting at s[i] == '<'; len gets its length in bytes.
Tag ReadTag(std::string_view s, size_t i, size_t& len, glm::vec4& color, float& size);

// Calls f(text, color, size, bold) for each run of text between tags, in order. Text pieces are
// views into s. Unknown, unbalanced or broken tags stay in the text; nesting deeper than 8 is
// read as text too.
template <typename F>
void ForEachRun(std::string_view s, const TextStyle& style, F&& f) {
    constexpr size_t Depth = 8;
    std::array<glm::vec4, Depth + 1> colors{};
    std::array<float, Depth + 1> sizes{};
    size_t nc = 0, ns = 0;
    colors[0] = style.color;
    sizes[0] = style.size;
    int boldDepth = 0;
    size_t start = 0;
    auto emit = [&](size_t end) {
        if (end > start) f(s.substr(start, end - start), colors[nc], sizes[ns], style.bold || boldDepth > 0);
    };
    for (size_t i = 0; i < s.size();) {
        if (!style.rich || s[i] != '<') {
            ++i;
            continue;
        }
        size_t len = 0;
        glm::vec4 c{1};
        float sz = 0;
        Tag t = ReadTag(s, i, len, c, sz);
        bool known = true;
        switch (t) {
            case Tag::ColorOpen: known = nc < Depth; break;
            case Tag::ColorClose: known = nc > 0; break;
            case Tag::SizeOpen: known = ns < Depth; break;
            case Tag::SizeClose: known = ns > 0; break;
            case Tag::BoldOpen: break;
            case Tag::BoldClose: known = boldDepth > 0; break;
            case Tag::None: known = false; break;
        }
        if (!known) {
            ++i;
            continue;
        }
        emit(i);
        switch (t) {
            // Tag colours keep the label's own alpha, so a fading label fades its tags too.
            case Tag::ColorOpen: colors[++nc] = {c.r, c.g, c.b, c.a * style.color.a}; break;
            case Tag::ColorClose: --nc; break;
            case Tag::SizeOpen: sizes[++ns] = sz; break;
            case Tag::SizeClose: --ns; break;
            case Tag::BoldOpen: ++boldDepth; break;
            case Tag::BoldClose: --boldDepth; break;
            case Tag::None: break;
        }
        i += len;
        start = i;
    }
    emit(s.size());
}

}  // namespace tarvane::rich
