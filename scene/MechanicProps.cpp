// Mechanic props: obstacles, garage and belt structures with their chevrons, traffic lights and
// toll barriers with their colours, ice blocks, and the chains with padlocks and keys.
#include <cmath>
#include <map>

#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"
#include "scene/MeshBatch.h"

namespace tarvane {

namespace {
// A child of parent showing a platform primitive at a local place and size.
NodeHandle Piece(TarvaneGame& g, NodeHandle parent, PrimitiveKind kind, glm::vec3 pos, glm::vec3 size,
                 MaterialRef mat, const char* name = "Piece") {
    NodeHandle h = g.scene.Create(name, parent);
    SceneNode* n = g.scene.Get(h);
    n->localPosition = pos;
    n->localScale = size;
    g.ShowMesh(h, Primitive(kind), std::move(mat));
    return h;
}

// A box that lies across (along x) for directions up and down the lot, else along z.
glm::vec3 Across(int dir, float across, float high, float along) {
    // Even directions put the wide side on x. For direction 1, Across(1, 1.176, 0.62, 0.14) gives
    // (0.14, 0.62, 1.176), the same wall turned by a quarter.
    return dir % 2 == 0 ? glm::vec3(across, high, along) : glm::vec3(along, high, across);
}
}  // namespace

// One kind holds for the whole board: 0 sets a cone on each obstacle cell, any other value a rock.
// All obstacles hang under one node and share the cached materials made up front.
void TarvaneGame::BuildObstacles(int kind) {
    NodeHandle all = scene.Create("Obstacles", root);
    MaterialRef dark = EnvMat(Rgb(0.16f, 0.16f, 0.18f));
    MaterialRef orange = EnvMat(Rgb(1.0f, 0.46f, 0.08f));
    MaterialRef white = EnvMat(Rgb(0.96f, 0.96f, 0.96f));
    MaterialRef grey[3] = {EnvMat(Rgb(0.42f, 0.4f, 0.42f)), EnvMat(Rgb(0.565f, 0.55f, 0.565f)),
                           EnvMat(Rgb(0.294f, 0.28f, 0.294f))};
    MaterialRef moss = EnvMat(Rgb(0.3f, 0.62f, 0.25f));
    for (size_t i = 0; i < board.obstacleCells.size(); ++i) {
        Int2 c = board.obstacleCells[i];
        // The seed comes from the index and the cell, so the same board turns its obstacles the
        // same way on each build. Index 2 on cell (3, 4) gives 2 + 393 + 3908 = 4303. The unsigned
        // arithmetic keeps large products from overflowing a signed int.
        Rng turn(int32_t(uint32_t(i) + 131u * uint32_t(c.x) + 977u * uint32_t(c.y)));
        NodeHandle o = scene.Create("Obstacle", all);
        SceneNode* n = scene.Get(o);
        n->localPosition = CellPos(c);
        n->localRotation = glm::angleAxis(glm::radians(float(turn.NextDouble() * 360.0)), glm::vec3(0, 1, 0));
        if (kind == 0) {
            // A traffic cone: a square foot, then orange and white rings narrowing to a ball.
            Piece(*this, o, PrimitiveKind::Box, {0, -0.06f, 0}, {0.62f, 0.08f, 0.62f}, dark);
            struct Ring {
                float y, r, h;
                bool isWhite;
            };
            // With h as the full height, each ring starts where the one below ends: the first
            // spans -0.02 to 0.14, the second 0.14 to 0.24, and the last ends at 0.62. A change to
            // one height means moving the rings above it.
            for (Ring k : {Ring{0.06f, 0.46f, 0.16f, false}, Ring{0.19f, 0.38f, 0.1f, true},
                           Ring{0.31f, 0.31f, 0.14f, false}, Ring{0.43f, 0.25f, 0.1f, true},
                           Ring{0.55f, 0.19f, 0.14f, false}})
                Piece(*this, o, PrimitiveKind::Cylinder, {0, k.y, 0}, {k.r, k.h / 2, k.r},
                      k.isWhite ? white : orange);
            Piece(*this, o, PrimitiveKind::Sphere, {0, 0.68f, 0}, glm::vec3(0.16f), orange);
        } else {
            // A rock of three boulders with moss on its crown.
            Piece(*this, o, PrimitiveKind::Sphere, {0, 0.16f, 0}, {0.8f, 0.62f, 0.74f}, grey[0]);
            Piece(*this, o, PrimitiveKind::Sphere, {0.22f, 0.12f, 0.18f}, {0.46f, 0.38f, 0.44f}, grey[1]);
            Piece(*this, o, PrimitiveKind::Sphere, {-0.24f, 0.08f, -0.16f}, {0.42f, 0.3f, 0.4f}, grey[2]);
            Piece(*this, o, PrimitiveKind::Sphere, {-0.04f, 0.44f, 0.02f}, {0.46f, 0.12f, 0.4f}, moss);
        }
    }
}

// Parts that stay still go into a batch, grouped by material name, while each chevron gets a node
// of its own because the belt moves it. The belts must have their chevron handles before the
// animation call at the end places them.
void TarvaneGame::BuildMechanicProps() {
    NodeHandle mech = scene.Create("Mechanics", root);
    MeshBatch batch;
    for (const auto& g : board.garages) {
        glm::vec3 c = CellPos(g->cell);
        batch.Flat("GarageSlab", Rgb(0.22f, 0.24f, 0.3f))
            .Box(c + glm::vec3(0, -0.1f, 0), {1.164f, 0.05f, 1.164f});
        MeshBuilder& hazard = batch.Flat("GarageHazard", Rgb(0.98f, 0.78f, 0.12f));
        hazard.Box(c + glm::vec3(-0.56f, -0.07f, 0), {0.06f, 0.03f, 1.18f});
        hazard.Box(c + glm::vec3(0.56f, -0.07f, 0), {0.06f, 0.03f, 1.18f});
        hazard.Box(c + glm::vec3(0, -0.07f, -0.56f), {1.18f, 0.03f, 0.06f});
        hazard.Box(c + glm::vec3(0, -0.07f, 0.56f), {1.18f, 0.03f, 0.06f});
        // The garage's back wall stands behind the cell, against the way its vehicles leave.
        Int2 d = Dirs[size_t(g->dir & 3)];
        // The direction's y runs along world z. For direction (0, 1) the wall's middle lies 0.516
        // behind the cell centre, and its 0.14 thickness spans 0.446 to 0.586.
        glm::vec3 back = c - glm::vec3(float(d.x), 0, float(d.y)) * 0.516f;
        MeshBuilder& wall = batch("GarageWall", Rgb(0.35f, 0.4f, 0.52f));
        wall.Box(back + glm::vec3(0, 0.31f, 0), Across(g->dir, 1.176f, 0.62f, 0.14f));
        wall.Box(back + glm::vec3(0, 0.66f, 0), Across(g->dir, 1.248f, 0.07f, 0.2f));
        // Moved 0.02 forward and 0.16 thick, the door spans 0.416 to 0.576 behind the centre. It
        // stands 0.03 proud of the wall's inner face and does not break through the outer one.
        glm::vec3 front = back + glm::vec3(float(d.x), 0, float(d.y)) * 0.02f;
        batch("GarageDoor", Rgb(0.72f, 0.76f, 0.82f))
            .Box(front + glm::vec3(0, 0.25f, 0), Across(g->dir, 0.84f, 0.46f, 0.16f));
    }
    MaterialRef chevMat = UnlitCol("beltchev", Rgb(1.0f, 0.85f, 0.2f));
    for (const auto& b : board.belts) {
        // A belt without cells has no last cell to measure to, as the index below would be -1.
        if (b->m <= 0) continue;
        glm::vec3 first = CellPos(BeltCell(*b, 0)), last = CellPos(BeltCell(*b, b->m - 1));
        glm::vec3 mid = (first + last) * 0.5f;
        // First and last are cell centres, so their distance is one cell short of the belt. With m
        // = 3 the centres lie two cells apart while the bed is three cells long.
        float len = Cell * float(b->m);
        glm::vec3 along = b->vertical ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
        glm::vec3 side = b->vertical ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        // Takes length, height and width in belt terms and swaps the first and last for a vertical
        // belt, whose length runs along z.
        auto sized = [&](float l, float h, float w) {
            return b->vertical ? glm::vec3(w, h, l) : glm::vec3(l, h, w);
        };
        batch.Flat("Belt", Rgb(0.16f, 0.17f, 0.2f))
            .Box(mid + glm::vec3(0, -0.095f, 0), sized(len, 0.07f, 1.152f));
        MeshBuilder& rail = batch.Flat("BeltRail", Rgb(0.95f, 0.55f, 0.12f));
        // Each pass adds one long side rail and one short end rail, so the two signs close the
        // frame.
        for (float s : {-1.0f, 1.0f}) {
            rail.Box(mid + side * (0.6f * s) + glm::vec3(0, -0.04f, 0), sized(len, 0.12f, 0.06f));
            rail.Box(mid + along * (len / 2 * s) + glm::vec3(0, -0.04f, 0), sized(0.06f, 0.12f, 1.2f));
        }
        // The sign of step turns the arrows round for a belt that runs backwards.
        glm::quat face = FaceDir(along * float(b->step));
        // Handles from an earlier build must go first, or the animation would count them among the
        // new ones.
        b->chevrons.clear();
        // Two chevrons per cell: a belt of three cells gets six. They are left without a position
        // here.
        for (int i = 0; i < 2 * b->m; ++i) {
            NodeHandle h = scene.Create("Chevron", mech);
            SceneNode* n = scene.Get(h);
            n->localRotation = face;
            n->localScale = {0.22f, 1.0f, 0.26f};
            MeshPart& part = ShowMesh(h, ArrowMesh(), chevMat, false);
            part.receiveShadows = true;
            b->chevrons.push_back(h);
        }
    }
    batch.Flush(*this, mech);
    // The chevrons stand where the belt's motor puts them from the first frame on.
    AnimateBeltChevrons();
}

namespace {
// A material of one barrier's own, so that each barrier shows its own state.
MaterialRef OwnUnlit(TarvaneGame& g, const glm::vec4& c, const char* name) {
    // The cache is bypassed on purpose: AnimateBarriers recolours these materials in place, and a
    // shared one would change every barrier at once. The shader is sought by name, then by role;
    // the last resort is a lit clone, which is also the barrier's own.
    const Shader* s = g.platform.Shaders().Find("Unlit/Color");
    if (!s) s = g.platform.Shaders().ForRole(ShaderRole::UnlitColor);
    if (!s) return g.MakeMat(c);
    MaterialRef m = MakeMaterial(s, name);
    TarvaneGame::SetColor(*m, c);
    return m;
}
}  // namespace

void TarvaneGame::BuildBarrierProps() {
    NodeHandle all = scene.Create("Barriers", root);
    MaterialRef pole = EnvMat(Rgb(0.15f, 0.15f, 0.18f));
    MaterialRef housing = EnvMat(Rgb(0.08f, 0.08f, 0.1f));
    for (const auto& b : board.barriers) {
        NodeHandle at = scene.Create("Barrier", all);
        scene.Get(at)->localPosition = CellPos(b->cell);
        // The three starting colours are those of an open barrier.
        b->tileMat = OwnUnlit(*this, Rgb(0.45f, 0.85f, 0.52f), "BarrierTile");
        b->redMat = OwnUnlit(*this, Rgb(0.35f, 0.08f, 0.08f), "BarrierRed");
        b->greenMat = OwnUnlit(*this, Rgb(0.25f, 1.0f, 0.4f), "BarrierGreen");
        b->tile = Piece(*this, at, PrimitiveKind::Box, {0, -0.092f, 0}, {1.164f, 0.03f, 1.164f}, b->tileMat,
                        "Tile");
        scene.Get(b->tile)->mesh->castShadows = false;
        const glm::vec3 corner(0.504f, 0, -0.504f);
        Piece(*this, at, PrimitiveKind::Box, corner + glm::vec3(0, 0.4f, 0), {0.09f, 0.8f, 0.09f}, pole);
        Piece(*this, at, PrimitiveKind::Box, corner + glm::vec3(0, 0.88f, 0), {0.24f, 0.5f, 0.16f}, housing);
        // The lamps look towards the terminal (-z), where the camera is.
        Piece(*this, at, PrimitiveKind::Sphere, corner + glm::vec3(0, 1.0f, -0.06f), glm::vec3(0.15f),
              b->redMat, "Red");
        Piece(*this, at, PrimitiveKind::Sphere, corner + glm::vec3(0, 0.76f, -0.06f), glm::vec3(0.15f),
              b->greenMat, "Green");
        // Neither 0 nor 1, so the first AnimateBarriers pass sees a change and paints the true
        // state, whatever it is.
        b->last = -1;
    }
}

void TarvaneGame::AnimateBarriers() {
    for (const auto& b : board.barriers) {
        // A barrier whose props have not been built has no materials to paint.
        if (!b->tileMat) continue;
        int open = BarrierOpen(*b) ? 1 : 0;
        // Colours are touched only when the state flips; otherwise the barrier costs one
        // comparison.
        if (open == b->last) continue;
        b->last = open;
        // A closed barrier that has a need above zero shows orange, any other closed one red. Open
        // ones are green in both cases.
        const bool toll = b->need > 0;
        glm::vec4 tile = open   ? Rgb(0.45f, 0.85f, 0.52f)
                         : toll ? Rgb(0.95f, 0.65f, 0.28f)
                                : Rgb(0.88f, 0.4f, 0.4f);
        SetColor(*b->tileMat, tile);
        SetColor(*b->redMat, open ? Rgb(0.35f, 0.08f, 0.08f) : Rgb(1.0f, 0.2f, 0.2f));
        SetColor(*b->greenMat, open ? Rgb(0.25f, 1.0f, 0.4f) : Rgb(0.06f, 0.25f, 0.1f));
        // The versions rise after the colours are set and once per state change, not per frame,
        // since unchanged barriers have already left the loop.
        for (Material* m : {b->tileMat.get(), b->redMat.get(), b->greenMat.get()}) ++m->version;
    }
}

NodeHandle TarvaneGame::MakePadlock(NodeHandle parent, float y, const glm::vec4& c) {
    NodeHandle lock = scene.Create("Padlock", parent);
    SceneNode* n = scene.Get(lock);
    n->localPosition = {0, y, 0};
    // The scale doubles the part offsets as well as their sizes: the shackle's top at 0.36 ends up
    // 0.72 above the lock's origin.
    n->localScale = glm::vec3(2.0f);
    // The three meshes are built on the first call and shared by all later padlocks; only the
    // body's material depends on the colour.
    static const MeshRef body = [] {
        MeshBuilder mb;
        mb.Box({0, 0, 0}, {0.4f, 0.32f, 0.16f});
        return mb.Build("PadlockBody");
    }();
    static const MeshRef hole = [] {
        MeshBuilder mb;
        // The body's front face lies at z = -0.08 and this box reaches from -0.075 to -0.095, so
        // it shows in front instead of flickering in the same plane.
        mb.Box({0, 0.03f, -0.085f}, {0.07f, 0.07f, 0.02f});
        mb.Box({0, -0.04f, -0.085f}, {0.035f, 0.1f, 0.02f});
        return mb.Build("PadlockHole");
    }();
    static const MeshRef shackle = [] {
        MeshBuilder mb;
        // The posts start at 0.15, just below the body's top at 0.16, so no gap shows between
        // them.
        mb.Box({-0.13f, 0.24f, 0}, {0.06f, 0.18f, 0.06f});
        mb.Box({0.13f, 0.24f, 0}, {0.06f, 0.18f, 0.06f});
        mb.Box({0, 0.33f, 0}, {0.32f, 0.06f, 0.06f});
        return mb.Build("PadlockShackle");
    }();
    ShowMesh(scene.Create("Body", lock), body, EnvMat(c));
    ShowMesh(scene.Create("Keyhole", lock), hole, EnvMat(Rgb(0.15f, 0.12f, 0.1f)), false);
    ShowMesh(scene.Create("Shackle", lock), shackle, EnvMat(Rgb(0.78f, 0.8f, 0.85f)));
    return lock;
}

NodeHandle TarvaneGame::MakeKey(NodeHandle parent, float y, const glm::vec4& c) {
    NodeHandle key = scene.Create("Key", parent);
    SceneNode* n = scene.Get(key);
    n->localPosition = {0, y, 0};
    n->localScale = glm::vec3(2.0f);
    static const MeshRef blade = [] {
        MeshBuilder mb;
        // The shaft ends at 0.15 and the bow's lower edge is near 0.12, so the two overlap and
        // read as one piece.
        mb.Box({0, -0.05f, 0}, {0.07f, 0.4f, 0.07f});
        mb.Box({0.085f, -0.2f, 0}, {0.12f, 0.06f, 0.07f});
        mb.Box({0.085f, -0.1f, 0}, {0.12f, 0.06f, 0.07f});
        return mb.Build("KeyBlade");
    }();
    MaterialRef mat = EnvMat(c);
    Piece(*this, key, PrimitiveKind::Sphere, {0, 0.27f, 0}, {0.3f, 0.3f, 0.1f}, mat, "Bow");
    Piece(*this, key, PrimitiveKind::Sphere, {0, 0.27f, -0.04f}, {0.1f, 0.1f, 0.04f},
          EnvMat(Rgb(0.15f, 0.12f, 0.1f)), "Hole");
    ShowMesh(scene.Create("Blade", key), blade, mat);
    return key;
}

// Gives each locked vehicle a padlock, its key vehicle a key and the pair a chain, all in one
// colour. The vehicles must already have their visual node, roof height and world position,
// because all three are read here.
void TarvaneGame::BuildLocks(const std::vector<VehicleRef>& specs) {
    int k = 0;
    for (const VehicleRef& v : specs) {
        Vehicle* keyV = v->lockedBy;
        if (!keyV) continue;
        // The counter moves on only for locked vehicles, and the colours repeat after three: the
        // fourth lock looks like the first.
        const glm::vec4 c(LockColors[size_t(k % 3)], 1.0f);
        ++k;
        v->lockObj = MakePadlock(v->visual, v->roofY + 0.62f, c);
        keyV->keyObj = MakeKey(keyV->visual, keyV->roofY + 0.62f, c);
        // The chain's ends use the same 0.62 above the roof as the padlock and the key, so change
        // these heights together.
        glm::vec3 a = scene.WorldPosition(v->root) + glm::vec3(0, v->roofY + 0.62f, 0);
        glm::vec3 b = scene.WorldPosition(keyV->root) + glm::vec3(0, keyV->roofY + 0.62f, 0);
        NodeHandle chain = scene.Create("Chain", root);
        auto line = std::make_unique<LinePart>();
        line->worldSpace = true;
        line->width = 0.09f;
        // The renderer multiplies the line's colour by its material's: the material carries the
        // lock colour alone, so chain, padlock and key show one colour.
        line->color = glm::vec4(1.0f);
        // The counter has already moved on, hence the minus one. The key must carry the same index
        // as the colour, because a cached material ignores the colour passed in.
        line->material = SpriteMat("chain" + std::to_string((k - 1) % 3), c);
        // Twelve points make eleven equal steps, so t runs from exactly 0 to 1. The sine lifts the
        // middle into an arch, about 0.445 at i = 5, and leaves the ends practically where they
        // were.
        for (int i = 0; i < 12; ++i) {
            float t = float(i) / 11.0f;
            glm::vec3 p = glm::mix(a, b, t);
            p.y += 0.45f * float(std::sin(3.14159265358979 * double(t)));
            line->points.push_back(p);
        }
        // The points are world positions taken once, so they do not follow a vehicle that moves
        // later.
        scene.Get(chain)->line = std::move(line);
        v->chainObj = chain;
    }
}

void TarvaneGame::AddIce(Vehicle& v, float length) {
    // One block mesh per vehicle length, kept for the run; the block scales about its middle.
    static std::map<int, MeshRef> blocks;
    // Whole thousandths make a steady key: a length of 2.4 becomes 2400 even if the float is a
    // hair off.
    int key = int(std::lround(length * 1000.0f));
    // The lookup inserts an empty entry for a new length, and the reference lets the code below
    // fill it in place.
    MeshRef& block = blocks[key];
    if (!block) {
        MeshBuilder mb;
        // The extra 0.06 lets the ice stand 0.03 beyond the given length at each end.
        mb.Box({0, 0, 0}, {1.104f, 0.9f, length + 0.06f});
        block = mb.Build("Ice");
    }
    MaterialRef iceMat = Cached("ice");
    if (!iceMat) {
        const Shader* s = platform.Shaders().Find("Transparent");
        // A sprite shader stands in if the transparent one is absent, and a lit clone if both are.
        // The result is cached, so this choice is made once.
        if (!s) s = platform.Shaders().Find("Sprites/Default");
        const glm::vec4 c(0.62f, 0.9f, 1.0f, 0.5f);
        if (s) {
            iceMat = MakeMaterial(s, "Ice");
            SetColor(*iceMat, c);
        } else {
            iceMat = MakeMat(c);
        }
        iceMat = Store("ice", iceMat);
    }
    v.ice = scene.Create("Ice", v.visual);
    // Half the block's 0.9 height, so its underside rests at the visual's zero level.
    scene.Get(v.ice)->localPosition = {0, 0.45f, 0};
    MeshPart& part = ShowMesh(v.ice, block, iceMat);
    part.castShadows = false;
    MaterialRef crystal = EnvMat(Rgb(0.9f, 0.98f, 1.0f));
    // Seeded by the vehicle's id, so a vehicle gets the same crystals whenever its ice is built;
    // id 2 gives seed 69. The order of the draws below is part of that: swapping two would change
    // every crystal.
    Rng rng(int32_t(31u * uint32_t(v.id) + 7u));
    for (int i = 0; i < 4; ++i) {
        float x = (float(rng.NextDouble()) - 0.5f) * 0.8f;
        // For draws between 0 and 1, crystals keep 0.1 away from each end of the length.
        float z = (float(rng.NextDouble()) - 0.5f) * (length - 0.2f);
        float tilt = (float(rng.NextDouble()) - 0.5f) * 0.8f;
        float yaw = float(rng.NextDouble()) * 6.2831853f;
        // The block's top is at 0.45 in its own space, and an upright crystal spans 0.4 to 0.6, so
        // its foot is sunk in the ice. As children of the block, crystals scale along with it.
        NodeHandle cr =
            Piece(*this, v.ice, PrimitiveKind::Box, {x, 0.5f, z}, {0.14f, 0.2f, 0.14f}, crystal, "Crystal");
        // The right-hand factor acts first: the crystal tilts about x and is then turned about the
        // vertical, which spreads the leaning directions.
        scene.Get(cr)->localRotation =
            glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(tilt, glm::vec3(1, 0, 0));
    }
}

}  // namespace tarvane
