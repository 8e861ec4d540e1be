// The nine vehicle and passenger colours as players with colour-vision deficiencies see them: the
// CIEDE2000 difference of every pair under simulated protanopia, deuteranopia and tritanopia.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "game/TarvaneGame.h"

namespace tarvane {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

// Dichromat simulation matrices of Machado, Oliveira and Fernandes, "A Physiologically-based
// Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009, at severity 1.0,
// applied to linear sRGB.
constexpr Mat3 Protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat3 Deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat3 Tritanopia{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// Below this difference two colours cannot be told apart side by side (the usual CIEDE2000
// just-noticeable difference); below the glance threshold they are easily mixed up on the small
// passengers, stickers and badges of a busy lot.
constexpr double JustNoticeable = 2.3;
constexpr double Glance = 10.0;

const char* const Names[9] = {"red", "blue", "green", "yellow", "purple", "orange", "cyan", "pink", "brown"};

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* (D65) of a linear sRGB colour.
Vec3 Lab(const Vec3& l) {
    const double x = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29.0;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

Vec3 Seen(const glm::vec4& srgb, const Mat3& m) {
    const Vec3 l{Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[size_t(i)] =
            std::clamp(m[size_t(i)][0] * l[0] + m[size_t(i)][1] * l[1] + m[size_t(i)][2] * l[2], 0.0, 1.0);
    return Lab(out);
}

double Deg(double r) {
    return r * 180.0 / std::numbers::pi;
}
double Rad(double d) {
    return d * std::numbers::pi / 180.0;
}

// CIEDE2000 colour difference (Sharma, Wu and Dalal, Color Res. Appl. 30(1), 2005).
double DeltaE2000(const Vec3& p, const Vec3& q) {
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]), cb = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = Deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p[2], a1), h2 = hue(q[2], a2);
    const double dL = q[0] - p[0], dC = c2p - c1p;
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(dh / 2));
    const double lb = (p[0] + q[0]) / 2, cbp = (c1p + c2p) / 2;
    double hb = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::abs(h1 - h2) <= 180)
            hb = (h1 + h2) / 2;
        else
            hb = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Rad(hb - 30)) + 0.24 * std::cos(Rad(2 * hb)) +
                     0.32 * std::cos(Rad(3 * hb + 6)) - 0.20 * std::cos(Rad(4 * hb - 63));
    const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cbp, 7) / (std::pow(cbp, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lb - 50) * (lb - 50) / std::sqrt(20 + (lb - 50) * (lb - 50));
    const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
    const double rt = -std::sin(Rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

TEST(PaletteContrast, ColourDifferenceMatchesPublishedPairs) {
    // Test data of Sharma, Wu and Dalal (pairs 1, 17 and 25).
    EXPECT_NEAR(DeltaE2000({50, 2.6772, -79.7751}, {50, 0, -82.7485}), 2.0425, 1e-4);
    EXPECT_NEAR(DeltaE2000({50, 2.5, 0}, {73, 25, -18}), 27.1492, 1e-4);
    EXPECT_NEAR(DeltaE2000({60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}), 1.2644, 1e-4);
}

// The pairs the colour symbols are for. A change to the palette that moves any pair across a
// threshold fails here; docs/accessibility.md shows the whole table (printed by this test).
TEST(PaletteContrast, PairsThatDichromatsConfuse) {
    struct Vision {
        const char* name;
        const Mat3* matrix;
        std::set<std::string> belowJnd, belowGlance;
    } visions[] = {
        {"protanopia", &Protanopia, {}, {"red-brown", "blue-purple", "green-yellow", "blue-pink"}},
        {"deuteranopia",
         &Deuteranopia,
         {"cyan-pink"},
         {"cyan-pink", "blue-purple", "red-brown", "green-orange"}},
        {"tritanopia", &Tritanopia, {}, {"green-cyan", "orange-pink"}},
    };
    std::string table = "| pair | normal | protanopia | deuteranopia | tritanopia |\n|---|---|---|---|---|\n";
    constexpr Mat3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    std::set<std::string> found[3][2];
    for (size_t i = 0; i < 9; ++i) {
        for (size_t j = i + 1; j < 9; ++j) {
            const std::string pair = std::string(Names[i]) + "-" + Names[j];
            const auto& a = TarvaneGame::Palette[i];
            const auto& b = TarvaneGame::Palette[j];
            char cell[32];
            std::snprintf(cell, sizeof cell, "%.1f", DeltaE2000(Seen(a, Identity), Seen(b, Identity)));
            table += "| " + pair + " | " + cell;
            for (size_t k = 0; k < 3; ++k) {
                const double d = DeltaE2000(Seen(a, *visions[k].matrix), Seen(b, *visions[k].matrix));
                if (d < JustNoticeable) found[k][0].insert(pair);
                if (d < Glance) found[k][1].insert(pair);
                std::snprintf(cell, sizeof cell, d < Glance ? "**%.1f**" : "%.1f", d);
                table += std::string(" | ") + cell;
            }
            table += " |\n";
            // With normal vision every pair is far apart.
            EXPECT_GE(DeltaE2000(Seen(a, Identity), Seen(b, Identity)), Glance) << pair;
        }
    }
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(found[k][0], visions[k].belowJnd) << visions[k].name;
        EXPECT_EQ(found[k][1], visions[k].belowGlance) << visions[k].name;
    }
    if (HasFailure()) std::printf("%s", table.c_str());
    RecordProperty("table", table);
}

}  // namespace
}  // namespace tarvane
