// Tests of the meta panels, by injected pointer events: mission and pass claims, the shared scroll
// area, the garage's try-on, purchase and equipment, and the level map.
#include "meta/Missions.h"
#include "tests/ui/MenuFixture.h"

namespace tarvane {
namespace {

class PanelTest : public MenuTest {
  protected:
    void Open(const char* entry) {
        Settle();
        Tap(entry);
        Frames(30);
    }
    void FinishMission(int i) { SetInt(KeyWith(KeyMissionProgressPrefix, i), game->MissionGoal(i)); }
    void SetPoints(int sp) { SetInt(KeyWith(KeySeasonPointsPrefix, game->SeasonId()), sp); }
    // The map's view (the last group opened before its information box) and how far up and down
    // the full-width ground bands drawn in it reach.
    struct Ground {
        Rect view;
        float top = 1e9f, bottom = -1e9f;
    };
    Ground MapGround() {
        const std::vector<GuiCommand>& all = p.Interface().Commands();
        size_t clip = 0, end = 0;
        for (size_t i = 0; i < all.size() && !end; ++i)
            if (all[i].kind == GuiCommand::Kind::Clip)
                clip = i;
            else if (all[i].kind == GuiCommand::Kind::Text &&
                     all[i].text.find("JUGAR NIVEL") != std::string::npos)
                end = i;
        Ground g{all[clip].screen};
        for (size_t i = clip + 1; i < end; ++i)
            if (all[i].kind == GuiCommand::Kind::Fill && all[i].screen.w >= g.view.w - 1) {
                g.top = std::min(g.top, all[i].screen.y);
                g.bottom = std::max(g.bottom, all[i].screen.y + all[i].screen.h);
            }
        return g;
    }
};

TEST_F(PanelTest, AMissionIsClaimedOnceAndADragAcrossItsButtonClaimsNothing) {
    game->EnsureMissions();
    FinishMission(0);
    Open("MISIONES");
    std::optional<Rect> claim = Find("RECLAMAR");
    ASSERT_TRUE(claim);
    // A drag that starts on the button and leaves it is no press.
    Drag(claim->Center(), claim->Center() + glm::vec2(0, 60));
    Frames(1);
    EXPECT_EQ(game->coins, 0);
    EXPECT_FALSE(game->MissionClaimed(0));

    Tap("RECLAMAR");
    EXPECT_EQ(game->coins, MissionCoins);
    EXPECT_EQ(game->xp, MissionXp);
    EXPECT_TRUE(game->MissionClaimed(0));
    EXPECT_EQ(game->SeasonPoints(), MissionSp);
    Frames(1);
    EXPECT_TRUE(Shows("RECLAMADA"));
    EXPECT_FALSE(Shows("RECLAMAR"));
    // A second tap where the button was pays nothing.
    Click(claim->Center());
    Frames(1);
    EXPECT_EQ(game->coins, MissionCoins);
    Tap("CERRAR");
    EXPECT_EQ(game->panel, Panel::None);
}

// Rewards claimed in a window fly to the wallet: while they fly and land, the wallet and the
// level-up banner they raise are drawn over the window, then the wallet goes back under it.
TEST_F(PanelTest, ClaimsFlyIntoAWalletDrawnOverTheirWindow) {
    struct Case {
        const char* entry;
        const char* title;
        const char* claim;
        bool levelUp;
    };
    for (const Case& c : {Case{"MISIONES", "MISIONES DEL DÍA", "RECLAMAR", true},
                          Case{"PASE", "PASE DE TEMPORADA", "RECLAMAR TODO", false}}) {
        SCOPED_TRACE(c.entry);
        game->EnsureMissions();
        FinishMission(0);
        SetPoints(150);
        Open(c.entry);
        // Ten experience short of the second player level: the mission's 40 lift the player.
        game->xp = game->shownXp = TarvaneGame::XpNeeded(1) - 10;
        auto index = [&](const std::string& text) {
            const auto& cmds = p.Interface().Commands();
            int at = -1;
            for (size_t i = 0; i < cmds.size(); ++i)
                if (cmds[i].kind == GuiCommand::Kind::Text && StripRichText(cmds[i].text) == text) at = int(i);
            return at;
        };
        EXPECT_LT(index(std::to_string(game->shownCoins)), index(c.title));  // nothing flies yet
        Tap(c.claim);
        int coins = game->coins;
        ASSERT_GT(coins, 0);
        bool walletOver = false, bannerOver = false;
        for (int f = 0; f < 150; ++f) {
            Frames(1);
            int title = index(c.title);
            ASSERT_GE(title, 0);
            int wallet = index(std::to_string(game->shownCoins));
            walletOver = walletOver || (wallet > title && game->shownCoins == coins);
            bannerOver = bannerOver || index("\xC2\xA1SUBES A NIVEL 2!") > title;
        }
        EXPECT_TRUE(walletOver) << "the counter that reached the balance was never seen over the window";
        EXPECT_EQ(bannerOver, c.levelUp);
        Frames(240);
        EXPECT_FALSE(game->RewardsLanding());
        EXPECT_LT(index(std::to_string(game->coins)), index(c.title));
        Tap("CERRAR");
        game->coins = game->shownCoins = 0;
        SetInt(KeyCoins, 0);
    }
}

TEST_F(PanelTest, ThePassOpensOnTheCurrentTierAndItsListClampsAtBothEnds) {
    SetPoints(1450);
    Open("PASE");
    float u = game->Ui();
    EXPECT_FLOAT_EQ(game->passScroll, 13 * 110 * u);  // row 14 first
    // Wheel far up: the list stops at its first row.
    p.InjectPointer(Find("GRATIS")->Center() + glm::vec2(0, 200), false);
    p.InjectScroll(40);
    Frames(1);
    EXPECT_FLOAT_EQ(game->passScroll, 0);
    // A long drag upwards: the list stops at its last row.
    glm::vec2 a = Find("GRATIS")->Center() + glm::vec2(0, 300);
    for (int k = 0; k < 16; ++k) Drag(a, a - glm::vec2(0, 250));
    float end = game->passScroll;
    EXPECT_GT(end, 24 * 110 * u);
    Drag(a, a - glm::vec2(0, 250));
    EXPECT_FLOAT_EQ(game->passScroll, end);
    // Reopened at tier 30, the list opens at its end, inside its range.
    Tap("CERRAR");
    SetPoints(3000);
    Frames(40);
    Tap("PASE");
    Frames(30);
    EXPECT_FLOAT_EQ(game->passScroll, end);
}

TEST_F(PanelTest, ClaimAllPaysEveryReachedRewardOfBothTracksWithOneFlush) {
    SetPoints(1000);
    Open("PASE");
    EXPECT_TRUE(Shows("SOLO PREMIUM"));
    Tap("PREMIUM (SIMULADO)");
    EXPECT_TRUE(game->Premium());
    Frames(1);
    EXPECT_FALSE(Shows("SOLO PREMIUM"));
    int expected = 0;
    for (int t = 1; t <= 10; ++t)
        for (const PassReward& r : {FreeReward(t), game->PremiumReward(t)})
            if (r.kind == int(RewardKind::Coins) || r.kind == int(RewardKind::Chest)) expected += r.amount;
    int commits = p.Prefs().Commits();
    Tap("RECLAMAR TODO");
    EXPECT_EQ(p.Prefs().Commits(), commits + 1);
    for (int t = 1; t <= 10; ++t) {
        EXPECT_TRUE(game->PassClaimed(false, t)) << t;
        EXPECT_TRUE(game->PassClaimed(true, t)) << t;
    }
    EXPECT_FALSE(game->PassClaimed(false, 11));
    // Cosmetics already owned would pay 200 instead; on a fresh profile none is.
    EXPECT_EQ(game->coins, expected);
    Frames(1);
    EXPECT_TRUE(Shows("NADA QUE RECLAMAR"));
    EXPECT_FALSE(Shows("RECLAMAR TODO"));
    // The last reward's message shows for three and a half seconds.
    const std::string toast = game->toast;
    ASSERT_FALSE(toast.empty());
    EXPECT_TRUE(Shows(toast));
    Frames(60 * 3 + 15);
    EXPECT_TRUE(Shows(toast));
    Frames(20);
    EXPECT_FALSE(Shows(toast));
}

TEST_F(PanelTest, APassCardClaimsItsOwnReward) {
    SetPoints(150);
    Open("PASE");
    EXPECT_EQ(TextsStarting("\xC2\xA1RECLAMAR"), "\xC2\xA1RECLAMAR!|");
    Tap(FreeReward(1).label);
    EXPECT_TRUE(game->PassClaimed(false, 1));
    EXPECT_FALSE(game->PassClaimed(false, 2));
    EXPECT_EQ(game->coins, FreeReward(1).amount);
}

TEST_F(PanelTest, TheGarageBuysWithEnoughCoinsAndRefusesWithout) {
    SetInt(KeyCoins, 500);
    Open("GARAJE");
    EXPECT_TRUE(Shows("Equipada: Clásica"));
    EXPECT_TRUE(Shows("EQUIPADA"));
    EXPECT_TRUE(Shows("COMPRAR 400"));
    EXPECT_TRUE(Shows("600 (faltan 100)"));
    EXPECT_EQ(TextsStarting("SOLO EN EL PASE").rfind("SOLO EN EL PASE|", 0), 0u);  // Neon
    Tap("600 (faltan 100)");
    EXPECT_EQ(game->coins, 500);
    EXPECT_FALSE(game->Owns("paint_two"));
    Tap("COMPRAR 400");
    EXPECT_EQ(game->coins, 100);
    EXPECT_TRUE(game->Owns("paint_gloss"));
    EXPECT_EQ(game->Equipped(SkinCat::Paint), "paint_gloss");
    Frames(1);
    EXPECT_TRUE(Shows("Equipada: Brillante"));
    EXPECT_TRUE(Shows("EQUIPAR"));  // the classic paint, owned and no longer worn
    Tap("EQUIPAR");
    EXPECT_EQ(game->Equipped(SkinCat::Paint), "paint_classic");
}

// Trying on dresses the window's turning stage, drawn as a scene view inside the card; the level
// waiting behind the menu keeps its look and is never built again.
TEST_F(PanelTest, TryingOnDressesTheStageAndLeavesTheLevelAlone) {
    Open("GARAJE");
    NodeHandle level = game->root;
    auto stageView = [&]() -> const Gui::PlacedView* {
        for (const Gui::PlacedView& v : p.Interface().SceneViews())
            if (v.view.root == game->garageStage.root) return &v;
        return nullptr;
    };
    const Gui::PlacedView* view = stageView();
    ASSERT_TRUE(view);
    std::optional<Rect> title = Find("GARAJE"), close = Find("CERRAR");
    ASSERT_TRUE(title && close);
    EXPECT_GT(view->screen.y, title->y + title->h);
    EXPECT_LT(view->screen.y + view->screen.h, close->y);
    EXPECT_FALSE(game->scene.Get(game->garageStage.root)->active) << "the play picture leaves it out";
    EXPECT_EQ(game->garageStage.dressed, "0:paint_classic");

    Tap("TEMAS");
    EXPECT_EQ(game->garageTab, SkinCat::Theme);
    EXPECT_FLOAT_EQ(game->garageScroll, 0);
    // Noche is the fourth row: probe the last PROBAR on screen.
    std::optional<Rect> probe;
    for (const GuiCommand& c : p.Interface().Commands())
        if (c.kind == GuiCommand::Kind::Text && c.text == "PROBAR") probe = c.screen;
    ASSERT_TRUE(probe);
    Click(probe->Center());
    Frames(2);
    EXPECT_EQ(game->garageStage.dressed, "3:theme_night");
    EXPECT_TRUE(Shows("PROBANDO: Noche"));
    EXPECT_TRUE(Shows("VIENDO..."));
    EXPECT_TRUE(Shows("Equipada: Día"));  // tried on, not worn
    EXPECT_EQ(game->Equipped(SkinCat::Theme), "theme_day");
    EXPECT_EQ(game->themeId, "theme_day");
    EXPECT_FALSE(game->Owns("theme_night"));
    Tap("CERRAR");
    Frames(2);
    EXPECT_EQ(game->panel, Panel::None);
    EXPECT_TRUE(game->skinPreview.empty());
    EXPECT_FALSE(game->scene.Alive(game->garageStage.root));
    EXPECT_TRUE(p.Interface().SceneViews().empty());
    EXPECT_EQ(game->root, level);
}

// A level paused for the garage comes back as it was left, its bought bay included, wearing what
// was equipped there and nothing of what was only tried on.
TEST_F(PanelTest, TheGarageNeverRebuildsTheLevelWaitingBehindTheMenu) {
    Settle();
    Tap("JUGAR\nNivel 1");
    ASSERT_FALSE(game->inMenu);
    SetInt(KeyBayTokens, 1);
    game->UseExtraBay();
    const NodeHandle level = game->root;
    const int unlocked = game->board.unlocked, bays = int(game->bays.size());
    ASSERT_EQ(Int(KeyBayTokens), 0);
    const std::vector<VehicleRef> vehicles = game->board.vehicles;
    const std::vector<PassengerRef> queue = game->queue;
    game->GrantSkin("paint_gloss");
    game->GrantSkin("acc_cap");
    Frames(30);
    Tap("MENÚ");
    Frames(30);
    ASSERT_TRUE(game->settingsOpen);
    Tap("MENÚ PRINCIPAL");
    ASSERT_TRUE(game->inMenu);
    Open("GARAJE");
    // The first PROBAR of each list: its first cosmetic not owned.
    auto tryFirst = [&] {
        std::optional<Rect> probe;
        for (const GuiCommand& c : p.Interface().Commands())
            if (c.kind == GuiCommand::Kind::Text && c.text == "PROBAR" && !probe) probe = c.screen;
        ASSERT_TRUE(probe);
        Click(probe->Center());
        Frames(1);
        EXPECT_TRUE(Shows("VIENDO..."));
    };
    tryFirst();      // Bicolor
    Tap("EQUIPAR");  // Brillante
    EXPECT_EQ(game->Equipped(SkinCat::Paint), "paint_gloss");
    Tap("PASAJEROS");
    tryFirst();      // Gafas de sol
    Tap("EQUIPAR");  // Gorra
    EXPECT_EQ(game->Equipped(SkinCat::Passenger), "acc_cap");
    tryFirst();
    Tap("CERRAR");
    Frames(40);
    Tap("JUGAR\nNivel 1");
    Frames(2);
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->root, level);
    EXPECT_EQ(game->board.unlocked, unlocked);
    EXPECT_EQ(int(game->bays.size()), bays);
    EXPECT_TRUE(game->board.vehicles == vehicles) << "the same vehicle records";
    EXPECT_TRUE(game->queue == queue) << "the same passengers";
    EXPECT_EQ(Int(KeyBayTokens), 0);
    // The equipped paint and cap were put on in place; the tried-on ones are nowhere.
    EXPECT_EQ(game->Equipped(SkinCat::Paint), "paint_gloss");
    EXPECT_EQ(game->Equipped(SkinCat::Passenger), "acc_cap");
    int glossy = 0;
    for (const VehicleRef& v : game->board.vehicles)
        game->ForEachBelow(v->modelT, [&](SceneNode& n) {
            if (!n.mesh) return;
            for (const MaterialRef& m : n.mesh->materials) {
                auto key = m ? game->matKeys.find(m->id) : game->matKeys.end();
                if (key == game->matKeys.end()) continue;
                glossy += key->second.find("paint_gloss") != std::string::npos;
                EXPECT_EQ(key->second.find("paint_two"), std::string::npos);
            }
        });
    EXPECT_GE(glossy, int(vehicles.size()));
    for (const PassengerRef& q : game->queue) {
        if (!game->scene.Alive(q->model)) continue;
        int caps = 0;
        for (NodeHandle c : game->scene.Get(q->model)->children) caps += game->scene.Get(c)->name == "Accessory";
        EXPECT_EQ(caps, 2);
    }
}

// The stage's picture holds only the stage: a car that leaves the tried-on trail as it drives
// round, and nothing of the level behind.
TEST_F(PanelTest, TheStagePictureShowsTheTrailTriedOnAndNothingElse) {
    Open("GARAJE");
    Tap("ESTELAS");
    std::optional<Rect> probe;
    for (const GuiCommand& c : p.Interface().Commands())
        if (c.kind == GuiCommand::Kind::Text && c.text == "PROBAR" && !probe) probe = c.screen;
    ASSERT_TRUE(probe);
    Click(probe->Center());
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        p.Scene().UpdateTrails(p.GetClock().Time());
    }
    ASSERT_EQ(p.Interface().SceneViews().size(), 1u);
    const Gui::PlacedView& placed = p.Interface().SceneViews()[0];
    DrawList list;
    BuildDrawList(p.Scene(), placed.view, int(placed.screen.w), int(placed.screen.h), list);
    EXPECT_TRUE(list.hasSun);
    size_t ribbons = 0;
    for (const DrawBatch& b : list.translucent) ribbons += b.mesh ? 0 : b.triangles;
    EXPECT_GT(ribbons, 4u) << "the trail behind the stage's car";
    size_t instances = 0;
    for (const DrawBatch& b : list.opaque) instances += b.count;
    EXPECT_GT(instances, 3u);
    EXPECT_LT(instances, 60u) << "the level's lot is not in the stage's picture";
    // The play picture leaves the stage out.
    DrawList play;
    BuildDrawList(p.Scene(), 720, 1280, glm::vec4(1), play);
    EXPECT_TRUE(std::none_of(play.translucent.begin(), play.translucent.end(),
                             [](const DrawBatch& b) { return !b.mesh && b.role == ShaderRole::Sprite; }));
}

