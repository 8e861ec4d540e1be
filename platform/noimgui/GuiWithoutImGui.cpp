// GuiWithoutImGui: the interface layer of builds without Dear ImGui (headless tools and checks on
// machines without it): it keeps input and records every drawing call, but draws nothing and
// measures text by a fixed advance per character.
#include <algorithm>

#include "platform/Gui.h"
#include "platform/RichText.h"

namespace tarvane {

// Turns the interface calls of a pass into lists instead of pixels. BeginPass hands the input to
// state and empties the previous pass's lists, the drawing calls append to them, and EndPass
// closes the groups still open. Commands are kept only while recording is set; scene views and
// field areas are collected without it. EndPass leaves the lists filled, so they can be read until
// the next BeginPass.
struct Gui::Impl {
    bool inPass = false;
    // Stays empty here; it exists so that LooseTextures has something lasting to return by
    // reference.
    std::vector<TextureRef> loose;
    int commandsAtEnd = 0;
};

Gui::Gui() : impl(std::make_unique<Impl>()) {}
Gui::~Gui() = default;
bool Gui::FontsOk() const { return false; }

void Gui::BeginPass(const ScreenState& screen, const PointerState& pointer, const KeyboardState& keys, double time) {
    state.Begin(screen, pointer, keys, time);
    commands.clear();
    views.clear();
    fieldAreas.clear();
    covered = false;
    impl->inPass = true;
}

void Gui::CoverScreen() {
    covered = true;
}

// Nothing is stored without a drawing backend: every still is drawn through.
bool Gui::BeginStill(int, uint64_t, const Rect&) {
    return true;
}
void Gui::EndStill(glm::vec2) {}
void Gui::BeginWash(const TextureRef&, const Rect&, const glm::vec4&) {}
void Gui::EndWash() {}
Gui::StillPicture Gui::Still(int) const {
    return {};
}
bool Gui::LayRayFan(int, const TextureRef&, const RayFan&) {
    return false;
}
const std::vector<Gui::LaidRayFan>& Gui::StillRayFans(int) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::vector<LaidRayFan> None;
    return None;
}
void Gui::DrawTriangle(const TextureRef& tex, const glm::vec2 (&p)[3], const glm::vec2 (&)[3],
                       const glm::vec4& tint) {
    if (!recording || !tex) return;
    // A triangle is recorded as its bounding box: corners (10,20), (30,20) and (10,50) give x 10,
    // y 20, width 20, height 30.
    glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
    Record(GuiCommand::Kind::Image, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, tint, tex->name);
}

void Gui::EndPass() {
    // Groups left open are popped here, so none of them carries over into the next pass.
    while (state.PopGroup()) {
    }
    impl->inPass = false;
    impl->commandsAtEnd = int(commands.size());
}

bool Gui::InPass() const { return impl->inPass; }

void Gui::BeginGroup(const Rect& r) {
    // Pushed even when not recording, so that EndGroup always has its group to pop. The clip
    // recorded after it starts at 0,0 because it is relative to the new group.
    state.PushGroup(G(r));
    if (recording) Record(GuiCommand::Kind::Clip, {0, 0, r.w, r.h}, glm::vec4(1), {});
}
void Gui::EndGroup() { state.PopGroup(); }

void Gui::FillRect(const Rect& r, const glm::vec4& color) {
    if (recording && r.w > 0 && r.h > 0) Record(GuiCommand::Kind::Fill, r, color, {});
}
void Gui::FillRounded(const Rect& r, const glm::vec4& color, const Corners&) { FillRect(r, color); }
void Gui::DrawImage(const TextureRef& tex, const Rect& r, const glm::vec4& tint, const Rect&, const Corners&) {
    if (recording && tex && r.w > 0 && r.h > 0) Record(GuiCommand::Kind::Image, r, tint, tex->name);
}
void Gui::SceneViewMark(const ImDrawList*, const ImDrawCmd*) {}
void Gui::DrawSceneView(const Rect& r, const SceneView& view) {
    // A view outside a pass or without area is dropped, from the commands as well as from views.
    if (!impl->inPass || r.w <= 0 || r.h <= 0) return;
    if (recording) Record(GuiCommand::Kind::Scene, r, glm::vec4(1.0f), {});
    views.push_back({view, ToScreen(r)});
}
void Gui::DrawText(const Rect& r, std::string_view s, const TextStyle& style) {
    if (recording && !s.empty()) Record(GuiCommand::Kind::Text, r, style.color, s, style.size);
}

glm::vec2 Gui::MeasureText(std::string_view s, const TextStyle& style, float) const {
    float w = 0, lineW = 0, h = 0, lineH = 0;
    rich::ForEachRun(s, style, [&](std::string_view t, const glm::vec4&, float size, bool) {
        for (unsigned char c : t) {
            if (c == '\n') {
                w = std::max(w, lineW);
                h += std::max(lineH, style.size);
                lineW = lineH = 0;
            } else if ((c & 0xC0) != 0x80) {
                // UTF-8 continuation bytes are skipped, so a character of several bytes advances
                // once.
                lineW += 0.55f * size;
                lineH = std::max(lineH, size);
            }
        }
    });
    // The last line has no newline to close it, so it is added here; empty text still measures one
    // line high.
    return {std::max(w, lineW), h + std::max(lineH, style.size)};
}

std::string Gui::TextField(std::string_view, const Rect& r, const std::string& value, int, bool,
                           const TextStyle& style, const glm::vec4&) {
    if (recording) Record(GuiCommand::Kind::Field, r, style.color, value, style.size);
    // Kept in screen coordinates, whatever group the field is in.
    fieldAreas.push_back(ToScreen(r));
    return value;
}

bool Gui::WantsTextInput() const { return false; }
Rect Gui::TextCaret() const {
    return {};
}
ImDrawData* Gui::DrawData() { return nullptr; }
Gui::AtlasPixels Gui::Atlas() const { return {}; }
const std::vector<TextureRef>& Gui::LooseTextures() const { return impl->loose; }
int Gui::VertexCount() const { return 0; }
int Gui::DrawCalls() const { return 0; }

}  // namespace tarvane
