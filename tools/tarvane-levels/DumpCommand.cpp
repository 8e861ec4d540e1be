// DumpCommand: `dump N [--daily YYYYMMDD]`, one generated level as a JSON object.
#include <iostream>

#include "tools/tarvane-levels/LevelBuild.h"

namespace tarvane::levels {

namespace {

using Json = nlohmann::ordered_json;

// Flattens a generated level into one JSON object and prints it for a level number or a daily
// date. Pointers between objects become plain numbers: vehicles are named by id, belts and garages
// by their position in the board's lists, and -1 stands for no link. The command builds the level
// first and then serialises the game's state without playing it.
Json CellJson(Int2 c) {
    return Json::array({c.x, c.y});
}

template <typename T>
int IndexOf(const std::vector<std::shared_ptr<T>>& list, const T* item) {
    // Matching is by address, not by content, so two belts with equal fields stay distinct. A null
    // item matches no live entry and falls through to -1.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return -1;
}

}  // namespace

nlohmann::ordered_json LevelJson(const TarvaneGame& g) {
    Json j;
    j["level"] = g.level;
    j["effLevel"] = g.EffLevel();
    j["daily"] = g.daily;
    j["ok"] = g.genOk;
    j["attempts"] = g.board.genAttempts;
    j["shape"] = g.board.shapeId;
    j["shapeName"] = ShapeNameOf(g.board.shapeId);
    j["cols"] = g.board.cols;
    j["rows"] = g.board.rows;
    Json mask = Json::array();
    // Cells are written as 1 and 0 rather than true and false, in the order the board stores them.
    for (bool m : g.board.mask) mask.push_back(m ? 1 : 0);
    j["mask"] = mask;
    Json obstacles = Json::array();
    for (const Int2& c : g.board.obstacleCells) obstacles.push_back(CellJson(c));
    j["obstacles"] = obstacles;

    Json vehicles = Json::array();
    for (const auto& v : g.board.vehicles) {
        Json o;
        o["id"] = v->id;
        o["type"] = v->type;
        o["color"] = v->color;
        o["cap"] = v->cap;
        o["len"] = v->len;
        o["dir"] = v->dir;
        Json cells = Json::array();
        for (const Int2& c : v->cells) cells.push_back(CellJson(c));
        o["cells"] = cells;
        o["hidden"] = v->hidden;
        o["frozen"] = v->frozen;
        o["lockedBy"] = v->lockedBy ? v->lockedBy->id : -1;
        o["mystery"] = v->mystery;
        o["belt"] = IndexOf(g.board.belts, v->belt);
        // The slot is reported only for a vehicle on a belt; otherwise it is masked with -1,
        // whatever the field holds.
        o["slot"] = v->belt ? v->slot : -1;
        o["garage"] = IndexOf(g.board.garages, v->garage);
        o["planAt"] = v->planAt;
        o["openSeq"] = v->openSeq;
        vehicles.push_back(o);
    }
    j["vehicles"] = vehicles;

    Json belts = Json::array();
    for (const auto& b : g.board.belts) {
        Json o;
        o["y"] = b->y;
        o["xa"] = b->xa;
        o["m"] = b->m;
        o["vertical"] = b->vertical;
        o["exitDir"] = b->exitDir;
        o["step"] = b->step;
        Json slots = Json::array();
        // Empty belt slots are kept as -1, so a position in this array still equals the slot
        // number.
        for (const Vehicle* v : b->slots) slots.push_back(v ? v->id : -1);
        o["slots"] = slots;
        belts.push_back(o);
    }
    j["belts"] = belts;

    Json garages = Json::array();
    for (const auto& gar : g.board.garages) {
        Json items = Json::array();
        for (const Vehicle* v : gar->items) items.push_back(v->id);
        garages.push_back(Json{{"cell", CellJson(gar->cell)}, {"dir", gar->dir}, {"items", items}});
    }
    j["garages"] = garages;

    Json barriers = Json::array();
    for (const auto& b : g.board.barriers)
        barriers.push_back(
            Json{{"cell", CellJson(b->cell)}, {"phase", JsonFloat(b->phase)}, {"need", b->need}});
    j["barriers"] = barriers;

    j["fixedBayColors"] = g.board.fixedBayColors;
    j["bayFixed"] = g.board.bayFixed;
    j["unlocked"] = g.board.unlocked;
    j["bays"] = int(g.bays.size());
    j["peakBays"] = g.board.peakBays;
    Json queue = Json::array();
    // One number carries both facts: colour 3 gives 3 for an ordinary passenger and 103 for a vip.
    // Reading it back relies on colours staying below 100.
    for (const auto& p : g.queue) queue.push_back(p->color + (p->vip ? 100 : 0));
    j["queue"] = queue;
    Json plan = Json::array();
    for (const auto& v : g.board.plan) plan.push_back(v->id);
    j["plan"] = plan;
    // The recipe follows the effective level, so for a daily its "level" can differ from the one
    // at the top of the object.
    j["cfg"] = CfgJson(g.EffLevel());
    return j;
}

int RunDump(const Args& args) {
    if (args.empty()) return BadArguments("expected a level N");
    int level = 0, dateKey = 0;
    // ParseInt accepts zero and negative numbers, hence the separate lower bound.
    if (!ParseInt(args[0], level) || level < 1)
        return BadArguments("level must be a whole number from 1: '" + args[0] + "'");
    if (!ParseDailyOption(args, 1, dateKey)) return ExitUsage;
    LevelBuilder builder(dateKey, DataOnly);
    builder.Build(level);
    std::cout << LevelJson(*builder.game).dump() << '\n';
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels
