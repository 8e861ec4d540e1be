// Barriers at play: toll barriers that open for good, traffic lights on a 5-second cycle.
#include <cmath>
#include <string>

#include "game/TarvaneGame.h"

namespace tarvane {

bool TarvaneGame::BarrierOpen(const Barrier& b) const {
    if (b.need > 0) return moves >= b.need;
    // Green for 2.6 s, red for 2.4 s of every cycle.
    double t = std::fmod(platform.GetClock().Time() + double(b.phase), 5.0);
    if (t < 0) t += 5.0;
    return t < 2.6;
}

const Barrier* TarvaneGame::BarrierClosedOnRay(const Vehicle& v) const {
    if (board.barriers.empty() || v.cells.empty()) return nullptr;
    Int2 d = Dirs[size_t(v.dir & 3)];
    // Vehicles on the way do not stop the scan: only barriers count here.
    for (Int2 c = v.cells[0] + d; board.InBounds(c); c = c + d) {
        auto it = board.barrierAt.find(board.Idx(c));
        if (it != board.barrierAt.end() && it->second && !BarrierOpen(*it->second)) return it->second;
    }
    return nullptr;
}

std::string TarvaneGame::BarrierTip(const Barrier& b) const {
    if (b.need <= 0) return "Semáforo en rojo: espera al verde";
    // Only moves open a toll: waiting never does.
    int left = b.need - moves;
    return "Peaje cerrado: se abre tras " + std::to_string(left) + (left == 1 ? " movimiento" : " movimientos") +
           " más. ¡Saca otros vehículos!";
}

}  // namespace tarvane