TEST_F(PanelTest, ATriedOnCapIsNotCalledEquipped) {
    Open("GARAJE");
    Tap("PASAJEROS");
    // The cap is the second row, the first with a PROBAR button.
    std::optional<Rect> probe;
    for (const GuiCommand& c : p.Interface().Commands())
        if (c.kind == GuiCommand::Kind::Text && c.text == "PROBAR" && !probe) probe = c.screen;
    ASSERT_TRUE(probe);
    Click(probe->Center());
    Frames(2);
    EXPECT_TRUE(Shows("VIENDO..."));
    // The stage's passengers wear it; the queue of the level behind does not.
    auto pieces = [&](const PassengerRef& q) {
        int n = 0;
        for (NodeHandle c : game->scene.Get(q->model)->children)
            n += game->scene.Get(c)->name == "Accessory";
        return n;
    };
    ASSERT_EQ(game->garageStage.passengers.size(), 3u);
    for (const PassengerRef& q : game->garageStage.passengers) EXPECT_EQ(pieces(q), 2);
    EXPECT_EQ(game->Equipped(SkinCat::Passenger), "acc_none");
    // The line under the stage and the EQUIPADA badge both name the accessory really worn.
    EXPECT_TRUE(Shows("Equipada: Sin accesorio"));
    EXPECT_FALSE(Shows("Equipada: Gorra"));
    std::optional<Rect> badge = Find("EQUIPADA"), plain = Find("Sin accesorio");
    ASSERT_TRUE(badge && plain);
    EXPECT_LT(std::abs(badge->Center().y - plain->Center().y), 110 * game->Ui());
}

