// TextAtlas: the glyphs of 3D text labels, DejaVu Sans Bold baked once into one texture, and the
// layout of a label into textured quads.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Render.h"

namespace tarvane {

struct DynamicVertex;

class TextAtlas {
  public:
    // The run's atlas, baked on first use from the font file; Ok() is false (with one log line)
    // when the font cannot be read, and labels are then not drawn.
    static TextAtlas& Shared();
    // An atlas of the font at path, for tests.
    explicit TextAtlas(const std::string& fontPath);

    bool Ok() const { return texture != nullptr; }
    // White with the glyph coverage in alpha; a material's "_MainTex" may hold it.
    TextureRef Texture() const { return texture; }
    bool Has(char32_t codepoint) const { return glyphs.count(codepoint) != 0; }
    // Every character the atlas holds.
    static const std::u32string& Characters();

    // Appends two triangles per visible glyph of label, laid out in the node's x-y plane (x to the
    // right, y up, read from -z) and moved to the world by world. Characters the atlas lacks show
    // as "?". Returns the number of glyph quads.
    size_t Layout(const TextPart& label, const glm::mat4& world, const glm::vec4& color,
                  std::vector<DynamicVertex>& out) const;
    // Width and capital height of a label in the node's units.
    glm::vec2 Measure(const TextPart& label) const;

    // The font file: $TARVANE_FONT_DIR/DejaVuSans-Bold.ttf, else the Debian font folder.
    static std::string FontPath();

  private:
    struct Glyph {
        glm::vec2 uv0{0.0f}, uv1{0.0f};          // texture corners, top left and bottom right
        glm::vec2 offset0{0.0f}, offset1{0.0f};  // quad corners from the pen, pixels, y down
        float advance = 0;
    };
    const Glyph* Find(char32_t c) const;
    template <class Emit>
    void Walk(const TextPart& label, Emit emit) const;

    TextureRef texture;
    std::unordered_map<char32_t, Glyph> glyphs;
    float capHeight = 1;  // pixels of the baked size
    float lineHeight = 1;
};

// Decodes UTF-8; a broken sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace tarvane
