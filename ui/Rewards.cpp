// Rewards: coin and experience flyers counting into the HUD, ripples, popups, confetti, the
// end-of-level launch, and the stateless burst and ring pulses other screens use.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/GameAudio.h"
#include "game/TarvaneGame.h"
#include "platform/ColorMath.h"

namespace tarvane {

namespace {
// Animates rewards on the way from the result card to the HUD counters. The counters display
// shownCoins and shownXp, which trail the real balances coins and xp and catch up as flyers land.
// UpdateFlyers advances the clocks and existing effects, then launches the end-of-level batch
// once; UpdateRewards moves flyers and turns landings into ripples, sounds, popups and level-up
// banners. DrawRewards only reads that state, so drawing never advances it. The burst and ring
// functions keep no particles and work out each frame from the time alone.
constexpr float TwoPi = 6.28318530717958647692f;
glm::vec2 CentreOf(const ScreenRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

// The reward counters sit in the middle of the card's 74-unit reward box.
glm::vec2 TarvaneGame::RewardCoinPos() const {
    Rect p = PanelRect();
    float u = Ui();
    // The 37 is half the box height. The icon sits 170 units left of centre because its number,
    // starting 30 further right and 150 wide, must end before the XP star.
    return {p.x + p.w / 2 - 170 * u, p.y + (ResultRewardTop() + 37) * u};
}

glm::vec2 TarvaneGame::RewardXpPos() const {
    Rect p = PanelRect();
    float u = Ui();
    return {p.x + p.w / 2 + 70 * u, p.y + (ResultRewardTop() + 37) * u};
}

// Flyers change only the displayed counters. The amounts must already be in coins and xp when they
// land, because the counters are capped at those balances.
void TarvaneGame::SpawnRewardFlyers(glm::vec2 fromCoin, int coinAmount, glm::vec2 fromXp, int xpAmount,
                                    float delay0) {
    // Past 60 flyers no more are made and the amount goes straight to the counters. The test
    // precedes the spawn, so the list can reach at most 60 + 18 + 14 = 92.
    if (rewardFlyers.size() > 60) {
        shownCoins = std::min(coins, shownCoins + std::max(0, coinAmount));
        shownXp = std::min(xp, shownXp + std::max(0, xpAmount));
        return;
    }
    // Landings count up from what the counters show now.
    bool coinsFlying = false, xpFlying = false;
    for (const RewardFlyer& f : rewardFlyers) (f.coin ? coinsFlying : xpFlying) = true;
    // A batch that joins coins still in flight keeps the old base and landed sum, so both batches
    // add up in one count. Only a fresh start resets them.
    if (!coinsFlying) {
        flyCoinBase = shownCoins;
        flyCoinLanded = 0;
    }
    if (!xpFlying) {
        flyXpBase = shownXp;
        flyXpLanded = 0;
    }
    // Small sums still get 6 flyers and large ones stop at 18; the steps meet, since 36 / 6 is 6.
    // For example, 50 coins make 8 flyers worth 6.25 each.
    int nc = coinAmount <= 0 ? 0 : coinAmount <= 35 ? 6 : std::min(coinAmount / 6, 18);
    // The 0.3 s matches the burst in UpdateRewards, so a flyer has spread out before it leaves.
    // The 0.045 s step makes them land one after another.
    for (int i = 0; i < nc; ++i)
        NewFlyer(true, fromCoin, CentreOf(hCoin), float(coinAmount) / float(nc),
                 delay0 + 0.3f + 0.045f * float(i));
    int nx = xpAmount <= 0 ? 0 : xpAmount <= 59 ? 5 : std::min(xpAmount / 12, 14);
    // XP leaves 0.08 s after the coins, which keeps the two streams from landing in step.
    for (int i = 0; i < nx; ++i)
        NewFlyer(false, fromXp, CentreOf(hXp), float(xpAmount) / float(nx),
                 delay0 + 0.38f + 0.045f * float(i));
}

void TarvaneGame::NewFlyer(bool coin, glm::vec2 from, glm::vec2 to, float value, float wait) {
    float u = Ui();
    float r1 = float(uiRng.NextDouble()), r2 = float(uiRng.NextDouble());
    RewardFlyer f;
    f.from = f.pos = from;
    // A random direction, at 50 to 140 units from the start for draws between 0 and 1.
    f.burst = from + glm::vec2(Cos(TwoPi * r1), Sin(TwoPi * r1)) * (50 + 90 * r2) * u;
    f.to = to;
    f.wait = wait;
    f.value = value;
    f.coin = coin;
    // Without this the trail would begin at the default position and streak across the screen in
    // the first frames.
    f.trail.fill(from);
    rewardFlyers.push_back(f);
}

void TarvaneGame::SpawnConfetti() {
    confetti.clear();
    float u = Ui();
    float W = float(platform.Screen().width), H = float(platform.Screen().height);
    static constexpr std::array<glm::vec4, 5> Colors{{{1, 0.82f, 0.2f, 1},
                                                      {0.35f, 0.8f, 0.45f, 1},
                                                      {0.3f, 0.6f, 1, 1},
                                                      {0.95f, 0.35f, 0.4f, 1},
                                                      {0.75f, 0.45f, 0.95f, 1}}};
    for (int i = 0; i < 90; ++i) {
        float r[7];
        for (float& v : r) v = float(uiRng.NextDouble());
        Confetto c;
        // Pieces start at varied heights above the top edge, so they rain in over time. With H at
        // 1000 and a draw of 0.5, y is -220.
        c.pos = {r[0] * W, -0.4f * r[1] * H - 20};
        c.vel = {(r[2] - 0.5f) * 140 * u, (160 + 220 * r[3]) * u};
        c.rot = 360 * r[4];
        c.spin = 540 * (r[5] - 0.5f);
        c.size = (7 + 8 * r[6]) * u;
        // The argument must match the number of entries in Colors.
        c.col = Colors[size_t(uiRng.Next(5))];
        confetti.push_back(c);
    }
}

void TarvaneGame::UpdateFlyers() {
    float dt = float(platform.GetClock().UnscaledDeltaTime());
    if (coinPulse > 0) coinPulse -= dt;
    if (xpPulse > 0) xpPulse -= dt;
    if (lvlBanner > 0) lvlBanner -= dt;
    // Both updates run before the launch test, so panelClock is compared after them and a new
    // batch is not aged in the tick that creates it.
    UpdateScreens();
    UpdateRewards();
    if (state != State::Playing && !launched && panelClock >= LaunchTime()) {
        launched = true;
        SpawnRewardFlyers(RewardCoinPos(), rewardCoins, RewardXpPos(), rewardXp, 0);
        if (state == State::Won) SpawnConfetti();
    }
    // Ends the count on the exact balance. If both rewards are zero no flyer is made, and this
    // happens in the launch tick itself.
    if (launched && rewardFlyers.empty()) {
        shownCoins = coins;
        shownXp = xp;
    }
}

void TarvaneGame::UpdateRewards() {
    const Clock& clock = platform.GetClock();
    float dt = float(clock.UnscaledDeltaTime());
    float now = float(clock.UnscaledTime());
    float u = Ui();
    // Runs backwards because landing erases the current entry; the ones that shift down have
    // already been updated.
    for (int i = int(rewardFlyers.size()) - 1; i >= 0; --i) {
        RewardFlyer& f = rewardFlyers[size_t(i)];
        f.t += dt;
        glm::vec2 p;
        if (f.t < f.wait) {
            // Cubic ease-out: halfway through the 0.3 s the flyer has covered 1 - 0.125 = 0.875 of
            // the way. It then hovers with a small bob until its wait ends.
            float e = 1 - std::pow(1 - std::min(f.t / 0.3f, 1.0f), 3.0f);
            p = f.from + (f.burst - f.from) * e + glm::vec2(0, 3 * u * Sin(9 * now + float(i)));
        } else {
            float k = (f.t - f.wait) / 0.75f;
            if (k >= 1) {
                // Copied out first, since the erase below leaves f referring to another entry or
                // past the end.
                bool coin = f.coin;
                glm::vec2 to = f.to;
                float value = f.value;
                rewardFlyers.erase(rewardFlyers.begin() + i);
                ripples.push_back({to, 0, coin ? glm::vec4(1, 0.85f, 0.3f, 1) : glm::vec4(0.7f, 0.6f, 1, 1)});
                // The counter shows where it started plus the exact sum landed so far, rounded, and
                // never more than the true balance: it never overshoots and drops back.
                if (coin) {
                    coinPulse = 0.28f;
                    // The unrounded sum is kept, so rounding errors do not pile up: three landings
                    // of 6.25 give 18.75 and show base + 19.
                    flyCoinLanded += double(value);
                    shownCoins = std::min(coins, flyCoinBase + int(std::nearbyint(flyCoinLanded)));
                    accCoins += value;
                    GameAudio::Play(Sfx::Coin, 0.5f, 0.9f + 0.3f * float(uiRng.NextDouble()));
                } else {
                    xpPulse = 0.28f;
                    int before = 0, into = 0, need = 0, after = 0;
                    // The level is taken before and after this landing, so the banner follows the
                    // displayed XP rather than the balance. If one landing crosses several levels,
                    // only the last is announced.
                    XpToLevel(shownXp, before, into, need);
                    flyXpLanded += double(value);
                    shownXp = std::min(xp, flyXpBase + int(std::nearbyint(flyXpLanded)));
                    accXp += value;
                    GameAudio::Play(Sfx::Xp, 0.5f, 0.9f + 0.3f * float(uiRng.NextDouble()));
                    XpToLevel(shownXp, after, into, need);
                    if (after > before) {
                        lvlBanner = 2.2f;
                        bannerLevel = after;
                        GameAudio::Play(Sfx::LevelUp, 1.0f, 1.0f);
                    }
                }
                continue;
            }
            float s = k * k * (3 - 2 * k);
            // Quadratic curve from burst to target. The control point is 80 units above their
            // midpoint, so at s = 0.5 the flyer passes 40 units above it.
            glm::vec2 control = (f.burst + f.to) * 0.5f - glm::vec2(0, 80 * u);
            p = f.burst * (1 - s) * (1 - s) + control * 2.0f * s * (1 - s) + f.to * s * s;
        }
        // Shifts from the tail forwards; the other way round would copy the newest point into
        // every slot.
        for (size_t n = f.trail.size() - 1; n > 0; --n) f.trail[n] = f.trail[n - 1];
        f.trail[0] = f.pos;
        f.pos = p;
    }
    // During play nothing holds the counters back. On an ended level they wait for the launch,
    // which UpdateFlyers handles.
    if (rewardFlyers.empty() && state == State::Playing) {
        shownCoins = coins;
        shownXp = xp;
    }

    accTimer += dt;
    // Landings within each 0.6 s window merge into one popup. A sum below 1 shows nothing and is
    // not carried over.
    if (accTimer > 0.6f) {
        accTimer = 0;
        char text[32];
        if (accCoins >= 1) {
            std::snprintf(text, sizeof text, "+%d", int(std::nearbyint(double(accCoins))));
            popups.push_back({{hCoin.x + hCoin.width / 2, hCoin.y + hCoin.height / 2 + 0.7f * hCoin.height},
                              text,
                              0,
                              {1, 0.85f, 0.3f, 1}});
        }
        if (accXp >= 1) {
            std::snprintf(text, sizeof text, "+%d XP", int(std::nearbyint(double(accXp))));
            popups.push_back({{hXp.x + hXp.width / 2, hXp.y + hXp.height / 2 + 0.7f * hXp.height},
                              text,
                              0,
                              {0.8f, 0.72f, 1, 1}});
        }
        accCoins = accXp = 0;
    }
    for (Popup& p : popups) p.t += dt;
    // These lifetimes match the fades in DrawRewards, where popups and ripples reach zero opacity
    // at 1.0 and 0.45 s; change them together.
    std::erase_if(popups, [](const Popup& p) { return p.t >= 1.0f; });
    for (Ripple& r : ripples) r.t += dt;
    std::erase_if(ripples, [](const Ripple& r) { return r.t >= 0.45f; });
    float H = float(platform.Screen().height);
    for (size_t i = 0; i < confetti.size(); ++i) {
        Confetto& c = confetti[i];
        c.pos += c.vel * dt;
        c.rot += c.spin * dt;
        c.t += dt;
        // Sways the fall; the index shifts the phase so that pieces do not swing together.
        c.vel.x += dt * 60 * Sin(4 * c.t + float(i));
    }
    std::erase_if(confetti, [H](const Confetto& c) { return c.pos.y > H + 40; });
}

// Leaves ripples, confetti and the shown counters alone. With no flyers left, the next update
// during play sets the counters to the balances.
void TarvaneGame::ClearRewardAnimations() {
    rewardFlyers.clear();
    popups.clear();
    accCoins = accXp = 0;
}

namespace {
// A confetti piece: a rectangle size x 0.6 size whose top is 0.3 size above its point, turned.
void Piece(Gui& g, glm::vec2 at, float size, float rot, const glm::vec4& col) {
    glm::mat3 saved = g.Matrix();
    g.RotateAround(at, rot);
    g.FillRect({at.x - size / 2, at.y - 0.3f * size, size, 0.6f * size}, col);
    g.SetMatrix(saved);
}
}  // namespace

void TarvaneGame::DrawRewards() {
    Gui& g = Interface();
    float u = Ui();
    float now = float(platform.GetClock().UnscaledTime());
    for (const Confetto& c : confetti) Piece(g, c.pos, c.size, c.rot, c.col);
    for (const Ripple& r : ripples) {
        float m = r.t / 0.45f;
        Disc(r.pos, (16 + 26 * m) * u, {r.col.r, r.col.g, r.col.b, 0.18f * (1 - m)});
    }
    for (const RewardFlyer& f : rewardFlyers) {
        // A light, fairly opaque trail: a faint dark one over the card's navy reads as smoke.
        glm::vec3 trail = f.coin ? glm::vec3(1, 0.9f, 0.45f) : glm::vec3(0.82f, 0.74f, 1);
        // Oldest point first, so the larger and brighter recent discs lie on top.
        for (int n = 3; n >= 0; --n)
            Disc(f.trail[size_t(n)], (12 - 2 * float(n)) * u, glm::vec4(trail, 0.5f - 0.11f * float(n)));
        // The same 0.75 s flight as in UpdateRewards, clamped to 0 while waiting. The flyer
        // shrinks to 60% on arrival, so halfway its radius is 12 units.
        float p = std::clamp((f.t - f.wait) / 0.75f, 0.0f, 1.0f);
        float grow = f.t < 0.3f ? 0.5f + 0.5f * f.t / 0.3f : 1.0f;
        float radius = 15 * u * (1 - 0.4f * p) * grow;
        if (f.coin) {
            CoinIcon(f.pos, radius);
        } else {
            glm::mat3 saved = g.Matrix();
            // The value doubles as a starting angle, so stars of equal worth turn in step.
            g.RotateAround(f.pos, f.value + 240 * now);
            StarIcon(f.pos, 2.5f * radius, {0.62f, 0.5f, 1, 1});
            StarIcon(f.pos, 1.35f * radius, {0.92f, 0.88f, 1, 1});
            g.SetMatrix(saved);
        }
    }
    for (const Popup& p : popups) {
        float alpha = p.t <= 0.7f ? 1.0f : std::max(0.0f, 1 - (p.t - 0.7f) / 0.3f);
        float y = p.pos.y - 22 * u - 46 * u * p.t;
        DrawLabel({p.pos.x - 80 * u, y, 160 * u, 40 * u}, p.text, 26 * u, {p.col.r, p.col.g, p.col.b, alpha});
    }
}

void TarvaneGame::DrawConfettiBurst(glm::vec2 c, float t, int n, float spread, int seed) {
    if (t < 0 || t > 1.9f) return;
    Gui& g = Interface();
    float u = Ui();
    for (int i = 0; i < n; ++i) {
        // Reseeding per piece gives the same draws in every frame, which is what lets the burst go
        // without stored particles. Changing the order of the draws changes the whole pattern.
        Rng r(seed * 131 + i * 17);
        float a1 = float(r.NextDouble()), a2 = float(r.NextDouble()), a3 = float(r.NextDouble()),
              a4 = float(r.NextDouble());
        glm::vec4 col = FxColors[size_t(r.Next(7))];
        float speed = (0.35f + 0.65f * a2) * spread;
        // Besides the outward motion there is a lift and a quadratic fall. With spread 200 the
        // shared offset is -13.75 at 0.25 s, its highest, and back to 0 at 0.5 s.
        glm::vec2 at(c.x + Cos(TwoPi * a1) * speed * t,
                     c.y + Sin(TwoPi * a1) * speed * t - 0.55f * spread * t + 1.1f * spread * t * t);
        float turn = 360 * a4 + (i % 2 == 1 ? 300 * t : -300 * t);
        col.a = 1 - t / 1.9f;
        Piece(g, at, (6 + 7 * a3) * u, turn, col);
    }
}

void TarvaneGame::DrawRingPulses(glm::vec2 c, float baseR, const glm::vec4& col, int rings) {
    if (!circRingTex) circRingTex = BakeUiShape("ring");
    float now = float(platform.GetClock().UnscaledTime());
    for (int i = 0; i < rings; ++i) {
        // Spaces the rings evenly through one cycle: three rings start at 0, 1/3 and 2/3. Opacity
        // reaches zero as a wraps, which hides the jump back to the small radius.
        float a = std::fmod(float(i) / float(rings) + 0.9f * now, 1.0f);
        float r = (0.55f + 0.95f * a) * baseR;
        Interface().DrawImage(circRingTex, {c.x - r, c.y - r, 2 * r, 2 * r},
                              {col.r, col.g, col.b, col.a * (1 - a)});
    }
}

}  // namespace tarvane
