// Icons: the twelve vector icons, laid out on a 100 x 100 grid centred on their rectangle.
#include <algorithm>

#include "game/TarvaneGame.h"

namespace tarvane {

// Builds an icon from simple shapes: boxes, discs, a star and a baked triangle. Positions are
// hundredths of the rectangle's shorter side, counted from its centre with y downwards, and the
// box and at helpers turn them into pixels. Each case paints back to front, so details in ink or a
// weaker shade of the colour must come after the shape they lie on.
void TarvaneGame::DrawIcon(Icon id, const Rect& r, const glm::vec4& c) {
    int n = int(id);
    // An icon added after number 11 needs this bound raised as well as its own case.
    if (n < 0 || n > 11) return;
    // The shorter side decides: a 200 x 50 rectangle gives 0.5, a 50-pixel icon in its middle.
    float k = std::min(r.w, r.h) / 100.0f;
    glm::vec2 ctr = r.Center();
    const glm::vec4 ink(0.12f, 0.14f, 0.2f, 0.9f);
    auto box = [&](float x, float y, float w, float h) { return Rect{ctr.x + x * k, ctr.y + y * k, w * k, h * k}; };
    auto at = [&](float x, float y) { return ctr + glm::vec2(x, y) * k; };
    // Scales alpha along with the colour, so a factor of 0.7 on an opaque colour also gives an
    // alpha of 0.7.
    auto times = [](const glm::vec4& col, float f) { return col * f; };
    Gui& g = Interface();
    switch (id) {
        case Icon::Play:
            // Baked on first use and kept in triTex, which the map's fir trees share.
            if (!triTex) triTex = BakeUiShape("tri");
            g.DrawImage(triTex, box(-40, -40, 80, 80), c);
            break;
        case Icon::Hint:
            Disc(at(0, -10), 26 * k, c);
            Fill(box(-13, 12, 26, 12), times(c, 0.85f));
            Fill(box(-9, 26, 18, 7), times(c, 0.7f));
            break;
        case Icon::Bay:
            Fill(box(-25, -34, 50, 68), c);
            Fill(box(-19, -28, 38, 56), ink);
            Fill(box(-3, -16, 6, 32), c);
            Fill(box(-16, -3, 32, 6), c);
            break;
        case Icon::Menu:
            for (int i = 0; i < 3; ++i) g.FillRect(box(-24, -22 + 20.0f * float(i), 48, 8), c);
            break;
        case Icon::Settings: {
            glm::mat3 saved = g.Matrix();
            for (int i = 0; i < 8; ++i) {
                g.SetMatrix(saved);
                // Turns from the saved matrix, so tooth 3 stands at 135 degrees and not at the sum
                // of the turns before it.
                g.RotateAround(ctr, 45.0f * float(i));
                Fill(box(-6, -38, 12, 16), c);
            }
            g.SetMatrix(saved);
            Disc(ctr, 27 * k, c);
            Disc(ctr, 12 * k, ink);
            break;
        }
        case Icon::Map:
            Disc(at(-24, 24), 11 * k, c);
            Disc(at(2, 0), 11 * k, c);
            Disc(at(24, -24), 11 * k, c);
            for (int i = 1; i <= 2; ++i) {
                // Small dots at the thirds between the large ones: 26 across and 24 up, divided by
                // three, give about 8.7 and 8.
                Disc(at(-24 + 8.7f * float(i), 24 - 8.0f * float(i)), 3.5f * k, times(c, 0.8f));
                Disc(at(2 + 7.3f * float(i), -8.0f * float(i)), 3.5f * k, times(c, 0.8f));
            }
            break;
        case Icon::Mission:
            Fill(box(-25, -30, 50, 64), c);
            Fill(box(-11, -38, 22, 12), times(c, 0.75f));
            for (int i = 0; i < 3; ++i) Fill(box(-16, -14 + 16.0f * float(i), 32, 6), ink);
            break;
        case Icon::Pass:
            StarIcon(ctr, 78 * k, c);
            break;
        case Icon::Garage:
            Fill(box(-36, -2, 72, 26), c);
            Fill(box(-22, -24, 44, 24), times(c, 0.9f));
            Disc(at(-20, 26), 10 * k, ink);
            Disc(at(20, 26), 10 * k, ink);
            break;
        case Icon::Daily:
            Fill(box(-30, -26, 60, 56), c);
            Fill(box(-30, -26, 60, 16), times(c, 0.7f));
            // Column i % 3 and row i / 3: square 4 falls in the middle of the second row.
            for (int i = 0; i < 6; ++i)
                Fill(box(-22 + 16.0f * float(i % 3), -2 + 16.0f * float(i / 3), 11, 10), ink);
            break;
        case Icon::Flag:
            Fill(box(-24, -36, 7, 74), c);
            FillRoundCorners(box(-18, -34, 52, 34), c, {2 * k, 12 * k, 12 * k, 2 * k});
            break;
        case Icon::People:
            Disc(at(0, -15), 17 * k, c);
            FillRoundCorners(box(-31, 6, 62, 32), c, {28 * k, 28 * k, 6 * k, 6 * k});
            break;
    }
}

}  // namespace tarvane
