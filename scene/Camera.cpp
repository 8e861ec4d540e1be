// Camera: the tilted orthographic view of the lot, its fit between the HUD bands, zoom and pan.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {
// Ground z of the near edge of the content: 0.9 beyond the second queue row.
constexpr float ContentNearZ = -2.15f;
}  // namespace

float TarvaneGame::Ui() const {
    const ScreenState& s = platform.Screen();
    return std::clamp(float(std::min(s.width, s.height)) / 720.0f, 0.6f, 3.4f);
}

void TarvaneGame::SetupCamera() {
    if (!scene.Alive(cam)) cam = scene.MainCamera();
    if (!scene.Alive(cam)) {
        cam = scene.Create("Main Camera");
        scene.Get(cam)->camera = std::make_unique<CameraPart>();
    }
    SceneNode* n = scene.Get(cam);
    n->camera->orthographic = true;
    n->camera->farClip = 300.0f;
    // Pitched down about x: the camera looks along +z (away from the terminal), which therefore
    // sits at the bottom of the screen.
    n->localRotation = glm::angleAxis(glm::radians(CamTilt), glm::vec3(1.0f, 0.0f, 0.0f));
    zCenter = (LotTop() + ContentNearZ) * 0.5f;
    platform.SetClearColor(themeBg);
    zoom = 1;
    pan = {0.0f, 0.0f};
    ApplyCamera();
}

float TarvaneGame::ContentLeft() const {
    float h = QueueGap() * float(QueuePerRow() - 1) * 0.5f;
    // The waiting area beside the queue reaches 2.7 farther on the left than on the right.
    return std::max((LotRight() + 0.8f + 6.4f) * 0.5f, h + 4.2f + 0.7f);
}

float TarvaneGame::ContentRight() const {
    float h = QueueGap() * float(QueuePerRow() - 1) * 0.5f;
    return std::max((LotRight() + 0.8f + 6.4f) * 0.5f, h + 1.5f + 0.7f);
}

float TarvaneGame::ComputeFit() const {
    const ScreenState& s = platform.Screen();
    float H = float(std::max(1, s.height));
    float aspect = float(std::max(1, s.width)) / H;
    float usable = std::max(0.4f * H, H - hudTopPx - hudBottomPx);
    float byHeight = ((LotTop() - ContentNearZ) * SinTilt + 3.0f) * 0.5f * H / usable;
    float byWidth = ContentWidth() / (2.0f * aspect);
    return std::max(byHeight, byWidth);
}

void TarvaneGame::ApplyCamera() {
    SceneNode* n = scene.Get(cam);
    if (!n || !n->camera) return;
    const ScreenState& s = platform.Screen();
    float H = float(std::max(1, s.height));
    float aspect = float(std::max(1, s.width)) / H;
    fitSize = ComputeFit();
    zoom = std::clamp(zoom, MinZoom, 1.0f);
    float size = fitSize * zoom;
    // Zoomed in, the view may wander until the content's edge is one unit inside the screen's.
    float limX = std::max(0.0f, ContentWidth() * 0.5f - size * aspect + 1.0f);
    float limZ = std::max(0.0f, (LotTop() - ContentNearZ) * 0.5f - size / SinTilt + 1.0f);
    pan.x = std::clamp(pan.x, -limX, limX);
    pan.y = std::clamp(pan.y, -limZ, limZ);
    n->camera->orthographicSize = size;
    // Centre the content in the band between the HUD's top and bottom bands, not in the screen.
    glm::vec3 target(pan.x + Cx() + ContentShift(), 0.4f,
                     zCenter + pan.y + size * 2.0f / H * (hudTopPx - hudBottomPx) * 0.5f / SinTilt);
    glm::vec3 forward = n->localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
    scene.SetWorldPosition(cam, target - forward * 80.0f);
}

void TarvaneGame::ZoomBy(float factor) {
    zoom = std::clamp(zoom * factor, MinZoom, 1.0f);
}

void TarvaneGame::ResetView() {
    zoom = 1;
    pan = {0.0f, 0.0f};
}

float TarvaneGame::CellPixels() const {
    const SceneNode* n = scene.Get(cam);
    float size = n && n->camera ? n->camera->orthographicSize : fitSize * zoom;
    return float(platform.Screen().height) / (2.0f * size) * Cell;
}

const CameraView& TarvaneGame::View() const {
    const ScreenState& s = platform.Screen();
    return keptView.Of(scene, cam, s.width, s.height);
}

ScreenRect TarvaneGame::ScreenRectFrom(glm::vec3 a, glm::vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

}  // namespace tarvane
