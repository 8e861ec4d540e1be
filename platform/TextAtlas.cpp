// TextAtlas: DejaVu Sans Bold baked with stb_truetype, UTF-8 decoding and label layout.
#include "platform/TextAtlas.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/DrawList.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace tarvane {

namespace {
// Pixels from the highest ascender to the lowest descender of the baked glyphs: large enough that
// a sticker number filling a quarter of a tall screen stays sharp, small enough for one texture.
constexpr float BakedSize = 64.0f;
// Side of the square texture in texels. The packer fails if even one glyph finds no room, and then
// the whole atlas is given up, so raise this along with BakedSize or a longer character list.
constexpr int AtlasSize = 1024;
}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = uint8_t(text[i]);
        size_t extra = 0;
        char32_t c = b;
        if (b >= 0x80) {
            // The lead byte's top bits tell how many continuation bytes follow, and its low bits
            // start the code point: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, é.
            if ((b >> 5) == 6) {
                extra = 1, c = b & 0x1F;
            } else if ((b >> 4) == 14) {
                extra = 2, c = b & 0x0F;
            } else if ((b >> 3) == 30) {
                extra = 3, c = b & 0x07;
            } else {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool ok = i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto cb = uint8_t(text[i + k]);
            if ((cb & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives U+FFFD and then A, while a cut-off E2 82 gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

// These are the candidates for baking; the constructor leaves out those the font lacks. Signs
// above U+FFFF, such as the lock, are filtered out, and Find answers with the question mark for
// them.
const std::u32string& TextAtlas::Characters() {
    static const std::u32string chars = [] {
        std::u32string s;
        for (char32_t c = 32; c < 127; ++c) s.push_back(c);
        // Latin-1: every Spanish letter and sign (á é í ó ú ü ñ ¿ ¡ º ª), and the rest with them.
        for (char32_t c = 0xA0; c <= 0xFF; ++c) s.push_back(c);
        // Signs the game's labels use beside the letters.
        for (char32_t c : std::u32string(U"€–—‘’“”•…×→←↑↓★☆✓✔♥❄🔒"))
            if (c <= 0xFFFF) s.push_back(c);
        return s;
    }();
    return chars;
}

std::string TextAtlas::FontPath() {
    std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    if (const char* env = std::getenv("TARVANE_FONT_DIR"); env && *env) dir = env;
    return (dir / "DejaVuSans-Bold.ttf").string();
}

TextAtlas& TextAtlas::Shared() {
    static TextAtlas atlas(FontPath());
    return atlas;
}

// Each failure returns before texture is set, which is what keeps Ok() false.
TextAtlas::TextAtlas(const std::string& fontPath) {
    std::vector<unsigned char> font = ReadFileBytes(fontPath);
    stbtt_fontinfo info;
    // The empty check must come first, as the offset lookup reads the bytes. info keeps pointing
    // into font, so font has to outlive every use of info.
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        LogLine("Cannot read the font " + fontPath + ": 3D text labels are not drawn");
        return;
    }
    std::vector<int> codepoints;
    // Glyph index 0 is the font's missing-character box; leaving such characters out lets Find
    // fall back to the question mark.
    for (char32_t c : Characters())
        if (stbtt_FindGlyphIndex(&info, int(c)) != 0 || c == U' ') codepoints.push_back(int(c));
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<unsigned char> coverage(size_t(AtlasSize) * AtlasSize);
    stbtt_pack_context pc;
    // The range holds bare pointers into codepoints and packed, so neither vector may be resized
    // until packing is done.
    stbtt_pack_range range{};
    range.font_size = BakedSize;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = int(codepoints.size());
    range.chardata_for_range = packed.data();
    // Two texels of padding keep linear filtering from picking up a neighbouring glyph.
    bool ok = stbtt_PackBegin(&pc, coverage.data(), AtlasSize, AtlasSize, 0, 2, nullptr) != 0;
    if (ok) {
        stbtt_PackSetOversampling(&pc, 1, 1);
        ok = stbtt_PackFontRanges(&pc, font.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!ok) {
        LogLine("Cannot bake the glyphs of " + fontPath + ": 3D text labels are not drawn");
        return;
    }
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.uv0 = glm::vec2(p.x0, p.y0) / float(AtlasSize);
        g.uv1 = glm::vec2(p.x1, p.y1) / float(AtlasSize);
        g.offset0 = {p.xoff, p.yoff};
        g.offset1 = {p.xoff2, p.yoff2};
        g.advance = p.xadvance;
        glyphs[char32_t(codepoints[i])] = g;
    }
    // This is the scale the packer used for the same size, so the heights below share the pixels
    // of the glyph offsets.
    float scale = stbtt_ScaleForPixelHeight(&info, BakedSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1))
        capHeight = std::max(1.0f, float(y1 - y0) * scale);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // descent is negative below the baseline, so subtracting it adds its depth.
    lineHeight = float(ascent - descent + gap) * scale;

    auto tex = std::make_shared<tarvane::Texture>();
    tex->name = "Text3DAtlas";
    tex->width = tex->height = AtlasSize;
    tex->rgba.resize(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // Colour stays white even where coverage is zero, so filtering does not darken the glyph
        // edges.
        tex->rgba[i * 4 + 0] = tex->rgba[i * 4 + 1] = tex->rgba[i * 4 + 2] = 255;
        tex->rgba[i * 4 + 3] = coverage[i];
    }
    tex->linear = true;
    texture = std::move(tex);
}

// Null comes back only when the question mark is missing too. The pointer stays valid because the
// map is filled only in the constructor.
const TextAtlas::Glyph* TextAtlas::Find(char32_t c) const {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return &it->second;
    it = glyphs.find(U'?');
    return it == glyphs.end() ? nullptr : &it->second;
}

// Calls emit(glyph, pen) for every glyph, pen in baked pixels from the label's anchor point with
// y down, the whole label centred vertically on its capitals.
template <class Emit>
void TextAtlas::Walk(const TextPart& label, Emit emit) const {
    std::u32string text = DecodeUtf8(label.text);
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Running one step past the last character closes the final line. Empty text still yields one
    // empty line, so lines.size() - 1 below cannot wrap around.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == U'\n') {
            lines.emplace_back(start, i);
            start = i + 1;
        }
    float total = capHeight + float(lines.size() - 1) * lineHeight;
    float baseline = -total * 0.5f + capHeight;
    for (auto [a, b] : lines) {
        float width = 0;
        for (size_t i = a; i < b; ++i)
            if (const Glyph* g = Find(text[i])) width += g->advance;
        float x = label.anchor == TextAnchor::Left    ? 0
                  : label.anchor == TextAnchor::Right ? -width
                                                      : -width * 0.5f;
        for (size_t i = a; i < b; ++i) {
            const Glyph* g = Find(text[i]);
            if (!g) continue;
            emit(*g, glm::vec2(x, baseline));
            x += g->advance;
        }
        baseline += lineHeight;
    }
}

// A characterSize of 0.5 at fontSize 20 makes capitals 1 unit high, whatever the baked size. Quads
// are appended, so several labels can share one vector.
size_t TextAtlas::Layout(const TextPart& label, const glm::mat4& world, const glm::vec4& color,
                         std::vector<DynamicVertex>& out) const {
    if (!Ok()) return 0;
    // One unit of characterSize is a capital's height at font size 10.
    float unit = label.characterSize * float(label.fontSize) / 10.0f / capHeight;
    size_t quads = 0;
    Walk(label, [&](const Glyph& g, glm::vec2 pen) {
        // A glyph without area, such as the space, gets no quad; Walk still moves the pen by its
        // advance.
        if (g.offset1.x <= g.offset0.x || g.offset1.y <= g.offset0.y) return;
        // Pixels run y down; the label's plane runs y up.
        auto at = [&](float px, float py) {
            glm::vec4 p = world * glm::vec4((pen.x + px) * unit, -(pen.y + py) * unit, 0.0f, 1.0f);
            // w is dropped without a division, so world must be an affine transform.
            return glm::vec3(p);
        };
        DynamicVertex v[4];
        v[0] = {at(g.offset0.x, g.offset1.y), {g.uv0.x, g.uv1.y}, color};
        v[1] = {at(g.offset1.x, g.offset1.y), {g.uv1.x, g.uv1.y}, color};
        v[2] = {at(g.offset1.x, g.offset0.y), {g.uv1.x, g.uv0.y}, color};
        v[3] = {at(g.offset0.x, g.offset0.y), {g.uv0.x, g.uv0.y}, color};
        // The corners run from bottom left through bottom right and top right to top left; both
        // triangles share the diagonal from v[0] to v[2].
        out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
        ++quads;
    });
    return quads;
}

glm::vec2 TextAtlas::Measure(const TextPart& label) const {
    if (!Ok()) return glm::vec2(0.0f);
    float unit = label.characterSize * float(label.fontSize) / 10.0f / capHeight;
    // Inverted limits mark that no glyph was seen, which gives width 0 at the end.
    float lo = 1e30f, hi = -1e30f;
    Walk(label, [&](const Glyph& g, glm::vec2 pen) {
        lo = std::min(lo, pen.x + g.offset0.x);
        hi = std::max(hi, pen.x + g.offset1.x);
    });
    // Width spans the outermost glyph edges over all lines, not the advances; height is one line's
    // capitals, however many lines there are.
    return {hi > lo ? (hi - lo) * unit : 0.0f, capHeight * unit};
}

}  // namespace tarvane
