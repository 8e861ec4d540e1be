// GuiImGui: the interface layer's drawing on Dear ImGui's draw lists and font atlas: fonts baked at
// the sizes used, textured and rounded shapes, rich text, clipping and text fields.
#include "platform/Gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/RichText.h"

namespace tarvane {

namespace {

// Every baked size is this much larger than the one below, so text is never drawn more than
// about a fifth smaller than its bitmap, and never larger.
constexpr float SizeStep = 1.25f;
constexpr float LargestBaked = 128.0f;
// The part of the atlas kept for small textures.
constexpr int ImageArea = 512;
constexpr int ImageMaxSide = 128;
constexpr int ImagePad = 2;

// Latin letters with every Spanish accent and sign, and the typographic marks a text may hold.
const ImWchar GlyphRanges[] = {0x0020, 0x007E, 0x00A0, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201E,
                               0x2022, 0x2022, 0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193,
                               0x2605, 0x2606, 0x2713, 0x2716, 0};

// The bucket of scales that share one set of baked sizes (steps of about 10 %).
int ScaleKey(float scale) { return int(std::lround(std::log(double(scale)) / std::log(1.1))); }

ImU32 Pack(const glm::vec4& c) {
    auto b = [](float v) { return ImU32(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

uint64_t HashTexture(const Texture& t) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* p, size_t n) {
        auto b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(t.name.data(), t.name.size());
    mix(&t.width, sizeof t.width);
    mix(&t.height, sizeof t.height);
    mix(t.rgba.data(), t.rgba.size());
    return h;
}

// The font atlas with the small textures packed into it, shared by every interface of the
// process (the game has one; tests make many, and the atlas is the slow part to make).
struct SharedAtlas {
    ImFontAtlas atlas;
    int scaleKey = INT32_MIN;
    float scale = 1;
    float askedScale = 0;  // the scale Build was last asked for, which gave scaleKey
    std::vector<float> sizes;
    std::vector<ImFont*> fonts[2];
    bool fontsOk = false;
    bool fontsLooked = false;
    std::vector<unsigned char> ttf[2];
    int areaRect = -1;
    int areaX = 0, areaY = 0;
    uint64_t version = 1;
    uint64_t fontBuilds = 0;  // the fonts were baked again: text measures anew

    struct Slot {
        TextureRef tex;
        uint32_t texVersion = 0;
        int x = 0, y = 0;  // inside the area
    };
    std::vector<Slot> slots;
    std::unordered_map<uint64_t, int> slotById;
    std::unordered_map<uint64_t, int> slotByHash;
    int shelfX = 0, shelfY = 0, shelfH = 0;

    void LookUpFonts() {
        if (fontsLooked) return;
        fontsLooked = true;
        bool ok = true;
        for (int b = 0; b < 2; ++b) {
            std::string path = Gui::FontPath(b == 1);
            ttf[b] = ReadFileBytes(path);
            if (ttf[b].size() < 64) {
                ttf[b].clear();
                ok = false;
                LogLine("[Interfaz] No se encuentra la fuente " + path +
                        "; se usa la fuente integrada (TARVANE_FONT_DIR elige otra carpeta)");
            }
        }
        fontsOk = ok;
    }

    void Build(float wantScale) {
        // Asked before every measurement: the same scale as last time needs no logarithm.
        if (wantScale == askedScale && atlas.IsBuilt()) return;
        askedScale = wantScale;
        int key = ScaleKey(wantScale);
        if (key == scaleKey && atlas.IsBuilt()) return;
        LookUpFonts();
        scaleKey = key;
        scale = float(std::pow(1.1, key));
        atlas.Clear();
        atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        sizes.clear();
        fonts[0].clear();
        fonts[1].clear();
        float lo = std::max(8.0f, 9.0f * scale), hi = std::min(LargestBaked, 64.0f * scale);
        for (float s = lo; s < hi * SizeStep; s *= SizeStep) sizes.push_back(std::min(std::round(s), LargestBaked));
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        for (int b = 0; b < 2; ++b) {
            for (float s : sizes) {
                ImFontConfig cfg;
                cfg.OversampleH = cfg.OversampleV = 1;
                cfg.PixelSnapH = true;
                cfg.FontDataOwnedByAtlas = false;
                ImFont* f = nullptr;
                if (!ttf[b].empty()) {
                    f = atlas.AddFontFromMemoryTTF(ttf[b].data(), int(ttf[b].size()), s, &cfg, GlyphRanges);
                } else {
                    cfg.SizePixels = s;
                    f = atlas.AddFontDefault(&cfg);
                }
                fonts[b].push_back(f);
            }
        }
        areaRect = atlas.AddCustomRectRegular(ImageArea, ImageArea);
        atlas.TexDesiredWidth = 2048;
        atlas.Build();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        atlas.GetTexDataAsRGBA32(&px, &w, &h);
        atlas.SetTexID(reinterpret_cast<ImTextureID>(Gui::AtlasTextureId));
        const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(areaRect);
        areaX = r->X;
        areaY = r->Y;
        for (Slot& s : slots) Blit(s);
        ++version;
        ++fontBuilds;
    }

    // Copies a slot's texture into the atlas with its edge texels repeated round it, so filtering
    // at the edge never reads a neighbour.
    void Blit(Slot& s) {
        unsigned char* px = reinterpret_cast<unsigned char*>(atlas.TexPixelsRGBA32);
        if (!px) return;
        const Texture& t = *s.tex;
        int aw = atlas.TexWidth;
        for (int y = -ImagePad; y < t.height + ImagePad; ++y) {
            int sy = std::clamp(y, 0, t.height - 1);
            for (int x = -ImagePad; x < t.width + ImagePad; ++x) {
                int sx = std::clamp(x, 0, t.width - 1);
                const uint8_t* src = &t.rgba[(size_t(sy) * size_t(t.width) + size_t(sx)) * 4];
                unsigned char* dst =
                    &px[(size_t(areaY + s.y + ImagePad + y) * size_t(aw) + size_t(areaX + s.x + ImagePad + x)) * 4];
                std::memcpy(dst, src, 4);
            }
        }
        s.texVersion = t.version;
        ++version;
    }

    // The slot of a small texture, packing it on first sight; -1 when it does not fit.
    int SlotFor(const TextureRef& tex) {
        if (auto it = slotById.find(tex->id); it != slotById.end()) {
            Slot& s = slots[size_t(it->second)];
            if (s.tex.get() == tex.get() && s.texVersion != tex->version) Blit(s);
            return it->second;
        }
        if (tex->width <= 0 || tex->height <= 0 || tex->width > ImageMaxSide || tex->height > ImageMaxSide ||
            tex->rgba.size() != size_t(tex->width) * size_t(tex->height) * 4)
            return -1;
        uint64_t hash = HashTexture(*tex);
        if (auto it = slotByHash.find(hash); it != slotByHash.end()) {
            slotById[tex->id] = it->second;
            return it->second;
        }
        int w = tex->width + 2 * ImagePad, h = tex->height + 2 * ImagePad;
        if (shelfX + w > ImageArea) {
            shelfX = 0;
            shelfY += shelfH;
            shelfH = 0;
        }
        if (shelfY + h > ImageArea) return -1;
        Slot s{tex, tex->version, shelfX, shelfY};
        shelfX += w;
        shelfH = std::max(shelfH, h);
        slots.push_back(s);
        int index = int(slots.size()) - 1;
        Blit(slots.back());
        slotById[tex->id] = index;
        slotByHash[hash] = index;
        return index;
    }

    ImFont* FontFor(bool bold, float pixels) const {
        const std::vector<ImFont*>& list = fonts[bold ? 1 : 0];
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i] >= pixels - 0.01f) return list[i];
        return list.back();
    }
};

SharedAtlas& Shared() {
    static SharedAtlas shared;
    return shared;
}

const char* GetClipboardThunk(void* user);
void SetClipboardThunk(void* user, const char* text);

}  // namespace

struct Gui::Impl {
    explicit Impl(GuiState& st) : st(st) {}
    GuiState& st;
    ImGuiContext* ctx = nullptr;
    ImDrawList* dl = nullptr;
    ImDrawList* windowList = nullptr;  // the pass's own list, kept for EndPass
    int coverIndex = 0;                // indices drawn before the screen was covered
    struct Still {
        std::unique_ptr<ImDrawList> list;
        uint64_t key = 0, version = 0;
        Rect area;
        int screenW = 0, screenH = 0;
        bool drawn = false;
    };
    Still stills[StillSlots];
    bool stillShown[StillSlots] = {};          // its picture is in this pass's list
    std::vector<LaidRayFan> fans[StillSlots];  // laid on it this pass
    int openStill = -1;                        // the slot between BeginStill and EndStill
    bool stillLive = false;  // its calls draw into its own list this pass
    struct Wash {
        TextureRef tex;
        Rect r;
        glm::vec4 tint{0.0f};
        int from = -1;  // first vertex washed; -1: no wash
    } wash;
    bool inPass = false;
    bool releaseDeferred = false;  // a press released in its own frame: ImGui sees the release next pass
    // Textures too large for the atlas.
    std::vector<TextureRef> loose;
    std::unordered_map<uint64_t, size_t> looseById;
    // Text layout scratch, reused from call to call.
    struct Piece {
        std::string_view text;
        glm::vec4 color;
        float size;
        bool bold;
        float x, w, wNoSpace;
        int line;
    };
    struct Line {
        float w = 0, h = 0;
    };
    std::vector<Piece> pieces;
    std::vector<Line> lines;
    // Layouts kept by text, size, weight, tags, wrap width, scale and baked fonts: the same labels
    // are measured and drawn every frame. A piece's text is kept as where it lies in the string,
    // and its colour with a marker for the style's own (the style's colour is not in the key, so
    // a fading label keeps its layout).
    struct KeptPiece {
        size_t from, length;
        glm::vec4 color;
        float size;
        bool bold;
        float x, w, wNoSpace;
        int line;
    };
    struct KeptLayout {
        std::vector<KeptPiece> pieces;
        std::vector<Line> lines;
        glm::vec2 size{0.0f};  // the widest line and the lines' heights
    };
    static constexpr size_t KeptLayouts = 512;
    std::unordered_map<std::string, KeptLayout> kept;
    std::string keptKey;  // the key being looked up, its buffer reused
    std::string fieldBuf;
    int vertices = 0, drawCalls = 0;
    // The text area that has the keyboard: it is edited here, not by ImGui, so that it wraps
    // while it is edited.
    struct Area {
        uint64_t id = 0;  // 0: no area has the keyboard
        size_t cursor = 0, anchor = 0;
        double blinkFrom = 0;
        float scroll = 0;
        Rect caret;  // on screen, for tests
    } area;
    struct Caret {
        size_t at;
        float x;
        int line;
    };
    std::vector<Caret> carets;

