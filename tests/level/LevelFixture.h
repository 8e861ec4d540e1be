// Helpers of the level tests: hand-made lots, and a text picture of a generated level to compare.
#pragma once

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "game/TarvaneGame.h"
#include "platform/headless/HeadlessPlatform.h"

namespace tarvane {

// A game with a hand-made lot: a full grid, vehicles added one by one, each standing in the grid.
struct HandLot {
    HeadlessPlatform platform;
    TarvaneGame game{platform};
    TarvaneGame::VehicleList specs;

    explicit HandLot(int cols, int rows, int seed = 1) {
        game.board.cols = cols;
        game.board.rows = rows;
        game.board.mask.assign(size_t(cols * rows), true);
        game.board.occ.assign(size_t(cols * rows), nullptr);
        game.levelRng.Seed(seed);
    }

    // A vehicle of `type` whose head is at `head`, facing `dir`, with the colour given.
    Vehicle* Add(int type, int dir, Int2 head, int color) {
        auto v = std::make_shared<Vehicle>();
        v->type = type;
        v->cap = TypeCap[size_t(type)];
        v->len = TypeLen[size_t(type)];
        v->dir = dir;
        v->color = color;
        for (int i = 0; i < v->len; ++i) v->cells.push_back(head - Dirs[size_t(dir)] * i);
        for (const Int2& c : v->cells) game.board.occ[size_t(game.board.Idx(c))] = v.get();
        v->id = int(specs.size());
        specs.push_back(v);
        return v.get();
    }

    LevelCfg Cfg(int maxBays, float mixing = 0.5f) const {
        LevelCfg c;
        c.maxBays = maxBays;
        c.mixing = mixing;
        return c;
    }
};

// Everything a player could tell apart between two builds: grid, vehicles, mechanics, bays, queue.
inline std::string Picture(const TarvaneGame& g) {
    std::ostringstream o;
    o << g.board.shapeId << ' ' << g.board.cols << 'x' << g.board.rows << " bays " << g.board.unlocked << '/' << g.bays.size()
      << '\n';
    for (bool m : g.board.mask) o << (m ? '#' : '.');
    o << "\nobstacles";
    for (const Int2& c : g.board.obstacleCells) o << ' ' << c.x << ',' << c.y;
    for (const auto& v : g.board.vehicles) {
        o << "\nv" << v->id << " t" << v->type << " c" << v->color << " cap" << v->cap << " d" << v->dir
          << " h" << v->hidden << " f" << v->frozen << " m" << v->mystery << " k"
          << (v->lockedBy ? v->lockedBy->id : -1) << " p" << v->planAt << '/' << v->openSeq << " @";
        for (const Int2& c : v->cells) o << ' ' << c.x << ',' << c.y;
    }
    for (const auto& b : g.board.belts)
        o << "\nbelt " << b->xa << ',' << b->y << ' ' << b->m << ' ' << b->vertical << b->step;
    for (const auto& b : g.board.barriers)
        o << "\nbarrier " << b->cell.x << ',' << b->cell.y << ' ' << b->need << ' ' << b->phase;
    for (const auto& gar : g.board.garages)
        o << "\ngarage " << gar->cell.x << ',' << gar->cell.y << ' ' << gar->items.size();
    o << "\nfixed";
    for (int f : g.board.bayFixed) o << ' ' << f;
    o << "\nqueue ";
    for (const auto& p : g.queue) o << p->color + (p->vip ? 100 : 0) << ' ';
    return o.str();
}

}  // namespace tarvane
