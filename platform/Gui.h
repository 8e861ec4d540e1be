// Gui: the immediate-mode interface layer the game draws its screens through, one pass a frame.
// Its drawing lives in platform/imgui/ (on Dear ImGui) or, in builds without ImGui,
// platform/noimgui/ (records the calls and draws nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/GuiState.h"
#include "platform/Input.h"
#include "platform/Render.h"
#include "platform/SceneView.h"

struct ImDrawData;
struct ImDrawList;
struct ImDrawCmd;

namespace tarvane {

// A rectangle of interface pixels: origin at the top left, y downwards.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
    constexpr Rect(const ScreenRect& s) : x(s.x), y(s.y), w(s.width), h(s.height) {}
    ScreenRect ToScreenRect() const { return {x, y, w, h}; }
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Rect Grown(float d) const { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
    bool operator==(const Rect&) const = default;
};

// Where text sits in its rectangle.
enum class TextAnchor2D : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

struct TextStyle {
    float size = 14;  // pixels (already multiplied by the interface scale)
    bool bold = true;
    TextAnchor2D anchor = TextAnchor2D::MiddleCenter;
    bool wrap = false;
    // Honour <color=#RRGGBB[AA]>, <size=N> and <b> tags. Off for any text that comes from outside.
    bool rich = true;
    glm::vec4 color{1.0f};
};

// Radii of a rounded rectangle's corners, in pixels.
struct Corners {
    float topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    static Corners All(float r) { return {r, r, r, r}; }
};

// One drawing call as the headless backend records it, for tests.
struct GuiCommand {
    enum class Kind : int32_t { Fill = 0, Image = 1, Text = 2, Field = 3, Clip = 4, Scene = 5 };
    Kind kind = Kind::Fill;
    Rect rect;           // in local coordinates of the call
    Rect screen;         // the bounding box on screen after the transformation
    glm::vec4 color{1};  // after the tint
    std::string text;    // Text and Field: the string drawn; Image: the texture's name
    float size = 0;      // Text: font size in local pixels
};

// One rich-text run: text with its colour, size and weight.
struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    float size = 14;
    bool bold = true;
};

// Splits rich text into runs; unknown or broken tags are kept as plain text.
std::vector<TextRun> ParseRichText(std::string_view s, const TextStyle& style);
// The text without its tags.
std::string StripRichText(std::string_view s);
// Characters (not bytes) of UTF-8 text.
int Utf8Length(std::string_view s);

class Gui {
public:
    Gui();
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // ---- Fonts ----
    // The regular and bold font files: $TARVANE_FONT_DIR (DejaVuSans.ttf, DejaVuSans-Bold.ttf) when
    // set, else the Debian font folder. A missing file is logged once and a built-in font stands in.
    static std::string FontPath(bool bold);
    // True once the fonts were found (after the first pass).
    bool FontsOk() const;

    // ---- The pass ----
    // Starts the pass over this frame's input. `time` is the unscaled time in seconds.
    void BeginPass(const ScreenState& screen, const PointerState& pointer, const KeyboardState& keys, double time);
    // Ends the pass; the draw data is then ready for the backend.
    void EndPass();
    bool InPass() const;
    int Width() const;
    int Height() const;
    // The interface scale the fonts are baked for: min(W, H) / 720 clamped to 0.6 .. 3.4.
    float Scale() const;

    // ---- Input of this pass ----
    // Pointer position in the current local coordinates (through the inverse transformation).
    glm::vec2 PointerLocal() const;
    glm::vec2 PointerScreen() const;
    bool PointerHeld() const;
    bool PointerPressed() const;
    bool PointerReleased() const;
    // The pointer lies inside r (local) and inside the current clip.
    bool Hover(const Rect& r) const;
    // A click completed inside r in this pass: press and release both inside r and inside the clip,
    // and the press moved no more than the drag distance. Fires once per release: the first caller
    // that sees it takes it.
    bool Clicked(const Rect& r);
    // While off, Hover and Clicked answer false: layers under the topmost one draw without input.
    void SetInputEnabled(bool on) { state.inputEnabled = on; }
    bool InputEnabled() const { return state.inputEnabled; }
    // Distance in pixels a press may move and still be a click (14 units).
    float DragDistance() const;
    bool KeyPressed(Key k) const;

