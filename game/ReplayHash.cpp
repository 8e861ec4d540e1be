// ReplayHash: the digest of a level as built and the hash of the rules' state, which a replay
// compares to know it repeated the recorded game.
#include <bit>
#include <cstring>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// FNV-1a 64 over whole numbers and the exact bits of floats.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void Byte(uint8_t b) {
        h ^= b;
        // Overflow is part of the hash: unsigned arithmetic wraps modulo 2^64.
        h *= 1099511628211ull;
    }
    void Int(int64_t v) {
        // Always eight bytes, lowest first, whatever the machine's byte order or the value's own
        // type: 258 feeds 2, 1 and six zeros.
        for (int i = 0; i < 8; ++i) Byte(uint8_t(uint64_t(v) >> (8 * i)));
    }
    // Hashing the bits makes the smallest rounding difference count, and 0.0 and -0.0 differ.
    void Float(float f) { Int(int64_t(std::bit_cast<uint32_t>(f))); }
    void Double(double d) { Int(int64_t(std::bit_cast<uint64_t>(d))); }
    void Cells(const std::vector<Int2>& cells) {
        // The count marks where a list ends; without it, cells moved from one list to the next
        // could hash alike.
        Int(int64_t(cells.size()));
        for (Int2 c : cells) {
            Int(c.x);
            Int(c.y);
        }
    }
};

// Pointers are hashed through ids because addresses change from run to run; -1 stands for none.
int IdOf(const Vehicle* v) {
    return v ? v->id : -1;
}

}  // namespace

// The order and choice of values fed here define the digest. Changing either changes the digests,
// so those stored in existing replays no longer match.
std::string TarvaneGame::LevelDigestNow() const {
    Fnv f;
    f.Int(EffLevel());
    f.Int(board.cols);
    f.Int(board.rows);
    for (bool m : board.mask) f.Int(m);
    f.Cells(board.obstacleCells);
    f.Int(int64_t(board.vehicles.size()));
    for (const VehicleRef& v : board.vehicles) {
        f.Int(v->id);
        f.Int(v->type);
        f.Int(v->color);
        f.Int(v->cap);
        f.Int(v->dir);
        f.Cells(v->cells);
        f.Int(v->hidden);
        f.Int(v->frozen);
        f.Int(IdOf(v->lockedBy));
        f.Int(v->mystery);
        f.Int(v->planAt);
    }
    for (const auto& b : board.belts) {
        f.Int(b->y);
        f.Int(b->xa);
        f.Int(b->m);
        f.Int(b->step);
        f.Int(b->vertical);
        f.Int(b->exitDir);
        // Empty slots count as -1, so the same vehicles in other slots give another digest.
        for (const Vehicle* s : b->slots) f.Int(IdOf(s));
    }
    for (const auto& g : board.garages) {
        f.Int(g->cell.x);
        f.Int(g->cell.y);
        f.Int(g->dir);
        for (const Vehicle* s : g->items) f.Int(IdOf(s));
    }
    for (const auto& b : board.barriers) {
        f.Int(b->cell.x);
        f.Int(b->cell.y);
        f.Float(b->phase);
        f.Int(b->need);
    }
    for (int c : board.bayFixed) f.Int(c);
    f.Int(board.unlocked);
    f.Int(int64_t(bays.size()));
    // Colours run from 0 to 8, so adding 100 keeps a VIP apart: colour 3 gives 3, or 103 for a
    // VIP.
    for (const PassengerRef& p : queue) f.Int(p->color + (p->vip ? 100 : 0));
    for (const VehicleRef& v : board.plan) f.Int(v->id);
    return HashHex(f.h);
}

// Covers timing as well as results: with the level time and the game clock hashed to the bit, a
// play with the same moves at other times hashes differently.
std::string TarvaneGame::StateHash() const {
    Fnv f;
    f.Int(int(state));
    f.Int(moves);
    f.Int(bumps);
    f.Int(stars);
    f.Int(extraUsed);
    f.Int(board.unlocked);
    f.Int(openCounter);
    f.Int(hintsLeft);
    f.Float(levelTime);
    f.Double(platform.GetClock().Time());
    for (const PassengerRef& p : queue) f.Int(p->color + (p->vip ? 100 : 0));
    // Hashed in bay order with -1 for an empty bay, so it matters which bay a vehicle holds.
    for (const VehicleRef& b : bays) f.Int(IdOf(b.get()));
    f.Int(int64_t(board.vehicles.size()));
    for (const VehicleRef& v : board.vehicles) {
        f.Int(v->id);
        f.Int(v->bay);
        f.Int(v->reserved);
        f.Int(v->filled);
        f.Int(v->openSeq);
        f.Int(v->arrived);
        f.Int(v->leaving);
        f.Int(v->busy);
        f.Int(v->hidden);
        f.Int(v->settling);
        f.Int(v->frozen);
        f.Int(IdOf(v->lockedBy));
        f.Int(v->mystery);
        f.Cells(v->cells);
        // Where its trip has brought it, to the bit.
        if (const SceneNode* n = scene.Get(v->root)) {
            // Just the two ground axes; the height is left out. A vehicle whose node is gone adds
            // no position.
            f.Float(n->localPosition.x);
            f.Float(n->localPosition.z);
        }
    }
    for (const auto& b : board.belts)
        for (const Vehicle* s : b->slots) f.Int(IdOf(s));
    for (const auto& g : board.garages) f.Int(g->idx);
    // The obstacle mark is one shared object, told by its address and given -2, apart from the -1
    // of an empty cell.
    for (Vehicle* o : board.occ) f.Int(o == &ObstacleMark ? -2 : IdOf(o));
    return HashHex(f.h);
}

}  // namespace tarvane
