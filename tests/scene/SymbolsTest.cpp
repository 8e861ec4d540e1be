// Colour symbols: the nine masks differ in shape, the setting stays on the device, and the tags
// show on stickers, passengers, badges and the next-passengers strip only when on and unfogged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "cloud/MiniJson.h"
#include "meta/PrefKeys.h"
#include "tests/game/PlayFixture.h"

namespace tarvane {
namespace {

using Symbol = TarvaneGame::Symbol;

// The mask as the baked texture holds it: a texel is in when more than half of it is covered.
std::vector<bool> Raster(Symbol s) {
    TextureRef t = TarvaneGame::SymbolTex(s);
    std::vector<bool> in(size_t(t->width) * size_t(t->height));
    for (size_t i = 0; i < in.size(); ++i) in[i] = t->rgba[i * 4 + 3] > 127;
    return in;
}

TEST(SymbolMasks, NineShapesThatDifferAndFitTheirRoundTag) {
    std::vector<std::vector<bool>> masks;
    for (int i = 0; i < 9; ++i) masks.push_back(Raster(Symbol(i)));
    const int n = TarvaneGame::SymbolTexSize;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        int area = int(std::count(masks[size_t(i)].begin(), masks[size_t(i)].end(), true));
        // Big enough to read at a glance, and inside the round tag with a margin.
        EXPECT_GT(area, n * n / 6);
        EXPECT_LT(area, n * n * 6 / 10);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (float(x) + 0.5f) / float(n) - 0.5f, dy = (float(y) + 0.5f) / float(n) - 0.5f;
                if (masks[size_t(i)][size_t(y * n + x)]) {
                    EXPECT_LT(dx * dx + dy * dy, 0.47f * 0.47f);
                }
            }
    }
    // No two shapes overlap by much: intersection over union stays well below one (a circle and
    // a square of the same width, which nobody mixes up, already overlap by 0.8).
    for (int a = 0; a < 9; ++a)
        for (int b = a + 1; b < 9; ++b) {
            int inter = 0, uni = 0;
            for (size_t k = 0; k < masks[0].size(); ++k) {
                inter += masks[size_t(a)][k] && masks[size_t(b)][k];
                uni += masks[size_t(a)][k] || masks[size_t(b)][k];
            }
            EXPECT_LT(float(inter) / float(uni), 0.75f) << "symbols " << a << " and " << b;
        }
    // Every palette colour has a symbol of its own.
    std::set<Symbol> used(TarvaneGame::PaletteSymbols.begin(), TarvaneGame::PaletteSymbols.end());
    EXPECT_EQ(used.size(), TarvaneGame::Palette.size());
}

using Symbols = PlayLot;

TEST_F(Symbols, TheSettingStaysOnTheDevice) {
    TarvaneGame& g = *game;
    EXPECT_FALSE(g.SymbolsSetting());
    g.SetSymbolsSetting(true);
    EXPECT_EQ(platform.Prefs().GetInt("vrk.symbols", -1), 1);
    const PrefKeyInfo* info = FindPrefKey("vrk.symbols");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->cloud, KeyCloud::No);
    EXPECT_FALSE(TarvaneGame::CloudTravels("vrk.symbols"));
    EXPECT_FALSE(g.BuildProfile().contains("vrk.symbols"));
    // An account's profile never switches it either way.
    Json d = Json::object();
    d["vrk.symbols"] = 0;
    g.ApplyProfile(d);
    EXPECT_TRUE(g.SymbolsSetting());
}