    // ---- Transformation, tint and clipping ----
    glm::mat3 Matrix() const;
    void SetMatrix(const glm::mat3& m);
    // Multiply the current transformation by a scale or a rotation (degrees, clockwise on screen)
    // about a pivot in local coordinates.
    void ScaleAround(glm::vec2 pivot, float s);
    void RotateAround(glm::vec2 pivot, float degrees);
    // The bounding box on screen of a local rectangle.
    Rect ToScreen(const Rect& r) const;
    // A colour every drawing call is multiplied with (opaque white by default).
    void SetTint(const glm::vec4& c);
    glm::vec4 Tint() const;
    // A clipping group: drawing is clipped to r and coordinates inside start at r's corner.
    void BeginGroup(const Rect& r);
    void EndGroup();

    // ---- Drawing ----
    void FillRect(const Rect& r, const glm::vec4& color);
    void FillRounded(const Rect& r, const glm::vec4& color, const Corners& radii);
    // A texture stretched over r (uv window given in 0..1, v downwards from the top row), tinted,
    // optionally with rounded corners. Small textures live in the shared atlas.
    void DrawImage(const TextureRef& tex, const Rect& r, const glm::vec4& tint, const Rect& uv = {0, 0, 1, 1},
                   const Corners& radii = {});
    // One triangle of a texture: points p in local coordinates with their uv (0..1, v downwards);
    // a picture whose shape is a triangle paints only its own pixels this way.
    void DrawTriangle(const TextureRef& tex, const glm::vec2 (&p)[3], const glm::vec2 (&uv)[3],
                      const glm::vec4& tint);
    void DrawText(const Rect& r, std::string_view s, const TextStyle& style);
    // Size of text in pixels; wrapWidth > 0 wraps at that width.
    glm::vec2 MeasureText(std::string_view s, const TextStyle& style, float wrapWidth = 0) const;

    // ---- Scene views ----
    // A picture of the scene drawn into r (local) in its place among this pass's drawing, under
    // what is drawn after it and clipped like the rest. The backend draws it; a platform without
    // a screen only keeps it in SceneViews.
    void DrawSceneView(const Rect& r, const SceneView& view);
    struct PlacedView {
        SceneView view;
        Rect screen;  // bounding box on screen
    };
    // The views of the last pass, in drawing order.
    const std::vector<PlacedView>& SceneViews() const { return views; }
    // The draw-list callback that marks where a view goes; its user data is 1 + its index.
    static void SceneViewMark(const ImDrawList* list, const ImDrawCmd* cmd);
    // ---- Covering the scene ----
    // What the pass draws from here on covers the whole screen in opaque paint (a backdrop): the
    // platform leaves out the scene under the interface this frame, and what the pass drew before
    // this call. Call it outside any group.
    void CoverScreen();
    // The last pass covered the screen.
    bool CoversScreen() const { return covered; }

    // ---- Stills and washes ----
    // A still is a part of the picture that stays the same from frame to frame (a backdrop's sky
    // and town): the drawing calls between BeginStill and EndStill are drawn once into a picture of
    // `area` and shown from it while `key`, the area and the screen's size stay the same.
    // BeginStill answers false when the stored picture is current: the caller then leaves the
    // calls out (and still calls EndStill, which may show the picture moved by whole pixels).
    // Call both outside any group.
    static constexpr int StillSlots = 3;
    bool BeginStill(int slot, uint64_t key, const Rect& area);
    void EndStill(glm::vec2 shift = {0, 0});
    // Until EndWash, everything drawn is coloured as if tex, tinted and stretched over r, were
    // drawn over it afterwards: blending distributes over layers, so a full-screen overlay (a
    // vignette) baked into a still keeps covering what moves in front of it, at the cost of what
    // moves only.
    void BeginWash(const TextureRef& tex, const Rect& r, const glm::vec4& tint);
    void EndWash();

    // ---- Light rays ----
    // A fan of `count` rays round `centre`, the first turned `degrees` clockwise from +x and the
    // rest evenly round: each ray is tex stretched over a triangle, its u running out along the
    // ray to `length` and its v across `spread` x length at the far end (a wedge picture filling
    // that triangle, a texel wider all round for its soft edges).
    struct RayFan {
        glm::vec2 centre{0.0f};
        float length = 0, spread = 0.32f, degrees = 0;
        int count = 0;
        glm::vec4 color{1.0f};
    };
    // Draws a fan in place; or, given a still shown earlier in this pass, lays it on that still's
    // picture, which then draws the rays in its own draw and they paint no pixels of their own:
    // they lie under what was drawn since the still and over the fans laid on it before. The
    // wash open now colours them either way. Where the backend cannot lay them (textures outside
    // one texture, more than RayFansPerStill fans or RaysPerLaidFan rays), they are drawn in place.
    static constexpr int RayFansPerStill = 2;
    static constexpr int RaysPerLaidFan = 16;
    void DrawRayFan(const TextureRef& tex, const RayFan& fan, int onStill = -1);

