// Keyboard play: the game's keys, the focus ring over the vehicles and how it moves between them.
#include <algorithm>
#include <cmath>
#include <map>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// A rounded-rectangle band lying flat in the x-z plane, visible from both sides.
MeshRef RingBandMesh(float halfWidth, float halfLength, float radius, float band, const char* name) {
    constexpr int Steps = 6;  // segments per corner
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const glm::vec2 corners[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int c = 0; c < 4; ++c) {
        glm::vec2 cc(corners[c].x * (halfWidth - radius), corners[c].y * (halfLength - radius));
        for (int s = 0; s <= Steps; ++s) {
            double a = (double(c) + double(s) / Steps) * 1.5707963267948966;
            glm::vec2 n(float(std::cos(a)), float(std::sin(a)));
            glm::vec2 in = cc + n * (radius - band / 2), out = cc + n * (radius + band / 2);
            m->positions.emplace_back(in.x, 0.0f, in.y);
            m->positions.emplace_back(out.x, 0.0f, out.y);
        }
    }
    std::vector<uint32_t> tris;
    const uint32_t count = uint32_t(m->positions.size());
    for (uint32_t i = 0; i < count; i += 2) {
        uint32_t a = i, b = i + 1, c = (i + 2) % count, d = (i + 3) % count;
        for (uint32_t t : {a, b, d, a, d, c, a, d, b, a, c, d}) tris.push_back(t);
    }
    m->submeshes.push_back(std::move(tris));
    m->normals.assign(m->positions.size(), glm::vec3(0, 1, 0));
    m->RecalculateBounds();
    return m;
}

}  // namespace

void TarvaneGame::HandleKeyboard() {
    const KeyboardState& k = platform.Keyboard();
    if (!k.pressed) return;
    // Under a window, in the menu, after the end or while a text field is typed in, the keys are
    // the window's (Escape and Enter are handled with the interface).
    if (inMenu || state != State::Playing || TopLayer() != UiLayer::Hud || Interface().WantsTextInput())
        return;
    if (k.Pressed(Key::H)) UseHint();
    if (k.Pressed(Key::B)) UseExtraBay();
    if (k.Pressed(Key::Plus)) ZoomBy(0.8f);
    if (k.Pressed(Key::Minus)) ZoomBy(1.25f);
    if (k.Pressed(Key::F)) ResetView();
    if (k.Pressed(Key::Tab)) FocusStep(k.shift ? -1 : 1);
    static constexpr std::pair<Key, glm::vec2> Arrows[] = {
        {Key::Up, {0, 1}}, {Key::Down, {0, -1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};
    for (auto [key, dir] : Arrows) {
        if (!k.Pressed(key)) continue;
        if (focusShown) {
            FocusMove(dir);
        } else if (zoom < 0.999f) {
            // A fifth of the view a press; the camera keeps the pan within the lot.
            const SceneNode* n = scene.Get(cam);
            float size = n && n->camera ? n->camera->orthographicSize : fitSize * zoom;
            pan.x += dir.x * 0.4f * size;
            pan.y += dir.y * 0.4f * size / SinTilt;
        }
    }
    if (k.Pressed(Key::Enter) && focusShown)
        if (VehicleRef v = focused.lock(); v && Focusable(*v)) Tap(v);
}

bool TarvaneGame::Focusable(const Vehicle& v) const {
    if (v.bay >= 0 || v.hidden || v.cells.empty() || !scene.Alive(v.root)) return false;
    Int2 head = v.cells[0];
    return board.InBounds(head) && board.occ[size_t(board.Idx(head))] == &v;
}

glm::vec3 TarvaneGame::VehicleCentre(const Vehicle& v) const {
    if (scene.Alive(v.root)) return scene.WorldPosition(v.root);
    glm::vec3 sum(0.0f);
    for (Int2 c : v.cells) sum += CellPos(c);
    return v.cells.empty() ? sum : sum / float(v.cells.size());
}

std::vector<VehicleRef> TarvaneGame::FocusOrder() const {
    struct Entry {
        int top, left;
        VehicleRef v;
    };
    std::vector<Entry> list;
    for (const VehicleRef& v : board.vehicles) {
        if (!Focusable(*v)) continue;
        Entry e{v->cells[0].y, v->cells[0].x, v};
        for (Int2 c : v->cells) {
            e.top = std::max(e.top, c.y);
            e.left = std::min(e.left, c.x);
        }
        list.push_back(std::move(e));
    }
    // Higher rows are farther from the terminal, so nearer the top of the screen.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return a.top != b.top ? a.top > b.top : a.left < b.left;
    });
    std::vector<VehicleRef> out;
    out.reserve(list.size());
    for (Entry& e : list) out.push_back(std::move(e.v));
    return out;
}

void TarvaneGame::FocusStep(int step) {
    std::vector<VehicleRef> order = FocusOrder();
    if (order.empty()) return;
    VehicleRef now = focused.lock();
    auto at = std::find(order.begin(), order.end(), now);
    int n = int(order.size());
    int i;
    if (!focusShown && now && at != order.end())
        i = int(at - order.begin());  // the ring comes back where it was
    else if (at == order.end())
        i = step > 0 ? 0 : n - 1;
    else
        i = ((int(at - order.begin()) + step) % n + n) % n;
    SetFocus(order[size_t(i)]);
}