    float MatrixScale() const { return st.MatrixScale(); }
    // Moves the vertices drawn since v0 through the transformation.
    void Transform(int v0) {
        if (st.identity) return;
        for (int i = v0; i < dl->VtxBuffer.Size; ++i) {
            ImVec2& p = dl->VtxBuffer[i].pos;
            glm::vec2 q = glm::vec2(st.matrix * glm::vec3(p.x, p.y, 1.0f));
            p = ImVec2(q.x, q.y);
        }
    }
    ImU32 Color(const glm::vec4& c) const { return Pack(c * st.tint); }

    // The texture's window in the atlas, or the whole of a loose texture (kept for the
    // renderer); false when a loose texture holds no pixels to draw.
    bool TextureWindow(const TextureRef& tex, ImTextureID& id, glm::vec2& uv0, glm::vec2& uv1) {
        SharedAtlas& sh = Shared();
        if (int slot = sh.SlotFor(tex); slot >= 0) {
            const SharedAtlas::Slot& s = sh.slots[size_t(slot)];
            float aw = float(sh.atlas.TexWidth), ah = float(sh.atlas.TexHeight);
            uv0 = {float(sh.areaX + s.x + ImagePad) / aw, float(sh.areaY + s.y + ImagePad) / ah};
            uv1 = uv0 + glm::vec2(float(tex->width) / aw, float(tex->height) / ah);
            id = reinterpret_cast<ImTextureID>(AtlasTextureId);
            return true;
        }
        if (tex->rgba.size() != size_t(tex->width) * size_t(tex->height) * 4 || tex->width <= 0) return false;
        if (!looseById.count(tex->id)) {
            looseById[tex->id] = loose.size();
            loose.push_back(tex);
        }
        id = reinterpret_cast<ImTextureID>(LooseTextureId(*tex));
        uv0 = glm::vec2(0);
        uv1 = glm::vec2(1);
        return true;
    }