    // ---- Text fields ----
    // A text field (or a wrapping text area when multi) of at most maxChars characters; returns
    // the edited text. `id` tells fields apart. Text fields take SDL text input and the clipboard.
    std::string TextField(std::string_view id, const Rect& r, const std::string& value, int maxChars, bool multi,
                          const TextStyle& style, const glm::vec4& background);
    // A text field has the keyboard: the platform should offer text input.
    bool WantsTextInput() const;
    // Where the cursor of the text area being edited is, on screen (empty when none is).
    Rect TextCaret() const;
    // The text fields of this pass, on screen: a phone's browser opens its keyboard for a touch on one.
    const std::vector<Rect>& TextFieldAreas() const { return fieldAreas; }

    // ---- Clipboard ----
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;
    std::string Clipboard() const;
    void SetClipboard(const std::string& text);

    // ---- For backends and tests ----
    ImDrawData* DrawData();
    // The atlas of fonts and small textures: RGBA8, row 0 at the top; `version` changes when it
    // must be uploaded again. Draw commands name it with AtlasTextureId.
    struct AtlasPixels {
        const uint8_t* rgba = nullptr;
        int width = 0, height = 0;
        uint64_t version = 0;
    };
    AtlasPixels Atlas() const;
    static constexpr uintptr_t AtlasTextureId = 1;
    static uintptr_t LooseTextureId(const Texture& t) { return uintptr_t(t.id) + 16; }
    // Stills: draw commands name their picture with StillTextureId(slot); the backend draws the
    // still's own list into it again whenever `version` changes. The picture holds colours
    // already multiplied by their alpha.
    static uintptr_t StillTextureId(int slot) { return uintptr_t(2 + slot); }
    static int StillSlotOf(uintptr_t id) {
        return id >= 2 && id < uintptr_t(2 + StillSlots) ? int(id - 2) : -1;
    }
    struct StillPicture {
        ImDrawList* list = nullptr;  // null until drawn once
        uint64_t version = 0;
        Rect area;
    };
    StillPicture Still(int slot) const;
    // A fan laid on a still this pass, in screen pixels: its colour (tint applied, 8 bits a
    // channel as a vertex holds it), its texture's window (u0, v0, u1, v1, pulled in half a
    // texel, so that it samples as a clamped texture) and the wash over it (tint 0 for none).
    struct LaidRayFan {
        RayFan fan;
        uintptr_t texture = 0;
        glm::vec4 window{0.0f};
        uintptr_t washTexture = 0;
        Rect washArea;
        glm::vec4 washWindow{0.0f}, washTint{0.0f};
    };
    const std::vector<LaidRayFan>& StillRayFans(int slot) const;
    // Every fan drawn in place, as triangles of its own (to compare the two ways).
    void SetRayFansInPlace(bool on) { fansInPlace = on; }
    // Textures too large for the atlas; their draw commands carry the Texture's id.
    const std::vector<TextureRef>& LooseTextures() const;
    // Recording of drawing calls (off by default).
    void SetRecording(bool on) { recording = on; }
    // While off, drawing calls build no geometry (recording still sees them): a platform without a
    // screen lays the interface out and hit-tests it without paying for vertices nobody shows.
    void SetDrawing(bool on) { drawing = on; }
    bool Drawing() const { return drawing; }
    // A drawing call has any effect: it draws or it is recorded (a caller may skip building many).
    bool CallsSeen() const { return drawing || recording; }
    const std::vector<GuiCommand>& Commands() const { return commands; }
    // Vertices and draw commands of the last pass.
    int VertexCount() const;
    int DrawCalls() const;

private:
    struct Impl;
    void Record(GuiCommand::Kind kind, const Rect& r, const glm::vec4& color, std::string_view text, float size = 0);
    // Lays a fan on a still shown this pass; false where the backend cannot.
    bool LayRayFan(int slot, const TextureRef& tex, const RayFan& fan);
    static GuiRect G(const Rect& r) { return {r.x, r.y, r.w, r.h}; }
    // The wrapping text area: edited by the layer itself, so that it wraps while edited.
    std::string TextArea(uint64_t id, const Rect& r, const std::string& value, int maxChars, TextStyle style,
                         const glm::vec4& background);
    GuiState state;
    std::unique_ptr<Impl> impl;
    bool recording = false;
    bool drawing = true;
    bool covered = false;
    bool fansInPlace = false;
    std::vector<GuiCommand> commands;
    std::vector<PlacedView> views;
    std::vector<Rect> fieldAreas;
    std::string clipboard;  // without a system clipboard (headless)
};

}  // namespace tarvane