int TarvaneGame::NearestToward(const std::vector<glm::vec2>& positions, glm::vec2 from, glm::vec2 dir) {
    // Within 45 degrees of the arrow first; only when nothing lies there, anything on its side.
    int best = -1;
    float bestScore = 0;
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        for (size_t i = 0; i < positions.size(); ++i) {
            glm::vec2 d = positions[i] - from;
            float along = glm::dot(d, dir);
            float across = std::abs(dir.x * d.y - dir.y * d.x);
            if (along <= 0.05f || (pass == 0 && across > along)) continue;
            float score = along + 2 * across;
            if (best < 0 || score < bestScore - 1e-4f) {
                best = int(i);
                bestScore = score;
            }
        }
    }
    return best;
}

void TarvaneGame::FocusMove(glm::vec2 dir) {
    VehicleRef now = focused.lock();
    if (!now || !Focusable(*now)) {
        FocusStep(1);
        return;
    }
    std::vector<VehicleRef> order = FocusOrder();
    std::vector<glm::vec2> positions;
    std::vector<VehicleRef> others;
    for (const VehicleRef& v : order) {
        if (v == now) continue;
        glm::vec3 c = VehicleCentre(*v);
        positions.emplace_back(c.x, c.z);
        others.push_back(v);
    }
    glm::vec3 c = VehicleCentre(*now);
    int i = NearestToward(positions, {c.x, c.z}, dir);
    if (i >= 0) SetFocus(others[size_t(i)]);
}

void TarvaneGame::SetFocus(const VehicleRef& v) {
    focused = v;
    focusShown = v != nullptr;
    if (!v) return;
    focusAt = VehicleCentre(*v);
    // Zoomed in, the view follows a ring that would leave it.
    if (zoom < 0.999f) {
        glm::vec3 s = View().WorldToScreen(focusAt);
        const ScreenState& screen = platform.Screen();
        float margin = 0.12f * float(std::min(screen.width, screen.height));
        if (s.x < margin || s.x > float(screen.width) - margin || s.y < hudTopPx + margin ||
            s.y > float(screen.height) - hudBottomPx - margin) {
            pan.x = focusAt.x - Cx() - ContentShift();
            pan.y = focusAt.z - zCenter;
        }
    }
}

void TarvaneGame::UpdateFocusRing() {
    // A touch or a click puts the ring away; Tab brings it back.
    if (platform.Pointer().pressed) focusShown = false;
    VehicleRef v = focused.lock();
    if (focusShown && state == State::Playing && (!v || !Focusable(*v))) {
        // Its vehicle left or was tapped away: the ring goes to the nearest one still on the lot.
        VehicleRef best;
        float bestDist = 0;
        for (const VehicleRef& w : board.vehicles) {
            if (!Focusable(*w)) continue;
            glm::vec3 d = VehicleCentre(*w) - focusAt;
            float dist = d.x * d.x + d.z * d.z;
            if (!best || dist < bestDist) {
                best = w;
                bestDist = dist;
            }
        }
        focused = best;
        v = best;
        if (!best) focusShown = false;
    }
    bool show = focusShown && v && !inMenu && state == State::Playing;
    if (!show) {
        if (SceneNode* n = scene.Get(focusRing)) n->active = false;
        return;
    }
    // The ring hugs the vehicle's footprint a little outside its body, just over its roof.
    static std::map<int, std::pair<MeshRef, MeshRef>> meshes;
    auto& pair = meshes[v->type];
    if (!pair.first) {
        float hw = (TypeWidth[size_t(v->type)] + 0.36f) / 2, hl = (1.2f * float(v->len) - 0.15f + 0.36f) / 2;
        pair.first = RingBandMesh(hw, hl, 0.32f, 0.3f, "FocusEdge");
        pair.second = RingBandMesh(hw, hl, 0.32f, 0.16f, "FocusBand");
    }
    if (!scene.Alive(focusRing)) {
        focusRing = scene.Create("FocusRing", root);
        NodeHandle edge = scene.Create("Edge", focusRing);
        NodeHandle band = scene.Create("Band", focusRing);
        scene.Get(band)->localPosition = glm::vec3(0, 0.012f, 0);
        ShowMesh(edge, pair.first, UnlitCol("focusedge", {0.1f, 0.2f, 0.55f, 1.0f}), false);
        ShowMesh(band, pair.second, UnlitCol("focusring", {1.0f, 1.0f, 1.0f, 1.0f}), false);
    }
    if (SceneNode* e = scene.Get(scene.FindChild(focusRing, "Edge")); e && e->mesh)
        e->mesh->mesh = pair.first;
    if (SceneNode* b = scene.Get(scene.FindChild(focusRing, "Band")); b && b->mesh)
        b->mesh->mesh = pair.second;
    SceneNode* ring = scene.Get(focusRing);
    ring->active = true;
    focusAt = VehicleCentre(*v);
    ring = scene.Get(focusRing);
    ring->localPosition = focusAt + glm::vec3(0, v->roofY + 0.1f, 0);
    if (SceneNode* r = scene.Get(v->root)) ring->localRotation = r->localRotation;
    // A gentle breath, so the eye finds it.
    float t = float(platform.GetClock().UnscaledTime());
    ring->localScale = glm::vec3(1.0f + 0.05f * float(std::sin(double(t) * 5.0)));
}

}  // namespace tarvane