    // Builds the rounded outline of r into the path (corner radii kept within half the sides).
    void RoundedPath(const Rect& r, Corners c) {
        float lim = 0.5f * std::min(r.w, r.h);
        auto cl = [&](float v) { return std::clamp(v, 0.0f, lim); };
        c = {cl(c.topLeft), cl(c.topRight), cl(c.bottomRight), cl(c.bottomLeft)};
        float pi = IM_PI;
        auto corner = [&](float cx, float cy, float rad, float a0) {
            if (rad <= 0.01f) {
                dl->PathLineTo(ImVec2(cx, cy));
                return;
            }
            ImVec2 centre(cx, cy);
            // Segments follow the radius on screen so a large corner stays round.
            int seg = std::clamp(int(rad * MatrixScale() * 0.5f) + 3, 3, 24);
            dl->PathArcTo(centre, rad, a0, a0 + pi * 0.5f, seg);
        };
        float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        if (c.topLeft > 0.01f) corner(x0 + c.topLeft, y0 + c.topLeft, c.topLeft, pi);
        else dl->PathLineTo(ImVec2(x0, y0));
        if (c.topRight > 0.01f) corner(x1 - c.topRight, y0 + c.topRight, c.topRight, pi * 1.5f);
        else dl->PathLineTo(ImVec2(x1, y0));
        if (c.bottomRight > 0.01f) corner(x1 - c.bottomRight, y1 - c.bottomRight, c.bottomRight, 0);
        else dl->PathLineTo(ImVec2(x1, y1));
        if (c.bottomLeft > 0.01f) corner(x0 + c.bottomLeft, y1 - c.bottomLeft, c.bottomLeft, pi * 0.5f);
        else dl->PathLineTo(ImVec2(x0, y1));
    }

    // The geometry of Gui::DrawImage, apart from it: its frame is large (ImGui's calls inlined), and
    // a pass that does not draw should not set it up for every call, which costs under a sanitizer.
    [[gnu::noinline]] void PaintImage(const TextureRef& tex, const Rect& r, const glm::vec4& tint, const Rect& uv,
                                      const Corners& radii);

    // Text is laid out into pieces and lines; wrapWidth <= 0 keeps every line whole.
    // The kept layout of s, laid out on first sight.
    const KeptLayout& Laid(std::string_view s, const TextStyle& style, float wrapWidth) {
        const float fontScale = MatrixScale();
        const char flags[2] = {char(style.bold), char(style.rich)};
        char tail[3 * sizeof(float) + sizeof(uint64_t) + sizeof flags];
        std::memcpy(tail, &style.size, sizeof(float));
        std::memcpy(tail + sizeof(float), &wrapWidth, sizeof(float));
        std::memcpy(tail + 2 * sizeof(float), &fontScale, sizeof(float));
        std::memcpy(tail + 3 * sizeof(float), &Shared().fontBuilds, sizeof(uint64_t));
        std::memcpy(tail + 3 * sizeof(float) + sizeof(uint64_t), flags, sizeof flags);
        keptKey.assign(s);
        keptKey.append(tail, sizeof tail);
        auto found = kept.find(keptKey);
        return found != kept.end() ? found->second : Remember(s, style, wrapWidth);
    }

    [[gnu::noinline]] const KeptLayout& Remember(std::string_view s, const TextStyle& style, float wrapWidth) {
        // The style's colour reads back as a NaN red, which no tag's colour has; a tag's colour
        // keeps its own alpha, since the marker's alpha is one.
        TextStyle marked = style;
        marked.color = {std::nanf(""), 1.0f, 1.0f, 1.0f};
        LayOut(s, marked, wrapWidth);
        if (kept.size() >= KeptLayouts) kept.clear();
        KeptLayout& k = kept[keptKey];
        for (const Piece& p : pieces)
            k.pieces.push_back(
                {size_t(p.text.data() - s.data()), p.text.size(), p.color, p.size, p.bold, p.x, p.w, p.wNoSpace, p.line});
        k.lines = lines;
        for (const Line& L : lines) {
            k.size.x = std::max(k.size.x, L.w);
            k.size.y += L.h;
        }
        return k;
    }

    // The layout of s in pieces and lines, to draw or to place a caret in.
    void Layout(std::string_view s, const TextStyle& style, float wrapWidth) {
        const KeptLayout& k = Laid(s, style, wrapWidth);
        pieces.clear();
        for (const KeptPiece& p : k.pieces) {
            // As the tag reader colours a run: the style's colour, or the tag's with the style's alpha.
            const glm::vec4 color = std::isnan(p.color.r)
                                        ? style.color
                                        : glm::vec4(p.color.r, p.color.g, p.color.b, p.color.a * style.color.a);
            pieces.push_back({s.substr(p.from, p.length), color, p.size, p.bold, p.x, p.w, p.wNoSpace, p.line});
        }
        lines = k.lines;
    }