TEST_F(PanelTest, AShortGarageListCannotBeScrolled) {
    Open("GARAJE");
    Tap("TEMAS");
    glm::vec2 a = Find("Equipada: Día")->Center() + glm::vec2(0, 200);
    Drag(a, a - glm::vec2(0, 300));
    EXPECT_FLOAT_EQ(game->garageScroll, 0);
}

TEST_F(PanelTest, TheMapPicksAnOlderLevelAndReplaysIt) {
    SetInt(KeyMax, 57);
    SetInt(StarKey(55), 2);
    Open("MAPA");
    EXPECT_EQ(game->mapSel, 57);
    EXPECT_TRUE(Shows("JUGAR NIVEL 57"));
    EXPECT_TRUE(Shows("56"));
    EXPECT_FALSE(Shows("JEFE"));  // the boss node 60 in view is locked
    Tap("55");
    EXPECT_EQ(game->mapSel, 55);
    Frames(1);
    EXPECT_TRUE(Shows("REJUGAR NIVEL 55"));
    EXPECT_NE(TextsStarting("~").find("  -  premio 50%"), std::string::npos);
    // A locked node cannot be picked.
    Tap("REJUGAR NIVEL 55");
    EXPECT_FALSE(game->inMenu);
    EXPECT_EQ(game->level, 55);
    EXPECT_EQ(game->MaxLevel(), 57);
    game->EndLevel(true);
    EXPECT_TRUE(game->replayHalf);
    // Back to the map from the result: centred on the highest level again.
    game->GoMenu(true);
    Frames(2);
    EXPECT_EQ(game->panel, Panel::Map);
    EXPECT_EQ(game->mapSel, 57);
}

