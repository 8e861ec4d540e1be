// Scenery: the small town around the lot: grass stripes, buildings, the south road, trees, bushes,
// flowers and the optional props.
#include <cmath>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "platform/Resources.h"
#include "scene/MeshBatch.h"

namespace tarvane {

namespace {
constexpr float Ground = -0.4f;  // top of the grass

float Draw(Rng& r) {
    return float(r.NextDouble());
}

// Which way a facade looks: +x, -x or -z (towards the terminal and the camera).
enum class Facing : int32_t { PlusX = 0, MinusX = 1, MinusZ = 2 };

// A building standing on the grass at (x, z): a body in one of the six wall colours, a roof, a
// grid of windows on the facade, a door, and now and then an awning and a sign over the door.
void AddBuilding(MeshBatch& batch, Rng& rng, float x, float z, float w, float h, float d, Facing facing) {
    static const char* Bodies[6] = {"Buildings0", "Buildings1", "Buildings2",
                                    "Buildings3", "Buildings4", "Buildings5"};
    int body = rng.Next(6);
    const glm::vec4 wall(TarvaneGame::BuildingColors[size_t(body)], 1.0f);
    // Width w runs along the facade, depth d away from it.
    const bool alongZ = facing != Facing::MinusZ;
    const glm::vec3 size = alongZ ? glm::vec3(d, h, w) : glm::vec3(w, h, d);
    batch(Bodies[body], wall).Box({x, Ground + h / 2, z}, size);
    batch("BuildingRoofs", {0.45f, 0.3f, 0.3f, 1})
        .Box({x, Ground + h + 0.1f, z}, size + glm::vec3(0.3f, 0.2f - h, 0.3f));
    // A point on the facade: a across it (from its middle), up from the ground, out in front of it.
    auto onFacade = [&](float a, float up, float out) -> glm::vec3 {
        switch (facing) {
            case Facing::PlusX:
                return {x + d / 2 + out, Ground + up, z - a};
            case Facing::MinusX:
                return {x - d / 2 - out, Ground + up, z + a};
            default:
                return {x + a, Ground + up, z - d / 2 - out};
        }
    };
    auto flat = [&](float across, float high, float thick) {
        return alongZ ? glm::vec3(thick, high, across) : glm::vec3(across, high, thick);
    };
    int windowRows = std::max(1, int(std::floor(h - 0.9f)));
    int columns = int(std::floor(w / 1.1f));
    if (columns < 3) columns = 2;
    const int doorCol = columns / 2;
    MeshBuilder& windows = batch.Flat("Windows", {0.55f, 0.75f, 0.9f, 1});
    for (int r = 0; r < windowRows; ++r) {
        float up = 0.75f + float(r) * (h - 1.4f) / float(std::max(1, windowRows - 1));
        for (int c = 0; c < columns; ++c) {
            if (r == 0 && c == doorCol) continue;
            float a = -w / 2 + (float(c) + 0.5f) * w / float(columns);
            windows.Box(onFacade(a, up, 0.02f), flat(0.5f, 0.5f, 0.05f));
        }
    }
    const float doorA = -w / 2 + (float(doorCol) + 0.5f) * w / float(columns);
    batch.Flat("Doors", {0.4f, 0.27f, 0.18f, 1}).Box(onFacade(doorA, 0.45f, 0.02f), flat(0.6f, 0.9f, 0.05f));
    if (Draw(rng) < 0.6f) {
        batch("Awnings", {0.88f, 0.28f, 0.28f, 1})
            .Box(onFacade(doorA, 1.05f, 0.25f), flat(1.0f, 0.08f, 0.5f));
        batch.Flat("Signs", {0.98f, 0.85f, 0.25f, 1})
            .Box(onFacade(doorA, 1.35f, 0.04f), flat(1.2f, 0.3f, 0.06f));
    }
}

void Pine(MeshBatch& batch, const char* trunk, const char* leaves1, const char* leaves2, const TarvaneGame& g,
          float x, float z, float sc) {
    batch(trunk, g.TrunkCol).Box({x, Ground + 0.35f * sc, z}, {0.26f, 0.7f * sc, 0.26f});
    batch(leaves1, g.Leaf1Col).Cone({x, Ground + 0.55f * sc, z}, 0.95f * sc, 1.5f * sc, 6);
    batch(leaves2, g.Leaf2Col).Cone({x, Ground + 1.35f * sc, z}, 0.7f * sc, 1.3f * sc, 6);
}
}  // namespace

void TarvaneGame::BuildScenery(float pl, float pr, float pz0, float pz1) {
    Rng rng(int32_t(uint32_t(level) * 7u + (daily ? 114u : 101u)));
    const float cx = (pl + pr) / 2;
    MeshBatch batch;

    // Mown stripes across the grass.
    MeshBuilder& stripes = batch.Flat("GrassStripes", Lighten(GrassCol, 0.07f));
    for (float z = pz0 - 4; z < pz1 + 14; z += 3.2f)
        stripes.Box({cx, Ground + 0.006f, z}, {70, 0.012f, 1.6f});

    // Buildings along both side roads, facing the road, then a row behind the lot facing it.
    for (int side : {-1, 1})
        for (float z = 1.2f; z < pz1 + 10;) {
            float x = (side < 0 ? pl : pr) + float(side) * (8.3f + 1.2f * Draw(rng));
            float w = 3.2f + 1.6f * Draw(rng);
            float h = 3.4f + 1.4f * Draw(rng);
            float d = 2.2f + 2.6f * Draw(rng);
            AddBuilding(batch, rng, x, z, w, h, d, side < 0 ? Facing::PlusX : Facing::MinusX);
            z += 4.6f + 1.2f * Draw(rng);
        }
    for (float x = pl - 6; x < pr + 6;) {
        float z = pz1 + 6.2f + 1.5f * Draw(rng);
        float w = 3 + 1.4f * Draw(rng);
        float d = 2.6f + 3.4f * Draw(rng);
        AddBuilding(batch, rng, x, z + d / 2, w, 3.2f, d, Facing::MinusZ);
        x += 3.9f + 1.1f * Draw(rng);
    }

    // The south road behind the waiting area, and a row of trees beyond it.
    batch.Flat("SouthRoad", Darken(AsphaltCol, 0.15f)).Box({cx, Ground + 0.05f, -5.6f}, {90, 0.1f, 3});
    MeshBuilder& southCurb = batch.Flat("SouthCurb", CurbCol);
    southCurb.Box({cx, Ground + 0.08f, -4.0f}, {90, 0.16f, 0.3f});
    southCurb.Box({cx, Ground + 0.08f, -7.2f}, {90, 0.16f, 0.3f});
    MeshBuilder& southLine = batch.Flat("SouthLine", PaintCol);
    for (float x = cx - 45; x < cx + 45; x += 1.6f)
        southLine.Box({x, Ground + 0.11f, -5.6f}, {0.8f, 0.02f, 0.08f});
    for (float x = cx - 24; x <= cx + 24;) {
        float z = -9.2f - 1.6f * Draw(rng);
        float size = 0.9f + 0.6f * Draw(rng);
        if (!SpawnThemeTree(x, z, 0.95f * size))
            Pine(batch, "SouthTrunks", "SouthLeaves1", "SouthLeaves2", *this, x, z, size);
        x += 2.6f + 1.8f * Draw(rng);
    }

    // Optional props: a shop and a gas station behind the lot, benches with lamps by the queue.
    SpawnProp("shop", {cx - 5.8f, 0.0f, pz1 + 3.4f}, 3.2f, 0);
    SpawnProp("gas_station", {cx + 6.2f, 0.0f, pz1 + 3.6f}, 2.9f, 0);
    SpawnProp("bench_lamp", {cx - 4.2f, 0.0f, -3.2f}, 1.9f, 0);
    SpawnProp("bench_lamp", {cx + 5.4f, 0.0f, -3.2f}, 1.9f, 0);

    // Green places get bushes with a few flowers at their feet along both sides of the lot.
    if (themeId != "theme_desert" && themeId != "theme_winter") {
        for (int side : {-1, 1})
            for (float z = 1.6f; z < pz1;) {
                float x = (side < 0 ? pl : pr) + float(side) * (0.7f + 0.6f * Draw(rng));
                float sc = 0.7f + 0.5f * Draw(rng);
                bool round = Draw(rng) < 0.5f;
                batch(round ? "Bushes" : "Bushes2", round ? Leaf1Col : Leaf2Col)
                    .Cone({x, Ground, z}, 0.55f * sc, 0.8f * sc, round ? 7 : 6);
                static const char* Flowers[3] = {"FlowersR", "FlowersY", "FlowersP"};
                static const glm::vec4 FlowerCol[3] = {
                    {0.92f, 0.25f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.95f, 0.55f, 0.85f, 1}};
                for (int f = 0; f < 3; ++f) {
                    float a = 6.2831853f * (float(f) / 3 + Draw(rng) * 0.2f);
                    glm::vec3 at(x + 0.62f * sc * std::cos(a), Ground + 0.06f, z + 0.62f * sc * std::sin(a));
                    batch.Flat(Flowers[f], FlowerCol[f]).Box(at, {0.14f, 0.12f, 0.14f});
                }
                z += 2.2f + 1.6f * Draw(rng);
            }
    }
    // Lit windows at night.
    if (themeId == "theme_night") batch.With("Windows", UnlitCol("windowslit", {1.0f, 0.85f, 0.45f, 1}));
    batch.Flush(*this);
}

}  // namespace tarvane