    // The layout itself, apart from the lookup, so that a hit does not set up its large frame.
    [[gnu::noinline]] void LayOut(std::string_view s, const TextStyle& style, float wrapWidth) {
        pieces.clear();
        lines.clear();
        lines.push_back({});
        float x = 0;
        float fontScale = MatrixScale();
        SharedAtlas& sh = Shared();
        auto measure = [&](std::string_view t, float size, bool bold) {
            if (t.empty()) return 0.0f;
            ImFont* f = sh.FontFor(bold, size * fontScale);
            return f->CalcTextSizeA(size, FLT_MAX, 0, t.data(), t.data() + t.size()).x;
        };
        auto newLine = [&] {
            lines.push_back({});
            x = 0;
        };
        auto add = [&](std::string_view t, const glm::vec4& col, float size, bool bold) {
            size_t trimmed = t.find_last_not_of(' ');
            std::string_view core = trimmed == std::string_view::npos ? std::string_view() : t.substr(0, trimmed + 1);
            float w = measure(t, size, bold);
            float wc = core.size() == t.size() ? w : measure(core, size, bold);
            if (wrapWidth > 0 && x > 0 && x + wc > wrapWidth + 0.5f) {
                newLine();
                if (core.empty()) return;
            }
            int li = int(lines.size()) - 1;
            pieces.push_back({t, col, size, bold, x, w, wc, li});
            Line& L = lines.back();
            L.h = std::max(L.h, size);
            if (!core.empty()) L.w = x + wc;
            x += w;
        };
        rich::ForEachRun(s, style, [&](std::string_view text, const glm::vec4& col, float size, bool bold) {
            size_t i = 0;
            while (i < text.size()) {
                if (text[i] == '\n') {
                    if (lines.back().h <= 0) lines.back().h = size;
                    newLine();
                    ++i;
                    continue;
                }
                size_t end = text.find('\n', i);
                if (end == std::string_view::npos) end = text.size();
                if (wrapWidth <= 0) {
                    add(text.substr(i, end - i), col, size, bold);
                    i = end;
                    continue;
                }
                // A word with the spaces after it.
                size_t j = i;
                while (j < end && text[j] == ' ') ++j;
                while (j < end && text[j] != ' ') ++j;
                while (j < end && text[j] == ' ') ++j;
                add(text.substr(i, j - i), col, size, bold);
                i = j;
            }
        });
        for (Line& L : lines)
            if (L.h <= 0) L.h = style.size;
    }
};

namespace {
const char* GetClipboardThunk(void* user) {
    auto* g = static_cast<Gui*>(user);
    static std::string held;
    held = g->Clipboard();
    return held.c_str();
}
void SetClipboardThunk(void* user, const char* text) { static_cast<Gui*>(user)->SetClipboard(text ? text : ""); }
}  // namespace

Gui::Gui() : impl(std::make_unique<Impl>(state)) {
    ImGuiContext* prev = ImGui::GetCurrentContext();
    impl->ctx = ImGui::CreateContext(&Shared().atlas);
    ImGui::SetCurrentContext(impl->ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = GetClipboardThunk;
    io.SetClipboardTextFn = SetClipboardThunk;
    const std::pair<ImGuiKey, Key> keymap[] = {
        {ImGuiKey_Escape, Key::Escape}, {ImGuiKey_Enter, Key::Enter},     {ImGuiKey_Backspace, Key::Backspace},
        {ImGuiKey_Delete, Key::Delete}, {ImGuiKey_LeftArrow, Key::Left},  {ImGuiKey_RightArrow, Key::Right},
        {ImGuiKey_UpArrow, Key::Up},    {ImGuiKey_DownArrow, Key::Down},  {ImGuiKey_Home, Key::Home},
        {ImGuiKey_End, Key::End},       {ImGuiKey_Tab, Key::Tab},         {ImGuiKey_A, Key::A},
        {ImGuiKey_C, Key::C},           {ImGuiKey_V, Key::V},             {ImGuiKey_X, Key::X},
        {ImGuiKey_Z, Key::Z},           {ImGuiKey_Y, Key::Y},
    };
    for (auto [ik, k] : keymap) io.KeyMap[ik] = int(k);
    ImGuiStyle& st = ImGui::GetStyle();
    st.WindowPadding = ImVec2(0, 0);
    st.WindowBorderSize = 0;
    st.WindowRounding = 0;
    st.FrameBorderSize = 0;
    st.AntiAliasedLinesUseTex = false;
    ImGui::SetCurrentContext(prev);
    impl->pieces.reserve(64);
    impl->lines.reserve(16);
    state.groups.reserve(8);
}

Gui::~Gui() {
    if (impl->ctx) ImGui::DestroyContext(impl->ctx);
}

bool Gui::FontsOk() const { return Shared().fontsOk; }

void Gui::BeginPass(const ScreenState& screen, const PointerState& pointer, const KeyboardState& keys, double time) {
    Impl& m = *impl;
    ImGui::SetCurrentContext(m.ctx);
    state.Begin(screen, pointer, keys, time);
    Shared().Build(state.scale);
    commands.clear();
    views.clear();
    fieldAreas.clear();
    covered = false;
    m.coverIndex = 0;
    for (int i = 0; i < StillSlots; ++i) {
        m.stillShown[i] = false;
        m.fans[i].clear();
    }

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(state.width), float(state.height));
    io.DeltaTime = float(std::clamp(state.time - state.lastTime, 1e-4, 0.5));
    io.MousePos = ImVec2(pointer.position.x, pointer.position.y);
    // ImGui sees a press released in its own frame as held for one pass.
    bool down = pointer.held || pointer.pressed;
    if (m.releaseDeferred && !pointer.pressed) down = pointer.held;
    m.releaseDeferred = pointer.pressed && !pointer.held;
    io.MouseDown[0] = down;
    io.MouseWheel = 0;
    for (int k = 0; k < KeyCount; ++k)
        io.KeysDown[k] = keys.Held(Key(k)) || keys.Pressed(Key(k));
    io.KeyCtrl = keys.ctrl;
    io.KeyShift = keys.shift;
    if (!keys.text.empty()) io.AddInputCharactersUTF8(keys.text.c_str());

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##interface", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    m.dl = m.windowList = ImGui::GetWindowDrawList();
    m.inPass = true;
}

bool Gui::BeginStill(int slot, uint64_t key, const Rect& area) {
    Impl& m = *impl;
    m.openStill = -1;
    m.stillLive = false;
    // Without drawing (or inside a group) nothing is stored: the calls go through as they are.
    if (!m.dl || !drawing || slot < 0 || slot >= StillSlots || !state.groups.empty() || area.w < 1 ||
        area.h < 1)
        return true;
    Impl::Still& st = m.stills[slot];
    m.openStill = slot;
    if (st.drawn && st.key == key && st.area == area && st.screenW == state.width &&
        st.screenH == state.height)
        return false;
    if (!st.list) st.list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    st.list->_ResetForNewFrame();
    st.list->PushClipRectFullScreen();
    st.list->PushTextureID(reinterpret_cast<ImTextureID>(AtlasTextureId));
    st.key = key;
    st.area = area;
    st.screenW = state.width;
    st.screenH = state.height;
    st.drawn = true;
    ++st.version;
    m.stillLive = true;
    m.dl = st.list.get();
    return true;
}

void Gui::EndStill(glm::vec2 shift) {
    Impl& m = *impl;
    if (m.openStill < 0) return;
    Impl::Still& st = m.stills[m.openStill];
    if (m.stillLive) {
        st.list->PopTextureID();
        st.list->PopClipRect();
        m.dl = m.windowList;
    }
    // Whole pixels, so that the picture's texels land on the screen's pixels as they were drawn.
    ImVec2 p0(st.area.x + std::round(shift.x), st.area.y + std::round(shift.y));
    ImVec2 p1(p0.x + st.area.w, p0.y + st.area.h);
    if (m.dl) m.dl->AddImage(reinterpret_cast<ImTextureID>(StillTextureId(m.openStill)), p0, p1);
    m.stillShown[m.openStill] = m.stillShown[m.openStill] || (m.dl && m.dl == m.windowList);
    m.openStill = -1;
    m.stillLive = false;
}

Gui::StillPicture Gui::Still(int slot) const {
    if (slot < 0 || slot >= StillSlots || !impl->stills[slot].drawn) return {};
    const Impl::Still& st = impl->stills[slot];
    return {st.list.get(), st.version, st.area};
}

bool Gui::LayRayFan(int slot, const TextureRef& tex, const RayFan& fan) {
    Impl& m = *impl;
    if (!m.dl || !drawing || slot < 0 || slot >= StillSlots || !m.stillShown[slot] || !state.groups.empty() ||
        m.fans[slot].size() >= size_t(RayFansPerStill) || fan.count > RaysPerLaidFan)
        return false;
    // A texture's window, pulled in half a texel so that it samples as a clamped texture would.
    auto window = [&](const TextureRef& t, uintptr_t& id, glm::vec4& w) {
        ImTextureID tid;
        glm::vec2 uv0, uv1;
        if (!m.TextureWindow(t, tid, uv0, uv1)) return false;
        glm::vec2 in = (uv1 - uv0) * 0.5f / glm::vec2(float(t->width), float(t->height));
        id = reinterpret_cast<uintptr_t>(tid);
        w = {uv0 + in, uv1 - in};
        return true;
    };
    LaidRayFan laid;
    if (!window(tex, laid.texture, laid.window)) return false;
    if (m.wash.from >= 0) {
        if (!window(m.wash.tex, laid.washTexture, laid.washWindow) || laid.washTexture != laid.texture)
            return false;
        laid.washArea = m.wash.r;
        laid.washTint = m.wash.tint;
    }
    // One texture serves every fan of a still's draw, and one wash every fan it colours.
    for (const LaidRayFan& f : m.fans[slot])
        if (f.texture != laid.texture || (f.washTint.a > 0 && laid.washTint.a > 0 &&
                                          (f.washArea != laid.washArea || f.washTint != laid.washTint)))
            return false;
    // The fan as the transformation puts it on the screen (turned and scaled alike on both axes).
    const glm::mat3& mx = state.matrix;
    laid.fan = fan;
    laid.fan.centre = glm::vec2(mx * glm::vec3(fan.centre, 1.0f));
    laid.fan.length = fan.length * m.MatrixScale();
    laid.fan.degrees =
        fan.degrees + float(std::atan2(double(mx[0][1]), double(mx[0][0])) * 180.0 / 3.14159265358979323846);
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(m.Color(fan.color));
    laid.fan.color = {c.x, c.y, c.z, c.w};
    m.fans[slot].push_back(laid);
    return true;
}

const std::vector<Gui::LaidRayFan>& Gui::StillRayFans(int slot) const {
    static const std::vector<LaidRayFan> None;
    return slot >= 0 && slot < StillSlots ? impl->fans[slot] : None;
}

void Gui::BeginWash(const TextureRef& tex, const Rect& r, const glm::vec4& tint) {
    Impl& m = *impl;
    m.wash = {};
    if (!m.dl || !drawing || !tex || tex->width <= 0 || tex->height <= 0 || r.w <= 0 || r.h <= 0 ||
        tex->rgba.size() < size_t(tex->width) * size_t(tex->height) * 4)
        return;
    m.wash = {tex, r, tint, m.dl->VtxBuffer.Size};
}

void Gui::EndWash() {
    Impl& m = *impl;
    Impl::Wash w = m.wash;
    m.wash = {};
    if (w.from < 0 || !m.dl) return;
    const Texture& t = *w.tex;
    // The overlay's colour and alpha at a point, sampled as the GPU would (bilinear, clamped).
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, t.width - 1);
        y = std::clamp(y, 0, t.height - 1);
        const uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    for (int i = w.from; i < m.dl->VtxBuffer.Size; ++i) {
        ImDrawVert& v = m.dl->VtxBuffer[i];
        float fx = (v.pos.x - w.r.x) / w.r.w * float(t.width) - 0.5f;
        float fy = (v.pos.y - w.r.y) / w.r.h * float(t.height) - 0.5f;
        int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        float ax = fx - float(x0), ay = fy - float(y0);
        glm::vec4 o = glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), ax),
                               glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax), ay) *
                      w.tint;
        ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        glm::vec3 rgb = glm::mix(glm::vec3(c.x, c.y, c.z), glm::vec3(o), o.a);
        v.col = ImGui::ColorConvertFloat4ToU32(ImVec4(rgb.r, rgb.g, rgb.b, c.w));
    }
}

