// DumpCommand: `dump N [--daily YYYYMMDD]`, one generated level as a JSON object.
#include <iostream>

#include "tools/tarvane-levels/LevelBuild.h"

namespace tarvane::levels {

namespace {

using Json = nlohmann::ordered_json;

Json CellJson(Int2 c) {
    return Json::array({c.x, c.y});
}

template <typename T>
int IndexOf(const std::vector<std::shared_ptr<T>>& list, const T* item) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == item) return int(i);
    return -1;
}

}  // namespace

nlohmann::ordered_json LevelJson(const LevelData& d) {
    const Board& board = d.generated.board;
    Json j;
    j["level"] = d.level;
    j["effLevel"] = d.effLevel;
    j["daily"] = d.daily;
    j["ok"] = d.generated.ok;
    j["attempts"] = board.genAttempts;
    j["shape"] = board.shapeId;
    j["shapeName"] = ShapeNameOf(board.shapeId);
    j["cols"] = board.cols;
    j["rows"] = board.rows;
    Json mask = Json::array();
    for (bool m : board.mask) mask.push_back(m ? 1 : 0);
    j["mask"] = mask;
    Json obstacles = Json::array();
    for (const Int2& c : board.obstacleCells) obstacles.push_back(CellJson(c));
    j["obstacles"] = obstacles;

    Json vehicles = Json::array();
    for (const auto& v : board.vehicles) {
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
        o["belt"] = IndexOf(board.belts, v->belt);
        o["slot"] = v->belt ? v->slot : -1;
        o["garage"] = IndexOf(board.garages, v->garage);
        o["planAt"] = v->planAt;
        o["openSeq"] = v->openSeq;
        vehicles.push_back(o);
    }
    j["vehicles"] = vehicles;

    Json belts = Json::array();
    for (const auto& b : board.belts) {
        Json o;
        o["y"] = b->y;
        o["xa"] = b->xa;
        o["m"] = b->m;
        o["vertical"] = b->vertical;
        o["exitDir"] = b->exitDir;
        o["step"] = b->step;
        Json slots = Json::array();
        for (const Vehicle* v : b->slots) slots.push_back(v ? v->id : -1);
        o["slots"] = slots;
        belts.push_back(o);
    }
    j["belts"] = belts;

    Json garages = Json::array();
    for (const auto& gar : board.garages) {
        Json items = Json::array();
        for (const Vehicle* v : gar->items) items.push_back(v->id);
        garages.push_back(Json{{"cell", CellJson(gar->cell)}, {"dir", gar->dir}, {"items", items}});
    }
    j["garages"] = garages;

    Json barriers = Json::array();
    for (const auto& b : board.barriers)
        barriers.push_back(
            Json{{"cell", CellJson(b->cell)}, {"phase", JsonFloat(b->phase)}, {"need", b->need}});
    j["barriers"] = barriers;

    j["fixedBayColors"] = board.fixedBayColors;
    j["bayFixed"] = board.bayFixed;
    j["unlocked"] = board.unlocked;
    j["bays"] = int(board.bayFixed.size());
    j["peakBays"] = board.peakBays;
    j["queue"] = board.plannedQueue;
    Json plan = Json::array();
    for (const auto& v : board.plan) plan.push_back(v->id);
    j["plan"] = plan;
    j["cfg"] = CfgJson(d.effLevel);
    return j;
}

int RunDump(const Args& args) {
    if (args.empty()) return BadArguments("expected a level N");
    int level = 0, dateKey = 0;
    if (!ParseInt(args[0], level) || level < 1)
        return BadArguments("level must be a whole number from 1: '" + args[0] + "'");
    if (!ParseDailyOption(args, 1, dateKey)) return ExitUsage;
    std::cout << LevelJson(GenerateLevelData(level, dateKey)).dump() << '\n';
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace tarvane::levels
