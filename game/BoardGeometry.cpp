// Board geometry: world positions of cells, bays and queue places, bay colours and free bays.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

float TarvaneGame::Cx() const { return float(board.cols - 1) * Cell * 0.5f; }

float TarvaneGame::LotRight() const { return float(board.cols - 1) * Cell + 0.8f; }

float TarvaneGame::LotTop() const { return float(board.rows - 1) * Cell + LotZ0 + 0.8f; }

float TarvaneGame::BayGap() const {
    float span = std::max(LotRight() + 0.8f, 11.0f);
    return std::min(span / float(std::max<size_t>(bays.size(), 1)), 1.5f);
}

glm::vec3 TarvaneGame::CellPos(Int2 c) const { return {float(c.x) * Cell, 0.0f, float(c.y) * Cell + LotZ0}; }

glm::vec3 TarvaneGame::BayPos(int i) const {
    float offset = float(i) - float(int(bays.size()) - 1) * 0.5f;
    return {Cx() + BayGap() * offset, 0.0f, BayZ};
}

glm::vec3 TarvaneGame::QueuePos(int i) const {
    int perRow = QueuePerRow();
    int r = i / perRow;
    int row = std::min(r, 1);
    // Past the two rows everyone waits on the last place, the left end of the second row.
    int col = r <= 1 ? i % perRow : perRow - 1;
    // The second row runs right to left, continuing the first at its right end.
    if (row == 1) col = perRow - 1 - col;
    float x = Cx() - QueueGap() * float(perRow - 1) * 0.5f + QueueGap() * float(col);
    return {x, 0.0f, QueueZ0 - QueueRowGap * float(row)};
}

glm::vec4 TarvaneGame::BayColor(int i) const {
    if (i >= board.unlocked) return BayLocked;
    int fixed = i >= 0 && i < int(board.bayFixed.size()) ? board.bayFixed[size_t(i)] : -1;
    if (fixed < 0 || fixed >= int(Palette.size())) return BayOpen;
    glm::vec4 c = glm::mix(BayOpen, Palette[size_t(fixed)], 0.55f);
    c.a = 1.0f;
    return c;
}

int TarvaneGame::FreeBay() const {
    int open = std::min(board.unlocked, int(bays.size()));
    for (int i = 0; i < open; ++i)
        if (!bays[size_t(i)]) return i;
    return -1;
}

}  // namespace tarvane