void Gui::CoverScreen() {
    Impl& m = *impl;
    covered = true;
    if (m.dl && state.groups.empty()) m.coverIndex = m.dl->IdxBuffer.Size;
}

void Gui::EndPass() {
    Impl& m = *impl;
    if (!m.inPass) return;
    ImGui::SetCurrentContext(m.ctx);
    while (!state.groups.empty()) EndGroup();
    EndStill();
    EndWash();
    ImGui::End();
    ImGui::Render();
    m.inPass = false;
    m.dl = nullptr;
    ImDrawData* d = ImGui::GetDrawData();
    // What the cover hides is not drawn: commands wholly before it go, one it cuts starts there.
    if (m.coverIndex > 0 && d)
        for (int i = 0; i < d->CmdListsCount; ++i) {
            ImDrawList* list = d->CmdLists[i];
            if (list != m.windowList) continue;
            ImVector<ImDrawCmd> kept;
            for (const ImDrawCmd& cmd : list->CmdBuffer) {
                auto cover = unsigned(m.coverIndex);
                bool before =
                    cmd.ElemCount > 0 ? cmd.IdxOffset + cmd.ElemCount <= cover : cmd.IdxOffset < cover;
                if (before) continue;
                ImDrawCmd c = cmd;
                if (c.IdxOffset < cover) {
                    c.ElemCount -= cover - c.IdxOffset;
                    c.IdxOffset = cover;
                }
                kept.push_back(c);
            }
            list->CmdBuffer.swap(kept);
        }
    m.windowList = nullptr;
    m.vertices = d ? d->TotalVtxCount : 0;
    m.drawCalls = 0;
    if (d)
        for (int i = 0; i < d->CmdListsCount; ++i) m.drawCalls += d->CmdLists[i]->CmdBuffer.Size;
}

bool Gui::InPass() const { return impl->inPass; }

void Gui::BeginGroup(const Rect& r) {
    GuiRect c = state.PushGroup(G(r));
    if (impl->dl) impl->dl->PushClipRect(ImVec2(c.x, c.y), ImVec2(c.x + c.w, c.y + c.h), false);
    if (recording) Record(GuiCommand::Kind::Clip, {0, 0, r.w, r.h}, glm::vec4(1), {});
}

void Gui::EndGroup() {
    if (state.PopGroup() && impl->dl) impl->dl->PopClipRect();
}

void Gui::FillRect(const Rect& r, const glm::vec4& color) {
    Impl& m = *impl;
    if (!m.dl || r.w <= 0 || r.h <= 0) return;
    if (recording) Record(GuiCommand::Kind::Fill, r, color, {});
    if (!drawing) return;
    int v0 = m.dl->VtxBuffer.Size;
    m.dl->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.x + r.w, r.y + r.h), m.Color(color));
    m.Transform(v0);
}