TEST_F(Symbols, TagsShowOnlyWhenOnAndNeverThroughFog) {
    TarvaneGame& g = *game;
    VehicleRef plain = Add(1, 1, {0, 4}, 0);
    VehicleRef fogged = Add(2, 4, {2, 1}, 0);
    Obstacle({2, 2});  // its way is blocked, so the fog stays
    fogged->mystery = true;
    g.HideMystery(*fogged);
    Queue({2, -6});
    Frames(2);
    auto tag = [&](const VehicleRef& v) { return g.scene.FindChild(v->num, "Symbol"); };
    ASSERT_TRUE(g.scene.Alive(tag(plain)));
    ASSERT_FALSE(g.passengerSymbols.empty());
    // Off: no tag anywhere, and the passengers keep their gems.
    EXPECT_FALSE(g.scene.ActiveInHierarchy(tag(plain)));
    for (NodeHandle h : g.passengerSymbols) EXPECT_FALSE(g.scene.ActiveInHierarchy(h));
    NodeHandle gem = g.scene.FindChild(g.queue[0]->gem, "GemColor");
    EXPECT_TRUE(g.scene.ActiveInHierarchy(gem));

    g.SetSymbolsSetting(true);
    Frames(1);
    EXPECT_TRUE(g.scene.ActiveInHierarchy(tag(plain)));
    EXPECT_FALSE(g.scene.ActiveInHierarchy(tag(fogged)));
    // The mark is the colour's own symbol.
    const SceneNode* mark = g.scene.Get(g.scene.FindChild(tag(plain), "SymbolMark"));
    ASSERT_TRUE(mark && mark->mesh);
    EXPECT_EQ(mark->mesh->materials[0]->MainTexture(), TarvaneGame::SymbolTex(Symbol::Square));
    ASSERT_EQ(g.passengerSymbols.size(), 2u);
    for (NodeHandle h : g.passengerSymbols) EXPECT_TRUE(g.scene.ActiveInHierarchy(h));
    EXPECT_FALSE(g.scene.ActiveInHierarchy(gem));
    // The VIP's tag has the gold rim.
    const SceneNode* vipRim = g.scene.Get(g.scene.FindChild(g.passengerSymbols[1], "SymbolRim"));
    ASSERT_TRUE(vipRim && vipRim->mesh);
    glm::vec4 rim = vipRim->mesh->materials[0]->Color();
    EXPECT_GT(rim.r - rim.b, 0.5f);

    // The fog lifts when the way clears, and the symbol comes with the colour.
    g.board.occ[size_t(g.board.Idx({2, 2}))] = nullptr;
    ASSERT_TRUE(RunUntil([&] { return !fogged->mystery; }, 2.0));
    Frames(1);
    EXPECT_TRUE(g.scene.ActiveInHierarchy(tag(fogged)));

    // Off again: everything as it was, without rebuilding the level.
    NodeHandle rootBefore = g.root;
    g.SetSymbolsSetting(false);
    Frames(1);
    EXPECT_EQ(g.root, rootBefore);
    EXPECT_FALSE(g.scene.ActiveInHierarchy(tag(plain)));
    EXPECT_TRUE(g.scene.ActiveInHierarchy(gem));
}

TEST_F(Symbols, TheNextPassengersStripAndBayBadgesCarryThem) {
    TarvaneGame& g = *game;
    platform.Interface().SetRecording(true);
    VehicleRef v = Add(1, 2, {0, 4}, 0);
    Queue({0, 8, 3});
    auto images = [&](const std::string& name) {
        int n = 0;
        for (const GuiCommand& c : platform.Interface().Commands())
            n += c.kind == GuiCommand::Kind::Image && c.text == name;
        return n;
    };
    auto symbolName = [](Symbol s) { return "Symbol" + std::to_string(int(s)); };
    Frames(2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(images(symbolName(Symbol(i))), 0);
    g.SetSymbolsSetting(true);
    Frames(1);
    EXPECT_EQ(images(symbolName(Symbol::Circle)), 1);  // red
    EXPECT_EQ(images(symbolName(Symbol::Cross)), 1);   // brown
    EXPECT_EQ(images(symbolName(Symbol::Moon)), 1);    // yellow
    // A vehicle standing at a bay: its badge's chip shows the green triangle.
    g.Tap(v);
    ASSERT_TRUE(RunUntil([&] { return v->arrived; }, 6.0));
    Frames(1);
    EXPECT_GE(images(symbolName(Symbol::Triangle)), 1);
}

}  // namespace
}  // namespace tarvane
