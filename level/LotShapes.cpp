// LotShapes: the shape of each level, the membership test of every shape and the lot mask.
#include <algorithm>
#include <cmath>

#include "game/TarvaneGame.h"

namespace tarvane {

namespace {

// Trig of a float is taken in double and rounded back, so no build depends on its libm's float versions.
float Cosf(float x) {
    return float(std::cos(double(x)));
}
float Sinf(float x) {
    return float(std::sin(double(x)));
}
float Atan2f(float y, float x) {
    return float(std::atan2(double(y), double(x)));
}
float Sq(float x) {
    return x * x;
}

struct StarPoint {
    float u, v;
};

// Ten corners of the star: points at radius 1, inner corners at 0.42, lifted a little so the
// star sits in the middle of the lot.
const std::array<StarPoint, 10>& StarCorners() {
    static const std::array<StarPoint, 10> corners = [] {
        std::array<StarPoint, 10> c{};
        for (int k = 0; k < 10; k++) {
            float radius = k % 2 == 0 ? 1.0f : 0.42f;
            float angle = float(90 + 36 * k) * (3.14159265358979323846f / 180.0f);
            c[size_t(k)] = {radius * Cosf(angle), radius * Sinf(angle) + 0.06f};
        }
        return c;
    }();
    return corners;
}

}  // namespace

// The shapes of one block of 23 levels before the seam rule: the first block in its fixed order,
// every later one shuffled with a seed of its own.
static std::array<int32_t, ShapeCount> CycleOrder(int cycle) {
    std::array<int32_t, ShapeCount> order = ShapeOrder0;
    if (cycle == 0) return order;
    Rng rng(int32_t(uint32_t(cycle) * 40507u + 11u));
    for (int j = ShapeCount - 1; j >= 1; j--) std::swap(order[size_t(j)], order[size_t(rng.Next(0, j + 1))]);
    return order;
}

int ShapeFor(int L) {
    if (L < 1) L = 1;
    const int k = L - 1;
    const int cycle = k / ShapeCount;
    const int i = k % ShapeCount;
    std::array<int32_t, ShapeCount> order = CycleOrder(cycle);
    // Across the seam between two blocks a shape never repeats. The swap applies to the whole
    // block, so that each shape still shows exactly once in it; it never moves the last entry, so
    // the previous block's last shape is its unswapped last entry.
    if (cycle > 0 && order[0] == CycleOrder(cycle - 1)[ShapeCount - 1]) std::swap(order[0], order[1]);
    return order[size_t(i)];
}

bool InStar(float u, float v) {
    const auto& c = StarCorners();
    bool inside = false;
    for (int k = 0, j = 9; k < 10; j = k++) {
        const StarPoint& a = c[size_t(k)];
        const StarPoint& b = c[size_t(j)];
        if ((a.v > v) != (b.v > v)) {
            float t = (v - a.v) * (b.u - a.u);
            t = t / (b.v - a.v);
            float x = a.u + t;
            if (x > u) inside = !inside;
        }
    }
    return inside;
}

bool InShape(int shape, float u, float v) {
    const float au = std::fabs(u), av = std::fabs(v);
    const float r2 = u * u + v * v;
    switch (shape) {
        case 2:
            return r2 <= 1.0f;
        case 3:
            return au + av <= 1.0f;
        case 4:
            return au <= 0.5f * (1.0f - v) + 0.03f;
        case 5:
            return au <= 0.36f || av <= 0.36f;
        case 6:
            return InStar(u, v);
        case 7: {
            const float x = 1.3f * u;
            const float y = 1.15f * v + 0.1f;
            const float x2 = x * x, y2 = y * y;
            const float a = x2 + y2 - 1.0f;
            const float a3 = a * a * a;
            const float y3 = y2 * y;
            return a3 - x2 * y3 <= 0.0f;
        }
        case 8:
            return av <= 0.87f && au + 0.577f * av <= 1.0f;
        case 9:
            return 0.22f <= r2 && r2 <= 1.0f;
        case 10:
            return v < 0.05f ? au <= 0.32f : au <= 0.95f * (1.0f - v);
        case 11:
            return v <= 0.15f ? (au <= 0.62f && v >= -0.95f) : au <= 1.05f * (1.0f - v);
        case 12: {
            if (v < -0.3f) return au <= 0.95f && v >= -0.85f;
            const float h = 0.4f * (1.0f - (v + 0.3f) / 1.3f);
            return std::fabs(u + 0.66f) <= h || au <= h || std::fabs(u - 0.66f) <= h;
        }
        case 13:
            return Sq(au - 0.5f) / 0.28f + Sq(v - 0.4f) / 0.3f <= 1.0f ||
                   Sq(au - 0.42f) / 0.2f + Sq(v + 0.45f) / 0.2f <= 1.0f || (au <= 0.12f && av <= 0.8f);
        case 14:
            return u <= -0.25f || v <= -0.5f;
        case 15:
            return v >= 0.4f || au <= 0.3f;
        case 16:
            return au >= 0.55f || v <= -0.5f;
        case 17: {
            const int k = std::min(int(std::floor(2.0f * (u + 1.0f))), 3);
            return v <= 0.5f * float(k) - 0.5f;
        }
        case 18:
            return u * u + Sq(v + 0.3f) <= 0.5f || (v > -0.3f && au <= 0.7f * (1.0f - v) / 1.3f);
        case 19:
            return r2 <= 1.0f && Sq(u - 0.55f) + v * v > 0.5f;
        case 20:
            return std::sqrt(r2) <= 0.5f + 0.5f * std::fabs(Cosf(3.0f * Atan2f(v, u)));
        case 21:
            return au <= 0.85f * av + 0.18f;
        case 22:
            return std::fabs(au - av) <= 0.3f;
        default:
            return true;  // the square, the rectangle and any unknown number: the full grid
    }
}

std::vector<bool> MakeMask(int shape, int W, int H) {
    std::vector<bool> m(size_t(std::max(W, 0)) * size_t(std::max(H, 0)));
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            // Each cell is tested at its centre, so the outline follows the grid size.
            float u = (float(x) + 0.5f) / float(W);
            u = u * 2.0f - 1.0f;
            float v = (float(y) + 0.5f) / float(H);
            v = v * 2.0f - 1.0f;
            m[size_t(x) + size_t(y) * size_t(W)] = InShape(shape, u, v);
        }
    }
    return m;
}