void Gui::FillRounded(const Rect& r, const glm::vec4& color, const Corners& radii) {
    Impl& m = *impl;
    if (!m.dl || r.w <= 0 || r.h <= 0) return;
    if (recording) Record(GuiCommand::Kind::Fill, r, color, {});
    if (!drawing) return;
    int v0 = m.dl->VtxBuffer.Size;
    m.RoundedPath(r, radii);
    m.dl->PathFillConvex(m.Color(color));
    m.Transform(v0);
}

void Gui::DrawImage(const TextureRef& tex, const Rect& r, const glm::vec4& tint, const Rect& uv, const Corners& radii) {
    Impl& m = *impl;
    if (!m.dl || !tex || r.w <= 0 || r.h <= 0) return;
    if (recording) Record(GuiCommand::Kind::Image, r, tint, tex->name);
    if (drawing) m.PaintImage(tex, r, tint, uv, radii);
}

void Gui::Impl::PaintImage(const TextureRef& tex, const Rect& r, const glm::vec4& tint, const Rect& uv,
                           const Corners& radii) {
    Impl& m = *this;
    ImTextureID id;
    glm::vec2 w0, w1;
    if (!m.TextureWindow(tex, id, w0, w1)) return;
    // The part uv of the texture, within its window.
    glm::vec2 a = w0 + (w1 - w0) * glm::vec2(uv.x, uv.y),
              b = w0 + (w1 - w0) * glm::vec2(uv.x + uv.w, uv.y + uv.h);
    ImVec2 uv0(a.x, a.y), uv1(b.x, b.y);
    int v0 = m.dl->VtxBuffer.Size;
    ImVec2 p0(r.x, r.y), p1(r.x + r.w, r.y + r.h);
    bool rounded = radii.topLeft > 0 || radii.topRight > 0 || radii.bottomRight > 0 || radii.bottomLeft > 0;
    if (!rounded) {
        m.dl->AddImage(id, p0, p1, uv0, uv1, m.Color(tint));
    } else {
        m.dl->PushTextureID(id);
        int start = m.dl->VtxBuffer.Size;
        m.RoundedPath(r, radii);
        m.dl->PathFillConvex(m.Color(tint));
        ImGui::ShadeVertsLinearUV(m.dl, start, m.dl->VtxBuffer.Size, p0, p1, uv0, uv1, true);
        m.dl->PopTextureID();
    }
    m.Transform(v0);
}

void Gui::SceneViewMark(const ImDrawList*, const ImDrawCmd*) {}

void Gui::DrawSceneView(const Rect& r, const SceneView& view) {
    Impl& m = *impl;
    if (!m.dl || r.w <= 0 || r.h <= 0) return;
    if (recording) Record(GuiCommand::Kind::Scene, r, glm::vec4(1.0f), {});
    views.push_back({view, ToScreen(r)});
    if (drawing) m.dl->AddCallback(&Gui::SceneViewMark, reinterpret_cast<void*>(uintptr_t(views.size())));
}

void Gui::DrawTriangle(const TextureRef& tex, const glm::vec2 (&p)[3], const glm::vec2 (&uv)[3],
                       const glm::vec4& tint) {
    Impl& m = *impl;
    if (!m.dl || !tex) return;
    glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
    if (recording) Record(GuiCommand::Kind::Image, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, tint, tex->name);
    if (!drawing) return;
    ImTextureID id;
    glm::vec2 uv0, uv1;
    if (!m.TextureWindow(tex, id, uv0, uv1)) return;
    int v0 = m.dl->VtxBuffer.Size;
    m.dl->PushTextureID(id);
    m.dl->PrimReserve(3, 3);
    ImU32 col = m.Color(tint);
    for (int i = 0; i < 3; ++i) {
        glm::vec2 t = uv0 + (uv1 - uv0) * uv[i];
        m.dl->PrimWriteIdx(ImDrawIdx(m.dl->_VtxCurrentIdx));
        m.dl->PrimWriteVtx(ImVec2(p[i].x, p[i].y), ImVec2(t.x, t.y), col);
    }
    m.dl->PopTextureID();
    m.Transform(v0);
}

void Gui::DrawText(const Rect& r, std::string_view s, const TextStyle& style) {
    Impl& m = *impl;
    if (!m.dl || s.empty()) return;
    if (recording) Record(GuiCommand::Kind::Text, r, style.color, s, style.size);
    if (!drawing) return;
    m.Layout(s, style, style.wrap ? r.w : 0);
    float total = 0;
    for (const Impl::Line& L : m.lines) total += L.h;
    int a = int(style.anchor);
    int col = a % 3, row = a / 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.h - total) * 0.5f : r.y + r.h - total;
    float fontScale = m.MatrixScale();
    bool snap = state.identity;
    int v0 = m.dl->VtxBuffer.Size;
    size_t pi = 0;
    SharedAtlas& sh = Shared();
    for (size_t li = 0; li < m.lines.size(); ++li) {
        const Impl::Line& L = m.lines[li];
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - L.w) * 0.5f : r.x + r.w - L.w;
        if (snap) x = std::round(x);
        float ly = snap ? std::round(y) : y;
        for (; pi < m.pieces.size() && m.pieces[pi].line == int(li); ++pi) {
            const Impl::Piece& p = m.pieces[pi];
            ImFont* f = sh.FontFor(p.bold, p.size * fontScale);
            ImVec2 pos(x + p.x, ly + (L.h - p.size));
            if (snap) pos = ImVec2(std::round(pos.x), std::round(pos.y));
            // The glyphs are laid out in local coordinates and moved on screen afterwards, so
            // ImGui's own culling against the (screen) clip rectangle must not drop them: the
            // draw command's scissor still clips them to the group.
            f->RenderText(m.dl, p.size, pos, m.Color(p.color), ImVec4(-1e9f, -1e9f, 1e9f, 1e9f), p.text.data(),
                          p.text.data() + p.text.size(), 0.0f, false);
        }
        y += L.h;
    }
    m.Transform(v0);
}

glm::vec2 Gui::MeasureText(std::string_view s, const TextStyle& style, float wrapWidth) const {
    Impl& m = *impl;
    Shared().Build(state.scale);
    return m.Laid(s, style, style.wrap ? wrapWidth : 0).size;
}

namespace {
struct FieldLimit {
    int maxChars;
};
int FieldCallback(ImGuiInputTextCallbackData* data) {
    auto* limit = static_cast<FieldLimit*>(data->UserData);
    if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    // Keeps at most maxChars characters, cutting on a character boundary.
    int chars = 0, cut = -1;
    for (int i = 0; i < data->BufTextLen; ++i) {
        if ((static_cast<unsigned char>(data->Buf[i]) & 0xC0) != 0x80) {
            if (chars == limit->maxChars) {
                cut = i;
                break;
            }
            ++chars;
        }
    }
    if (cut >= 0) data->DeleteChars(cut, data->BufTextLen - cut);
    return 0;
}
}  // namespace

