// Lot: the ground, the asphalt, the tiled lot with its curbs, road paint, the bay row and the trees
// along the roads.
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"
#include "scene/MeshBatch.h"

namespace tarvane {

namespace {
// Heights of the layers, so pieces lie on what they rest on without flicker.
constexpr float GrassTop = -0.4f;
constexpr float AsphaltTop = -0.16f;
constexpr float TileTop = -0.1f;
constexpr glm::vec4 GateOrange{0.95f, 0.45f, 0.1f, 1.0f};

}  // namespace

NodeHandle TarvaneGame::Plate(const glm::vec4& c, glm::vec3 pos, glm::vec3 size, MaterialRef shared) {
    NodeHandle h = scene.Create("Plate", root);
    SceneNode* n = scene.Get(h);
    n->localPosition = pos;
    n->localScale = size;
    ShowMesh(h, Primitive(PrimitiveKind::Box), shared ? std::move(shared) : MakeMat(c));
    return h;
}

void TarvaneGame::BuildEnvironment() {
    const float W = Cell * float(board.cols - 1);
    const float top = Cell * float(board.rows - 1) + LotZ0 + 0.8f + 2.0f;
    const float right = W + 0.8f + 2.8f;
    const float roadL = -3.6f;
    MeshBatch batch;

    // 1. Grass under everything.
    NodeHandle ground =
        Plate(GrassCol, {W / 2, GrassTop - 0.1f, (top + 0.3f) / 2}, {260, 0.2f, 260}, EnvMat(GrassCol));
    scene.Get(ground)->name = "Ground";
    scene.Get(ground)->mesh->castShadows = false;
    // 2. The asphalt the vehicles drive on, framed by curbs.
    const float ax = (roadL + right) / 2, az = (top + 0.3f) / 2, aw = right - roadL, ad = top - 0.3f;
    batch.Flat("Asphalt", AsphaltCol).Box({ax, AsphaltTop - 0.06f, az}, {aw, 0.12f, ad});
    MeshBuilder& curbs = batch.Flat("RoadCurbs", CurbCol);
    curbs.Box({roadL - 0.15f, AsphaltTop - 0.04f, az}, {0.3f, 0.2f, ad + 0.6f});
    curbs.Box({right + 0.15f, AsphaltTop - 0.04f, az}, {0.3f, 0.2f, ad + 0.6f});
    curbs.Box({ax, AsphaltTop - 0.04f, 0.15f}, {aw, 0.2f, 0.3f});
    curbs.Box({ax, AsphaltTop - 0.04f, top + 0.15f}, {aw, 0.2f, 0.3f});

    // 3. The lot: a checkerboard of tiles, with a curb wherever the shape ends.
    MeshBuilder& tilesA = batch.Flat("TilesA", TileA);
    MeshBuilder& tilesB = batch.Flat("TilesB", TileB);
    MeshBuilder& lotCurbs = batch.Flat("Curbs", CurbCol);
    for (int y = 0; y < board.rows; ++y)
        for (int x = 0; x < board.cols; ++x) {
            if (!board.InMask(x, y)) continue;
            glm::vec3 c(Cell * float(x), TileTop - 0.03f, Cell * float(y) + LotZ0);
            // Neighbouring tiles overlap a hair: a thin seam would flicker as a broken line of
            // asphalt pixels. The checkerboard alone shows the cells.
            ((x + y) % 2 == 0 ? tilesA : tilesB).Box(c, {1.204f, 0.06f, 1.204f});
            const float cy = TileTop + 0.03f;
            if (!board.InMask(x - 1, y)) lotCurbs.Box({c.x - 0.6f, cy, c.z}, {0.1f, 0.1f, 1.2f});
            if (!board.InMask(x + 1, y)) lotCurbs.Box({c.x + 0.6f, cy, c.z}, {0.1f, 0.1f, 1.2f});
            if (!board.InMask(x, y - 1)) lotCurbs.Box({c.x, cy, c.z - 0.6f}, {1.2f, 0.1f, 0.1f});
            if (!board.InMask(x, y + 1)) lotCurbs.Box({c.x, cy, c.z + 0.6f}, {1.2f, 0.1f, 0.1f});
        }

    // 4. Road paint: the feeder lanes, the exit road in yellow, and the two side roads. The dashes
    // end at the lot's right edge rather than running on under the trees.
    MeshBuilder& paint = batch.Flat("Paint", PaintCol);
    MeshBuilder& yellow = batch.Flat("PaintYellow", YellowCol);
    const float paintY = AsphaltTop + 0.01f;
    for (float x = -3.0f; x <= LotRight() + 1e-3f; x += 1.0f) {
        paint.Box({x, paintY, 5.45f}, {0.5f, 0.02f, 0.07f});
        yellow.Box({x, paintY, ExitZ}, {0.5f, 0.02f, 0.07f});
    }
    const float sideL = (roadL + LotLeft) / 2, sideR = (LotRight() + right) / 2;
    for (float z = 1.5f; z <= LotTop() + 0.6f + 1e-3f; z += 1.0f) {
        paint.Box({sideL, paintY, z}, {0.07f, 0.02f, 0.5f});
        paint.Box({sideR, paintY, z}, {0.07f, 0.02f, 0.5f});
    }

    // 5. The bay row: slabs that open and change colour, paint, reserved flags and closed gates.
    baySlabs.clear();
    bayBarriers.clear();
    const float bw = 0.82f * BayGap();
    MaterialRef slabMat = EnvMat(BayOpen);
    MaterialRef gateMat = EnvMat(GateOrange);
    // Every gate of the row is the same bar on two posts: one mesh, drawn as instances.
    MeshBuilder gateParts;
    gateParts.Box({0, 0.38f, 0}, {0.95f * bw, 0.09f, 0.09f});
    gateParts.Box({-0.42f * bw, 0.18f, 0}, {0.08f, 0.36f, 0.08f});
    gateParts.Box({0.42f * bw, 0.18f, 0}, {0.08f, 0.36f, 0.08f});
    MeshRef gateMesh = gateParts.Build("Gate");
    for (int i = 0; i < int(bays.size()); ++i) {
        glm::vec3 bp = BayPos(i);
        NodeHandle slab = Plate(BayColor(i), bp + glm::vec3(0, -0.12f, 0), {bw, 0.06f, 3.0f}, slabMat);
        scene.Get(slab)->name = "BaySlab";
        scene.Get(slab)->mesh->OverrideColor(BayColor(i));
        scene.Get(slab)->mesh->castShadows = false;
        baySlabs.push_back(slab);
        paint.Box({bp.x - bw / 2, -0.08f, bp.z}, {0.06f, 0.02f, 3.0f});
        paint.Box({bp.x + bw / 2, -0.08f, bp.z}, {0.06f, 0.02f, 3.0f});
        paint.Box({bp.x, -0.08f, bp.z + 1.47f}, {bw, 0.02f, 0.06f});
        yellow.Box({bp.x, -0.07f, bp.z - 1.3f}, {0.6f * bw, 0.08f, 0.12f});
        if (i < int(board.bayFixed.size()) && board.bayFixed[size_t(i)] >= 0) AddBayFlag(i, bp, bw);
        NodeHandle gate = scene.Create("Barrier" + std::to_string(i), root);
        scene.Get(gate)->localPosition = {bp.x, 0.0f, bp.z + 1.2f};
        ShowMesh(gate, gateMesh, gateMat);
        scene.Get(gate)->active = i >= board.unlocked;
        bayBarriers.push_back(gate);
    }

    // 6. Trees along both sides of the road, placed by the level generator.
    MeshBuilder& trunks = batch("Trunks", TrunkCol);
    MeshBuilder& leaves1 = batch("Leaves1", Leaf1Col);
    MeshBuilder& leaves2 = batch("Leaves2", Leaf2Col);
    for (float row = 1.0f; row < top + 2.0f; row += 3.3f)
        for (int s : {-1, 1}) {
            float x = (s < 0 ? roadL : right) + float(s) * (2.2f + 1.6f * levelRng.Value());
            float z = row + 1.4f * levelRng.Value();
            float sc = 0.85f + 0.5f * levelRng.Value();
            if (SpawnThemeTree(x, z, sc)) continue;
            trunks.Box({x, GrassTop + 0.35f * sc, z}, {0.26f, 0.7f * sc, 0.26f});
            leaves1.Cone({x, GrassTop + 0.55f * sc, z}, 0.95f * sc, 1.5f * sc, 6);
            leaves2.Cone({x, GrassTop + 1.35f * sc, z}, 0.7f * sc, 1.3f * sc, 6);
        }
    batch.Flush(*this);

    // 7. The town around it.
    BuildScenery(roadL, right, 0.3f, top);
}

void TarvaneGame::AddBayFlag(int i, glm::vec3 bp, float bw) {
    glm::vec4 c = Palette[size_t(board.bayFixed[size_t(i)]) % Palette.size()];
    NodeHandle flag = scene.Create("BayFlag", root);
    scene.Get(flag)->localPosition = bp;
    MeshBuilder pole;
    pole.Box({bw / 2 - 0.06f, 0.55f - 0.05f, 1.35f}, {0.07f, 1.1f, 0.07f});
    AttachMesh(flag, pole, {0.85f, 0.87f, 0.9f, 1.0f}, "FlagPole");
    MeshBuilder cloth;
    cloth.Box({bw / 2 - 0.06f - 0.3f, 0.95f, 1.35f}, {0.55f, 0.34f, 0.05f});
    cloth.Box({0, -0.075f, 0.9f}, {0.8f * bw, 0.02f, 0.18f});
    cloth.Box({0, -0.075f, -0.9f}, {0.8f * bw, 0.02f, 0.18f});
    AttachMesh(flag, cloth, c, "Flag");
}

void TarvaneGame::OnBayUnlocked(int i) {
    if (i >= 0 && i < int(baySlabs.size()))
        if (SceneNode* n = scene.Get(baySlabs[size_t(i)]); n && n->mesh) n->mesh->OverrideColor(BayOpen);
    if (i >= 0 && i < int(bayBarriers.size()))
        if (SceneNode* n = scene.Get(bayBarriers[size_t(i)])) n->active = false;
}

void TarvaneGame::AddLampLight(glm::vec3 pos) {
    NodeHandle h = scene.Create("LampLight", root);
    SceneNode* n = scene.Get(h);
    n->localPosition = pos;
    n->light = std::make_unique<LightPart>();
    n->light->kind = LightKind::Point;
    n->light->range = 8.0f;
    n->light->intensity = 1.8f;
    n->light->color = {1.0f, 0.85f, 0.55f};
    n->light->shadows = false;
}

void TarvaneGame::BuildWaitingArea() {
    const float q0 = QueuePos(0).x;
    const float qe = QueuePos(QueuePerRow() - 1).x;
    const float x0 = q0 - 4.2f, x1 = qe + 1.5f;
    MeshBatch batch;
    // The sidewalk: a checkerboard of slabs over four rows, edged by a curb. Its top is the ground
    // the passengers stand on.
    MeshBuilder& swA = batch.Flat("SidewalkA", SidewalkA);
    MeshBuilder& swB = batch.Flat("SidewalkB", SidewalkB);
    const float step = 0.8f;
    const int across = int(std::ceil((x1 - x0) / step));
    const float wide = step * float(across);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < across; ++k)
            ((r + k) % 2 == 0 ? swA : swB)
                .Box({x0 + step * (float(k) + 0.5f), -0.06f, -2.2f - 0.2f + step * float(r)},
                     {0.804f, 0.08f, 0.804f});
    const float zNear = -2.2f - 0.6f, zFar = zNear + 4 * step;
    MeshBuilder& swCurb = batch.Flat("SidewalkCurb", CurbCol);
    swCurb.Box({x0 + wide / 2, -0.04f, zNear - 0.06f}, {wide + 0.24f, 0.12f, 0.12f});
    swCurb.Box({x0 + wide / 2, -0.04f, zFar + 0.06f}, {wide + 0.24f, 0.12f, 0.12f});
    swCurb.Box({x0 - 0.06f, -0.04f, (zNear + zFar) / 2}, {0.12f, 0.12f, zFar - zNear});
    swCurb.Box({x0 + wide + 0.06f, -0.04f, (zNear + zFar) / 2}, {0.12f, 0.12f, zFar - zNear});