TEST_F(PanelTest, TheMapAtTheFirstLevel) {
    Open("MAPA");
    EXPECT_TRUE(Shows("Estrellas 0 / 0"));
    EXPECT_TRUE(Shows("1"));
    EXPECT_TRUE(Shows("JUGAR NIVEL 1"));
    EXPECT_TRUE(Shows("DISTRITO 1  -  PRADERA"));
    EXPECT_TRUE(Shows("Sin mecánicas especiales"));
    EXPECT_FALSE(Shows("2"));  // locked nodes show a padlock, not their number
    Tap("JUGAR NIVEL 1");
    EXPECT_FALSE(game->inMenu);
}

// The information box names a level's mechanics as the player reads them, accents included.
TEST_F(PanelTest, TheMapNamesEveryMechanicSpeltInSpanish) {
    Open("MAPA");
    LevelCfg c = game->mapCfg;
    c.arch = 5;
    c.garages = 2;
    c.belts = c.ice = c.locks = c.barriers = c.fixedBays = c.tolls = c.fog = 1;
    c.vip = 0.2f;
    game->mapCfg = c;
    Frames(1);
    EXPECT_TRUE(Shows("Tema Tráfico  -  2 garajes  -  cinta  -  hielo  -  candado  -  semáforo  -  "
                      "bahía reservada  -  VIP  -  peaje  -  niebla"));
}

