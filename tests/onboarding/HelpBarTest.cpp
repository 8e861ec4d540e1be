// The help bar in a real level: its labels, its buttons and the hint's badge.
#include <gtest/gtest.h>

#include <string>

#include "meta/PrefKeys.h"
#include "ui/UiFixture.h"

namespace tarvane {
namespace {

// Each test sets hint or token counts on a running level, runs a frame so the bar redraws, then
// checks label text. Labels also locate the buttons to click, so a changed count means a different
// string to look for.
struct HelpBar : UiGame {
    void SetPref(std::string_view key, int v) { platform.Prefs().SetInt(std::string(key), v); }
};

TEST_F(HelpBar, LabelsCountFreeAndBankedHintsAndTheBayTokens) {
    game->hintsLeft = 1;
    SetPref(KeyHintsBank, 3);
    SetPref(KeyBayTokens, 2);
    Frame();
    // One free hint plus three banked ones gives x4.
    EXPECT_TRUE(Shows("PISTA  x4"));
    EXPECT_TRUE(Shows("BAHÍA  x2"));
    game->hintsLeft = 0;
    SetPref(KeyHintsBank, 0);
    SetPref(KeyBayTokens, 0);
    Frame();
    EXPECT_TRUE(Shows("PISTA (ANUNCIO)"));
    EXPECT_TRUE(Shows("BAHÍA (ANUNCIO)"));
    while (game->board.unlocked < int(game->bays.size())) game->UnlockBay();
    Frame();
    EXPECT_TRUE(Shows("SIN EXTRA"));
    Click("SIN EXTRA");
    // With every bay open the button is inert, even though no token is left.
    EXPECT_FALSE(game->adActive);
}

TEST_F(HelpBar, TheHintButtonMarksAVehicleWithItsBadge) {
    Frame();
    EXPECT_FALSE(Shows("TOCA AQUÍ"));
    Click("PISTA  x2");
    EXPECT_EQ(game->hintsLeft, 1);
    ASSERT_NE(game->HintVehicle(), nullptr);
    Frame();
    EXPECT_TRUE(Shows("TOCA AQUÍ"));
    EXPECT_TRUE(Shows("PISTA  x1"));
    // The result screen has no help bar and no badge.
    Win();
    Frame();
    EXPECT_FALSE(Shows("TOCA AQUÍ"));
    EXPECT_FALSE(Shows("PISTA  x1"));
}

TEST_F(HelpBar, TheHintAdvertShowsItsOverlayOverTheResultScreenAndPays) {
    game->hintsLeft = 0;
    Frame();
    Click("PISTA (ANUNCIO)");
    ASSERT_TRUE(game->adActive);
    Lose();
    Seconds(0.5);
    EXPECT_FALSE(Shows("PISTA (ANUNCIO)"));
    // With the 0.5 s above, about 2.7 s have passed, enough for the advert to end and pay two
    // hints despite the loss.
    Seconds(2.2);
    EXPECT_FALSE(game->adActive);
    EXPECT_EQ(game->hintsLeft, 2);
}

TEST_F(HelpBar, NotDrawnBehindTheMenu) {
    // Only the flag changes; the level stays loaded behind the menu.
    game->inMenu = true;
    Frames(2);
    EXPECT_FALSE(Shows("PISTA  x2"));
    EXPECT_FALSE(Shows("MENÚ"));
}

}  // namespace
}  // namespace tarvane