    // Queue ropes: a line of posts in front of the queue and a short end, joined by a red rope.
    MeshBuilder& steel = batch("Steel", SteelCol);
    MeshBuilder& rope = batch("Rope", RopeCol);
    const float ropeZ = -0.7f;
    float last = q0 - 0.3f;
    for (float x = q0 - 0.3f; x <= qe - 0.5f + 1e-3f; x += 1.0f) {
        steel.Box({x, 0.02f, ropeZ}, {0.07f, 0.36f, 0.07f});
        last = x;
    }
    rope.Box({(q0 - 0.3f + last) / 2, 0.32f, ropeZ}, {last - (q0 - 0.3f), 0.05f, 0.05f});
    const float endX = qe + 0.55f;
    for (float z : {0.0f, -1.1f, -2.2f}) steel.Box({endX, 0.02f, z}, {0.07f, 0.36f, 0.07f});
    rope.Box({endX, 0.32f, -1.1f}, {0.05f, 0.05f, 2.2f});

    // The bus shelter beside the queue.
    const float sx = q0 - 2.5f, sz = -1.6f;
    batch("ShelterRoof", {0.2f, 0.55f, 0.75f, 1}).Box({sx, 1.45f, sz}, {2.3f, 0.1f, 1.9f});
    for (float dx : {-1.05f, 1.05f})
        for (float dz : {-0.85f, 0.85f}) steel.Box({sx + dx, 0.6f, sz + dz}, {0.08f, 1.7f, 0.08f});
    MeshBuilder& glass = batch("ShelterGlass", {0.65f, 0.82f, 0.9f, 1});
    glass.Box({sx, 0.75f, sz - 0.85f}, {2.0f, 1.1f, 0.04f});
    glass.Box({sx - 1.05f, 0.75f, sz}, {0.04f, 1.1f, 1.6f});
    MeshBuilder& bench = batch("ShelterBench", {0.55f, 0.38f, 0.22f, 1});
    bench.Box({sx, 0.38f, sz - 0.5f}, {1.6f, 0.08f, 0.45f});
    bench.Box({sx, 0.6f, sz - 0.72f}, {1.6f, 0.36f, 0.06f});