int CountMask(const std::vector<bool>& m) {
    return int(std::count(m.begin(), m.end(), true));
}

bool ChooseShape(int preferred, int need, int& shape, int& W, int& H, std::vector<bool>& m) {
    // An unknown number would be the full grid anyway; keep the id one the banner can name.
    if (preferred < 0 || preferred >= ShapeCount) preferred = 0;
    for (int s : {preferred, 2, 1, 0}) {
        for (int h = 4; h <= FitGrid; h++) {
            // The rectangle is wider than tall; every other shape sits on a square grid.
            int w = s == 1 ? std::min(int(std::nearbyint(double(1.6f * float(h)))), FitGrid) : h;
            std::vector<bool> candidate = MakeMask(s, w, h);
            if (CountMask(candidate) >= need) {
                shape = s;
                W = w;
                H = h;
                m = std::move(candidate);
                return true;
            }
        }
    }
    // Nothing fits on a grid of FitGrid rows: a plain square, as large as the lot may grow.
    int side = int(std::ceil(std::sqrt(double(std::max(need, 0))))) + 1;
    side = std::min(side, MaxGrid);
    shape = 0;
    W = H = side;
    m.assign(size_t(side) * size_t(side), true);
    return false;
}

bool TarvaneGame::InMask(int x, int y) const {
    if (x < 0 || y < 0 || x >= board.cols || y >= board.rows) return false;
    const size_t i = size_t(x) + size_t(y) * size_t(board.cols);
    return i < board.mask.size() && board.mask[i];
}

}  // namespace tarvane