std::string Gui::TextField(std::string_view id, const Rect& r, const std::string& value, int maxChars, bool multi,
                           const TextStyle& style, const glm::vec4& background) {
    Impl& m = *impl;
    if (!m.dl) return value;
    maxChars = std::max(0, maxChars);
    if (recording) Record(GuiCommand::Kind::Field, r, style.color, value, style.size);
    // Fields are laid out on screen (they are never turned); a scaled window scales them whole.
    Rect box = ToScreen(r);
    fieldAreas.push_back(box);
    float s = state.MatrixScale();
    ImFont* f = Shared().FontFor(style.bold, style.size * s);
    ImGui::PushID(int(std::hash<std::string_view>{}(id)));
    ImGui::PushFont(f);
    ImGui::SetWindowFontScale(style.size * s / f->FontSize);
    float padY = multi ? 6.0f * s : std::max(0.0f, (box.h - style.size * s) * 0.5f);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f * s, padY));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
    ImU32 bg = m.Color(background);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, bg);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, bg);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, bg);
    ImGui::PushStyleColor(ImGuiCol_Text, m.Color(style.color));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, Pack({0.45f, 0.55f, 1.0f, 0.45f}));
    ImGui::SetCursorScreenPos(ImVec2(box.x, box.y));
    m.fieldBuf.assign(value.begin(), value.end());
    // Cut a value longer than the field takes.
    if (Utf8Length(m.fieldBuf) > maxChars) {
        int chars = 0;
        for (size_t i = 0; i < m.fieldBuf.size(); ++i)
            if ((static_cast<unsigned char>(m.fieldBuf[i]) & 0xC0) != 0x80 && chars++ == maxChars) {
                m.fieldBuf.resize(i);
                break;
            }
    }
    size_t used = m.fieldBuf.size();
    m.fieldBuf.resize(size_t(maxChars) * 4 + 1, '\0');
    m.fieldBuf[used] = '\0';
    FieldLimit limit{maxChars};
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackEdit;
    if (!state.inputEnabled) flags |= ImGuiInputTextFlags_ReadOnly;
    if (multi) {
        ImGui::PopStyleColor(5);
        ImGui::PopStyleVar(2);
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
        ImGui::PopID();
        return TextArea(std::hash<std::string_view>{}(id) | 1u, r, value, maxChars, style, background);
    } else {
        ImGui::SetNextItemWidth(box.w);
        ImGui::InputText("##field", m.fieldBuf.data(), m.fieldBuf.size(), flags, FieldCallback, &limit);
    }
    ImGui::PopStyleColor(5);
    ImGui::PopStyleVar(2);
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
    ImGui::PopID();
    return std::string(m.fieldBuf.c_str());
}