TEST_F(PanelTest, TheMapsGroundFillsItsViewAtBothEnds) {
    for (int max : {1, 57}) {
        SCOPED_TRACE(max);
        SetInt(KeyMax, max);
        Open("MAPA");
        for (double scroll : {1e12, -1e12}) {  // clamped to the lower end, then to the upper one
            game->mapScroll = scroll;
            Frames(1);
            Ground g = MapGround();
            EXPECT_LE(g.top, g.view.y) << scroll;
            EXPECT_GE(g.bottom, g.view.y + g.view.h) << scroll;
        }
        Tap("CERRAR");
    }
}

TEST_F(PanelTest, EveryDistrictSignStandsClearOfItsFirstNode) {
    SetInt(KeyMax, 120);
    Open("MAPA");
    float u = game->Ui();
    // Districts 1 to 12: their first nodes lie left, right and near the middle of the road.
    for (int d = 0; d < 12; ++d) {
        SCOPED_TRACE(d + 1);
        game->mapSel = 10 * d + 1;
        game->mapInit = false;  // centred on it, as when the map opens
        Frames(1);
        std::string name = TextsStarting("DISTRITO " + std::to_string(d + 1) + " ");
        ASSERT_FALSE(name.empty());
        std::optional<Rect> sign = Find(name.substr(0, name.find('|')));
        std::optional<Rect> number = Find(std::to_string(10 * d + 1));
        ASSERT_TRUE(sign && number);
        // The node with its selection halo and the star plate under it; the sign with its posts.
        glm::vec2 c = number->Center();
        float r = number->w / 2 + 11 * u;
        Rect node{c.x - r, c.y - r, 2 * r, 2 * r + 28 * u};
        Rect board{sign->x - 12 * u, sign->y, sign->w + 24 * u, sign->h};
        bool overlap = board.x < node.x + node.w && node.x < board.x + board.w && board.y < node.y + node.h &&
                       node.y < board.y + board.h;
        EXPECT_FALSE(overlap) << "sign " << board.x << ".." << board.x + board.w << ", node " << node.x
                              << ".." << node.x + node.w;
        // Narrowed beside a node near the middle, the sign still holds its words.
        EXPECT_GT(sign->w, 150 * u);
    }
}