    // The stop sign: a pole with a blue square, a white panel and the bus's two wheels.
    const float px = q0 - 0.65f, pz = -0.35f;
    steel.Box({px, 0.7f, pz}, {0.07f, 1.8f, 0.07f});
    batch("SignBlue", {0.15f, 0.4f, 0.85f, 1}).Box({px, 1.5f, pz - 0.05f}, {0.5f, 0.5f, 0.04f});
    batch.Flat("SignWhite", {0.96f, 0.97f, 0.98f, 1}).Box({px, 1.5f, pz - 0.075f}, {0.34f, 0.24f, 0.02f});
    MeshBuilder& dark = batch.Flat("SignDark", {0.12f, 0.13f, 0.16f, 1});
    dark.Box({px - 0.09f, 1.4f, pz - 0.09f}, {0.08f, 0.08f, 0.02f});
    dark.Box({px + 0.09f, 1.4f, pz - 0.09f}, {0.08f, 0.08f, 0.02f});

    // Two lamp posts; their heads glow, and light the queue at night.
    const bool night = themeId == "theme_night";
    MeshBuilder& heads = batch.With("LampHeads", UnlitCol("lamphead", {1.0f, 0.93f, 0.62f, 1}));
    for (float lx : {q0 - 3.7f, qe + 0.9f}) {
        steel.Box({lx, 0.8f, -1.7f}, {0.09f, 2.0f, 0.09f});
        heads.Box({lx, 1.85f, -1.7f}, {0.28f, 0.16f, 0.28f});
        if (night) AddLampLight({lx, 1.8f, -1.7f});
    }
    // The green mark where the head of the queue stands.
    batch.Flat("QueueHead", {0.25f, 0.85f, 0.4f, 1}).Box({q0, 0.0f, QueueZ0}, {0.55f, 0.04f, 0.7f});
    batch.Flush(*this);
}

}  // namespace tarvane