namespace {
size_t NextChar(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
size_t PrevChar(const std::string& s, size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
}  // namespace

std::string Gui::TextArea(uint64_t id, const Rect& r, const std::string& value, int maxChars, TextStyle style,
                          const glm::vec4& background) {
    Impl& m = *impl;
    Impl::Area& a = m.area;
    const float pad = 14.0f, padY = 6.0f;
    style.wrap = true;
    style.rich = false;
    style.anchor = TextAnchor2D::UpperLeft;
    Rect inner{r.x + pad, r.y + padY, std::max(1.0f, r.w - 2 * pad), std::max(1.0f, r.h - 2 * padY)};
    std::string text = value;
    if (Utf8Length(text) > maxChars) {
        size_t cut = 0;
        for (int n = 0; n < maxChars; ++n) cut = NextChar(text, cut);
        text.resize(cut);
    }
    bool focused = a.id == id;
    if (focused) {
        a.cursor = std::min(a.cursor, text.size());
        a.anchor = std::min(a.anchor, text.size());
    }

    // Every character boundary with its place on the wrapped lines, as DrawText lays them out.
    auto mapCarets = [&] {
        m.Layout(text, style, inner.w);
        m.carets.clear();
        SharedAtlas& sh = Shared();
        size_t pi = 0;
        for (size_t at = 0;; at = NextChar(text, at)) {
            auto startOf = [&](size_t i) { return size_t(m.pieces[i].text.data() - text.data()); };
            while (pi + 1 < m.pieces.size() && startOf(pi + 1) <= at) ++pi;
            if (m.pieces.empty() || startOf(pi) > at) {
                // Before the first word: only line breaks.
                m.carets.push_back({at, 0.0f, int(std::count(text.begin(), text.begin() + long(at), '\n'))});
            } else {
                const Impl::Piece& p = m.pieces[pi];
                size_t start = startOf(pi), end = start + p.text.size();
                if (at <= end) {
                    ImFont* f = sh.FontFor(p.bold, p.size * state.MatrixScale());
                    float w = f->CalcTextSizeA(p.size, FLT_MAX, 0, text.data() + start, text.data() + at).x;
                    m.carets.push_back({at, p.x + w, p.line});
                } else {
                    // After the word's line breaks, at the start of a line of its own.
                    int nl = int(std::count(text.begin() + long(end), text.begin() + long(at), '\n'));
                    m.carets.push_back({at, nl ? 0.0f : p.x + p.w, p.line + nl});
                }
            }
            if (at >= text.size()) break;
        }
    };
    auto lineTop = [&](int line) {
        float y = 0;
        for (int i = 0; i < line && i < int(m.lines.size()); ++i) y += m.lines[size_t(i)].h;
        return y;
    };
    auto lineH = [&](int line) { return line < int(m.lines.size()) ? m.lines[size_t(line)].h : style.size; };
    auto caretOf = [&](size_t at) -> const Impl::Caret& {
        for (const Impl::Caret& c : m.carets)
            if (c.at >= at) return c;
        return m.carets.back();
    };
    // The boundary nearest to x on a line (clamped to the lines there are).
    auto nearestOn = [&](int line, float x) {
        int last = m.carets.back().line;
        line = std::clamp(line, 0, last);
        size_t best = text.size();
        float bestD = FLT_MAX;
        for (const Impl::Caret& c : m.carets)
            if (c.line == line && std::abs(c.x - x) < bestD) {
                bestD = std::abs(c.x - x);
                best = c.at;
            }
        return best;
    };
    auto hit = [&](glm::vec2 screen) {
        glm::vec2 p = state.ToLocal(screen) - glm::vec2(inner.x, inner.y - a.scroll);
        int line = 0;
        float y = 0;
        while (line + 1 < int(m.lines.size()) && p.y >= y + m.lines[size_t(line)].h)
            y += m.lines[size_t(line++)].h;
        return nearestOn(line, p.x);
    };
    mapCarets();

    // Focus: a press in the area takes the keyboard and places the cursor; a press elsewhere
    // gives it up. A drag from the press selects.
    const PointerState& ptr = state.pointer;
    if (state.inputEnabled && ptr.pressed) {
        bool inside = state.clip.Contains(ptr.pressPosition) && r.Contains(state.ToLocal(ptr.pressPosition));
        if (inside) {
            a.id = id;
            a.anchor = a.cursor = hit(ptr.pressPosition);
            a.blinkFrom = state.time;
            focused = true;
        } else if (focused) {
            a.id = 0;
            focused = false;
        }
    } else if (focused && state.inputEnabled && ptr.held) {
        a.cursor = hit(ptr.position);
    }

    if (focused && state.inputEnabled) {
        const KeyboardState& k = state.keys;
        bool edited = false;
        auto selLo = [&] { return std::min(a.cursor, a.anchor); };
        auto selHi = [&] { return std::max(a.cursor, a.anchor); };
        auto eraseSelection = [&] {
            if (a.cursor == a.anchor) return false;
            size_t lo = selLo();
            text.erase(lo, selHi() - lo);
            a.cursor = a.anchor = lo;
            return true;
        };
        auto insert = [&](std::string in) {
            eraseSelection();
            int room = maxChars - Utf8Length(text);
            size_t cut = 0;
            for (int n = 0; n < room && cut < in.size(); ++n) cut = NextChar(in, cut);
            in.resize(room > 0 ? cut : 0);
            text.insert(a.cursor, in);
            a.cursor = a.anchor = a.cursor + in.size();
            edited = true;
        };
        auto move = [&](size_t to) {
            a.cursor = to;
            if (!k.shift) a.anchor = to;
        };
        if (k.ctrl && k.Pressed(Key::A)) {
            a.anchor = 0;
            a.cursor = text.size();
        } else if (k.ctrl && (k.Pressed(Key::C) || k.Pressed(Key::X))) {
            if (a.cursor != a.anchor) {
                SetClipboard(text.substr(selLo(), selHi() - selLo()));
                if (k.Pressed(Key::X)) edited = eraseSelection();
            }
        } else if (k.ctrl && k.Pressed(Key::V)) {
            insert(Clipboard());
        } else {
            if (!k.text.empty()) insert(k.text);
            if (k.Pressed(Key::Enter)) insert("\n");
            if (k.Pressed(Key::Backspace) && !eraseSelection() && a.cursor > 0) {
                size_t p = PrevChar(text, a.cursor);
                text.erase(p, a.cursor - p);
                a.cursor = a.anchor = p;
                edited = true;
            }
            if (k.Pressed(Key::Delete) && !eraseSelection() && a.cursor < text.size()) {
                text.erase(a.cursor, NextChar(text, a.cursor) - a.cursor);
                edited = true;
            }
            if (edited) mapCarets();
            const Impl::Caret& c = caretOf(a.cursor);
            if (k.Pressed(Key::Left)) move(PrevChar(text, a.cursor));
            if (k.Pressed(Key::Right)) move(NextChar(text, a.cursor));
            if (k.Pressed(Key::Up)) move(c.line == 0 ? 0 : nearestOn(c.line - 1, c.x));
            if (k.Pressed(Key::Down))
                move(c.line == m.carets.back().line ? text.size() : nearestOn(c.line + 1, c.x));
            if (k.Pressed(Key::Home)) move(nearestOn(c.line, -1.0f));
            if (k.Pressed(Key::End)) move(nearestOn(c.line, FLT_MAX));
        }
        if (edited) mapCarets();
        if (k.pressed || !k.text.empty()) a.blinkFrom = state.time;
    }

    // Drawing, clipped to the area and scrolled so that the cursor stays in view.
    FillRect(r, background);
    float total = lineTop(int(m.lines.size()));
    if (focused) {
        const Impl::Caret& c = caretOf(a.cursor);
        float top = lineTop(c.line), h = lineH(c.line);
        if (top - a.scroll < 0) a.scroll = top;
        if (top + h - a.scroll > inner.h) a.scroll = top + h - inner.h;
    }
    float scroll = focused ? std::clamp(a.scroll, 0.0f, std::max(0.0f, total - inner.h)) : 0.0f;
    BeginGroup(inner);
    if (focused && a.cursor != a.anchor) {
        const Impl::Caret &lo = caretOf(std::min(a.cursor, a.anchor)),
                          &hi = caretOf(std::max(a.cursor, a.anchor));
        for (int line = lo.line; line <= hi.line; ++line) {
            float x0 = line == lo.line ? lo.x : 0.0f;
            float x1 = line == hi.line
                           ? hi.x
                           : std::max(x0 + 4.0f, line < int(m.lines.size()) ? m.lines[size_t(line)].w : 0.0f);
            FillRect({x0, lineTop(line) - scroll, x1 - x0, lineH(line)}, {0.45f, 0.55f, 1.0f, 0.45f});
        }
    }
    DrawText({0, -scroll, inner.w, std::max(inner.h, total)}, text, style);
    a.caret = {};
    if (focused) {
        mapCarets();  // DrawText laid the text out again
        const Impl::Caret& c = caretOf(a.cursor);
        Rect bar{c.x, lineTop(c.line) - scroll, std::max(1.0f, 0.1f * style.size), lineH(c.line)};
        a.caret = ToScreen(bar);
        if (std::fmod(state.time - a.blinkFrom, 1.1) < 0.7) FillRect(bar, style.color);
    }
    EndGroup();
    return text;
}

Rect Gui::TextCaret() const {
    return impl->area.id ? impl->area.caret : Rect{};
}

bool Gui::WantsTextInput() const {
    if (impl->area.id) return true;
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(impl->ctx);
    bool want = ImGui::GetIO().WantTextInput;
    ImGui::SetCurrentContext(prev);
    return want;
}

ImDrawData* Gui::DrawData() {
    ImGui::SetCurrentContext(impl->ctx);
    return ImGui::GetDrawData();
}

Gui::AtlasPixels Gui::Atlas() const {
    SharedAtlas& sh = Shared();
    return {reinterpret_cast<const uint8_t*>(sh.atlas.TexPixelsRGBA32), sh.atlas.TexWidth, sh.atlas.TexHeight,
            sh.version};
}

const std::vector<TextureRef>& Gui::LooseTextures() const { return impl->loose; }
int Gui::VertexCount() const { return impl->vertices; }
int Gui::DrawCalls() const { return impl->drawCalls; }

}  // namespace tarvane
