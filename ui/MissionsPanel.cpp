// MissionsPanel: the window of the day's three missions, with their progress and claims.
#include <algorithm>
#include <string>

#include "game/TarvaneGame.h"
#include "meta/Missions.h"

namespace tarvane {

namespace {
// Only the first "{0}" is replaced, and a text without one comes back unchanged. With goal 5,
// "Gana {0}" becomes "Gana 5".
std::string WithGoal(std::string_view text, int goal) {
    std::string s(text);
    size_t at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(goal));
    return s;
}
}  // namespace

// EnsureMissions comes before any row reads a mission. Modal leaves its pop scale on the interface
// when it returns, and it stays on through the last button here until EndModal lifts it.
void TarvaneGame::DrawMissionsPanel() {
    EnsureMissions();
    float u = Ui();
    Rect card = Modal("MISIONES DEL DÍA", 640, {0.22f, 0.42f, 0.78f, 1});
    float x = card.x, y = card.y, w = card.w, h = card.h;
    // Just under the header's bunting.
    DrawLabel({x, y + 76 * u, w, 28 * u}, "Se renuevan cada día", 17 * u, {0.6f, 0.65f, 0.76f, 1});
    // A press is noted here and claimed after the loop, so the rows of one frame all show the
    // state before the claim.
    int claimAt = -1;
    for (int i = 0; i < MissionCount; ++i) {
        // Rows are 126 units high at a step of 136, which leaves gaps of 10. A third row ends at
        // 108 + 272 + 126 = 506, above the close button at 564 on a card of the full 640.
        Rect row{x + 18 * u, y + (108 + 136 * float(i)) * u, w - 36 * u, 126 * u};
        int type = MissionType(i), goal = MissionGoal(i), progress = MissionProgress(i);
        bool done = MissionDone(i), claimed = MissionClaimed(i);
        GradientRound(row, {0.25f, 0.29f, 0.42f, 1}, {0.16f, 0.19f, 0.29f, 1}, 16 * u);
        glm::vec4 stripe = claimed ? glm::vec4(0.45f, 0.5f, 0.55f, 1)
                           : done  ? glm::vec4(0.3f, 0.85f, 0.45f, 1)
                                   : glm::vec4(0.35f, 0.6f, 1, 1);
        FillRoundCorners({row.x, row.y, 8 * u, row.h}, stripe, {16 * u, 0, 0, 16 * u});
        // A type outside the table takes the first text instead of indexing past the array.
        std::string_view text =
            type >= 0 && type < MissionTypeCount ? MissionText[size_t(type)] : MissionText[0];
        Rect textArea{row.x + 14 * u + 6 * u, row.y + 8 * u, row.w - 20 * u - 220 * u, 40 * u};
        DrawLabel(textArea, WithGoal(text, goal), 21 * u, glm::vec4(1), TextAnchor2D::MiddleLeft);
        // Progress bar.
        Rect track{textArea.x, row.y + 52 * u, textArea.w, 22 * u};
        FillRound(track, {0.2f, 0.22f, 0.3f, 1}, 11 * u);
        // A goal of zero would divide by zero without the max, and the clamp holds the bar inside
        // its track when progress passes the goal.
        float f = std::clamp(float(progress) / float(std::max(1, goal)), 0.0f, 1.0f);
        // The least width equals the bar's height, so both round ends stay whole; progress 0
        // therefore still shows a dot.
        FillRound({track.x, track.y, std::max(22 * u, track.w * f), track.h},
              done ? glm::vec4(0.25f, 0.8f, 0.4f, 1) : glm::vec4(0.3f, 0.55f, 0.95f, 1), 11 * u);
        DrawLabel(track, std::to_string(progress) + " / " + std::to_string(goal), 14 * u);
        DrawLabel({textArea.x, row.y + 84 * u, textArea.w + 100 * u, 28 * u},
            "+" + std::to_string(MissionCoins) + " monedas  +" + std::to_string(MissionSp) + " PT  +" +
                std::to_string(MissionXp) + " XP",
            15 * u, {1, 0.85f, 0.35f, 1}, TextAnchor2D::MiddleLeft);
        Rect act{row.x + row.w - 14 * u - 182 * u, row.y + 30 * u, 182 * u, 66 * u};
        if (done && !claimed) {
            if (Button(act, "RECLAMAR", {0.2f, 0.7f, 0.38f, 1}, 20)) claimAt = i;
        } else {
            FillRound(act, {0.3f, 0.33f, 0.4f, 1}, 14 * u);
            DrawLabel(act, claimed ? "RECLAMADA" : "EN CURSO", 17 * u, {0.7f, 0.74f, 0.82f, 1});
        }
    }
    if (claimAt >= 0) ClaimMission(claimAt);
    if (Button({x + w / 2 - 130 * u, y + h - 76 * u, 260 * u, 56 * u}, "CERRAR", {0.3f, 0.34f, 0.45f, 1}, 22))
        panel = Panel::None;
}

}  // namespace tarvane