TEST_F(PanelTest, NothingOfTheNodeAboveCoversABossTag) {
    // Level 41's node, stars and their plate lie just above boss 40, whose tag rises to meet them.
    SetInt(KeyMax, 42);
    SetInt("vrk.st41", 3);
    Open("MAPA");
    const auto& commands = p.Interface().Commands();
    size_t tag = commands.size();
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind == GuiCommand::Kind::Text && commands[i].text == "JEFE") tag = i;
    ASSERT_LT(tag, commands.size());
    const Rect at = commands[tag].screen;
    for (size_t i = tag + 1; i < commands.size(); ++i) {
        const Rect& r = commands[i].screen;
        bool overlap = r.x < at.x + at.w && at.x < r.x + r.w && r.y < at.y + at.h && at.y < r.y + r.h;
        EXPECT_FALSE(overlap) << "drawn over the tag: command " << i << " '" << commands[i].text << "'";
    }
}

TEST_F(PanelTest, TheMapStaysLightAtTheLastLevel) {
    // A stored level past the last one reads as the last; the map ends with it.
    SetInt(KeyMax, 2147483647);
    const std::string last = std::to_string(TarvaneGame::MaxLevelNumber);
    Open("MAPA");
    EXPECT_TRUE(Shows(last));
    EXPECT_TRUE(Shows("JUGAR NIVEL " + last));
    EXPECT_FALSE(Shows(std::to_string(TarvaneGame::MaxLevelNumber + 1)));
    // Only what is on screen is drawn.
    EXPECT_LT(p.Interface().Commands().size(), 3000u);
    // The last level's node tops the map, so the list only moves towards level 1.
    glm::vec2 a = Find("JUGAR NIVEL " + last)->Center() - glm::vec2(0, 300);
    double before = game->mapScroll;
    Drag(a, a + glm::vec2(0, 200));
    EXPECT_NEAR(game->mapScroll, before, 1);
    Drag(a, a - glm::vec2(0, 200));
    EXPECT_NEAR(game->mapScroll, before + 200, 1);
}

}  // namespace
}  // namespace tarvane
