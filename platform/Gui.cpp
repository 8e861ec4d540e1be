// Gui: what the interface layer does the same with any drawing library: input, transformation,
// tint, clipboard and the recording of drawing calls.
#include "platform/Gui.h"

#include <cmath>
#include <cstdlib>

namespace tarvane {

std::string Gui::FontPath(bool bold) {
    std::string dir = "/usr/share/fonts/truetype/dejavu";
    // A variable that is set but empty counts as unset, so the path never begins at the file
    // system's root by accident.
    if (const char* env = std::getenv("TARVANE_FONT_DIR"); env && *env) dir = env;
    return dir + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

int Gui::Width() const { return state.width; }
int Gui::Height() const { return state.height; }
float Gui::Scale() const { return state.scale; }
glm::vec2 Gui::PointerLocal() const { return state.ToLocal(state.pointer.position); }
glm::vec2 Gui::PointerScreen() const { return state.pointer.position; }
bool Gui::PointerHeld() const { return state.pointer.held; }
bool Gui::PointerPressed() const { return state.pointer.pressed; }
bool Gui::PointerReleased() const { return state.pointer.released; }
float Gui::DragDistance() const { return state.DragDistance(); }
bool Gui::KeyPressed(Key k) const { return state.keys.Pressed(k); }
bool Gui::Hover(const Rect& r) const { return state.Hover(G(r)); }
bool Gui::Clicked(const Rect& r) { return state.Clicked(G(r)); }
glm::mat3 Gui::Matrix() const { return state.matrix; }
void Gui::SetMatrix(const glm::mat3& m) { state.SetMatrix(m); }

void Gui::ScaleAround(glm::vec2 pivot, float s) {
    glm::mat3 t(1.0f);
    t[0][0] = t[1][1] = s;
    // This offset keeps the pivot where it is: with pivot x 100 and s 2 it is -100, and 100 * 2 -
    // 100 is 100 again.
    t[2] = glm::vec3(pivot * (1.0f - s), 1.0f);
    state.SetMatrix(state.matrix * t);
}

void Gui::RotateAround(glm::vec2 pivot, float degrees) {
    double a = double(degrees) * 3.14159265358979323846 / 180.0;
    float c = float(std::cos(a)), s = float(std::sin(a));
    // y points down, so a positive angle turns clockwise on screen.
    glm::mat3 r(1.0f);
    r[0] = glm::vec3(c, s, 0);
    r[1] = glm::vec3(-s, c, 0);
    glm::mat3 to(1.0f), back(1.0f);
    to[2] = glm::vec3(pivot, 1.0f);
    back[2] = glm::vec3(-pivot, 1.0f);
    // Applies right to left: pivot to the origin, turn, pivot back, then the transformation
    // already in force, which is why the pivot is in local coordinates.
    state.SetMatrix(state.matrix * to * r * back);
}

Rect Gui::ToScreen(const Rect& r) const {
    GuiRect b = state.ScreenBox(G(r));
    return {b.x, b.y, b.w, b.h};
}
void Gui::SetTint(const glm::vec4& c) { state.tint = c; }
glm::vec4 Gui::Tint() const { return state.tint; }

void Gui::Record(GuiCommand::Kind kind, const Rect& r, const glm::vec4& color, std::string_view text, float size) {
    // Callers pass the untinted colour, since the tint goes in here; the screen box uses the
    // matrix of this moment.
    commands.push_back({kind, r, ToScreen(r), color * state.tint, std::string(text), size});
}

void Gui::DrawRayFan(const TextureRef& tex, const RayFan& fan, int onStill) {
    // The width test also protects the division by it below.
    if (!tex || tex->width <= 0 || fan.count <= 0 || fan.length <= 0) return;
    bool laid = onStill >= 0 && !fansInPlace && LayRayFan(onStill, tex, fan);
    // The still's own draw paints a laid fan, so the loop below then runs only to record one Image
    // command per ray.
    if (laid && !recording) return;
    // The ray's own triangle, a texel wider all round for its soft edges: the rest of its square
    // is clear and would cost as much to paint.
    const float texel = 1.0f / float(tex->width), l = fan.length, half = fan.spread / 2;
    const glm::vec2 c = fan.centre;
    // Points and uv move out together, so the picture keeps its scale. With width 64, length 320
    // and spread 0.32, the tip lies 10 pixels behind the centre and the far half height is 51.2 +
    // 1.6 = 52.8. Two texels back at the tip leave one texel on either side at the centre.
    const glm::vec2 p[3] = {{c.x - 2 * texel * l, c.y},
                            {c.x + l, c.y - (half + fan.spread * texel) * l},
                            {c.x + l, c.y + (half + fan.spread * texel) * l}};
    const glm::vec2 uv[3] = {{-2 * texel, 0.5f}, {1, -texel}, {1, 1 + texel}};
    const glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
    glm::mat3 saved = Matrix();
    for (int i = 0; i < fan.count; ++i) {
        // RotateAround multiplies onto the current matrix, so without this reset the angles would
        // add up. Four rays from 10 degrees stand at 10, 100, 190 and 280.
        SetMatrix(saved);
        RotateAround(c, 360.0f * float(i) / float(fan.count) + fan.degrees);
        if (laid)
            Record(GuiCommand::Kind::Image, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, fan.color, tex->name);
        else
            DrawTriangle(tex, p, uv, fan.color);
    }
    SetMatrix(saved);
}

// Reading and writing each test their own hook, so both must be set, or neither, for copied text
// to be found again.
std::string Gui::Clipboard() const { return getClipboard ? getClipboard() : clipboard; }

void Gui::SetClipboard(const std::string& text) {
    if (setClipboard) setClipboard(text);
    else clipboard = text;
}

}  // namespace tarvane
